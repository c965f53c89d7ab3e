// The main window shell: layout and names, role layouts, the closing question, count captions,
// the customer switch, list loading, the width rule, and the start-up through the real login.

#include "busyindicator.h"
#include "darekran.h"
#include "endpoints.h"
#include "fakeui.h"
#include "girisform.h"
#include "grid.h"
#include "griddemodata.h"
#include "gridmodel.h"
#include "machineid.h"
#include "mainwindow.h"
#include "listeyukle.h"
#include "yenilersayfasi.h"
#include "sepetsayfasi.h"
#include "notifier.h"
#include "proxim.h"
#include "raporform.h"
#include "seccari.h"
#include "scriptserver.h"
#include "utils.h"
#include "wire.h"
#include "zircon.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <mutex>

using namespace b2b;
using b2b::test::ScriptAnswer;
using b2b::test::ScriptServer;

namespace {

// Wraps one JSON object in the {"result":[...]} envelope that the scripted server sends back; the
// login fetch answers with it.
std::string answerOf(const QJsonObject &o) {
    JsonWriter w;
    w.raw("{\"result\":[");
    w.json(o);
    w.raw("]}");
    return w.out;
}

// Builds an integer, a text and a float column with `rows` rows, where row i holds i+1, a numbered
// text and 1234.5*(i+1). For example, rows=3 gives TUTAR values 1234.5, 2469 and 3703.5. The tests
// expect 3 records and a "3=Sepet" caption because basketRows_ defaults to 3.
std::string tableAnswer(int rows) {
    TableData t;
    t.addColumn({QStringLiteral("SIRANO"), FieldKind::Integer});
    t.addColumn({QStringLiteral("STOKADI"), FieldKind::Text});
    t.addColumn({QStringLiteral("TUTAR"), FieldKind::Float});
    for (int i = 0; i < rows; ++i) {
        t.columns[0].appendInt(i + 1);
        t.columns[1].appendText(QStringLiteral("Fren balatası %1").arg(i + 1));
        t.columns[2].appendReal(1234.5 * (i + 1));
    }
    // Kept equal to the number of values appended to each column, so the written table and its row
    // count agree.
    t.rowCount = rows;
    JsonWriter w;
    w.raw("{\"result\":[");
    writeTable(w, t);
    w.raw("]}");
    return w.out;
}

// A login record in which only the customer type varies. Customer number 5 and the customer name
// are what customerSwitch expects when a selection is closed without choosing.
TSonucBilgisi kayit(int tip) {
    TSonucBilgisi b;
    b.SetADI("BAYI");
    b.SetSIFRE("BAYI123");
    b.SetAKTIF(1);
    b.SetVarmi(true);
    b.SetVersion(2);
    b.SetMusteriTipi(tip);
    b.SetCARINO(5);
    b.SetCariAdi("Demirbaş Otomotiv");
    b.SetSaticiAdi("Kemal Aksoy");
    b.SetSaticiTelefon("0532 555 11 01");
    b.SetSaticiMail("kemal@telvar.example");
    return b;
}

// The window without its start-up login: the login answer is given by the test.
class OturumsuzForm : public TForm1 {
public:
    // Returned as the result of the overridden login step; anything other than Accepted ends the
    // start-up in loginNotCompleted.
    int girisSonucu = QDialog::Accepted;
    // Written into the record as its public address; the empty and all-blank rows of
    // loginNotCompleted set it.
    QString disip = QStringLiteral("198.51.100.23");
    // Customer type handed to kayit when the record is filled.
    int tip = 0;

protected:
    // Stands in for the login window. It overwrites the window's own record in place, so every
    // holder of sbilgi sees the new values, then returns the configured dialog result.
    int GirisPenceresiCalistir() override {
        *sbilgi = kayit(tip);
        sbilgi->SetDisip(disip);
        return girisSonucu;
    }
};

} // namespace

// Each test builds its own TForm1. Calls go either to the scripted method server or to a closed
// port. FakeUi records every message, modal dialog, opened document and exit instead of showing or
// performing them.
class TstMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<ScriptServer> srv_;
    // Serves the public address at /ip on its own thread; startUpThroughLogin points the client's
    // web port here.
    std::unique_ptr<httplib::Server> web_;
    std::thread webThread_;
    int webPort_ = 0;
    // Guards bodies_, user_ and basketRows_; the server handler and the test functions both lock
    // it before touching them.
    std::mutex m_;
    // Marshalled as the BuyukGetir answer; init resets it to type 0 before every test.
    TSonucBilgisi user_ = kayit(0);
    // Number of rows answered to both SepetVer2 and YenilerVer2.
    int basketRows_ = 3;
    // One "method body" string per request in arrival order; customerSwitch compares the method
    // names and the last body.
    QStringList bodies_;

    // Must run before anything that connects, because the window's connection reads HostName and
    // Port from these parameters.
    void useServer(TForm1 &f, int port) {
        f.bagc->Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        f.bagc->Params[QStringLiteral("Port")] = QString::number(port);
    }

