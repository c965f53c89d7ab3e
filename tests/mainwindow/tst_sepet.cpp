// The basket page against a scripted server that keeps a basket: showing with the overdue
// warning, totals, the selection toggle and the row change, selecting every row, deleting, sending
// the order through the approval window, and the export.
#include "fakeui.h"
#include "grid.h"
#include "loopback.h"
#include "notifier.h"
#include "numfmt.h"
#include "onaysip.h"
#include "proxim.h"
#include "scriptserver.h"
#include "sepetsayfasi.h"
#include "stokayarinti.h"
#include "utils.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>

using namespace b2b;
using b2b::test::FakeUi;
using b2b::test::ScriptAnswer;
using b2b::test::ScriptServer;

namespace {

// One basket line as the fake server keeps it; each field feeds one column of sepetTablosu, with
// the four entries of ind going to INDIRIMORANI1 to INDIRIMORANI4 in array order.
struct Satir {
    int sirano = 0;
    int stokno = 0;
    int sec = 0;
    QString barkod;
    QString adi;
    double miktar = 1, fiyat = 0, net = 0, kdv = 20;
    double ind[4] = {0, 0, 0, 0};
    double tutar = 0, indtutar = 0, vergi = 0;
};

Satir satir(int sirano, int sec, double tutar, double indtutar = 0, double vergi = 0) {
    Satir s;
    s.sirano = sirano;
    s.stokno = 1000 + sirano;
    s.sec = sec;
    s.barkod = QStringLiteral("BRK-%1").arg(sirano);
    s.adi = QStringLiteral("Fren balatası ön %1").arg(sirano);
    s.fiyat = tutar;
    s.net = tutar - indtutar;
    s.tutar = tutar;
    s.indtutar = indtutar;
    s.vergi = vergi;
    return s;
}

// Wraps one table in the {"result":[...]} envelope, so a table call answers with the table as the
// result's only element.
std::string tableAnswer(const TableData &t) {
    JsonWriter w;
    w.raw("{\"result\":[");
    writeTable(w, t);
    w.raw("]}");
    return w.out;
}

// The columns are filled by position: c walks through them in the order they are added here, so a
// column added or moved in only one of the two lists shifts every later value into the wrong
// field.
TableData sepetTablosu(const std::vector<Satir> &rows) {
    TableData t;
    const auto add = [&](const char *n, FieldKind k) { t.addColumn({QString::fromLatin1(n), k}); };
    add("SIRANO", FieldKind::Integer);
    add("STOKNO", FieldKind::Integer);
    add("SEC", FieldKind::Integer);
    add("BARKOD", FieldKind::Text);
    add("STOKADI", FieldKind::Text);
    add("MARKA", FieldKind::Text);
    add("FINISHKOD", FieldKind::Text);
    add("MODEL", FieldKind::Text);
    add("KDV", FieldKind::Float);
    add("MIKTAR", FieldKind::Float);
    add("BIRIMFIYAT", FieldKind::Float);
    add("NETBIRIMFIYAT", FieldKind::Float);
    add("INDIRIMORANI1", FieldKind::Float);
    add("INDIRIMORANI2", FieldKind::Float);
    add("INDIRIMORANI3", FieldKind::Float);
    add("INDIRIMORANI4", FieldKind::Float);
    add("TUTAR", FieldKind::Float);
    add("INDIRIMTUTAR", FieldKind::Float);
    add("VERGITUTARI", FieldKind::Float);
    for (const Satir &s : rows) {
        int c = 0;
        t.columns[c++].appendInt(s.sirano);
        t.columns[c++].appendInt(s.stokno);
        t.columns[c++].appendInt(s.sec);
        t.columns[c++].appendText(s.barkod);
        t.columns[c++].appendText(s.adi);
        // MARKA and MODEL are the same on every row; only FINISHKOD follows the line number.
        t.columns[c++].appendText(QStringLiteral("TRW"));
        t.columns[c++].appendText(QStringLiteral("GDB%1").arg(s.sirano));
        t.columns[c++].appendText(QStringLiteral("Fiat Doblo"));
        t.columns[c++].appendReal(s.kdv);
        t.columns[c++].appendReal(s.miktar);
        t.columns[c++].appendReal(s.fiyat);
        t.columns[c++].appendReal(s.net);
        for (double d : s.ind) t.columns[c++].appendReal(d);
        t.columns[c++].appendReal(s.tutar);
        t.columns[c++].appendReal(s.indtutar);
        t.columns[c++].appendReal(s.vergi);
    }
    // rowCount is set by hand and must equal the number of values each column received, one per
    // row above.
    t.rowCount = int(rows.size());
    return t;
}

// A lookup table of number and name; with firms set the number column is named SIRANO and a third
// UYARI column holds "Uyarı <number>" for each row, the shape the KargolarVer answer uses.
TableData idAd(const QList<QPair<int, QString>> &rows, bool firms = false) {
    TableData t;
    t.addColumn({firms ? QStringLiteral("SIRANO") : QStringLiteral("ID"), FieldKind::Integer});
    t.addColumn({QStringLiteral("ADI"), FieldKind::Text});
    if (firms) t.addColumn({QStringLiteral("UYARI"), FieldKind::Text});
    for (const auto &r : rows) {
        t.columns[0].appendInt(r.first);
        t.columns[1].appendText(r.second);
        if (firms) t.columns[2].appendText(QStringLiteral("Uyarı %1").arg(r.first));
    }
    t.rowCount = int(rows.size());
    return t;
}

// The arguments of a call as the server decoded them; the login record shows its customer and
// user numbers.
QStringList args(const std::string &body, const std::string &method) {
    QStringList r;
    // The body is decoded against the signature findMethod returns for the method name. Numbers go
    // through QString::number, which ignores the Turkish default locale, so a price of 95.5 is
    // compared as "95.5" with a dot.
    for (const WireValue &v : decodeRequest(body, *findMethod(QString::fromStdString(method)))) {
        if (const auto *i = std::get_if<int32_t>(&v)) r << QString::number(*i);
        else if (const auto *d = std::get_if<double>(&v)) r << QString::number(*d);
        else if (const auto *o = std::get_if<WireObject>(&v)) {
            // Only the two numbers of the login record are kept, which is why kLogin reads
            // login(5,7) for the CARINO and Sirano that Pencere sets.
            const TSonucBilgisi b = TSonucBilgisi::unmarshal(o->value);
            r << QStringLiteral("login(%1,%2)").arg(b.CARINO()).arg(b.Sirano());
        } else r << wireText(v, "arg");
    }
    return r;
}

// A server that keeps one customer's basket.
struct SepetServer {
    // answer runs when the server gets a request while the test thread reads calls and rows, so
    // every access to those two members takes this lock.
    std::mutex m;
    // Every request in arrival order with its decoded arguments; clearCalls empties it so a test
    // sees only the calls that follow its setup.
    std::vector<std::pair<std::string, QStringList>> calls;
    std::vector<Satir> rows;
    // The text returned for the overdue check; the value "<hata>" makes that call answer with
    // status 500 instead.
    QString uyari = QStringLiteral("Vadesi geçmiş 1.250,00 TL bakiyeniz bulunmaktadır.");
    int uyariGecikme = 0; // ms
    int secimGecikme = 0; // ms per selection call
    // The rows are copied before the 600 ms sleep, so lines added during the wait are absent from
    // the late answer.
    std::atomic<int> yavasSepet{0}; // this many basket answers come late, with the rows as they were
    // When true, SiparisKaydet removes every line with SEC 1 and answers true; when false it keeps
    // the rows and answers false.
    bool siparisSonuc = true;
    // Declared last, so the rows, calls and lock it reaches through answer are built before it and
    // destroyed after it.
    ScriptServer srv{[this](const std::string &method, const std::string &body) { return answer(method, body); },
                     false};

