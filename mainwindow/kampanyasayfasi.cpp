#include "kampanyasayfasi.h"

#include "grid.h"

namespace b2b {

KampanyaSayfasi::KampanyaSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("skampanyali"), parent) {
    cxkampanyali = new DataGrid(kampanyaliLayout());
    connect(cxkampanyali, &DataGrid::resized, this, [this](int) { if (cxkampanyali->isEnabled()) GenislikKurali(cxkampanyali); });
    gridKur(cxkampanyali, QStringLiteral("kampstok"), gif);
    kampstok = rs_;
}

} // namespace b2b
