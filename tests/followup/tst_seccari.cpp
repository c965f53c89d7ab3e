// The customer selection board against a scripted server: counts, searching and lists by state,
// the details panel, choosing, leaving, the PDF reports of the context menu and the balances.

#include "bakiyesiparisler.h"
#include "fakeui.h"
#include "grid.h"
#include "loopback.h"
#include "pdfindir.h"
#include "seccari.h"
#include "tarihsec.h"
#include "temsilcisunucu.h"
#include "utils.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace b2b;
using b2b::test::Cagri;
using b2b::test::FakeUi;
using b2b::test::TemsilciSunucu;

namespace {

// One customer row as the tests write it; carino is a QVariant so a row can carry a null number,
// which cariler sends as a null CARINO cell instead of an integer.
struct Cari {
    QVariant carino;
    QString kod, adi, satici;
    double bakiye = 0;
    QString durum;
};

// The customer list as the server sends it: every field, the detail fields filled from the code.
TableData cariler(const QList<Cari> &rows) {
    TableData t;
    // The column order of the answer follows this table, so CARINO is column 0;
    // failingSearchKeepsList depends on that when it erases the first column to build an answer
    // without the customer number.
    const struct {
        const char *name;
        FieldKind kind;
    } fields[] = {{"CARINO", FieldKind::Integer}, {"CARIKOD", FieldKind::Text},   {"CARIADI", FieldKind::Text},
                  {"SATICISI", FieldKind::Text},  {"TLBAKIYE", FieldKind::Float}, {"DURUM", FieldKind::Text},
                  {"OZELKOD", FieldKind::Text},   {"TEL1", FieldKind::Text},      {"TEL2", FieldKind::Text},
                  {"ILCE", FieldKind::Text},      {"IL", FieldKind::Text},        {"GSM", FieldKind::Text},
                  {"SEPET", FieldKind::Integer},  {"YETKILI", FieldKind::Text},   {"INDIRIM", FieldKind::Text},
                  {"VADE", FieldKind::Text},      {"VERGIDAIRESI", FieldKind::Text}, {"VERGINO", FieldKind::Text},
                  {"ADRES1", FieldKind::Text},    {"ADRES2", FieldKind::Text},    {"ANAGRUP", FieldKind::Text},
                  {"ALTGRUP", FieldKind::Text},   {"FAX1", FieldKind::Text},      {"FAX2", FieldKind::Text},
                  {"EMAIL", FieldKind::Text},     {"ALINDI", FieldKind::Integer}};
    for (const auto &f : fields) t.addColumn({QString::fromLatin1(f.name), f.kind});
    for (const Cari &c : rows) {
        // Each row appends exactly one value to every column, so all columns keep the same length
        // as the row count set below.
        for (size_t i = 0; i < t.columns.size(); ++i) {
            Column &col = t.columns[i];
            const QString n = col.def.name;
            // For a row with code "120.01.003": YETKILI becomes "yetkili-120.01.003", every other
            // integer column not named here gets 7, and ADRES2 is null; the detailsPanel test
            // reads these values back.
            if (n == u"CARINO") c.carino.isNull() ? col.appendNull() : col.appendInt(c.carino.toInt());
            else if (n == u"CARIKOD") col.appendText(c.kod);
            else if (n == u"CARIADI") col.appendText(c.adi);
            else if (n == u"SATICISI") col.appendText(c.satici);
            else if (n == u"TLBAKIYE") col.appendReal(c.bakiye);
            else if (n == u"DURUM") col.appendText(c.durum);
            else if (n == u"ADRES2") col.appendNull(); // a null reads as empty text
            else if (col.store() == Column::Store::Int) col.appendInt(7);
            else col.appendText(n.toLower() + u'-' + c.kod);
        }
    }
    // Set after the columns are filled and equal to rows.size(); an empty list still yields every
    // column with zero rows, which emptyResultHidesPanelAndSecDoesNothing uses.
    t.rowCount = int(rows.size());
    return t;
}

// Row 0 has a balance large enough to show thousands grouping, row 1 has CARINO 0 and so can be
// neither chosen nor reported on, and row 2 has a negative balance.
const QList<Cari> kUcCari = {{42, "120.01.003", "Demirbaş Otomotiv", "Kemal Aksoy", 1234567.891, "B"},
                             {0, "120.00.000", "Genel Müşteri", "Kemal Aksoy", 0, ""},
                             {57, "120.02.010", "Işık Oto Yedek", "Ayşe Kaya", -50.5, "A"}};

// The login record every test starts from; tests compare bilgi_ against it to prove nothing
// changed. Sirano 31 comes back as the report call's idno, and CARINO 5 is the customer of the
// sales table report.
TSonucBilgisi temsilci(int tip = 1) {
    TSonucBilgisi b;
    b.SetADI("TEMSILCI1");
    b.SetSirano(31);
    b.SetMusteriTipi(tip);
    b.SetCARINO(5);
    b.Setcarikod("120.09.999");
    b.SetCariAdi("Eski Cari");
    b.SetBILGISAYARID("MAKINE-7");
    return b;
}

// A stream answer of `n` bytes starting "%PDF" with the announced size `boy`.
std::vector<WireValue> pdf(int n, qint64 boy) {
    // All bytes start as 'x'; only the leading ones are then overwritten.
    QByteArray b(n, 'x');
    // qMin keeps the replacement inside short arrays: with n = 2 the data begins "%P", and with n
    // = 0 nothing is replaced.
    b.replace(0, qMin(4, n), QByteArray("%PDF").left(qMin(4, n)));
    // Two wire values: the announced size first, then the bytes, so a test can announce a size
    // that differs from the bytes sent.
    return {int64_t(boy), b};
}

// A device that counts its reads and hands out at most `parca` bytes per read.
class SayanAkim : public QBuffer {
public:
    using QBuffer::QBuffer;
    // Number of readData calls, including a last one that returns 0 at the end of the data.
    int okumalar = 0;
    // Default cap is large enough not to limit any read in these tests; a smaller value forces
    // short reads.
    qint64 parca = 1 << 30;

protected:
    // Reads through QBuffer but never hands out more than parca bytes, so a test can see both how
    // many reads the copy makes and how it reacts to a short read.
    qint64 readData(char *data, qint64 max) override {
        ++okumalar;
        return QBuffer::readData(data, qMin(max, parca));
    }
};

} // namespace

