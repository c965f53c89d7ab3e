/*
 * Builds the new-items tab: a grid over the YENILER record set whose width rule runs again on each
 * resize, and a double-click that asks for the chosen item to go to the basket.
 */
#include "yenilersayfasi.h"

#include "grid.h"
#include "proxim.h"

namespace b2b {

YenilerSayfasi::YenilerSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("syeniler"), parent) {
    cxGrid6 = new DataGrid(yenilerLayout());
    connect(cxGrid6, &DataGrid::resized, this, [this](int) { GenislikKurali(cxGrid6); });
    gridKur(cxGrid6, QStringLiteral("YENILER"), gif);
    YENILER = rs_;
    connect(cxGrid6, &DataGrid::doubleClicked, this, [this](int) { cxGridDBTableView5DblClick(); });
}

void YenilerSayfasi::syenilerShow() {
    listeYukle([](TServerMethods1Client &p, const TSonucBilgisi &b) { return p.YenilerVer2(b.CARINO()); },
               [this](ListeYukleyici::Sonuc s) {
                   if (s == ListeYukleyici::Sonuc::Yuklendi)
                       Q_EMIT baslikDegisti(QString::number(YENILER->RecordCount()) + QStringLiteral("=Yeni Stoklar"));
               });
}

} // namespace b2b
