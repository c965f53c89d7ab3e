#include "duyurusayfasi.h"

#include "grid.h"

namespace b2b {

DuyuruSayfasi::DuyuruSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("sTabSheetduyuru"), parent) {
    cxGridduyuru = new DataGrid(duyuruLayout());
    gridKur(cxGridduyuru, QStringLiteral(""), gif);
}

} // namespace b2b