// One scripted server and one connection serve every test: both are created once in initTestCase,
// while init resets the answers, the recorded calls and the login record before each test.
class TstSeccari : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    // The scripted server: sabit sets a fixed answer, hata a failing one, and al returns the
    // recorded calls and empties the record.
    std::unique_ptr<TemsilciSunucu> s_;
    // Connection to the scripted server; windows borrow the raw pointer, so it must outlive them.
    std::unique_ptr<Connection> bag_;
    // The login record handed to every window by address, so anything a window writes into it
    // shows up here.
    TSonucBilgisi bilgi_;

    // Each window shares the test's connection and points at bilgi_, which is how choosing a
    // customer becomes visible to the test.
    std::unique_ptr<Tseccari> pencere() {
        auto w = std::make_unique<Tseccari>();
        w->bag = bag_.get();
        w->bilgim = &bilgi_;
        return w;
    }
    // The login record each call carried must be the caller's, unchanged.
    void loginGitti(const Cagri &c) {
        // Argument 0 of every call here is the login record, sent as the object "bil"; it is
        // decoded and must equal bilgi_ field for field.
        QVERIFY(!c.args.empty());
        const QJsonObject *o = wireObject(c.args[0], "bil");
        QVERIFY(o);
        QCOMPARE(TSonucBilgisi::unmarshal(*o), bilgi_);
    }
    // In the cases tested the file number is the report number plus the customer number: report 6
    // for customer 42 goes to rapor48.pdf, and report 7 for customer 0 to rapor7.pdf.
    QString belge(int n) const { return QDir(BelgelerKlasoru()).filePath(QStringLiteral("rapor%1.pdf").arg(n)); }