private Q_SLOTS:
    // Runs once before all tests. Standard paths go to test mode so nothing is written into the
    // user's real locations. Both wait callbacks are replaced by lambdas that ignore their
    // argument, so those waits return at once.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(ZirconUygula(*qApp));
        BaglantiBildiricisiKur();
        SetBaglantiKurWait([](int) {});
        SetDisIpBekleme([](int) {});
        // Answers by method name. Any method not listed gets HTTP 500, so an unexpected call
        // surfaces as an error in the window rather than as silent data.
        srv_ = std::make_unique<ScriptServer>([this](const std::string &m, const std::string &body) -> ScriptAnswer {
            std::lock_guard<std::mutex> l(m_);
            bodies_ << QString::fromStdString(m + " " + body);
            // The login record fetch; startUpThroughLogin sets user_ to type 3 before it runs.
            if (m == "BuyukGetir") return {200, answerOf(user_.marshal())};
            if (m == "SepetVer2" || m == "YenilerVer2") return {200, tableAnswer(basketRows_)};
            // The customer selection of "Başka Cari Seç".
            if (m == "SepetSayisi") return {200, encodeResult({int32_t(2)})};
            if (m == "TusSonuclariVer") return {200, encodeResult({argObject(TTusSonuclari())})};
            // Answers with one customer, number 64. After a search and OK in customerSwitch, the
            // login record must carry that number.
            if (m == "CariAra") {
                TableData t;
                t.addColumn({QStringLiteral("CARINO"), FieldKind::Integer});
                t.addColumn({QStringLiteral("CARIKOD"), FieldKind::Text});
                t.addColumn({QStringLiteral("CARIADI"), FieldKind::Text});
                t.columns[0].appendInt(64);
                t.columns[1].appendText(QStringLiteral("120.07.064"));
                t.columns[2].appendText(QStringLiteral("Yeni Cari A.Ş."));
                t.rowCount = 1;
                return {200, encodeResult({t})};
            }
            // Any request reaching this line is still recorded in bodies_, so a method-order
            // comparison fails as well.
            return {500, R"({"error":"unexpected"})"};
        });
        web_ = std::make_unique<httplib::Server>();
        web_->Get("/ip", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("198.51.100.23", "text/plain");
        });
        // bind_to_any_port picks a free local port. listen_after_bind blocks, so it runs on its
        // own thread, and the loop waits until the server runs so no test reaches an unopened
        // port.
        webPort_ = web_->bind_to_any_port("127.0.0.1");
        webThread_ = std::thread([this] { web_->listen_after_bind(); });
        while (!web_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    void cleanupTestCase() {
        // Stop comes first: join would block for as long as listen_after_bind keeps serving.
        web_->stop();
        webThread_.join();
    }

    // Runs before every test function. It takes the lock because the server handler uses the same
    // state.
    void init() {
        std::lock_guard<std::mutex> l(m_);
        bodies_.clear();
        basketRows_ = 3;
        user_ = kayit(0);
    }

    // Needs no login and no server; it checks only what the constructor builds.
    void shell() {
        TForm1 f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Telvar Otomotiv Merdal B2B Programı"));
        QVERIFY(f.font().bold());
        QCOMPARE(f.font().pixelSize(), 13);
        QVERIFY(f.kullanicilbl->font().bold()); // the window's font reaches its controls
        QCOMPARE(f.Panel1->height(), 100);
        QCOMPARE(f.RxGIFAnimator1->size(), QSize(409, 100));
        QCOMPARE(f.RxGIFAnimator2->maximumHeight(), 0);
        QCOMPARE(f.Panel2->maximumHeight(), 35);
        QCOMPARE(f.Panel3->maximumHeight(), 27);
        QCOMPARE(f.Panel5->maximumHeight(), 40);
        QCOMPARE(f.araedit->maximumWidth(), 340);
        QCOMPARE(f.SpeedButton2->toolTip(), QStringLiteral("Ara"));
        QCOMPARE(f.SpeedButton1->toolTip(), QStringLiteral("Temizle"));
        QCOMPARE(f.musteritus->text(), QStringLiteral("Başka Cari Seç"));
        QVERIFY(f.musteritus->isHidden());
        // Every busy indicator starts hidden; the name is passed to QVERIFY2 so a failure says
        // which one.
        for (const char *name : {"gifstokara", "gifyeniler", "gifkampanyali", "gifduyuru", "gifoncekiler", "gifsepet",
                                 "gifekstre"}) {
            auto *b = f.findChild<BusyIndicator *>(QLatin1String(name));
            QVERIFY2(b && b->isHidden(), name);
        }
        // Captions and object names are collected in display order, so both the order and the
        // pairing of caption to page are compared.
        QStringList tabs, names;
        for (int i = 0; i < f.sPageControl1->count(); ++i) {
            tabs << f.sPageControl1->tabText(i);
            names << f.sPageControl1->widget(i)->objectName();
            QVERIFY(!f.sPageControl1->tabIcon(i).isNull());
        }
        QCOMPARE(tabs, QStringList({"Stok Listesi", "Sepet", "Önceki Siparişler", "Cari Ekstre", "Yeni Stoklar",
                                    "Kampanyalı Stoklar", "Duyurular", "Bakiyeler"}));
        QCOMPARE(names, QStringList({"sstoklistesi", "ssepet", "sonceki", "sccariekstre", "syeniler", "skampanyali",
                                     "sTabSheetduyuru", "sTabbakiyeler"}));
        QCOMPARE(f.sPageControl1->currentWidget(), f.sstoklistesi);
        QCOMPARE(f.sPageControl1->iconSize(), QSize(32, 32));
        // Tabs are 120 x 45 px; only a caption too long for that widens its tab.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // "Sepet" is short enough to get exactly the base tab size.
        QCOMPARE(f.sPageControl1->tabBar()->tabRect(1).size(), QSize(120, 45)); // "Sepet"
        for (int i = 0; i < f.sPageControl1->count(); ++i) {
            QCOMPARE(f.sPageControl1->tabBar()->tabRect(i).height(), 45);
            QVERIFY(f.sPageControl1->tabBar()->tabRect(i).width() >= 120);
        }
        // Separators become "-", so the comparison checks both the item order and where the
        // separators fall.
        QStringList menu;
        for (QAction *a : f.Genelmenu->actions()) menu << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(menu, QStringList({"M1", "-", "N4", "-", "websitesi1", "-", "G1", "-", "R1"}));
        QCOMPARE(f.M1->text(), QStringLiteral("Mail Gönder"));
        QCOMPARE(f.N4->text(), QStringLiteral("Şifre Değiştirme İsteği"));
        QCOMPARE(f.G1->text(), QStringLiteral("Çıkış"));
        QCOMPARE(f.R1->text(), QStringLiteral("Raporlar"));
        // The reports item stays hidden until a representative role layout makes it visible.
        QVERIFY(!f.R1->isVisible());
        QCOMPARE(f.Button3->menu(), f.Genelmenu);
        // The search box upper-cases input: "fren i" becomes "FREN I". The lowercase i maps to a
        // plain I, not the dotted capital.
        QTest::keyClicks(f.araedit, "fren i");
        QCOMPARE(f.araedit->text(), QStringLiteral("FREN I"));
    }

    // Each row gives a customer type, whether the representative controls show, whether the
    // campaign tab shows, and two "grid:field" lists; the grid part is a key of the map in
    // roleLayouts.
    void roleLayouts_data() {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("rep");
        QTest::addColumn<bool>("campaignTab");
        QTest::addColumn<QStringList>("shown");  // grid:field now shown and offered
        QTest::addColumn<QStringList>("hidden"); // grid:field hidden and not offered
        // Remaining quantity and order columns; the rows below show them only for types 1 and 2.
        const QStringList repColumns = {"stok:KALAN",          "yeni:KALAN",         "kamp:KALAN",          "sepet:KALAN",
                                        "stok:ALINANSIPARIS",  "yeni:ALINANSIPARIS", "kamp:ALINANSIPARIS",
                                        "stok:VERILENSIPARIS", "yeni:VERILENSIPARIS", "kamp:VERILENSIPARIS"};
        // Columns that type 4 hides along with the campaign tab.
        const QStringList type4 = {"stok:KAMPFIYAT", "stok:K", "yeni:K", "yeni:KAMPFIYAT"};
        QTest::newRow("dealer (0)") << 0 << false << true << QStringList{"sepet:DURUM", "stok:K", "yeni:K"}
                                    << repColumns;
        QTest::newRow("representative 1") << 1 << true << true << repColumns << QStringList{};
        QTest::newRow("representative 2") << 2 << true << true << repColumns << QStringList{};
        // Type 3 differs from the dealer by also hiding the basket DURUM column.
        QTest::newRow("type 3") << 3 << false << true << QStringList{"stok:K"}
                                << (QStringList{"sepet:DURUM"} + repColumns);
        QTest::newRow("type 4") << 4 << false << false << QStringList{"sepet:DURUM"} << (type4 + repColumns);
        // A type without a row of its own, here 7, keeps the campaign tab and shows the new-items
        // campaign price.
        QTest::newRow("other (7)") << 7 << false << true << QStringList{"sepet:DURUM", "yeni:KAMPFIYAT"}
                                   << repColumns;
    }
    // Every listed column must exist in its grid: a missing field would give columnIndex -1 and
    // fail, so both lists also prove the columns are present.
    void roleLayouts() {
        QFETCH(int, tip);
        QFETCH(bool, rep);
        QFETCH(bool, campaignTab);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        TForm1 f;
        f.RolDuzeniUygula(tip);
        const QMap<QString, DataGrid *> grids = {
            {"stok", f.cxGrid1}, {"yeni", f.cxGrid6}, {"kamp", f.cxkampanyali}, {"sepet", f.cxGrid2}};
        // The customer switch button appears only for representatives.
        QCOMPARE(!f.musteritus->isHidden(), rep);
        QCOMPARE(f.R1->isVisible(), rep);
        QCOMPARE(f.sPageControl1->isTabVisible(f.sPageControl1->indexOf(f.skampanyali)), campaignTab);
        for (const QString &c : shown) {
            DataGrid *g = grids.value(c.section(u':', 0, 0));
            const QString key = c.section(u':', 1);
            QVERIFY2(g->columnIndex(key) >= 0, qPrintable(c));
            QVERIFY2(g->isColumnVisible(key), qPrintable(c));
            QVERIFY2(g->isColumnInChooser(key), qPrintable(c));
        }
        for (const QString &c : hidden) {
            DataGrid *g = grids.value(c.section(u':', 0, 0));
            const QString key = c.section(u':', 1);
            QVERIFY2(g->columnIndex(key) >= 0, qPrintable(c));
            QVERIFY2(!g->isColumnVisible(key), qPrintable(c));
            QVERIFY2(!g->isColumnInChooser(key), qPrintable(c));
        }
    }

    // Covers both ways of closing, each with both answers.
    void closingQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("viaMenu");
        QTest::addColumn<bool>("ends");
        QTest::newRow("title bar, Evet") << int(mrYes) << false << true;
        QTest::newRow("title bar, Hayır") << int(mrNo) << false << false;
        QTest::newRow("menu Çıkış, Evet") << int(mrYes) << true << true;
        QTest::newRow("menu Çıkış, Hayır") << int(mrNo) << true << false;
    }
    // FakeUi answers the question from its answers queue. The menu path and the title-bar path
    // must each ask exactly once, so the menu item does not ask a second time.
    void closingQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, viaMenu);
        QFETCH(bool, ends);
        test::FakeUi ui;
        ui.answers << answer;
        TForm1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        if (viaMenu) f.G1->trigger();
        else f.close();
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].text, QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
        QCOMPARE(ui.shown[0].caption, QStringLiteral("Soru"));
        QCOMPARE(ui.shown[0].buttons, QStringList({"Evet", "Hayır"}));
        QCOMPARE(ui.shown[0].defaultButton, QStringLiteral("Evet"));
        // A yes answer records exit code 0; a no records no exit at all.
        QCOMPARE(ui.exits, ends ? QList<int>{0} : QList<int>{});
        QCOMPARE(f.isVisible(), !ends);
        if (!ends) {
            // Still working: the search box takes input.
            QTest::keyClicks(f.araedit, "abc");
            QCOMPARE(f.araedit->text(), QStringLiteral("ABC"));
        }
    }

    // SayiBasligi puts the number before "=" unchanged, sign included: -3 gives "-3=Duyurular".
    // TutarBasligi uses the default locale's decimal mark with no group separators: 1234567.5
    // gives "1234567,5" in Turkish and "1234567.5" in C.
    void countCaptions() {
        QCOMPARE(TForm1::SayiBasligi(12, QStringLiteral("Stok Listesi")), QStringLiteral("12=Stok Listesi"));
        QCOMPARE(TForm1::SayiBasligi(0, QStringLiteral("Sepet")), QStringLiteral("0=Sepet"));
        QCOMPARE(TForm1::SayiBasligi(-3, QStringLiteral("Duyurular")), QStringLiteral("-3=Duyurular"));
        // Default-constructed, so it holds the current default locale and can restore it for later
        // tests.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QCOMPARE(TForm1::TutarBasligi(1234567.5), QStringLiteral("1234567,5=Bakiyeler"));
        QCOMPARE(TForm1::TutarBasligi(-0.25), QStringLiteral("-0,25=Bakiyeler"));
        QLocale::setDefault(QLocale::c());
        QCOMPARE(TForm1::TutarBasligi(1234567.5), QStringLiteral("1234567.5=Bakiyeler"));
        QLocale::setDefault(before);
        TForm1 f;
        // syeniler sits at index 4 in the tab order that shell checks, so the written caption is
        // read back from tabText(4).
        f.SekmeBasligiYaz(f.syeniler, TForm1::SayiBasligi(7, QStringLiteral("Yeni Stoklar")));
        QCOMPARE(f.sPageControl1->tabText(4), QStringLiteral("7=Yeni Stoklar"));
        QCOMPARE(f.SekmeBasligi(f.syeniler), QStringLiteral("7=Yeni Stoklar"));
        // 0.125 is exact in binary and still rounds up to 0.13; -2.675000001 lies past the
        // midpoint and gives -2.68.
        QCOMPARE(TForm1::IkiHaneYuvarla(0.125), 0.13);
        QCOMPARE(TForm1::IkiHaneYuvarla(-2.675000001), -2.68);
    }

    void customerSwitch_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("a customer chosen") << true;
        QTest::newRow("selection closed: still reloaded and emptied") << false;
    }
    // A representative window whose stock list already holds one row with caption "1=Stok
    // Listesi". After the switch that list must be empty but active, its caption must read 0, and
    // the stock tab must be current. In both cases the basket must be reloaded.
    void customerSwitch() {
        QFETCH(bool, choose);
        test::FakeUi ui;
        TForm1 f;
        useServer(f, srv_->port);
        *f.sbilgi = kayit(1);
        f.RolDuzeniUygula(1);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        TableData stock;
        stock.addColumn({QStringLiteral("ADI"), FieldKind::Text});
        stock.columns[0].appendText(QStringLiteral("X"));
        stock.rowCount = 1;
        f.stok->Load(stock);
        f.SekmeBasligiYaz(f.sstoklistesi, QStringLiteral("1=Stok Listesi"));
        QSignalSpy uyari(f.sepetSayfasi, &SepetSayfasi::uyariGeldi);
        // Showing the basket tab starts its load; the wait below lets that load and its warning
        // finish before the request log is cleared.
        f.sPageControl1->setCurrentWidget(f.ssepet);
        // Showing the basket loads it and its warning; the switch is what is looked at here.
        QTRY_VERIFY(!f.sepetSayfasi->yukleyici()->Yukleniyor() && uyari.count() == 1);
        {
            std::lock_guard<std::mutex> l(m_);
            bodies_.clear();
        }
        f.araedit->setText(QStringLiteral("FREN"));
        // Kept so the dialog handler can check that the selection dialog got this very record
        // object.
        const TSonucBilgisi *live = f.sbilgi.get();
        // FakeUi calls this handler instead of running the dialog and uses its return value as the
        // dialog result.
        ui.modals.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<Tseccari *>(d);
            // Rejecting any other dialog leaves CARINO at 5, so the choose row would then fail on
            // the comparison below.
            if (!w || w->bilgim != live) return int(QDialog::Rejected); // the window writes the live record
            if (!choose) return int(QDialog::Rejected);
            // Typing and Return run the customer search, which sends CariAra. The button then
            // accepts the single found row.
            QTest::keyClicks(w->NEdit1, "yeni");
            QTest::keyClick(w->NEdit1, Qt::Key_Return);
            w->Button1->click();
            return w->result();
        });
        f.musteritus->click();
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].what, QStringLiteral("modal"));
        QCOMPARE(ui.shown[0].caption, QStringLiteral("Cari Seçimi"));
        QCOMPARE(f.stok->RecordCount(), 0);
        QVERIFY(f.stok->Active());
        QCOMPARE(f.SekmeBasligi(f.sstoklistesi), QStringLiteral("0=Stok Listesi"));
        QCOMPARE(f.sPageControl1->currentWidget(), f.sstoklistesi);
        // The search text is selected and the box gets focus back, so the next typing replaces it.
        QCOMPARE(f.araedit->selectedText(), QStringLiteral("FREN"));
        QTRY_COMPARE(QApplication::focusWidget(), f.araedit);
        QCOMPARE(f.cariadilbl->text(), choose ? QStringLiteral("Yeni Cari A.Ş.") : QStringLiteral("Demirbaş Otomotiv"));
        QCOMPARE(f.sbilgi->CARINO(), choose ? 64 : 5);
        QTRY_COMPARE(f.sepet->RecordCount(), 3);
        QCOMPARE(f.SekmeBasligi(f.ssepet), QStringLiteral("3=Sepet"));
        {
            std::lock_guard<std::mutex> l(m_);
            QStringList names;
            for (const QString &b : std::as_const(bodies_)) names << b.section(u' ', 0, 0);
            // The counts and button results are fetched first. CariAra appears only when a search
            // ran, and the basket reload comes last.
            QCOMPARE(names, choose ? QStringList({"SepetSayisi", "TusSonuclariVer", "CariAra", "SepetVer2"})
                                   : QStringList({"SepetSayisi", "TusSonuclariVer", "SepetVer2"}));
            // The basket reload acts for the customer now in the login record.
            QCOMPARE(bodies_.last(), QStringLiteral("SepetVer2 {\"_parameters\":[%1]}").arg(choose ? 64 : 5));
        }
        // Still only the selection dialog: the switch showed no further message.
        QCOMPARE(ui.shown.size(), 1);
    }

    // Calls CariDegistir directly against a closed port, without showing the window.
    void customerSwitchWithServerDown() {
        test::FakeUi ui;
        TForm1 f;
        useServer(f, test::closedPort());
        *f.sbilgi = kayit(1);
        f.CariDegistir();
        // The counts cannot be fetched: shown, and the window still opens; the basket stays as it
        // was; the stock list is still emptied.
        QCOMPARE(ui.shown[0].what, QStringLiteral("exception"));
        QCOMPARE(ui.shown[1].what, QStringLiteral("exception"));
        QCOMPARE(ui.shown[2].what, QStringLiteral("modal"));
        QCOMPARE(f.SekmeBasligi(f.ssepet), QStringLiteral("Sepet"));
        QCOMPARE(f.SekmeBasligi(f.sstoklistesi), QStringLiteral("0=Stok Listesi"));
        // The first three entries are the two failed count fetches and the selection dialog.
        QStringList texts = ui.texts().mid(3);
        // 12 matches kBaglantiKurAttempts, which listLoad shows to be eleven, plus one final
        // message.
        QCOMPARE(texts.size(), 12); // eleven attempts and the final message
        QCOMPARE(texts.last(), QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    }

    // A type 2 representative gets an enabled reports item that opens Traporform modally.
    void reportsWindow() {
        test::FakeUi ui;
        TForm1 f;
        useServer(f, srv_->port);
        *f.sbilgi = kayit(2);
        f.RolDuzeniUygula(2);
        QVERIFY(f.R1->isVisible());
        QVERIFY(f.R1->isEnabled());
        bool checked = false;
        ui.modals.enqueue([&](QDialog *d) {
            auto *r = qobject_cast<Traporform *>(d);
            if (!r) return int(QDialog::Rejected);
            checked = true;
            // The comparisons run inside a void lambda because QCOMPARE returns from the function
            // it sits in, and the handler itself must return an int.
            [&] {
                QCOMPARE(r->windowTitle(), QStringLiteral("Raporlar"));
                QVERIFY(r->windowState() & Qt::WindowMaximized);
                QCOMPARE(r->sbilgi, f.sbilgi.get());
                // A separate connection object whose parameters still equal the window's.
                QVERIFY(r->bag.get() != f.bagc.get()); // its own connection with the same parameters
                QCOMPARE(r->bag->Params, f.bagc->Params);
                QCOMPARE(r->parentWidget(), &f);
            }();
            return int(QDialog::Rejected);
        });
        f.R1->trigger();
        // Proves the handler actually saw a Traporform rather than rejecting some other dialog.
        QVERIFY(checked);
    }

    void listLoad_data() {
        QTest::addColumn<bool>("down");
        QTest::newRow("loaded") << false;
        QTest::newRow("server down") << true;
    }
    // Calls the loader directly with a fetch that asks YenilerVer2 for the record's customer
    // number, and a callback that notes the outcome.
    void listLoad() {
        QFETCH(bool, down);
        test::FakeUi ui;
        TForm1 f;
        useServer(f, down ? test::closedPort() : srv_->port);
        f.show();
        bool done = false, failed = false;
        f.yenilerSayfasi->yukleyici()->Yukle(
            *f.bagc, *f.sbilgi,
            [](TServerMethods1Client &p, const TSonucBilgisi &b) { return p.YenilerVer2(b.CARINO()); },
            [&](ListeYukleyici::Sonuc s) {
                done = true;
                failed = s == ListeYukleyici::Sonuc::Basarisiz;
            });
        // While loading, the grid is disabled and detached and its busy indicator shows.
        QVERIFY(!f.cxGrid6->isEnabled());
        QVERIFY(!f.gifyeniler->isHidden());
        QVERIFY(!f.cxGrid6->isAttached());
        // The down case waits through every connection attempt, hence the long timeout.
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QCOMPARE(failed, down);
        // The same state is restored whether the load failed or not.
        QVERIFY(f.cxGrid6->isEnabled());
        QVERIFY(f.gifyeniler->isHidden());
        QVERIFY(f.cxGrid6->isAttached());
        QVERIFY(!f.cxGrid6->isUpdating());
        if (down) {
            // The worker's eleven attempts are shown on the UI thread, then the load's own message.
            QCOMPARE(ui.shown.size(), kBaglantiKurAttempts + 1);
            for (int i = 0; i < kBaglantiKurAttempts; ++i) QCOMPARE(ui.shown[i].what, QStringLiteral("plain"));
            QCOMPARE(ui.texts().last(), QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
            QCOMPARE(f.YENILER->RecordCount(), 0);
        } else {
            QVERIFY(ui.shown.isEmpty());
            QCOMPARE(f.YENILER->RecordCount(), 3);
            // The float column gets a two-decimal display format with grouping.
            QCOMPARE(f.YENILER->FieldByName("TUTAR").DisplayFormat(), QStringLiteral("#,###,##0.00"));
        }
    }

    // The rule switches between 1152 and 1153 px: only a screen wider than 1152 px uses weights.
    void widthRule_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("weights");
        QTest::newRow("1152 px: fitted to content") << 1152 << false;
        QTest::newRow("1153 px: weights") << 1153 << true;
    }
    // The tab is made current before show, so showing starts its load; FakeUi absorbs its
    // messages. The test waits for that load, then puts 25 demo rows built from the grid's own
    // layout in its place before applying the rule.
    void widthRule() {
        QFETCH(int, screen);
        QFETCH(bool, weights);
        test::FakeUi ui; // showing the tab loads it
        TForm1 f;
        useServer(f, srv_->port);
        f.setEkranGenisligi(screen);
        f.resize(1100, 700);
        f.sPageControl1->setCurrentWidget(f.syeniler);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(!f.yenilerSayfasi->yukleyici()->Yukleniyor());
        f.YENILER->Load(makeDemoTable(f.cxGrid6->layout(), 25));
        f.GenislikKurali(f.cxGrid6);
        // "Açıklama" weighs 3 and "Barkod" 2 in the new-items grid.
        const int adi = f.cxGrid6->columnWidth(QStringLiteral("ADI"));
        const int barkod = f.cxGrid6->columnWidth(QStringLiteral("BARKOD"));
        // With weights the two widths keep a 3:2 ratio: for example, 300 and 200 give 600 on both
        // sides.
        QCOMPARE(adi * 2 == barkod * 3, weights);
        if (weights) return;
        // Fitted: every visible column as wide as its widest header or cell text (plus the cell's
        // padding and filter button), none cut and none stretched to a share of the width.
        const GridModel *m = f.cxGrid6->model();
        // Header and cells can use different fonts, so each is measured with its own metrics.
        const QFontMetrics hfm(f.cxGrid6->header()->font());
        const QFontMetrics cfm(f.cxGrid6->view()->font());
        const std::vector<int> cols = f.cxGrid6->visibleColumns();
        // Requires more than five columns, so the check covers more than a trivial grid.
        QVERIFY(cols.size() > 5);
        for (int c : cols) {
            const ColumnSpec &cs = f.cxGrid6->layout().columns[size_t(c)];
            int content = hfm.horizontalAdvance(cs.headerText());
            // Only text columns are measured over their rows; the other columns are measured by
            // their header text alone.
            if (cs.kind == CellKind::Text)
                for (int row = 0; row < m->rowCount(); ++row)
                    content = std::max(content, cfm.horizontalAdvance(m->displayText(m->recordAt(row), c)));
            const int w = f.cxGrid6->header()->sectionSize(c);
            // Up to 48 px above the content is allowed for padding and the filter button.
            QVERIFY2(w >= content && w <= content + 48,
                     qPrintable(QStringLiteral("%1: width %2, content %3").arg(cs.headerText()).arg(w).arg(content)));
        }
    }

    // A 1024 x 768 screen (and a wide but low one): nothing of the window is cut off, whatever the
    // header and the tab captions hold.
    void fitsSmallScreens_data() {
        // The 1024 px rows use both a dealer and a representative, whose header shows more
        // controls; the 1366 x 768 row checks a wide but low screen.
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("tip");
        QTest::newRow("1024 x 768, dealer") << QSize(1024, 768) << 0;
        QTest::newRow("1024 x 768, representative") << QSize(1024, 768) << 2;
        QTest::newRow("1366 x 768, dealer") << QSize(1366, 768) << 0;
    }
    // Long user, customer, seller and caption texts are placed by AnaBilgiAl and SekmeBasligiYaz.
    // The minimum size hint must still fit 1024 x 768 before the window is shown.
    void fitsSmallScreens() {
        QFETCH(QSize, screen);
        QFETCH(int, tip);
        TForm1 f;
        f.RolDuzeniUygula(tip);
        f.sbilgi->SetADI(QStringLiteral("UZUNKULLANICIADI"));
        f.sbilgi->SetCariAdi(QStringLiteral("Demirbaş Otomotiv Yedek Parça Sanayi ve Ticaret Anonim Şirketi"));
        f.sbilgi->SetSaticiAdi(QStringLiteral("Kemal Aksoy"));
        f.sbilgi->SetSaticiTelefon(QStringLiteral("0532 555 11 01"));
        f.sbilgi->SetSaticiMail(QStringLiteral("kemal.aksoy@telvarotomotiv.com.tr"));
        f.AnaBilgiAl();
        f.SekmeBasligiYaz(f.sstoklistesi, QStringLiteral("12345=Stok Listesi"));
        f.SekmeBasligiYaz(f.skampanyali, QStringLiteral("1234=Kampanyalı"));
        f.SekmeBasligiYaz(f.sTabbakiyeler, QStringLiteral("-1234567,89=Bakiyeler"));
        QVERIFY2(f.minimumSizeHint().width() <= 1024, qPrintable(QString::number(f.minimumSizeHint().width())));
        QVERIFY(f.minimumSizeHint().height() <= 768);
        f.resize(screen);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The window keeps exactly the size it was given, not one grown to fit its contents.
        QCOMPARE(f.size(), screen);
        // Maps the widget's origin into window coordinates and requires its whole rectangle inside
        // the window.
        const auto inside = [&f](QWidget *w) { return f.rect().contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size())); };
        QVERIFY(inside(f.Button3));       // the general menu
        QVERIFY(inside(f.RxGIFAnimator1)); // the header banner
        QCOMPARE(f.RxGIFAnimator1->size(), QSize(409, 100));
        QVERIFY(inside(f.cxGrid1));
        // Every tab 120 x 45 px, all of them inside the bar, each caption whole on its lines.
        auto *bar = qobject_cast<SekmeCubugu *>(f.sPageControl1->tabBar());
        QVERIFY(bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue;
            QCOMPARE(bar->tabRect(i).size(), QSize(120, 45));
            QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(bar->tabText(i)));
            QFont font;
            // satirlar returns the caption split into lines and fills in the font used. At most
            // two lines, at least 10 px, and no character lost once spaces are removed:
            // "-1234567,89=Bakiyeler" must come back whole.
            const QStringList lines = bar->satirlar(i, &font);
            QVERIFY2(lines.size() <= 2, qPrintable(lines.join(u'|')));
            QVERIFY(font.pixelSize() >= 10);
            QCOMPARE(lines.join(QString()).remove(u' '), bar->tabText(i).remove(u' '));
        }
        // The header gave way: the long texts are elided, not the window widened.
        auto *firma = qobject_cast<KisalanEtiket *>(f.cariadilbl);
        QVERIFY(firma);
        QCOMPARE(firma->text(), f.sbilgi->CariAdi());
        if (screen.width() == 1024) QVERIFY(firma->gorunenMetin().endsWith(QChar(0x2026)));
    }

    void stockGridWidthsWaitForSearch_data() {
        QTest::addColumn<bool>("searching");
        QTest::newRow("search box enabled: weights follow the width") << false;
        QTest::newRow("search running: widths stay") << true;
    }
    // The search box's enabled state decides whether column weights follow a resize.
    void stockGridWidthsWaitForSearch() {
        QFETCH(bool, searching);
        TForm1 f;
        f.resize(1000, 700);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Waits until the first layout has given the column a width, so the comparison has a real
        // starting value.
        QTRY_VERIFY(f.cxGrid1->columnWidth(QStringLiteral("ADI")) > 0);
        const int gridBefore = f.cxGrid1->width();
        const int before = f.cxGrid1->columnWidth(QStringLiteral("ADI"));
        f.araedit->setEnabled(!searching);
        f.resize(1500, 700);
        // Widening by 500 px must grow the grid by more than 400 px before the column width is
        // compared.
        QTRY_VERIFY(f.cxGrid1->width() > gridBefore + 400);
        QCOMPARE(f.cxGrid1->columnWidth(QStringLiteral("ADI")) != before, !searching);
    }

    // An advert or announcement leading to the campaigns does nothing for users without that tab.
    void campaignFollowUpByRole() {
        // Closed ports keep anything from loading in either window.
        test::FakeUi ui;
        TForm1 f;
        useServer(f, test::closedPort());
        f.RolDuzeniUygula(4);
        f.AramaTakipEt(QStringLiteral("#KAMPANYA#"));
        // Type 4 has no campaign tab, so the current tab stays on the stock list.
        QCOMPARE(f.sPageControl1->currentWidget(), f.sstoklistesi);
        TForm1 g;
        useServer(g, test::closedPort());
        g.RolDuzeniUygula(0);
        g.AramaTakipEt(QStringLiteral("#KAMPANYA#"));
        QCOMPARE(g.sPageControl1->currentWidget(), g.skampanyali);
    }

    // SetAdresler changes the global client addresses, so they are reset to the defaults at the
    // end for later tests.
    void webSiteMenu() {
        IstemciAdresleri a = VarsayilanAdresler();
        a.host = QStringLiteral("127.0.0.1");
        a.webPort = 8080;
        SetAdresler(a);
        OturumsuzForm f;
        test::FakeUi ui;
        // Runs the start-up with the overridden login, so no login window appears.
        f.FormCreate();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The menu item's caption is host and web port joined by a colon.
        QCOMPARE(f.websitesi1->text(), QStringLiteral("127.0.0.1:8080"));
        f.araedit->setText(QStringLiteral("ABC"));
        f.sPageControl1->setFocus();
        f.websitesi1->trigger();
        // Triggering opens the address as an http URL with a trailing slash, recorded instead of
        // opened.
        QCOMPARE(ui.documents, QStringList{QStringLiteral("http://127.0.0.1:8080/")});
        // Focus is moved away first, so this proves the item gives the search box focus and
        // selection back.
        QCOMPARE(f.araedit->selectedText(), QStringLiteral("ABC"));
        QTRY_COMPARE(QApplication::focusWidget(), f.araedit);
        // Waits for the start-up sequence to end before the window is destroyed.
        QTRY_VERIFY(f.baslangicBittiMi());
        SetAdresler(VarsayilanAdresler());
    }

    // A rejected login and an empty or all-blank public address all end the start-up.
    void loginNotCompleted_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("disip");
        QTest::newRow("closed without OK") << int(QDialog::Rejected) << "198.51.100.23";
        QTest::newRow("no public address") << int(QDialog::Accepted) << "";
        QTest::newRow("blank public address") << int(QDialog::Accepted) << "   ";
    }
    void loginNotCompleted() {
        QFETCH(int, result);
        QFETCH(QString, disip);
        test::FakeUi ui;
        OturumsuzForm f;
        f.girisSonucu = result;
        f.disip = disip;
        bool started = false;
        // Registered before FormCreate, so it would run if the start-up went on.
        f.yukleyiciler.push_back([&](BaslangicIsi &) { started = true; });
        f.FormCreate();
        QCOMPARE(ui.exits, QList<int>{0});
        // The exit comes with no message of its own.
        QVERIFY(ui.shown.isEmpty()); // ends without a message of its own
        // Gives any queued start-up work time to run before checking that none did.
        QTest::qWait(50);
        QVERIFY(!started);
        QVERIFY(!f.baslangicBittiMi());
    }

    // The whole start: the real login window driven like a user, then the role layout and the
    // background sequence, during which the window already works.
    void startUpThroughLogin() {
        // Points the client at both local servers and clears the configured public address.
        IstemciAdresleri a = VarsayilanAdresler();
        a.host = QStringLiteral("127.0.0.1");
        a.port = srv_->port;
        a.webPort = webPort_;
        a.publicIp.clear();
        SetAdresler(a);
        {
            std::lock_guard<std::mutex> l(m_);
            // Under the lock because the server handler reads user_ when BuyukGetir arrives.
            user_ = kayit(3);
        }
        test::FakeUi ui;
        // This handler runs the dialog for real, so the actual login window opens and the timer
        // below drives it.
        ui.modals.enqueue([](QDialog *d) { return d->exec(); }); // the real login window
        TForm1 f;
        // Atomic because the loader polls it while the test sets it.
        std::atomic<bool> release{false};
        QStringList order;
        // The first loader records a label, waits until released, records the name again and
        // writes a caption, then throws. The third entry in the final order shows that the next
        // loader still ran.
        f.yukleyiciler.push_back([&](BaslangicIsi &is) {
            is.Senkron([&](TForm1 &w) { order << QStringLiteral("first:") + w.kullanicilbl->text(); });
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            is.Senkron([&](TForm1 &w) {
                order << QStringLiteral("second:") + is.Bilgi().ADI();
                w.SekmeBasligiYaz(w.sTabSheetduyuru, TForm1::SayiBasligi(2, QStringLiteral("Duyurular")));
            });
            // A step that fails does not stop the sequence.
            throw std::runtime_error("loader failed");
        });
        // YeniBaglanti gives the loader its own connection; its Port must equal the scripted
        // server's port.
        f.yukleyiciler.push_back([&](BaslangicIsi &is) {
            auto c = is.YeniBaglanti();
            is.Senkron([&](TForm1 &) { order << QStringLiteral("third:") + c->Params.value("Port"); });
        });
        bool driven = false;
        // FormCreate blocks in the modal login, so this timer fires inside that nested event loop.
        // It types the name and password once, guarded by driven.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto *g = qobject_cast<Tgirisform *>(QApplication::activeModalWidget());
            if (!g || driven) return;
            driven = true;
            QTest::keyClicks(g->adi, "bayi");
            QTest::keyClick(g->adi, Qt::Key_Return);
            QTest::keyClicks(g->sifre, "bayi123");
            QTest::keyClick(g->sifre, Qt::Key_Return);
        });
        poll.start(20);
        f.FormCreate();
        poll.stop();
        QVERIFY(driven);
        QVERIFY(ui.exits.isEmpty());
        // Type 3 comes from the BuyukGetir answer, not from anything typed.
        QCOMPARE(f.sbilgi->MusteriTipi(), 3);
        QVERIFY(!f.cxGrid2->isColumnVisible(QStringLiteral("DURUM"))); // type 3 layout
        QCOMPARE(f.bagc->Params.value("HostName"), QStringLiteral("127.0.0.1"));
        QCOMPARE(f.bagc->Params.value("Port"), QString::number(srv_->port));
        // FormCreate has returned while the sequence still runs; the window works meanwhile.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The first loader's synchronous call sees the user label already set, so the header was
        // filled before any loader ran.
        QTRY_COMPARE(order, QStringList{QStringLiteral("first:BAYI")}); // AnaBilgiAl ran before the loaders
        QCOMPARE(f.cariadilbl->text(), QStringLiteral("Demirbaş Otomotiv"));
        QCOMPARE(f.saticilbl->text(),
                 QStringLiteral("Kemal Aksoy Telefonu: 0532 555 11 01 email: kemal@telvar.example"));
        // The sequence stays unfinished until released, yet typing into the search box still
        // works.
        QVERIFY(!f.baslangicBittiMi());
        QTest::keyClicks(f.araedit, "disk");
        QCOMPARE(f.araedit->text(), QStringLiteral("DISK"));
        release = true;
        // Waits for both loaders, including the one that threw.
        QTRY_VERIFY_WITH_TIMEOUT(f.baslangicBittiMi(), 10000);
        QCOMPARE(order, QStringList({QStringLiteral("first:BAYI"), QStringLiteral("second:BAYI"),
                                     QStringLiteral("third:") + QString::number(srv_->port)}));
        QCOMPARE(f.SekmeBasligi(f.sTabSheetduyuru), QStringLiteral("2=Duyurular"));
        QCOMPARE(f._acilisadet, 0);
        // Resets the global addresses for later tests.
        SetAdresler(VarsayilanAdresler());
    }
};

// Creates the application and runs every private slot in turn, with init before each test
// function.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
