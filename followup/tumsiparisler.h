#pragma once
// All order lines of a customer, or of one item of a customer.

#include "connection.h"
#include "recordset.h"
#include "transfer.h"

#include <QDialog>
#include <memory>

class QPushButton;

namespace b2b {

class DataGrid;

class Ttumsiparisler : public QDialog {
    Q_OBJECT
public:
    explicit Ttumsiparisler(QWidget *owner = nullptr);
    ~Ttumsiparisler() override;

    // With a new connection made like `model`, the caller's login record and the item (0: all
    // items); "Eldeki" shown for representatives, "Durum" hidden for type 3. The caller calls
    // Getir and Goster, shows and frees it.
    static Ttumsiparisler *Ac(QWidget *owner, const Connection &model, TSonucBilgisi &bilgi, int stokno);

    std::unique_ptr<Connection> bagim;
    TSonucBilgisi *bilgi = nullptr;
    int stokno = 0;
    RecordSet *bakiyesepet = nullptr;
    DataGrid *cxGrid1 = nullptr; // view cxGridDBTableView1
    QPushButton *Button1 = nullptr; // "Kapat"
    QPushButton *Button2 = nullptr; // "Excel Kaydet"

    void Getir();
    void Goster();
    void Button1Click();
    void Button2Click();
};

} // namespace b2b
