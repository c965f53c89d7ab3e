#pragma once
// The account statement with its running balance; invoices and collections open from it.

#include "sekmesayfasi.h"

namespace b2b {

class EkstreSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    EkstreSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    DataGrid *cxGrid5 = nullptr;
    RecordSet *EKSTRE = nullptr;
};

} // namespace b2b
