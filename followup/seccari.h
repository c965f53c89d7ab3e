#pragma once
// Customer selection and order status board of the sales representatives: the counts per order
// state, customer lists by search or state, the customer's details, choosing the customer to act
// for, and the PDF reports and balances of a listed customer.

#include "connection.h"
#include "recordset.h"
#include "transfer.h"

#include <QDate>
#include <QDialog>
#include <QValidator>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;

namespace b2b {

class DataGrid;
class TServerMethods1Client;

// Turkish upper case whatever the desktop's locale: i -> İ, ı -> I, everything else by its
// Unicode upper case; the length never changes, so the cursor stays where it was.
QString TurkceBuyukHarf(const QString &s);

class TurkceBuyukHarfDogrulayici : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        input = TurkceBuyukHarf(input);
        return Acceptable;
    }
};

class Tseccari : public QDialog {
    Q_OBJECT
public:
    explicit Tseccari(QWidget *AOwner = nullptr);
    ~Tseccari() override;

    // What both callers do: create the window on their connection and login record, fetch the
    // counts, show it modally and free it. Returns the modal result (mrOk after a choice).
    static int Ac(QWidget *AOwner, Connection *bag, TSonucBilgisi *bilgim);

    Connection *bag = nullptr;        // the caller's connection
    TSonucBilgisi *bilgim = nullptr;  // the caller's login record, written by a choice
    RecordSet *CARILER = nullptr;

    // ---- top strip ----
    QToolButton *sBitBtn2 = nullptr;
    QToolButton *sepettus = nullptr;
    QToolButton *alinditus = nullptr;
    QToolButton *onaylanditus = nullptr;
    QToolButton *goruldutus = nullptr;
    QToolButton *parcalihazirlandi = nullptr;
    QToolButton *hazirlanditus = nullptr;
    QToolButton *sevktus = nullptr;
    QLabel *Image1 = nullptr;
    QLineEdit *NEdit1 = nullptr;
    // ---- centre ----
    QSplitter *Splitter1 = nullptr;
    DataGrid *cxGrid1 = nullptr; // view cxGrid1DBTableView1 on CARILER
    QMenu *PopupMenu1 = nullptr;
    QAction *C1 = nullptr;
    QAction *B1 = nullptr;
    QAction *CariAlSatTablosuSatcl1 = nullptr;
    QAction *CariTopluAlacakVadeleri1 = nullptr;
    // ---- right: the group "Cari Bilgileri" ----
    QWidget *Panel2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *carikod = nullptr;
    QLabel *cariadi = nullptr;
    QLabel *yetkili = nullptr;
    QLabel *ozelkod = nullptr;
    QLabel *anagrup = nullptr;
    QLabel *altgrup = nullptr;
    QLabel *adres1 = nullptr;
    QLabel *adres2 = nullptr;
    QLabel *ilce = nullptr;
    QLabel *vergi = nullptr;
    QLabel *telefon1 = nullptr;
    QLabel *telefon2 = nullptr;
    QLabel *fax1 = nullptr;
    QLabel *fax2 = nullptr;
    QLabel *gsm = nullptr;
    QLabel *email = nullptr;
    QLabel *indirim = nullptr;
    QLabel *vade = nullptr;
    QLabel *bakiye = nullptr;
    // ---- bottom ----
    QPushButton *Button1 = nullptr; // "Seç"
    QPushButton *Button2 = nullptr; // "Vazgeç"

    // Counts, fetched by the opener before showing.
    void SepetSayisiYaz();
    void TusSonuclari();

    // Handlers.
    void FormShow();
    void NEdit1KeyDown(int key);
    void sBitBtn2Click();
    void sepettusClick();
    void alinditusClick() { DurumaGoreListele(2); }
    void onaylanditusClick() { DurumaGoreListele(3); }
    void goruldutusClick() { DurumaGoreListele(4); }
    void parcalihazirlandiClick() { DurumaGoreListele(5); }
    void hazirlanditusClick() { DurumaGoreListele(6); }
    void sevktusClick() { DurumaGoreListele(7); }
    void cxGrid1DBTableView1FocusedRecordChanged(int record);
    void cxGrid1DBTableView1DblClick() { CariSec(); }
    void Button1Click() { CariSec(); }
    void Button2Click();
    void C1Click();
    void B1Click();
    void CariAlSatTablosuSatcl1Click();
    void CariTopluAlacakVadeleri1Click();

    // Operations.
    void CariAramaYap();
    void DurumaGoreListele(int n);
    void CariSec();
    void RaporAc(int raporNo, int cariNo, const QDate &tarih1, const QDate &tarih2, const QString &saticiAdi);
    static QString IHarfiDuzelt(const QString &s);
    // Where report `raporNo` of customer `cariNo` is kept: the documents folder, "rapor" and the
    // sum of the two numbers.
    static QString RaporDosyasi(int raporNo, int cariNo);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // One remote call on `bag`: opened before, closed after, whatever happens.
    template <class F>
    auto cagir(F &&f) -> decltype(f(std::declval<TServerMethods1Client &>()));
    void listeYukle(TableData r);
    int odakliKayit() const;
    QString alan(int record, const char *name) const;
    int cariNo(int record) const;
    void eylem(const std::function<void()> &f);
};

} // namespace b2b
