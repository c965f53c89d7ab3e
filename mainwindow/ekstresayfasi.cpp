#include "ekstresayfasi.h"

#include "grid.h"

namespace b2b {

EkstreSayfasi::EkstreSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("sccariekstre"), parent) {
    cxGrid5 = new DataGrid(cariEkstreLayout());
    gridKur(cxGrid5, QStringLiteral("EKSTRE"), gif);
    EKSTRE = rs_;
}

} // namespace b2b