    // Records the call, then dispatches on the method name; any method not handled below gets a
    // 500 "unexpected" answer, so an unplanned request surfaces as a failure.
    ScriptAnswer answer(const std::string &method, const std::string &body) {
        // Decoding runs outside the lock; only the append to calls needs it.
        const QStringList a = args(body, method);
        {
            std::lock_guard<std::mutex> l(m);
            calls.emplace_back(method, a);
        }
        // The overdue check and both delays run without holding the lock, so the test can still
        // read calls and rows while an answer is being held back.
        if (method == "CariVadeGunGecmismiBul") {
            std::this_thread::sleep_for(std::chrono::milliseconds(uyariGecikme));
            if (uyari == QStringLiteral("<hata>")) return {500, R"({"error":"vade hesaplanamadı"})"};
            JsonWriter w;
            w.raw("{\"result\":[");
            w.str(uyari);
            w.raw("]}");
            return {200, w.out};
        }
        if (method == "SepetSecimGuncelle") std::this_thread::sleep_for(std::chrono::milliseconds(secimGecikme));
        // yavasSepet is atomic because it is tested and decremented here without the lock.
        if (method == "SepetVer2" && yavasSepet > 0) {
            --yavasSepet;
            std::string eski;
            {
                std::lock_guard<std::mutex> l(m);
                eski = tableAnswer(sepetTablosu(rows));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            return {200, eski};
        }
        std::lock_guard<std::mutex> l(m);
        if (method == "SepetVer2") return {200, tableAnswer(sepetTablosu(rows))};
        if (method == "SepetSecimGuncelle") {
            // The first argument is the line number and the second the new SEC value; a line
            // number that matches nothing changes nothing and still answers success.
            for (Satir &s : rows)
                if (s.sirano == a[0].toInt()) s.sec = a[1].toInt();
            return {200, R"({"result":[]})"};
        }
        if (method == "SepetSatirSil") {
            // The first argument is the login record and the second the line number, so two lines
            // of the same stock item are told apart, as deleteRow checks.
            std::erase_if(rows, [&](const Satir &s) { return s.sirano == a[1].toInt(); });
            return {200, R"({"result":[1]})"};
        }
        if (method == "SepetHepsiniSil") {
            rows.clear();
            return {200, R"({"result":[1]})"};
        }
        // The line number is argument 10, the quantity 5 and the price 7; only quantity and price
        // are stored, so the other arguments are checked through argsOf.
        if (method == "SepetGuncelle2") {
            for (Satir &s : rows)
                if (s.sirano == a[10].toInt()) {
                    s.miktar = a[5].toDouble();
                    s.fiyat = a[7].toDouble();
                }
            return {200, R"({"result":[1]})"};
        }
        if (method == "SiparisKaydet") {
            if (siparisSonuc) std::erase_if(rows, [](const Satir &s) { return s.sec == 1; });
            return {200, siparisSonuc ? R"({"result":[true]})" : R"({"result":[false]})"};
        }
        if (method == "ResimVer5") return {200, R"({"result":[0,[]]})"}; // no picture
        // Fixed lookup lists for the approval window; numbers from them reappear in the
        // SiparisKaydet arguments that send checks.
        if (method == "TeslimVer") return {200, tableAnswer(idAd({{1, "Gel Al"}, {2, "Adrese Teslim"}}))};
        if (method == "KargoVer") return {200, tableAnswer(idAd({{10, "Anlaşmalı Kargo"}, {20, "Ambar"}}))};
        if (method == "KargolarVer")
            return {200, tableAnswer(idAd({{201, "Öztürk Ambar"}, {202, "Kardeşler Nakliyat"}}, true))};
        return {500, R"({"error":"unexpected"})"};
    }

    // Names only, in arrival order, copied under the lock so callers can search and index them
    // while the server keeps running.
    QStringList methods() {
        std::lock_guard<std::mutex> l(m);
        QStringList r;
        for (const auto &c : calls) r << QString::fromStdString(c.first);
        return r;
    }
    // The argument lists of one method in call order, so a test can compare a whole sequence of
    // calls at once.
    QList<QStringList> argsOf(const std::string &method) {
        std::lock_guard<std::mutex> l(m);
        QList<QStringList> r;
        for (const auto &c : calls)
            if (c.first == method) r << c.second;
        return r;
    }
    void clearCalls() {
        std::lock_guard<std::mutex> l(m);
        calls.clear();
    }
    // A copy of the server's rows taken under the lock, so checks read a consistent state.
    std::vector<Satir> snapshot() {
        std::lock_guard<std::mutex> l(m);
        return rows;
    }
};

// The page in a window of its own, with the main window's search box beside it.
struct Pencere {
    // Connects to the scripted server on the given port and fills the login record with customer 5
    // and user 7, the numbers every request is checked against; tip becomes MusteriTipi, which
    // changeDialogSendsTheRowsDiscounts varies.
    explicit Pencere(int port, int tip = 0) {
        bagc = test::loopbackConnection(port);
        sbilgi.SetADI(QStringLiteral("BAYİ"));
        sbilgi.SetCariAdi(QStringLiteral("Demirbaş Otomotiv"));
        sbilgi.SetCARINO(5);
        sbilgi.SetSirano(7);
        sbilgi.SetMusteriTipi(tip);
        AnaPencereBaglami b;
        // The page gets plain pointers to the connection and the login record; Pencere keeps
        // ownership, so both must outlive the page.
        b.bagc = bagc.get();
        b.sbilgi = &sbilgi;
        // The page reads the screen width through this callback, which here always returns 1600.
        b.ekranGenisligi = [] { return 1600; };
        auto *l = new QVBoxLayout(&host);
        araedit = new QLineEdit(&host);
        l->addWidget(araedit);
        page = new SepetSayfasi(b, nullptr, &host);
        // The page works with this search box; selectAllKeepsWorking checks that its text stays
        // selected across a button click.
        page->araedit = araedit;
        l->addWidget(page);
        // The title shows the row count before "=Sepet", e.g. 3=Sepet for three lines, which tests
        // read from baslik.
        QObject::connect(page, &SekmeSayfasi::baslikDegisti, &host, [this](const QString &c) { baslik = c; });
        host.resize(1400, 700);
    }
    // Shows the tab and waits for the basket and the warning.
    bool goster() {
        // The spy exists before ssepetShow, so a warning that arrives quickly is still counted; a
        // fresh spy per call means a second goster waits for a new warning, not the earlier one.
        QSignalSpy uyari(page, &SepetSayfasi::uyariGeldi);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host)) return false;
        page->ssepetShow();
        // Succeeds once loading has stopped and at least one warning signal has arrived, giving up
        // after 10 seconds; callers wrap it in QVERIFY.
        return QTest::qWaitFor([&] { return !page->yukleyici()->Yukleniyor() && uyari.count() > 0; }, 10000);
    }
    // The data row is mapped to its display row before the cell is looked up; a single click and
    // then a double click land on the centre of that cell's rectangle.
    void hucreyeCiftTikla(int row, const QString &column) {
        DataGrid *g = page->cxGrid2;
        const QModelIndex i = g->model()->index(g->model()->displayRowOf(row), g->columnIndex(column));
        const QPoint p = g->view()->visualRect(i).center();
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, p);
    }
    // Only moves the current cell, without a click, so actions that work on the current row, such
    // as Deitir1 and SatrSil1, target that line without opening anything first.
    void odakla(int row, const QString &column) {
        DataGrid *g = page->cxGrid2;
        g->view()->setCurrentIndex(g->model()->index(g->model()->displayRowOf(row), g->columnIndex(column)));
    }
    // Same order as the expected lists in totals_data: gross total, discount, subtotal, tax, grand
    // total.
    QStringList toplamlar() const {
        return {page->aratoplaml->text(), page->indiriml->text(), page->nettutarl->text(), page->vergil->text(),
                page->geneltoplaml->text()};
    }

    // Members are destroyed in reverse order, so host and the page it owns go before sbilgi and
    // the connection the page points to.
    std::unique_ptr<Connection> bagc;
    TSonucBilgisi sbilgi;
    QWidget host;
    QLineEdit *araedit = nullptr;
    SepetSayfasi *page = nullptr;
    QString baslik;
};

