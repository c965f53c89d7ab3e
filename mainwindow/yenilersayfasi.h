#pragma once
// New items; a double-click adds one to the basket.

#include "sekmesayfasi.h"

namespace b2b {

class YenilerSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    YenilerSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    DataGrid *cxGrid6 = nullptr;
    RecordSet *YENILER = nullptr;

    void Goster() override { syenilerShow(); }
    void syenilerShow();
    void cxGridDBTableView5DblClick() { Q_EMIT listedenEkleIstendi(); }
};

} // namespace b2b
