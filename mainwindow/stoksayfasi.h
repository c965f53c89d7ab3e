#pragma once
// The stock list: search, price cell, adding to the basket, orders and movements of an item.

#include "sekmesayfasi.h"

class QLineEdit;

namespace b2b {

class StokSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    StokSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    // The search as "Ara" runs it (Enter in the search box, announcements, adverts).
    void Ara();

    // The main window's search box (it lives in the search bar above the tabs).
    QLineEdit *araedit = nullptr;

    DataGrid *cxGrid1 = nullptr;
    RecordSet *stok = nullptr;
};

} // namespace b2b