// How args renders the login record for the CARINO 5 and Sirano 7 that Pencere sets.
const QString kLogin = QStringLiteral("login(5,7)");

} // namespace

// Every test function builds its own SepetServer and Pencere, so no basket, call log or connection
// state carries over from one test to the next.
class TstSepet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        SetBaglantiKurWait([](int) {});
        BaglantiBildiricisiKur();
        // The Turkish default locale gives the money labels comma decimals and dot thousands, e.g.
        // 1.250,25.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    void showLoadsBasketAndWarning() {
        SepetServer s;
        s.rows = {satir(11, 1, 100), satir(12, 0, 50), satir(13, 1, 25.5)};
        s.uyariGecikme = 300; // arrives after the basket
        FakeUi ui;
        Pencere w(s.srv.port);
        // Old text on the label shows that ssepetShow clears it before the new warning comes.
        w.page->lbluyarbakiye->setText(QStringLiteral("önceki uyarı"));
        w.host.show();
        QSignalSpy uyari(w.page, &SepetSayfasi::uyariGeldi);
        w.page->ssepetShow();
        QCOMPARE(w.page->lbluyarbakiye->text(), QString());
        QVERIFY(!w.page->cxGrid2->isEnabled());
        QTRY_COMPARE(w.baslik, QStringLiteral("3=Sepet"));
        QVERIFY(w.page->cxGrid2->isEnabled());
        QCOMPARE(w.page->lbluyarbakiye->text(), QString());
        QCOMPARE(w.page->aratoplaml->text(), QStringLiteral("125,50"));
        QTRY_COMPARE(uyari.count(), 1);
        QCOMPARE(w.page->lbluyarbakiye->text(), s.uyari);
        // Both the basket read and the overdue check carry only the customer number 5.
        QCOMPARE(s.argsOf("SepetVer2"), (QList<QStringList>{{"5"}}));
        QCOMPARE(s.argsOf("CariVadeGunGecmismiBul"), (QList<QStringList>{{"5"}}));
        QCOMPARE(w.page->sepet->FieldByName("TUTAR").DisplayFormat(), kMoneyFormat);
        QVERIFY(ui.shown.isEmpty());

        // A failing warning leaves the label empty and says nothing.
        s.uyari = QStringLiteral("<hata>");
        // A second show on the same page; with the check failing, nothing replaces the cleared
        // label and no message is shown.
        s.uyariGecikme = 0;
        QVERIFY(w.goster());
        QCOMPARE(w.page->lbluyarbakiye->text(), QString());
        QVERIFY(ui.shown.isEmpty());
    }

    // A reload on the UI thread while the tab's own load is still on its way: the late answer
    // must not bring the older basket back.
    void foregroundReloadWinsOverALateShow() {
        SepetServer s;
        s.rows = {satir(1, 0, 10), satir(2, 0, 20)};
        FakeUi ui;
        Pencere w(s.srv.port);
        w.host.show();
        s.yavasSepet = 1;
        w.page->ssepetShow();
        // Waits until the tab's request has reached the server before the rows change.
        QTRY_VERIFY(s.methods().contains("SepetVer2"));
        {
            std::lock_guard<std::mutex> l(s.m);
            s.rows.push_back(satir(3, 1, 30));
        }
        w.page->SepetYukle();
        QCOMPARE(w.page->sepet->RecordCount(), 3);
        QCOMPARE(w.baslik, QStringLiteral("3=Sepet"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.page->yukleyici()->Yukleniyor(), 10000);
        QCOMPARE(w.page->sepet->RecordCount(), 3);
        QCOMPARE(w.baslik, QStringLiteral("3=Sepet"));
        QCOMPARE(w.page->aratoplaml->text(), QStringLiteral("30,00"));
        QVERIFY(w.page->cxGrid2->isEnabled());
        QVERIFY(w.page->cxGrid2->isAttached());
        QVERIFY(w.page->Button1->isEnabled());
    }

    // Each row is SEC, TUTAR, INDIRIMTUTAR, VERGITUTARI. In the 0.125 case, as the row name says,
    // each addition is rounded: 0,125 becomes 0,13, then 0,13 + 0,125 = 0,255 becomes 0,26. In the
    // third case 1000 + 250,25 = 1.250,25, minus 150,50 gives 1.099,75, the tax is 152,91 + 45,05
    // = 197,96, and the grand total is 1.297,71.
    void totals_data() {
        QTest::addColumn<QList<QList<double>>>("rows"); // SEC, TUTAR, INDIRIMTUTAR, VERGITUTARI
        QTest::addColumn<QStringList>("expected");    // Toplam, İndirim, Ara Toplam, Vergi, Genel Toplam
        QTest::newRow("nothing selected") << QList<QList<double>>{{0, 100, 10, 18}, {0, 5, 0, 1}}
                                          << QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"};
        QTest::newRow("two rows of 0.125: rounded after every addition")
            << QList<QList<double>>{{1, 0.125, 0, 0}, {1, 0.125, 0, 0}}
            << QStringList{"0,26", "0,00", "0,26", "0,00", "0,26"};
        QTest::newRow("selected rows only")
            << QList<QList<double>>{{1, 1000, 150.5, 152.91}, {0, 999, 1, 1}, {1, 250.25, 0, 45.05}}
            << QStringList{"1.250,25", "150,50", "1.099,75", "197,96", "1.297,71"};
        QTest::newRow("a SEC other than 0 or 1 counts for nothing")
            << QList<QList<double>>{{2, 100, 0, 20}, {-1, 7, 0, 0}}
            << QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"};
    }
    void totals() {
        QFETCH(QList<QList<double>>, rows);
        QFETCH(QStringList, expected);
        SepetServer s;
        int n = 0;
        // Lines are numbered from 1 in the order given, with discount and tax passed straight
        // through to satir.
        for (const auto &r : rows) s.rows.push_back(satir(++n, int(r[0]), r[1], r[2], r[3]));
        FakeUi ui;
        Pencere w(s.srv.port);
        QVERIFY(w.goster());
        QCOMPARE(w.toplamlar(), expected);
    }

    void toggleAndChangeDialog() {
        SepetServer s;
        s.rows = {satir(21, 0, 100, 0, 20), satir(22, 0, 40, 0, 8)};
        FakeUi ui;
        Pencere w(s.srv.port);
        QVERIFY(w.goster());
        s.clearCalls();
        w.hucreyeCiftTikla(1, QStringLiteral("SEC"));
        QCOMPARE(s.argsOf("SepetSecimGuncelle"), (QList<QStringList>{{"22", "1"}}));
        QCOMPARE(w.page->sepet->Value(1, w.page->sepet->FieldIndex(u"SEC")).toInt(), 1);
        QCOMPARE(w.page->aratoplaml->text(), QStringLiteral("40,00"));
        QCOMPARE(w.page->geneltoplaml->text(), QStringLiteral("48,00"));
        w.hucreyeCiftTikla(1, QStringLiteral("SEC"));
        QCOMPARE(s.argsOf("SepetSecimGuncelle"), ((QList<QStringList>{{"22", "1"}, {"22", "0"}})));
        QCOMPARE(s.snapshot()[1].sec, 0);
        QCOMPARE(w.page->aratoplaml->text(), QStringLiteral("0,00"));
        // Any other cell opens the change dialog; cancelling it sends and reloads nothing.
        w.hucreyeCiftTikla(0, QStringLiteral("BARKOD"));
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].what, QStringLiteral("modal"));
        QCOMPARE(ui.shown[0].caption, QStringLiteral("Sepete Ekle"));
        QCOMPARE(s.methods(), QStringList({"SepetSecimGuncelle", "SepetSecimGuncelle", "ResimVer5"}));
        QCOMPARE(s.argsOf("ResimVer5"), (QList<QStringList>{{"1021"}}));
    }

    // tip 0 is the dealer login and 1 the representative login.
    void changeDialogSendsTheRowsDiscounts_data() {
        QTest::addColumn<int>("tip");
        QTest::newRow("dealer") << 0;
        QTest::newRow("representative") << 1;
    }
    // The dialog must open with the line's values, e.g. 106.2 for net 90 with 18% KDV, and fields
    // that are read-only for the dealer and editable for the representative. Although the handler
    // types 50 into every discount box, SepetGuncelle2 carries the line's own rates 10, 0, 2.5, 0
    // for both types, along with quantity 5 and price 95.5; a reload follows and the connection is
    // left closed.
    void changeDialogSendsTheRowsDiscounts() {
        QFETCH(int, tip);
        const bool temsilci = tip == 1;
        SepetServer s;
        Satir r = satir(31, 1, 200, 20, 36);
        r.miktar = 2;
        r.fiyat = 100;
        r.net = 90;
        r.kdv = 18;
        r.ind[0] = 10;
        r.ind[2] = 2.5;
        s.rows = {satir(30, 0, 10), r};
        FakeUi ui;
        Pencere w(s.srv.port, tip);
        QVERIFY(w.goster());
        s.clearCalls();
        QStringList dolu;
        ui.modals.enqueue([&](QDialog *d) {
            auto *a = qobject_cast<Tstokayarinti *>(d);
            // Any other dialog is rejected, so an unexpected modal leaves dolu empty and the
            // comparison below fails.
            if (!a) return int(QDialog::Rejected);
            dolu << a->barkod->text() << a->adi->text() << QString::number(a->kdvoran)
                 << QString::number(a->birimfiyat->Value()) << QString::number(a->kdvdahiltutar->Value())
                 << QString::number(a->kdvlifiyat) << QString::number(a->indtutar->Value())
                 << QString::number(a->adet->value()) << QString::number(a->edindirim1->Value())
                 << QString::number(a->edindirim3->Value()) << QString::number(a->birimfiyat->isReadOnly())
                 << QString::number(a->edindirim2->isReadOnly()) << QString::number(a->GridPanel2->isVisibleTo(a));
            a->adet->setValue(5);
            a->birimfiyat->setValue(95.5);
            for (ParaKutusu *k : {a->edindirim1, a->edindirim2, a->edindirim3, a->edindirim4}) k->setValue(50);
            return int(mrOk);
        });
        w.odakla(1, QStringLiteral("STOKADI"));
        w.page->Deitir1->trigger();
        QCOMPARE(dolu, (QStringList{"BRK-31", "Fren balatası ön 31", "18", "100", "106.2", "106.2", "90", "2", "10",
                                    "2.5", temsilci ? "0" : "1", temsilci ? "0" : "1", temsilci ? "1" : "0"}));
        QCOMPARE(s.argsOf("SepetGuncelle2"),
                 (QList<QStringList>{{kLogin, "5", "0", "BRK-31", "Fren balatası ön 31", "5", "18", "95.5", "10", "7",
                                     "31", "0", "2.5", "0"}}));
        QCOMPARE(s.methods(), QStringList({"ResimVer5", "SepetGuncelle2", "SepetVer2"}));
        QCOMPARE(s.argsOf("ResimVer5"), (QList<QStringList>{{"1031"}}));
        QCOMPARE(w.page->sepet->Value(1, w.page->sepet->FieldIndex(u"MIKTAR")).toDouble(), 5.0);
        QCOMPARE(w.page->sepet->Value(1, w.page->sepet->FieldIndex(u"INDIRIMORANI1")).toDouble(), 10.0);
        QVERIFY(!w.bagc->Connected());
    }

    void selectAllKeepsWorking_data() {
        QTest::addColumn<bool>("all");
        QTest::newRow("Hepsini Seç") << true;
        QTest::newRow("Seçimleri Kaldır") << false;
    }
    void selectAllKeepsWorking() {
        QFETCH(bool, all);
        const int deger = all ? 1 : 0;
        SepetServer s;
        const int n = 30;
        // Every third line starts with the opposite of the target value and the others already
        // hold it, so only 10 of the 30 lines change, yet one selection call per line is expected.
        for (int i = 0; i < n; ++i) s.rows.push_back(satir(100 + i, (i % 3 == 0) ? 1 - deger : deger, 10, 1, 2));
        // At 25 ms per call the 30 calls take at least 750 ms, long enough to check the page while
        // the run is still going.
        s.secimGecikme = 25;
        FakeUi ui;
        Pencere w(s.srv.port);
        QVERIFY(w.goster());
        QApplication::setActiveWindow(&w.host);
        w.araedit->setText(QStringLiteral("FREN"));
        s.clearCalls();
        QSignalSpy bitti(w.page, &SepetSayfasi::secimlerKaydedildi);
        QTest::mouseClick(all ? w.page->Button4 : w.page->Button5, Qt::LeftButton);
        // Locally every row and the totals show the new selection at once.
        for (int i = 0; i < n; ++i) QCOMPARE(w.page->sepet->Value(i, w.page->sepet->FieldIndex(u"SEC")).toInt(), deger);
        // With every line at 10, selecting all gives 30 × 10 = 300,00.
        QCOMPARE(w.page->aratoplaml->text(), all ? QStringLiteral("300,00") : QStringLiteral("0,00"));
        QCOMPARE(w.araedit->selectedText(), QStringLiteral("FREN"));
        // The window keeps working while the calls go out; nothing may send the order or replace
        // the rows meanwhile, and a reload asked for now comes afterwards.
        QVERIFY(w.page->SecimSuruyor());
        QVERIFY(w.page->secimIlerleme->isVisible());
        QVERIFY(!w.page->Button1->isEnabled());
        QVERIFY(!w.page->Button4->isEnabled());
        QVERIFY(!w.page->SatrSil1->isEnabled());
        QTRY_VERIFY(w.page->secimIlerleme->value() > 0);
        // A reload and a send asked for mid-run must produce neither a dialog nor a basket read
        // until the run ends.
        w.page->SepetYukle();
        w.page->Button1Click();
        QVERIFY(ui.shown.isEmpty());
        QVERIFY(!s.methods().contains("SepetVer2"));
        QTRY_COMPARE_WITH_TIMEOUT(bitti.count(), 1, 20000);
        QVERIFY(!w.page->secimIlerleme->isVisible());
        QList<QStringList> beklenen;
        for (int i = 0; i < n; ++i) beklenen << QStringList{QString::number(100 + i), QString::number(deger)};
        QCOMPARE(s.argsOf("SepetSecimGuncelle"), beklenen);
        for (const Satir &r : s.snapshot()) QCOMPARE(r.sec, deger);
        // The deferred reload shows what the server kept.
        QTRY_COMPARE(s.methods().count("SepetVer2"), 1);
        QTRY_VERIFY(!w.page->yukleyici()->Yukleniyor());
        QVERIFY(s.methods().lastIndexOf("SepetSecimGuncelle") < s.methods().indexOf("SepetVer2"));
        QVERIFY(w.page->Button1->isEnabled());
        QVERIFY(w.page->Button4->isEnabled());
        for (int i = 0; i < n; ++i) QCOMPARE(w.page->sepet->Value(i, w.page->sepet->FieldIndex(u"SEC")).toInt(), deger);
        QVERIFY(ui.shown.isEmpty());
    }

    // After loading, the connection's port is pointed at a closed port, so every selection call
    // fails while both lines are still selected locally: 10 + 20 gives 30,00.
    void selectAllWithoutServer() {
        SepetServer s;
        s.rows = {satir(1, 0, 10), satir(2, 0, 20)};
        FakeUi ui;
        Pencere w(s.srv.port);
        QVERIFY(w.goster());
        // This changes the Params of the connection the page already holds, so its next connection
        // attempt goes to the closed port.
        w.bagc->Params[QStringLiteral("Port")] = QString::number(test::closedPort());
        QSignalSpy bitti(w.page, &SepetSayfasi::secimlerKaydedildi);
        w.page->Button4Click();
        QTRY_COMPARE_WITH_TIMEOUT(bitti.count(), 1, 20000);
        // The local selection stays; the failure is told once for the whole run: the attempts of
        // the first row, then one message, and the second row is not tried again.
        QCOMPARE(w.page->aratoplaml->text(), QStringLiteral("30,00"));
        QStringList dialogs;
        int attempts = 0;
        // FakeUi entries of kind "plain" are counted as connection attempts; every other entry is
        // collected as a dialog text.
        for (const auto &m : ui.shown) {
            if (m.what == QStringLiteral("plain")) ++attempts;
            else dialogs << m.text;
        }
        QCOMPARE(dialogs, QStringList{kBaglantiKurulamiyor});
        QCOMPARE(attempts, kBaglantiKurAttempts);
    }

    // Only mrYes deletes; mrNo and mrCancel, the window closed, leave the basket and the server
    // untouched.
    void deleteRow_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Evet") << int(mrYes) << true;
        QTest::newRow("Hayır") << int(mrNo) << false;
        QTest::newRow("closed") << int(mrCancel) << false;
    }
    void deleteRow() {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        SepetServer s;
        // Two lines of the same item: the line number tells them apart.
        Satir a = satir(41, 0, 10), b = satir(42, 0, 10);
        b.stokno = a.stokno;
        b.barkod = a.barkod;
        b.adi = a.adi;
        s.rows = {a, b, satir(43, 0, 5)};
        FakeUi ui;
        Pencere w(s.srv.port);
        QVERIFY(w.goster());
        s.clearCalls();
        ui.answers.enqueue(answer);
        w.odakla(1, QStringLiteral("BARKOD"));
        w.page->SatrSil1->trigger();
        QCOMPARE(ui.shown[0].text, QStringLiteral("Satırı silmek istiyor musunuz "));
        QCOMPARE(ui.shown[0].kind, MsgKind::Confirmation);
        QCOMPARE(ui.shown[0].buttons, QStringList({"Evet", "Hayır"}));
        QCOMPARE(ui.shown[0].defaultButton, QStringLiteral("Hayır"));
        if (!deleted) {
            QCOMPARE(ui.shown.size(), 1);
            QVERIFY(s.methods().isEmpty());
            return;
        }
        QCOMPARE(s.argsOf("SepetSatirSil"), (QList<QStringList>{{kLogin, "42", "BRK-41-Fren balatası ön 41"}}));
        QCOMPARE(s.methods(), QStringList({"SepetSatirSil", "SepetVer2"}));
        QCOMPARE(ui.texts().last(), QStringLiteral("Satır silindi !"));
        QCOMPARE(ui.shown.last().kind, MsgKind::Information);
        QCOMPARE(w.baslik, QStringLiteral("2=Sepet"));
        QCOMPARE(w.page->sepet->Value(0, w.page->sepet->FieldIndex(u"SIRANO")).toInt(), 41);
    }

    void deleteAll_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("deleted");
        // With an empty basket nothing is asked or sent, even though mrYes is queued.
        QTest::newRow("empty basket: no question") << 0 << int(mrYes) << false << false;
        QTest::newRow("Evet") << 2 << int(mrYes) << true << true;
        QTest::newRow("Hayır") << 2 << int(mrNo) << true << false;
        QTest::newRow("closed with the title bar") << 2 << int(mrCancel) << true << false;
    }
    void deleteAll() {
        QFETCH(int, rows);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, deleted);
        SepetServer s;
        for (int i = 0; i < rows; ++i) s.rows.push_back(satir(50 + i, 1, 10));
        FakeUi ui;
        Pencere w(s.srv.port);
        QVERIFY(w.goster());
        s.clearCalls();
        ui.answers.enqueue(answer);
        w.page->HepsiniSil1->trigger();
        if (!asked) {
            QVERIFY(ui.shown.isEmpty());
            QVERIFY(s.methods().isEmpty());
            return;
        }
        QCOMPARE(ui.shown[0].text, QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "));
        QCOMPARE(ui.shown[0].buttons, QStringList({"Evet", "Hayır"}));
        QCOMPARE(ui.shown[0].defaultButton, QStringLiteral("Hayır"));
        if (!deleted) {
            QVERIFY(s.methods().isEmpty());
            QCOMPARE(int(s.snapshot().size()), rows);
            return;
        }
        QCOMPARE(s.argsOf("SepetHepsiniSil"), (QList<QStringList>{{kLogin}}));
        QCOMPARE(ui.texts().last(), QStringLiteral("Sepet Silindi !"));
        QCOMPARE(s.methods(), QStringList({"SepetHepsiniSil", "SepetVer2"}));
        // After everything is deleted the title reads 0=Sepet and the totals drop to 0,00.
        QCOMPARE(w.baslik, QStringLiteral("0=Sepet"));
        QCOMPARE(w.page->geneltoplaml->text(), QStringLiteral("0,00"));
    }

    // Sending before any load and after a load whose only line has SEC 0 gives the same warning
    // both times, and the approval window's lookups are never fetched.
    void sendWithNothingSelected() {
        SepetServer s;
        s.rows = {satir(61, 0, 10)};
        FakeUi ui;
        Pencere w(s.srv.port);
        w.page->Button1Click(); // never loaded
        QVERIFY(w.goster());
        w.page->Button1Click();
        QCOMPARE(ui.texts(), QStringList({"Gönderilecek Parça Yok ", "Gönderilecek Parça Yok "}));
        QCOMPARE(ui.shown.last().kind, MsgKind::Warning);
        QVERIFY(!s.methods().contains("TeslimVer"));
    }

    void send_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("serverTakes");
        QTest::newRow("sent") << true << true;
        QTest::newRow("server refuses") << true << false;
        QTest::newRow("Hayır") << false << true;
    }
    void send() {
        QFETCH(bool, confirmed);
        QFETCH(bool, serverTakes);
        SepetServer s;
        s.rows = {satir(71, 1, 1000, 100, 180), satir(72, 0, 5), satir(73, 1, 0.125, 0, 0.03)};
        s.siparisSonuc = serverTakes;
        FakeUi ui;
        Pencere w(s.srv.port);
        QVERIFY(w.goster());
        // The lines with SEC 1 are 71 and 73: 1000 + 0,125 is rounded to 1.000,13, minus 100
        // discount gives 900,13, plus 180 + 0,03 tax gives 1.080,16.
        QCOMPARE(w.page->geneltoplaml->text(), QStringLiteral("1.080,16"));
        s.clearCalls();
        QStringList gorulen;
        // The handler records the approval window's summary, its warning text and the first
        // delivery choice, then either presses Button2 or picks a shipping option, shipping line
        // and note and presses Button1; result() reports which button closed the window.
        ui.modals.enqueue([&](QDialog *d) {
            auto *o = qobject_cast<TONAYSIP *>(d);
            if (!o) return int(QDialog::Rejected);
            gorulen << o->Label2->text() << o->Label3->text() << QString::number(o->teslimbox->ItemIndex());
            if (!confirmed) {
                o->Button2->click();
                return o->result();
            }
            o->boxkargo->Buton(1)->click();
            o->kargocombo->setCurrentIndex(2);
            o->aciklamagir->setPlainText(QStringLiteral("Öğleden önce teslim"));
            o->Button1->click();
            return o->result();
        });
        QTest::mouseClick(w.page->Button1, Qt::LeftButton);
        QCOMPARE(gorulen, (QStringList{"Kullanıcı: BAYİ\r\nCari     : Demirbaş Otomotiv\r\nTutar    : 1.080,16", s.uyari, "1"}));
        if (!confirmed) {
            // A declined window leaves only the two lookup calls on the server, and the only text
            // FakeUi recorded is ONAYSIP.
            QCOMPARE(s.methods(), QStringList({"TeslimVer", "KargoVer"}));
            QCOMPARE(ui.texts(), QStringList{"ONAYSIP"});
            return;
        }
        QCOMPARE(s.argsOf("SiparisKaydet"),
                 (QList<QStringList>{{kLogin, "5", "2", "20", "Öğleden önce teslim", "7", "202"}}));
        // The connection is left closed after the order call, whatever the server answered.
        QVERIFY(!w.bagc->Connected());
        if (serverTakes) {
            QCOMPARE(ui.texts().last(), QStringLiteral("Siparişiniz Gönderildi !"));
            QCOMPARE(ui.shown.last().kind, MsgKind::Information);
            QCOMPARE(s.methods().last(), QStringLiteral("SepetVer2"));
            QCOMPARE(w.baslik, QStringLiteral("1=Sepet"));
            QCOMPARE(w.page->geneltoplaml->text(), QStringLiteral("0,00"));
        } else {
            QCOMPARE(ui.texts().last(), QStringLiteral("Sipariş Göndermede Hata"));
            QCOMPARE(ui.shown.last().kind, MsgKind::Error);
            QCOMPARE(s.methods().last(), QStringLiteral("SiparisKaydet"));
            QCOMPARE(w.page->sepet->RecordCount(), 3);
        }
    }

    // The handler confirms the window and only then points the connection at a closed port, so
    // SiparisKaydet never reaches the server: the connection error is shown and the order error
    // comes last.
    void sendWithoutConnection() {
        SepetServer s;
        s.rows = {satir(81, 1, 10)};
        FakeUi ui;
        Pencere w(s.srv.port);
        QVERIFY(w.goster());
        ui.modals.enqueue([&](QDialog *d) {
            auto *o = static_cast<TONAYSIP *>(d);
            o->boxkargo->Buton(0)->click();
            o->kargocombo->setCurrentIndex(1);
            o->Button1->click();
            // The server goes away while the window is open.
            w.bagc->Params[QStringLiteral("Port")] = QString::number(test::closedPort());
            return o->result();
        });
        w.page->Button1Click();
        QCOMPARE(ui.texts().constLast(), QStringLiteral("Sipariş Göndermede Hata"));
        QVERIFY(ui.texts().contains(kBaglantiKurulamiyor));
        QVERIFY(!s.methods().contains("SiparisKaydet"));
    }

    // The queued save name answers the save dialog, with the filter "Excel|*.xls*", and the file
    // written there must not be empty.
    void excel() {
        SepetServer s;
        s.rows = {satir(91, 1, 10), satir(92, 0, 20)};
        FakeUi ui;
        Pencere w(s.srv.port);
        QVERIFY(w.goster());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sepet.xlsx"));
        ui.saveNames.enqueue(path);
        QTest::mouseClick(w.page->Button2, Qt::LeftButton);
        QCOMPARE(ui.shown.last().what, QStringLiteral("save"));
        QCOMPARE(ui.shown.last().text, QStringLiteral("Excel|*.xls*"));
        QVERIFY(QFileInfo(path).size() > 0);
        // A cancelled dialog writes nothing.
        QTest::mouseClick(w.page->Button2, Qt::LeftButton);
        // The second click finds no queued save name, and the directory still holds only the first
        // file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"sepet.xlsx"});
    }
};

// QTEST_MAIN creates the application and runs each private slot of TstSepet as a test, with each
// _data slot supplying the rows of its test.
QTEST_MAIN(TstSepet)
#include "tst_sepet.moc"
