#pragma once
// The reports window: orders received in a date range grouped by salesperson, and the items
// sold. "Göster" fetches only the visible page's report; the other page keeps its rows.

#include "connection.h"
#include "recordset.h"
#include "transfer.h"

#include <QDialog>
#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace b2b {

class DataGrid;

class Traporform : public QDialog {
    Q_OBJECT
public:
    explicit Traporform(QWidget *AOwner = nullptr);
    ~Traporform() override;
    // The window with its own copy of the opener's connection and the opener's login record
    // (not owned). The caller shows it modally and frees it.
    static Traporform *Ac(QWidget *AOwner, const Connection &bagc, TSonucBilgisi *sbilgi);

    std::unique_ptr<Connection> bag;
    TSonucBilgisi *sbilgi = nullptr;
    RecordSet *siparis = nullptr;
    RecordSet *stok = nullptr;

    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QDateEdit *tarih1 = nullptr;
    QDateEdit *tarih2 = nullptr;
    QPushButton *Button1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *tabsiparis = nullptr;
    QWidget *tabstok = nullptr;
    DataGrid *cxGrid1 = nullptr; // view cxGrid1DBTableView1 on siparis
    DataGrid *cxGrid2 = nullptr; // view cxGridDBTableView1 on stok

    void FormCreate();
    void Button1Click();
    void SiparisRaporu();
    void StokRaporu();

    // The declared fields of the two reports.
    static std::vector<FieldDef> SiparisAlanlari();
    static std::vector<FieldDef> StokAlanlari();

private:
    template <class Cagri>
    bool raporYukle(RecordSet *rs, DataGrid *grid, Cagri cagri);
};

} // namespace b2b
