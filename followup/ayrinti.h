#pragma once
// Read-only detail windows of one document: an order that was sent, an invoice, a collection.
// The opener fills their record sets; the windows lay out totals and header values, export their
// grid and, for a collection paid by virtual POS, fetch and open the receipt.

#include "connection.h"
#include "recordset.h"
#include "transfer.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace b2b {

class DataGrid;
class SiparisDipPaneli;

class Tayrinti_siparis : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_siparis(QWidget *owner = nullptr);
    ~Tayrinti_siparis() override;

    RecordSet *sepet = nullptr;
    std::unique_ptr<TSiparisDipAyrinti> asagi;
    DataGrid *cxGrid2 = nullptr; // view cxGridDBTableView1
    SiparisDipPaneli *dip = nullptr;
    QLabel *_sipdurun = nullptr;
    QLabel *_teslimcinsi = nullptr;
    QLabel *_kargocinsi = nullptr;
    QLabel *_kargo = nullptr;
    QLabel *_veren = nullptr;
    QPlainTextEdit *_sizin = nullptr;
    QPlainTextEdit *_bizim = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;
    QPushButton *Button1 = nullptr; // "Kapat"
    QPushButton *Button2 = nullptr; // "Excel Kaydet"

    void SepetHesapla();
    void DipGoster();
    void SutunGenislikleri();
    static double IkiHaneYuvarla(double v);
    void cxGrid2Resize();
    void Button1Click();
    void Button2Click();
};

class Tayrinti_fatura : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_fatura(QWidget *owner = nullptr);

    RecordSet *fatura = nullptr;
    RecordSet *alt = nullptr;
    DataGrid *cxGrid2 = nullptr; // view cxGridDBTableView1
    QLabel *_tarih = nullptr;
    QLabel *_evrakcinsi = nullptr;
    QLabel *_saticiadi = nullptr;
    QLabel *_evrakno = nullptr;
    QLabel *_vadegun = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;
    QPushButton *Kapat = nullptr;
    QPushButton *Button2 = nullptr; // "Excel Kaydet"

    void EnIyile();
    void KapatClick();
    void Button2Click();
};

class Tayrinti_tahsilat : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_tahsilat(QWidget *owner = nullptr);

    RecordSet *TAH = nullptr;
    Connection *con = nullptr; // the opener's
    int sirano = 0;
    DataGrid *cxGrid1 = nullptr; // view cxGridDBTableView1
    QPushButton *belgeyaz = nullptr; // "PDF Al"
    QPushButton *Kapat = nullptr;
    QPushButton *Button2 = nullptr; // "Excel Kaydet"

    void EnIyile();
    void KapatClick();
    void Button2Click();
    void belgeyazClick();
    // Where the receipt of `sirano` is saved.
    static QString MakbuzDosyasi(int sirano);

protected:
    void showEvent(QShowEvent *e) override;
};

} // namespace b2b
