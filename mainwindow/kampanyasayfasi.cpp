/*
 * Shows campaign items for the session's customer and customer type, and after each successful
 * load reports the row count as the tab caption.
 */
#include "kampanyasayfasi.h"

#include "grid.h"
#include "proxim.h"

namespace b2b {

KampanyaSayfasi::KampanyaSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("skampanyali"), parent) {
    cxkampanyali = new DataGrid(kampanyaliLayout());
    // Column widths are refitted on every resize, but only while the grid is enabled.
    connect(cxkampanyali, &DataGrid::resized, this, [this](int) { if (cxkampanyali->isEnabled()) GenislikKurali(cxkampanyali); });
    gridKur(cxkampanyali, QStringLiteral("kampstok"), gif);
    kampstok = rs_;
    connect(cxkampanyali, &DataGrid::doubleClicked, this, [this](int) { cxGridDBTableViewkampanyaliDblClick(); });
}

void KampanyaSayfasi::skampanyaliShow() {
    listeYukle(
        [](TServerMethods1Client &p, const TSonucBilgisi &b) { return p.KampanyaliVer2(b.CARINO(), b.MusteriTipi()); },
        [this](ListeYukleyici::Sonuc s) {
            // The caption uses the count=name form, so 7 rows give "7=Kampanyalı". Other outcomes
            // leave the caption unchanged.
            if (s == ListeYukleyici::Sonuc::Yuklendi)
                Q_EMIT baslikDegisti(QString::number(kampstok->RecordCount()) + QStringLiteral("=Kampanyalı"));
        });
}

} // namespace b2b
