#pragma once
// The basket kept on the server: selection, totals, row changes and deletion, sending the order.

#include "sekmesayfasi.h"

namespace b2b {

class SepetSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    SepetSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    // Reloads the basket over a new connection (customer switch, stock list, order sending).
    void SepetYukle();
    // The change dialog of the basket row with this line number.
    void SepetSatirDegistir(int sirano);

    DataGrid *cxGrid2 = nullptr;
    RecordSet *sepet = nullptr;
};

} // namespace b2b
