#pragma once
// Previous orders and the windows opened from them.

#include "sekmesayfasi.h"

namespace b2b {

class OncekiSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    OncekiSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    DataGrid *cxGrid3 = nullptr;
    RecordSet *ONCEKILER = nullptr;
};

} // namespace b2b