private Q_SLOTS:
    void initTestCase() {
        // A private documents folder.
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
        QVERIFY(BelgelerKlasoru().startsWith(home_.path()));
        s_ = std::make_unique<TemsilciSunucu>();
        // The connection is built once the server is up, since it needs the server's port.
        bag_ = test::loopbackConnection(s_->srv.port);
    }

    // al() drops calls recorded by the previous test and cevaplar.clear() drops its scripted
    // answers, so each test starts with only the two default answers below. The documents folder
    // is removed so no report file survives from an earlier test.
    void init() {
        bilgi_ = temsilci();
        s_->al();
        s_->cevaplar.clear();
        s_->sabit("CariAra", {cariler(kUcCari)});
        s_->sabit("CariSepetVer", {cariler(kUcCari.mid(0, 1))});
        QDir(BelgelerKlasoru()).removeRecursively();
    }

    // Checks the window's fixed layout: titles, tooltips, sizes, menu order, placement and the
    // columns the grid shows.
    void layoutAndNames() {
        auto w = pencere();
        QCOMPARE(w->windowTitle(), QStringLiteral("Cari Seçimi"));
        const QStringList buttons = {"sBitBtn2", "sepettus", "alinditus", "onaylanditus", "goruldutus",
                                     "parcalihazirlandi", "hazirlanditus", "sevktus"};
        const QStringList hints = {"Tüm Carileri Listeler", "Sipariş sepetinde \nstok olan carileri listeler.",
                                   "Yeni Alınan \nSiparişleri Listeler", "Onaylanan Siparişler",
                                   "Görülen Siparişler", "Eksik Hazırlanan siparişler", "Hazırlanan Siparişler",
                                   "Sevk Edilen Siparişler"};
        // The buttons and their hints are paired by index, so both lists must keep the same order.
        for (int i = 0; i < buttons.size(); ++i) {
            auto *b = w->findChild<QToolButton *>(buttons[i]);
            QVERIFY2(b, qPrintable(buttons[i]));
            QCOMPARE(b->toolTip(), hints[i]);
            QCOMPARE(b->size(), QSize(155, 60));
            QVERIFY(!b->icon().isNull());
        }
        QVERIFY(w->sBitBtn2->text().isEmpty());
        QCOMPARE(w->NEdit1->maximumWidth(), 620);
        QStringList menu;
        // Separators are recorded as "-" so the menu's exact structure, separators included, can
        // be compared in one step.
        for (QAction *a : w->PopupMenu1->actions()) menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, QStringList({"Cari Özeti Göster", "-", "Bakiyelerini Göster", "-",
                                    "Cari Alış Satış Tablosu (Satıcılı)", "Cari Toplu Alacak Vadeleri"}));
        QCOMPARE(w->Button1->text(), QStringLiteral("Seç"));
        QCOMPARE(w->Button2->text(), QStringLiteral("Vazgeç"));
        QCOMPARE(w->GroupBox1->title(), QStringLiteral("Cari Bilgileri"));
        QCOMPARE(w->Panel2->maximumWidth(), 380);
        QCOMPARE(w->bakiye->maximumWidth(), 100);
        QCOMPARE(w->cxGrid1->view()->objectName(), QStringLiteral("cxGrid1DBTableView1"));
        // Placement when shown: 50 px in from the work area's corner, 100 px smaller.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect a = w->screen()->availableGeometry();
        QCOMPARE(w->geometry(), QRect(a.x() + 50, a.y() + 50, a.width() - 100, a.height() - 100));
        QTRY_COMPARE(QApplication::focusWidget(), w->NEdit1);
        // Starts at -1 so the first button, even at x = 0, passes the left-to-right check.
        int x = -1;
        for (const QString &name : buttons) {
            auto *b = w->findChild<QToolButton *>(name);
            QVERIFY(b->x() > x); // left to right in the table's order
            x = b->x();
        }
        // Building and showing the window must call nothing: the grid is empty, the details panel
        // hidden and the server has no calls.
        QVERIFY(w->GroupBox1->isHidden()); // the grid starts empty, nothing was called
        QCOMPARE(w->CARILER->RecordCount(), 0);
        QVERIFY(s_->al().empty());
        // The window's grid shows the listed fields in order, the rest hidden.
        w->CariAramaYap();
        QStringList shown;
        for (int c : w->cxGrid1->visibleColumns()) shown << w->cxGrid1->layout().columns[size_t(c)].headerText();
        QCOMPARE(shown, QStringList({"CARIKOD", "CARIADI", "SATICISI", "TLBAKIYE", "DURUM", "SEPET", "ALINDI",
                                     "ONAYLANDI", "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI"}));
    }

    // The basket button shows its count only when it is above zero, so 0 and -4 both leave it
    // empty; the six states are shown as plain numbers, zero included.
    void counts_data() {
        QTest::addColumn<int>("sepet");
        QTest::addColumn<QString>("sepetYazi");
        QTest::addColumn<QList<int>>("durumlar"); // Alindi, Onaylandi, Goruldu, ParcaliHazirlandi, Hazirlandi, SevkEdildi
        QTest::newRow("empty basket, zero states") << 0 << "" << QList<int>{0, 0, 0, 0, 0, 0};
        QTest::newRow("negative basket") << -4 << "" << QList<int>{1, 0, 2, 0, 3, 0};
        QTest::newRow("one") << 1 << "1" << QList<int>{12, 7, 5, 4, 3, 2};
        QTest::newRow("many") << 1234 << "1234" << QList<int>{0, 98765, 0, 1, 0, 1};
    }
    // Each count comes from its own call, in the order SepetSayisi then TusSonuclariVer, and both
    // carry the unchanged login record.
    void counts() {
        QFETCH(int, sepet);
        QFETCH(QString, sepetYazi);
        QFETCH(QList<int>, durumlar);
        s_->sabit("SepetSayisi", {int32_t(sepet)});
        TTusSonuclari t;
        t.SetAlindi(durumlar[0]);
        t.SetOnaylandi(durumlar[1]);
        t.SetGoruldu(durumlar[2]);
        t.SetParcaliHazirlandi(durumlar[3]);
        t.SetHazirlandi(durumlar[4]);
        t.SetSevkEdildi(durumlar[5]);
        s_->sabit("TusSonuclariVer", {argObject(t)});
        auto w = pencere();
        w->SepetSayisiYaz();
        w->TusSonuclari();
        QCOMPARE(w->sepettus->text(), sepetYazi);
        const QList<QToolButton *> b = {w->alinditus,         w->onaylanditus,  w->goruldutus,
                                        w->parcalihazirlandi, w->hazirlanditus, w->sevktus};
        for (int i = 0; i < 6; ++i) QCOMPARE(b[i]->text(), QString::number(durumlar[i]));
        const auto c = s_->al();
        QCOMPARE(c.size(), size_t(2));
        QCOMPARE(c[0].method, QStringLiteral("SepetSayisi"));
        QCOMPARE(c[1].method, QStringLiteral("TusSonuclariVer"));
        loginGitti(c[0]);
        loginGitti(c[1]);
        // After the calls the connection is no longer connected, so each call opens and closes it
        // on its own.
        QVERIFY(!bag_->Connected()); // closed after every call
    }

    // With both count calls failing, Ac still opens the window: the queued modal handler records
    // that the dialog is a Tseccari, rejects it, and Ac returns that result. Each failure shows
    // its own exception box, in call order, and the login record is untouched.
    void countsFailShownWindowStillOpens() {
        FakeUi ui;
        s_->hata("SepetSayisi", "Sepet okunamadı");
        s_->hata("TusSonuclariVer", "Sayılar okunamadı");
        int opened = 0;
        ui.modals.enqueue([&](QDialog *d) {
            opened = qobject_cast<Tseccari *>(d) != nullptr;
            return int(QDialog::Rejected);
        });
        QCOMPARE(Tseccari::Ac(nullptr, bag_.get(), &bilgi_), int(QDialog::Rejected));
        QCOMPARE(opened, 1);
        QStringList boxes;
        for (const auto &s : ui.shown)
            if (s.what == u"exception") boxes << s.text;
        QCOMPARE(boxes, QStringList({"Sepet okunamadı", "Sayılar okunamadı"}));
        QCOMPARE(bilgi_, temsilci());
    }

    // The search text is trimmed before sending, and text made only of blanks is sent as an empty
    // string.
    void searchText_data() {
        QTest::addColumn<QString>("kutu");
        QTest::addColumn<QString>("gonderilen");
        QTest::newRow("upper case as shown") << QStringLiteral("IŞIK DEMİR") << QStringLiteral("IŞIK DEMİR");
        QTest::newRow("blanks only are sent empty") << QStringLiteral("   \t ") << QString();
        QTest::newRow("blanks around trimmed") << QStringLiteral("  DEMİRBAŞ  ") << QStringLiteral("DEMİRBAŞ");
        QTest::newRow("empty") << QString() << QString();
    }
    // Return in the search box runs one CariAra call carrying the trimmed text as "aranan", then
    // selects the whole box text for the next entry; it never closes the window or sets a result.
    void searchText() {
        QFETCH(QString, kutu);
        QFETCH(QString, gonderilen);
        auto w = pencere();
        w->show();
        w->NEdit1->setText(kutu);
        QTest::keyClick(w->NEdit1, Qt::Key_Return);
        const auto c = s_->al();
        QCOMPARE(c.size(), size_t(1));
        QCOMPARE(c[0].method, QStringLiteral("CariAra"));
        loginGitti(c[0]);
        QCOMPARE(wireText(c[0].args[1], "aranan"), gonderilen);
        QCOMPARE(w->NEdit1->selectedText(), kutu);
        QCOMPARE(w->result(), 0); // Enter lists; it never chooses
        QVERIFY(w->isVisible());
        QCOMPARE(w->CARILER->RecordCount(), 3);
    }

    void dotlessI() {
        QCOMPARE(Tseccari::IHarfiDuzelt(QStringLiteral("ılık ırmak IŞIK ıı")), QStringLiteral("ilik irmak IŞIK ii"));
        QCOMPARE(Tseccari::IHarfiDuzelt(QStringLiteral("İI")), QStringLiteral("İI"));
        // Typing can never leave a dotless i in the box (it becomes I); a text that still holds one
        // reaches the server with plain i letters.
        auto w = pencere();
        // With the validator removed the box keeps the lowercase text as set, so the search shows
        // both trimming and the ı to i change on their own.
        w->NEdit1->setValidator(nullptr);
        w->NEdit1->setText(QStringLiteral(" ılık ırmak "));
        w->show();
        QTest::keyClick(w->NEdit1, Qt::Key_Return);
        const auto c = s_->al();
        QCOMPARE(c.size(), size_t(1));
        QCOMPARE(wireText(c[0].args[1], "aranan"), QStringLiteral("ilik irmak"));
    }

    // Each character is sent as a separate key event with text, as typing would; Key_Enter
    // searches just like Return.
    void typingIsTurkishUpperCase() {
        // Whatever the desktop's locale: i -> İ, ı -> I.
        auto w = pencere();
        w->show();
        for (QChar ch : QStringLiteral("demir ışık çağ"))
            QTest::sendKeyEvent(QTest::Click, w->NEdit1, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QCOMPARE(w->NEdit1->text(), QStringLiteral("DEMİR IŞIK ÇAĞ"));
        // Letters outside the Turkish pairs take the usual upper case, so q becomes Q.
        QCOMPARE(TurkceBuyukHarf(QStringLiteral("iıİIöüşğç q")), QStringLiteral("İIİIÖÜŞĞÇ Q"));
        QTest::keyClick(w->NEdit1, Qt::Key_Enter);
        const auto c = s_->al();
        QCOMPARE(c.size(), size_t(1));
        QCOMPARE(wireText(c[0].args[1], "aranan"), QStringLiteral("DEMİR IŞIK ÇAĞ"));
    }

    // The list-all button clears the box before searching, so it sends an empty "aranan" whatever
    // was typed, and returns the focus to the box.
    void listAllEmptiesTheBox() {
        auto w = pencere();
        w->show();
        w->NEdit1->setText(QStringLiteral("FREN"));
        w->sBitBtn2->click();
        const auto c = s_->al();
        QCOMPARE(c.size(), size_t(1));
        QCOMPARE(wireText(c[0].args[1], "aranan"), QString());
        QVERIFY(w->NEdit1->text().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), w->NEdit1);
    }

    // The seven buttons ask CariSepetVer for states 1 to 7 in the order listed; the default answer
    // holds one row, so each click leaves exactly one record.
    void stateButtons() {
        auto w = pencere();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QList<QToolButton *> b = {w->sepettus,         w->alinditus,     w->onaylanditus, w->goruldutus,
                                        w->parcalihazirlandi, w->hazirlanditus, w->sevktus};
        for (int n = 1; n <= 7; ++n) {
            // Text, selection and focus are reset on each round, so a selected text or a focus on
            // the search box can only come from that round's button.
            w->NEdit1->setText(QStringLiteral("ARA"));
            w->NEdit1->deselect();
            w->Button2->setFocus();
            b[n - 1]->click();
            const auto c = s_->al();
            QCOMPARE(c.size(), size_t(1));
            QCOMPARE(c[0].method, QStringLiteral("CariSepetVer"));
            loginGitti(c[0]);
            QCOMPARE(wireInt(c[0].args[1], "n"), n);
            QCOMPARE(w->CARILER->RecordCount(), 1);
            // Only the basket button takes the focus to the search box.
            QCOMPARE(w->NEdit1->selectedText(), n == 1 ? QStringLiteral("ARA") : QString());
            QTRY_COMPARE(QApplication::focusWidget(), n == 1 ? static_cast<QWidget *>(w->NEdit1) : w->Button2);
        }
    }

    // The Turkish locale sets the separators of the balance: 1234567.891 shows as "1.234.567,89"
    // followed by the row's DURUM letter "B", and -50.5 as "-50,50 A".
    void detailsPanel() {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        auto w = pencere();
        w->show();
        // After a search the first record gets the focus and fills the panel; the null ADRES2
        // shows as empty text, district and city are joined by "/", and so are tax office and tax
        // number.
        w->CariAramaYap();
        QVERIFY(!w->GroupBox1->isHidden());
        QCOMPARE(w->cxGrid1->focusedRecord(), 0);
        QCOMPARE(w->carikod->text(), QStringLiteral("120.01.003"));
        QCOMPARE(w->cariadi->text(), QStringLiteral("Demirbaş Otomotiv"));
        QCOMPARE(w->yetkili->text(), QStringLiteral("yetkili-120.01.003"));
        QCOMPARE(w->adres2->text(), QString());
        QCOMPARE(w->ilce->text(), QStringLiteral("ilce-120.01.003/il-120.01.003"));
        QCOMPARE(w->vergi->text(), QStringLiteral("vergidairesi-120.01.003/vergino-120.01.003"));
        QCOMPARE(w->bakiye->text(), QStringLiteral("1.234.567,89 B"));
        QCOMPARE(w->indirim->text(), QStringLiteral("indirim-120.01.003"));
        // Moving the focus to another record refills the panel from that row.
        w->cxGrid1->focusRecord(2);
        QCOMPARE(w->cariadi->text(), QStringLiteral("Işık Oto Yedek"));
        QCOMPARE(w->bakiye->text(), QStringLiteral("-50,50 A"));
        QCOMPARE(w->CARILER->FieldByName("TLBAKIYE").DisplayFormat(), QStringLiteral("#,###,##0.00"));
        // Restores the default locale so later tests are not formatted in Turkish.
        QLocale::setDefault(QLocale::c());
    }

    // An empty answer hides the details panel. Seç and a double click with no row neither close
    // the window nor change the login record.
    void emptyResultHidesPanelAndSecDoesNothing() {
        auto w = pencere();
        w->show();
        w->CariAramaYap();
        QVERIFY(!w->GroupBox1->isHidden());
        s_->sabit("CariAra", {cariler({})});
        w->CariAramaYap();
        QVERIFY(w->GroupBox1->isHidden());
        w->Button1->click();
        emit w->cxGrid1->doubleClicked(-1);
        QCOMPARE(w->result(), 0);
        QVERIFY(w->isVisible());
        QCOMPARE(bilgi_, temsilci());
        // The menu items that read the grid do nothing without a row.
        FakeUi ui;
        // Drops the calls made by the searches so the check below sees only what the menu actions
        // called.
        s_->al();
        for (QAction *a : {w->C1, w->B1, w->CariAlSatTablosuSatcl1}) a->trigger();
        QVERIFY(ui.shown.isEmpty());
        QVERIFY(s_->al().empty());
    }

    // Row 1 has CARINO 0, so both ways of choosing it must do nothing.
    void choosing_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("viaDoubleClick");
        QTest::addColumn<int>("carino"); // 0: not chosen
        QTest::newRow("Seç on a customer") << 0 << false << 42;
        QTest::newRow("double click on a customer") << 2 << true << 57;
        QTest::newRow("CARINO 0 cannot be chosen") << 1 << false << 0;
        QTest::newRow("CARINO 0, double click") << 1 << true << 0;
    }
    // Choosing writes only CARINO, carikod and CariAdi of the focused row into the login record,
    // sets the result to mrOk and hides the window.
    void choosing() {
        QFETCH(int, row);
        QFETCH(bool, viaDoubleClick);
        QFETCH(int, carino);
        auto w = pencere();
        w->show();
        w->CariAramaYap();
        w->cxGrid1->focusRecord(row);
        if (viaDoubleClick) emit w->cxGrid1->doubleClicked(row);
        else w->Button1->click();
        if (carino == 0) {
            QCOMPARE(w->result(), 0);
            QVERIFY(w->isVisible());
            QCOMPARE(bilgi_, temsilci());
            return;
        }
        QCOMPARE(w->result(), int(mrOk));
        QVERIFY(!w->isVisible());
        TSonucBilgisi beklenen = temsilci();
        beklenen.SetCARINO(carino);
        // The grid keeps the order of the answer, so grid row n is kUcCari[n].
        beklenen.Setcarikod(kUcCari[row].kod);
        beklenen.SetCariAdi(kUcCari[row].adi);
        QCOMPARE(bilgi_, beklenen); // nothing else of the record changes
    }

    // FakeUi records exit requests instead of ending the test process.
    void leaving() {
        FakeUi ui;
        {
            auto w = pencere();
            w->show();
            // The first window is destroyed at the end of this block, before the second one is
            // built.
            w->Button2->click(); // "Vazgeç" ends the program, whoever opened the window
            QCOMPARE(ui.exits, QList<int>{0});
            QVERIFY(ui.shown.isEmpty());
        }
        auto w = pencere();
        w->show();
        w->CariAramaYap();
        // Escape neither closes nor cancels; the window stays open.
        QTest::keyClick(w->NEdit1, Qt::Key_Escape); // no way out by Escape
        QVERIFY(w->isVisible());
        // Closing from the title bar rejects the dialog, changes nothing, and does not ask for an
        // exit.
        w->close(); // the title bar: cancel, nothing changed
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(bilgi_, temsilci());
        QCOMPARE(ui.exits, QList<int>{0});
    }

    // A failing search shows the server's message and keeps the list and the panel from the
    // previous search.
    void failingSearchKeepsList() {
        FakeUi ui;
        auto w = pencere();
        w->show();
        w->CariAramaYap();
        s_->hata("CariAra", "Veritabanı meşgul");
        w->NEdit1->setText(QStringLiteral("X"));
        QTest::keyClick(w->NEdit1, Qt::Key_Return);
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("Veritabanı meşgul")});
        QCOMPARE(w->CARILER->RecordCount(), 3);
        QVERIFY(w->isVisible());
        // An answer without the customer number is refused the same way.
        TableData eksik = cariler(kUcCari);
        // Removing column 0 takes away CARINO; the answer is then refused like an error: a second
        // message is shown and the old list stays.
        eksik.columns.erase(eksik.columns.begin());
        s_->sabit("CariAra", {eksik});
        QTest::keyClick(w->NEdit1, Qt::Key_Return);
        QCOMPARE(ui.shown.size(), 2);
        QCOMPARE(w->CARILER->RecordCount(), 3);
        QCOMPARE(w->carikod->text(), QStringLiteral("120.01.003"));
    }

    // Expected file numbers follow report number plus customer number: 6 + 42 = 48, 7 + 5 = 12, 6
    // + 0 = 6.
    void reports_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("twoDates");
        QTest::addColumn<int>("raporno");
        QTest::addColumn<int>("carino");
        QTest::addColumn<QString>("satici");
        QTest::addColumn<int>("fileNo");
        QTest::newRow("summary of the row's customer") << "C1" << 0 << 1 << false << 6 << 42 << "Kemal Aksoy" << 48;
        QTest::newRow("sales table: the login's customer, not the row's")
            << "CariAlSatTablosuSatcl1" << 2 << 1 << true << 7 << 5 << "Ayşe Kaya" << 12;
        QTest::newRow("receivables, representative of type 1: own name")
            << "CariTopluAlacakVadeleri1" << 0 << 1 << false << 6 << 0 << "TEMSILCI1" << 6;
        QTest::newRow("receivables, type 2: everyone")
            << "CariTopluAlacakVadeleri1" << 0 << 2 << false << 6 << 0 << "." << 6;
    }
    // The login's customer type is set first, since it decides the seller name sent with the
    // receivables report.
    void reports() {
        QFETCH(QString, item);
        QFETCH(int, row);
        QFETCH(int, tip);
        QFETCH(bool, twoDates);
        QFETCH(int, raporno);
        QFETCH(int, carino);
        QFETCH(QString, satici);
        QFETCH(int, fileNo);
        bilgi_.SetMusteriTipi(tip);
        s_->sabit("RaporGetir", pdf(3000, 3000));
        FakeUi ui;
        const QDate d1(2026, 11, 1), d2(2026, 11, 30);
        bool secondShown = false;
        // The queued handler fills both dates, presses Seç, and reports whether the second date
        // and its label were shown; the dialog's own result is returned, so confirming goes
        // through the real button.
        ui.modals.enqueue([&](QDialog *d) {
            auto *t = qobject_cast<Ttarihsec *>(d);
            if (!t) return int(QDialog::Rejected);
            secondShown = !t->DateTimePicker2->isHidden() && !t->Label2->isHidden();
            t->DateTimePicker1->setDate(d1);
            t->DateTimePicker2->setDate(d2);
            t->Button1->click();
            return t->result();
        });
        auto w = pencere();
        w->show();
        w->CariAramaYap();
        // Drops the search call so only the report call remains to check.
        s_->al();
        w->cxGrid1->focusRecord(row);
        w->findChild<QAction *>(item)->trigger();
        QCOMPARE(secondShown, twoDates);
        const auto c = s_->al();
        QCOMPARE(c.size(), size_t(1));
        QCOMPARE(c[0].method, QStringLiteral("RaporGetir"));
        QCOMPARE(wireInt(c[0].args[0], "raporno"), raporno);
        // The report number is sent twice, as "raporno" and as "bolum".
        QCOMPARE(wireInt(c[0].args[1], "bolum"), raporno);
        // The login record's Sirano (31) is sent as "idno".
        QCOMPARE(wireInt(c[0].args[2], "idno"), 31);
        QCOMPARE(wireInt(c[0].args[3], "carino"), carino);
        QCOMPARE(wireText(c[0].args[4], "saticiadi"), satici);
        // Dates are sent as day numbers at midnight; a report that shows one date sends the first
        // date as both tarih1 and tarih2.
        QCOMPARE(wireDouble(c[0].args[5], "tarih1"), dateTimeToDays(QDateTime(d1, QTime(0, 0))));
        QCOMPARE(wireDouble(c[0].args[6], "tarih2"), dateTimeToDays(QDateTime(twoDates ? d2 : d1, QTime(0, 0))));
        // The saved file is handed to FakeUi to open, with native separators.
        QCOMPARE(ui.documents, QStringList{QDir::toNativeSeparators(belge(fileNo))});
        QFile f(belge(fileNo));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        QCOMPARE(b.size(), 3000);
        QVERIFY(b.startsWith("%PDF"));
        // No report changes the login record's customer.
        QCOMPARE(bilgi_.CARINO(), 5);
    }

    // On the row with CARINO 0, the summary and the sales table do nothing: no date window, no
    // call.
    void reportNeedsCustomerAndConfirmation() {
        FakeUi ui;
        auto w = pencere();
        w->show();
        w->CariAramaYap();
        s_->al();
        // The row without a customer number: no date window, no call.
        w->cxGrid1->focusRecord(1);
        w->C1->trigger();
        w->CariAlSatTablosuSatcl1->trigger();
        QVERIFY(ui.shown.isEmpty());
        // A date window closed without "Seç" asks nothing.
        w->cxGrid1->focusRecord(0);
        w->C1->trigger();
        w->CariTopluAlacakVadeleri1->trigger();
        QCOMPARE(ui.shown.size(), 2);
        QVERIFY(s_->al().empty());
        QVERIFY(ui.documents.isEmpty());
    }

    void staleReportNeverOpened_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("server refuses") << "error";
        QTest::newRow("truncated transfer") << "short";
        QTest::newRow("size 0") << "zero";
    }
    // A report file already on disk under the same name is removed when the new download fails, so
    // the old report is never opened in its place, and no message is shown.
    void staleReportNeverOpened() {
        QFETCH(QString, fault);
        FakeUi ui;
        // Report 7 of customer 0 shares its file with report 6 of customer 1.
        QDir().mkpath(BelgelerKlasoru());
        // rapor7.pdf is also the name for report 6 of customer 1, which is what makes a leftover
        // file a risk.
        QFile old(belge(7));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("%PDF old report of customer 1");
        old.close();
        if (fault == u"error") s_->hata("RaporGetir", "Rapor hazırlanamadı");
        else if (fault == u"short") s_->sabit("RaporGetir", pdf(2000, 2048));
        else s_->sabit("RaporGetir", pdf(0, 0));
        auto w = pencere();
        // Report 7 for customer 0: on disk rapor7.pdf, the same file the old report left.
        w->RaporAc(7, 0, QDate(2026, 1, 1), QDate(2026, 1, 31), QStringLiteral("X"));
        QVERIFY(!QFile::exists(belge(7)));
        QVERIFY(ui.shown.isEmpty()); // silent
        // Exactly one RaporGetir call is made, and the connection is closed afterwards even though
        // the call failed.
        QCOMPARE(s_->adlar(), QStringList{QStringLiteral("RaporGetir")});
        QVERIFY(!bag_->Connected());
    }

    // A connection to a closed port makes the report call fail; the failure ends up as an
    // exception box and no document is opened.
    void reportWithoutServerGoesToHandler() {
        FakeUi ui;
        auto dead = test::loopbackConnection(test::closedPort());
        auto w = pencere();
        w->bag = dead.get();
        // Called with no modal handler queued, the date window is not confirmed, so nothing is
        // called.
        w->CariTopluAlacakVadeleri1Click(); // no date answer: nothing called
        // This handler presses Seç, so the second attempt gets as far as the failing call.
        ui.modals.enqueue([](QDialog *d) {
            static_cast<Ttarihsec *>(d)->Button1->click();
            return d->result();
        });
        w->CariTopluAlacakVadeleri1->trigger();
        QCOMPARE(ui.shown.last().what, QStringLiteral("exception"));
        QVERIFY(ui.documents.isEmpty());
    }

    // The reads show the copy working in blocks of 1024 bytes: 3072 bytes take three full reads
    // plus a fourth that returns 0; 2500 bytes take 1024, 1024 and a short 452, and the copy stops
    // at that short read. An expected size of 0 reads nothing, and -1 leaves the read count
    // unchecked.
    void documentDownload_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("reads");
        QTest::newRow("1024 * 3 bytes: one more read gives 0") << 3072 << qint64(3072) << true << 4;
        QTest::newRow("1024 bytes") << 1024 << qint64(1024) << true << 2;
        QTest::newRow("short last block") << 2500 << qint64(2500) << true << 3;
        QTest::newRow("fewer than announced") << 2500 << qint64(2600) << false << 3;
        QTest::newRow("more than announced") << 2500 << qint64(2400) << false << -1;
        QTest::newRow("expected 0 writes nothing") << 10 << qint64(0) << false << 0;
        QTest::newRow("empty stream") << 0 << qint64(5) << false << 1;
    }
    // Each byte is set to i * 7 so the saved file can be compared byte for byte with the source.
    void documentDownload() {
        QFETCH(int, bytes);
        QFETCH(qint64, expected);
        QFETCH(bool, written);
        QFETCH(int, reads);
        QTemporaryDir d;
        // The target sits in a subfolder that does not yet exist, so a successful copy must create
        // it.
        const QString path = d.filePath(QStringLiteral("alt/rapor1.pdf"));
        QByteArray data(bytes, 0);
        for (int i = 0; i < bytes; ++i) data[i] = char(i * 7);
        SayanAkim akim(&data);
        akim.open(QIODevice::ReadOnly);
        // Starting halfway shows the copy reads from the start regardless of the device's
        // position.
        akim.seek(bytes / 2); // read from the start whatever the position
        QCOMPARE(PdfIndirAc(akim, expected, path), written);
        if (reads >= 0) QCOMPARE(akim.okumalar, reads);
        // The file exists only when the copy succeeded; a failed copy leaves no file behind.
        QCOMPARE(QFile::exists(path), written);
        if (written) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), data);
        }
    }

    // With reads capped at 700 bytes, the first read returns less than a block, so the copy stops
    // after one read and 700 bytes fall short of the 4096 expected.
    void documentDownloadStopsAtFirstShortRead() {
        // A device that delivers less than asked before its end: the copy stops there.
        QTemporaryDir d;
        QByteArray data(4096, 'p');
        SayanAkim akim(&data);
        akim.parca = 700;
        akim.open(QIODevice::ReadOnly);
        QVERIFY(!PdfIndirAc(akim, 4096, d.filePath(QStringLiteral("r.pdf"))));
        QCOMPARE(akim.okumalar, 1);
        // A second copy starts again from the beginning, gets the same 700 bytes, and succeeds
        // because 700 was what it expected.
        QVERIFY(PdfIndirAc(akim, 700, d.filePath(QStringLiteral("r.pdf"))));
    }

    // Report 6 for customer 1 and report 7 for customer 0 share one file name, and the name uses
    // native separators.
    void reportFileName() {
        QCOMPARE(Tseccari::RaporDosyasi(6, 1), Tseccari::RaporDosyasi(7, 0));
        QCOMPARE(Tseccari::RaporDosyasi(6, 42), QDir::toNativeSeparators(belge(48)));
    }

    void balancesOfTheRow_data() {
        QTest::addColumn<int>("tip");
        QTest::newRow("representative 1") << 1;
        QTest::newRow("representative 2: first price and price change") << 2;
    }
    // The balance answer is an empty table with one column, enough for the window to open.
    void balancesOfTheRow() {
        QFETCH(int, tip);
        bilgi_.SetMusteriTipi(tip);
        TableData bos;
        bos.addColumn({QStringLiteral("STOKNO"), FieldKind::Integer});
        s_->sabit("BakiyelerVer2", {bos});
        FakeUi ui;
        bool checked = false;
        ui.modals.enqueue([&](QDialog *d) {
            auto *b = qobject_cast<Tbakiyesiparisler *>(d);
            if (!b) return int(QDialog::Rejected);
            checked = true;
            // The checks run inside a lambda that is called at once, because QVERIFY and QCOMPARE
            // return from the enclosing function on failure and the handler itself has to return
            // an int.
            [&] {
                QVERIFY(b->windowState() & Qt::WindowMaximized);
                QCOMPARE(b->bilgi->CARINO(), 57);
                // The balance window gets its own copy of the login record with the row's customer
                // (57), not a pointer to bilgi_.
                QVERIFY(b->bilgi != &bilgi_);
                for (const char *c : {"ELDEKI", "ALINANSIPARIS", "VERILENSIPARIS"}) {
                    QVERIFY2(b->cxGrid2->isColumnVisible(QLatin1String(c)), c);
                    QVERIFY2(b->cxGrid2->isColumnInChooser(QLatin1String(c)), c);
                }
                // The first price column and F1 are shown only for customer type 2.
                QCOMPARE(b->cxGrid2->isColumnVisible(QStringLiteral("ILKFIYAT")), tip == 2);
                QCOMPARE(b->F1->isVisible(), tip == 2);
            }();
            return int(QDialog::Rejected);
        });
        auto w = pencere();
        w->show();
        w->CariAramaYap();
        s_->al();
        w->cxGrid1->focusRecord(2);
        w->B1->trigger();
        QVERIFY(checked);
        const auto c = s_->al();
        QVERIFY(!c.empty());
        QCOMPARE(c[0].method, QStringLiteral("BakiyelerVer2"));
        // The balances call carries the focused row's customer number as "carino".
        QCOMPARE(wireInt(c[0].args[0], "carino"), 57);
        TSonucBilgisi beklenen = temsilci(tip);
        // The copy given to the window leaves the login record exactly as it was for this type.
        QCOMPARE(bilgi_, beklenen); // the window had a copy
    }

    // Both dates start at today, the first picker takes the focus, Escape rejects, and Seç gives
    // mrOk.
    void dateWindow() {
        Ttarihsec t;
        QCOMPARE(t.windowTitle(), QStringLiteral("Tarih Seç"));
        QVERIFY(t.windowFlags() & Qt::Tool);
        QCOMPARE(t.Label1->text(), QStringLiteral("Tarih 1:"));
        QCOMPARE(t.DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(t.DateTimePicker2->date(), QDate::currentDate());
        QVERIFY(t.font().bold());
        QCOMPARE(t.font().pixelSize(), 13);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QTRY_COMPARE(QApplication::focusWidget(), t.DateTimePicker1);
        QTest::keyClick(&t, Qt::Key_Escape);
        QCOMPARE(t.result(), int(QDialog::Rejected));
        // Showing the dialog again after it was rejected lets Seç set a new result.
        t.show();
        t.Button1->click();
        QCOMPARE(t.result(), int(mrOk));
    }
};

// QTEST_MAIN creates the application and runs the test slots in order, each preceded by init.
QTEST_MAIN(TstSeccari)
#include "tst_seccari.moc"
