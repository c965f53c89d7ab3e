#pragma once
// Stock movements of one item for the current customer, as the opener fetched them. The window
// never reloads and makes no remote call.

#include "recordset.h"

#include <QDialog>

class QPushButton;

namespace b2b {

class DataGrid;

class Thareket_stok : public QDialog {
    Q_OBJECT
public:
    // Loads `_data` into `har` with the grid's redrawing suspended.
    Thareket_stok(QWidget *AOwner, TableData _data);
    static Thareket_stok *Ac(QWidget *AOwner, TableData _data) { return new Thareket_stok(AOwner, std::move(_data)); }

    void Button1Click();

    RecordSet *har = nullptr;
    DataGrid *cxGrid1 = nullptr;
    QPushButton *Button1 = nullptr; // "Kapat"
};

} // namespace b2b
