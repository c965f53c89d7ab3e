#pragma once
// Campaign items; a double-click adds one to the basket.

#include "sekmesayfasi.h"

namespace b2b {

class KampanyaSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    KampanyaSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    DataGrid *cxkampanyali = nullptr;
    RecordSet *kampstok = nullptr;

    void Goster() override { skampanyaliShow(); }
    void skampanyaliShow();
    void cxGridDBTableViewkampanyaliDblClick() { Q_EMIT listedenEkleIstendi(); }
};

} // namespace b2b
