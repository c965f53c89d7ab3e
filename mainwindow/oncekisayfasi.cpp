#include "oncekisayfasi.h"

#include "grid.h"

namespace b2b {

OncekiSayfasi::OncekiSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("sonceki"), parent) {
    cxGrid3 = new DataGrid(oncekiSiparislerLayout());
    gridKur(cxGrid3, QStringLiteral("ONCEKILER"), gif);
    ONCEKILER = rs_;
}

} // namespace b2b
