#include "yenilersayfasi.h"

#include "grid.h"

namespace b2b {

YenilerSayfasi::YenilerSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("syeniler"), parent) {
    cxGrid6 = new DataGrid(yenilerLayout());
    connect(cxGrid6, &DataGrid::resized, this, [this](int) { GenislikKurali(cxGrid6); });
    gridKur(cxGrid6, QStringLiteral("YENILER"), gif);
    YENILER = rs_;
}

} // namespace b2b
