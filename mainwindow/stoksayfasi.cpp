#include "stoksayfasi.h"

#include "grid.h"

#include <QLineEdit>

namespace b2b {

StokSayfasi::StokSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("sstoklistesi"), parent) {
    cxGrid1 = new DataGrid(stokListesiLayout());
    gridKur(cxGrid1, QStringLiteral("stok"), gif);
    stok = rs_;
    // A running search (its box disabled) leaves the columns alone.
    connect(cxGrid1, &DataGrid::resized, this, [this](int w) {
        if (!araedit || araedit->isEnabled()) SutunGenislikleri(cxGrid1, w);
    });
}

} // namespace b2b

namespace b2b {

void StokSayfasi::Ara() {}

} // namespace b2b
