#pragma once
// Order balances: a customer's open order lines with the focused line's order footer and the money
// totals. Representatives delete a balance, set a new one or change a line's price; every change
// is one remote call followed by a reload.

#include "connection.h"
#include "recordset.h"
#include "transfer.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace b2b {

class DataGrid;
class SiparisDipPaneli;
class Tbakiyedegistir;
class Tfiyatdegistir;

class Tbakiyesiparisler : public QDialog {
    Q_OBJECT
public:
    // Who opens the window decides its columns and whether prices can be changed.
    enum class Acan {
        CariSecimi, // "Bakiyelerini Göster" of the customer selection
        Menu,       // "Sipariş Bakiyeleriniz" of the previous orders
        Sekme,      // the main window's "Bakiyeler" tab
    };

    explicit Tbakiyesiparisler(QWidget *owner = nullptr);
    ~Tbakiyesiparisler() override;

    // Creates the window with its connection and login record (both stay the caller's) and the
    // columns and menu of `acan` for the record's customer type. The caller loads (BakiyeAlalim),
    // shows and frees it.
    static Tbakiyesiparisler *Ac(QWidget *owner, Connection &bagim, TSonucBilgisi &bilgi, Acan acan);
    void SutunlariAyarla(int musteriTipi, Acan acan);

    Connection *bagim = nullptr;
    TSonucBilgisi *bilgi = nullptr;
    RecordSet *bakiyesepet = nullptr;
    std::unique_ptr<TSiparisDipAyrinti> asagi;

    DataGrid *cxGrid2 = nullptr; // view cxGridDBTableView1
    QMenu *PopupMenu1 = nullptr;
    QAction *B1 = nullptr; // "Bakiyeyi Sil"
    QAction *B2 = nullptr; // "Bakiye Değiştir"
    QAction *F1 = nullptr; // "Fiyat Değiştir"
    QWidget *Panel1 = nullptr; // legend strip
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

    // The screen width of the column rule; 0: the window's screen.
    int ekranGenisligi = 0;
    // Embedded in a tab page: Escape and the like must not hide it.
    bool gomulu = false;
    void reject() override;

    void BakiyeAlalim();
    void Goster();
    void ToplamHesapla();
    void DipAl(int idno);
    void DipGoster();
    void SutunGenislikleri();
    static double IkiHaneYuvarla(double v);

    void cxGridDBTableView1FocusedRecordChanged();
    void cxGrid2Resize();
    void Button1Click();
    void Button2Click();
    void B1Click();
    void B2Click();
    void F1Click();

    void BakiyeSilGonder(int stokno, int sirano, int stokharNo, double miktar, double kalan, const QString &barkod);
    void BakiyeDegistirGonder(int stokno, int sirano, int stokharNo, int yeni, const QString &barkod);
    void FiyatDegistirGonder(int sirano, int stokharNo, double miktar, const QString &barkod, double fiyat,
                             double ind);

private:
    int ekran() const;
    // The focused line made the current row; -1 without one.
    int odakliSatir();
};

} // namespace b2b
