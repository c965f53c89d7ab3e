// The account tabs through the main window: loads with their exact calls, the statement's running
// balance, which detail window a movement opens, the order detail, the balances window in its tab
// and from the menu, all orders, new and campaign items, and following an announcement.

#include "ayrinti.h"
#include "bakiyesayfasi.h"
#include "bakiyesiparisler.h"
#include "cagrikaydi.h"
#include "duyurusayfasi.h"
#include "ekstresayfasi.h"
#include "fakeui.h"
#include "grid.h"
#include "kampanyasayfasi.h"
#include "listeyukle.h"
#include "loopback.h"
#include "mainwindow.h"
#include "oncekisayfasi.h"
#include "tumsiparisler.h"
#include "utils.h"
#include "yenilersayfasi.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace b2b;
using namespace b2b::test;

namespace {

struct Hareket {
    const char *tur;
    double borc, alacak;
    int idno;
};

// Builds a statement table for CariEkstreVer with eight columns. Rows are appended by column
// position, so each append must follow the addColumn order above. Every row gets CARINO 5 to match
// giris, and the document text "E-<idno>", so idno 41 gives "E-41".
TableData ekstre(const std::vector<Hareket> &rows) {
    TableData t;
    t.addColumn({QStringLiteral("CARINO"), FieldKind::Integer});
    t.addColumn({QStringLiteral("TURADI"), FieldKind::Text});
    t.addColumn({QStringLiteral("EVRAK"), FieldKind::Text});
    t.addColumn({QStringLiteral("BORC"), FieldKind::Float});
    t.addColumn({QStringLiteral("ALACAK"), FieldKind::Float});
    t.addColumn({QStringLiteral("BAKIYE"), FieldKind::Float});
    t.addColumn({QStringLiteral("D"), FieldKind::Text});
    t.addColumn({QStringLiteral("IDNO"), FieldKind::Integer});
    for (const Hareket &h : rows) {
        t.columns[0].appendInt(5);
        t.columns[1].appendText(QString::fromUtf8(h.tur));
        t.columns[2].appendText(QStringLiteral("E-%1").arg(h.idno));
        t.columns[3].appendReal(h.borc);
        t.columns[4].appendReal(h.alacak);
        t.columns[5].appendReal(999); // the server's own value: overwritten
        // Like BAKIYE, the D marker is only a placeholder: the statement tests expect "B", " " or
        // "A" in its place, so a leftover "X" shows that the window did not refill the column.
        t.columns[6].appendText(QStringLiteral("X"));
        t.columns[7].appendInt(h.idno);
        ++t.rowCount;
    }
    return t;
}

// Builds a generic row table whose first column is named by idField. Each id gives STOK_STOKNO
// id+1000, BARKOD "868" followed by the id, TUTAR 100 and INDIRIMTUTAR 10, so id 41 becomes 1041
// and "86841". The fixed amounts let orderDetail predict its subtotal.
TableData satirlar(const char *idField, std::initializer_list<int> ids) {
    TableData t;
    t.addColumn({QLatin1String(idField), FieldKind::Integer});
    t.addColumn({QStringLiteral("STOK_STOKNO"), FieldKind::Integer});
    t.addColumn({QStringLiteral("BARKOD"), FieldKind::Text});
    t.addColumn({QStringLiteral("TUTAR"), FieldKind::Float});
    t.addColumn({QStringLiteral("INDIRIMTUTAR"), FieldKind::Float});
    for (int id : ids) {
        t.columns[0].appendInt(id);
        t.columns[1].appendInt(id + 1000);
        t.columns[2].appendText(QStringLiteral("868%1").arg(id));
        t.columns[3].appendReal(100);
        t.columns[4].appendReal(10);
        ++t.rowCount;
    }
    return t;
}

// Login result for the window. CARINO 5 is the value that appears as the first argument "5" in
// most recorded calls, and tip is the customer type that changes arguments and visible columns in
// some tests.
TSonucBilgisi giris(int tip) {
    TSonucBilgisi b;
    b.SetADI(QStringLiteral("BAYI"));
    b.SetCARINO(5);
    b.SetMusteriTipi(tip);
    return b;
}

// Encodes a solid-colour 40×20 image as PNG bytes, so the announcements test can hex-encode it and
// later check that one pixel still has this colour after the window decodes it.
QByteArray png(QColor c) {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(c);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

} // namespace

// init() gives each test a new CagriSunucusu. Scripted answers are stored per method name in
// cevaplar, and every call the window makes is recorded for cagrilar(), yontemler() and temizle().
class TstHesap : public QObject {
    Q_OBJECT
    std::unique_ptr<CagriSunucusu> srv_;

    // Points the window's connection at the local test server and fills in the login data. Call it
    // only after init(), because it reads srv_->port().
    std::unique_ptr<TForm1> pencere(int tip = 0) {
        auto f = std::make_unique<TForm1>();
        f->bagc->Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        f->bagc->Params[QStringLiteral("Port")] = QString::number(srv_->port());
        *f->sbilgi = giris(tip);
        return f;
    }
    // Switches to a tab and, when the tab is a SekmeSayfasi with a loader, waits until loading
    // ends. The asserts that follow then see the loaded rows. Any other tab returns at once.
    static void sekme(TForm1 &f, QWidget *tab) {
        f.sPageControl1->setCurrentWidget(tab);
        auto *page = qobject_cast<SekmeSayfasi *>(tab);
        if (page && page->yukleyici()) QTRY_VERIFY(!page->yukleyici()->Yukleniyor());
    }
    // Scripts one method to answer with status 200 and the given table. The lambda captures t by
    // value, so the table stays alive after this call returns.
    void tablo(const char *method, TableData t) {
        srv_->cevaplar[method] = [t](const Cagri &) { return ScriptAnswer{200, tabloCevabi(t)}; };
    }

private Q_SLOTS:
    // Installs a callback that ignores its int argument. This runs once, before all test
    // functions.
    void initTestCase() { SetBaglantiKurWait([](int) {}); }
    // A new server per test keeps one test's scripted answers and recorded calls out of the next.
    // SiparisAytintisiDip answers the same way for every test, and orderDetail expects its three
    // texts on the order detail window.
    void init() {
        srv_ = std::make_unique<CagriSunucusu>();
        srv_->cevaplar["SiparisAytintisiDip"] = [](const Cagri &) {
            TSiparisDipAyrinti d;
            d.SetDurumu(QStringLiteral("Sevk Edildi"));
            d.SetBizimMesaj(QStringLiteral("Yola çıktı"));
            d.SetSaticiNotu(QStringLiteral("Kampanya fiyatı"));
            return ScriptAnswer{200, objectAnswer(d.marshal())};
        };
    }

    // Each row names the tab, the busy widget inside the window, and the only server method
    // expected when that tab is opened.
    void busyIndicators_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("gif");
        QTest::addColumn<QString>("method");
        QTest::newRow("previous orders") << "sonceki" << "gifoncekiler" << "OncekiSiparisler";
        QTest::newRow("statement") << "sccariekstre" << "gifekstre" << "CariEkstreVer";
        QTest::newRow("new items") << "syeniler" << "gifyeniler" << "YenilerVer2";
        QTest::newRow("campaign items") << "skampanyali" << "gifkampanyali" << "KampanyaliVer2";
        QTest::newRow("announcements") << "sTabSheetduyuru" << "gifduyuru" << "AcilisEkranlarVer2";
    }
    // The handlers spin until hold is cleared, so the test can check the window mid-load. hold is
    // atomic because the handler loop reads it while the test writes it.
    void busyIndicators() {
        QFETCH(QString, tab);
        QFETCH(QString, gif);
        QFETCH(QString, method);
        FakeUi ui;
        std::atomic<bool> hold{true};
        // Every list answers after the test let it go; the announcements come as an empty list.
        for (const char *m : {"OncekiSiparisler", "CariEkstreVer", "YenilerVer2", "KampanyaliVer2"})
            srv_->cevaplar[m] = [&hold](const Cagri &) {
                while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // An empty statement-shaped table serves as the answer for all four list methods.
                // The tab only needs the load to finish; the columns do not matter here.
                return ScriptAnswer{200, tabloCevabi(ekstre({}))};
            };
        srv_->cevaplar["AcilisEkranlarVer2"] = [&hold](const Cagri &) {
            while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The announcements method answers with a marshalled empty object rather than a table.
            return ScriptAnswer{200, objectAnswer(TAcilisEkranlariki().marshal())};
        };
        auto f = pencere();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        auto *page = f->findChild<SekmeSayfasi *>(tab);
        auto *busy = f->findChild<QWidget *>(gif);
        QVERIFY(page && busy);
        f->sPageControl1->setCurrentWidget(page);
        // Waits until exactly one method has been called. This proves that opening the tab
        // triggered only its own load and none of the other four.
        QTRY_COMPARE(srv_->yontemler(), QStringList{method});
        QVERIFY(busy->isVisible());
        QVERIFY(!page->grid()->isEnabled());
        // Letting the handlers return completes the load. The busy widget must then hide and the
        // grid must be enabled again.
        hold = false;
        QTRY_VERIFY(!busy->isVisible());
        QVERIFY(page->grid()->isEnabled());
        // An empty answer must not raise any message or dialog.
        QVERIFY(ui.shown.isEmpty());
    }

    // The running balance is the previous balance plus debit minus credit. For the first row: 100,
    // then 100-30 = 70, then 70-70 = 0. D is "B" while the balance is positive, " " at zero and
    // "A" when it is negative, as with -30 in the second row.
    void statementBalance_data() {
        QTest::addColumn<std::vector<Hareket>>("rows");
        QTest::addColumn<QStringList>("bakiye");
        QTest::addColumn<QStringList>("d");
        QTest::newRow("debit, two credits") << std::vector<Hareket>{{"Satış Faturası", 100, 0, 1}, {"Tahsilat", 0, 30, 2}, {"Tahsilat", 0, 70, 3}}
                                            << QStringList({"100", "70", "0"}) << QStringList({"B", "B", " "});
        QTest::newRow("settled, then a credit balance") << std::vector<Hareket>{{"Satış Faturası", 100, 0, 1}, {"Tediye", 0, 100, 2}, {"Tahsilat", 0, 30, 3}}
                                                        << QStringList({"100", "0", "-30"}) << QStringList({"B", " ", "A"});
        // Cents that do not add up exactly in binary still settle at zero.
        QTest::newRow("cents settle at zero") << std::vector<Hareket>{{"Fatura", 0.1, 0, 1}, {"Fatura", 0.2, 0, 2}, {"Tahsilat", 0, 0.3, 3}}
                                              << QStringList({"0.1", "0.3", "0"}) << QStringList({"B", "B", " "});
    }
    // Each row of data feeds the statement through a single CariEkstreVer call whose only argument
    // is the CARINO "5".
    void statementBalance() {
        QFETCH(std::vector<Hareket>, rows);
        QFETCH(QStringList, bakiye);
        QFETCH(QStringList, d);
        FakeUi ui;
        tablo("CariEkstreVer", ekstre(rows));
        auto f = pencere();
        sekme(*f, f->sccariekstre);
        QCOMPARE(srv_->cagrilar().size(), size_t(1));
        QCOMPARE(srv_->cagrilar()[0].method, QStringLiteral("CariEkstreVer"));
        QCOMPARE(srv_->cagrilar()[0].args, QStringList{"5"});
        QStringList gotB, gotD;
        for (int r = 0; r < f->EKSTRE->RecordCount(); ++r) {
            // Formatting with 'g' and 15 digits hides binary noise in the middle rows: 0.1+0.2
            // prints as "0.3". A leftover of about 5.55e-17 would still print in that form, so the
            // expected "0" in the last row requires the window to store an exact zero.
            gotB << QString::number(f->EKSTRE->Value(r, f->EKSTRE->FieldIndex(QStringLiteral("BAKIYE"))).toDouble(), 'g', 15);
            gotD << f->EKSTRE->Value(r, f->EKSTRE->FieldIndex(QStringLiteral("D"))).toString();
        }
        QCOMPARE(gotB, bakiye);
        QCOMPARE(gotD, d);
        // Only the display format rounds to two decimals; the stored values checked above keep
        // full precision.
        QCOMPARE(f->EKSTRE->FieldByName(QStringLiteral("BAKIYE")).DisplayFormat(), QStringLiteral("#,###,##0.00"));
        QVERIFY(f->cxGrid5->isEnabled());
        QVERIFY(ui.shown.isEmpty());
    }

    // The rows pin down the matching rule. "Fatura" anywhere in the type, with that exact case,
    // opens the invoice window. Only the whole texts "Tahsilat" and "Tediye" open the collection
    // window. Anything else opens nothing and makes no server calls.
    void movementOpens_data() {
        QTest::addColumn<QString>("tur");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("invoice") << "Satış Faturası" << "ayrinti_fatura" << QStringList({"FaturaGetir 5,41", "FaturaAltGetir 41"});
        QTest::newRow("Fatura after other words") << "Toptan İade Faturası" << "ayrinti_fatura"
                                                  << QStringList({"FaturaGetir 5,41", "FaturaAltGetir 41"});
        QTest::newRow("collection") << "Tahsilat" << "ayrinti_tahsilat" << QStringList({"Tahsilat 41", "SanalposSiranoVer 41"});
        QTest::newRow("payment") << "Tediye" << "ayrinti_tahsilat" << QStringList({"Tahsilat 41", "SanalposSiranoVer 41"});
        QTest::newRow("Tahsilat among other words") << "Tahsilat Makbuzu" << "" << QStringList();
        QTest::newRow("lower-case fatura") << "fatura düzeltme" << "" << QStringList();
        QTest::newRow("other") << "Açılış Fişi" << "" << QStringList();
    }
    void movementOpens() {
        QFETCH(QString, tur);
        QFETCH(QString, window);
        QFETCH(QStringList, calls);
        FakeUi ui;
        // The UTF-8 bytes are held here because Hareket keeps only a const char pointer to them.
        const QByteArray turUtf8 = tur.toUtf8();
        // Row 0 has idno 40 and row 1 has idno 41. The expected calls carry 41, which proves the
        // focused row is the one that gets opened.
        tablo("CariEkstreVer", ekstre({{"Açılış", 10, 0, 40}, {turUtf8.constData(), 0, 5, 41}}));
        TableData alt;
        // Invoice footer table: five float columns and no rows.
        for (const char *n : {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"}) alt.addColumn({QLatin1String(n), FieldKind::Float});
        TableData fat = satirlar("IDNO", {41});
        // Each extra text column gets one value, matching the single row that satirlar made for id
        // 41. This keeps every column the same length as rowCount.
        for (const char *n : {"STOKHAR_HAREKETTARIHI", "STOKHAR_HAREKETTIPI2", "SATICIADI", "EVRAKNO", "STOKHAR_VADE"}) {
            fat.addColumn({QLatin1String(n), FieldKind::Text});
            fat.columns.back().appendText(QStringLiteral("x"));
        }
        tablo("FaturaGetir", fat);
        tablo("FaturaAltGetir", alt);
        tablo("Tahsilat", satirlar("IDNO", {41}));
        // A payment number of 0, as collectionReceiptButton shows, hides the receipt button; this
        // test only checks the calls and the window.
        srv_->cevaplar["SanalposSiranoVer"] = [](const Cagri &) { return ScriptAnswer{200, R"({"result":[0]})"}; };
        auto f = pencere();
        sekme(*f, f->sccariekstre);
        // Clears the statement load, so only the calls made by the double click are compared.
        srv_->temizle();
        f->cxGrid5->focusRecord(1);
        f->ekstreSayfasi->cxGridDBTableView4DblClick();
        QStringList got;
        // Each call is flattened to "method arg1,arg2", for example "FaturaGetir 5,41".
        for (const Cagri &c : srv_->cagrilar()) got << c.method + u' ' + c.args.join(u',');
        QCOMPARE(got, calls);
        QStringList modals;
        for (const Shown &s : ui.shown)
            if (s.what == QStringLiteral("modal")) modals << s.text;
        // FakeUi records every modal, and its text is compared with the window name in the data
        // row. No modal is expected when the name is empty.
        QCOMPARE(modals, window.isEmpty() ? QStringList() : QStringList{window});
        // The context menu item does the same.
        srv_->temizle();
        // The context menu action must make the same number of calls as the double click.
        f->ekstreSayfasi->H1->trigger();
        QCOMPARE(int(srv_->cagrilar().size()), calls.size());
        QCOMPARE(f->ekstreSayfasi->H1->text(), QStringLiteral("Hareket İncele"));
    }

    // The scripted payment number. Only a positive one is expected to show the receipt button;
    // zero and -1 hide it.
    void collectionReceiptButton_data() {
        QTest::addColumn<int>("odeme");
        QTest::addColumn<bool>("shown");
        QTest::newRow("virtual POS payment") << 12 << true;
        QTest::newRow("no payment number") << 0 << false;
        QTest::newRow("negative") << -1 << false;
    }
    void collectionReceiptButton() {
        QFETCH(int, odeme);
        QFETCH(bool, shown);
        FakeUi ui;
        tablo("CariEkstreVer", ekstre({{"Tahsilat", 0, 50, 41}}));
        tablo("Tahsilat", satirlar("IDNO", {41}));
        srv_->cevaplar["SanalposSiranoVer"] = [odeme](const Cagri &) {
            // The payment number is written into the JSON result array, for example
            // {"result":[12]}.
            return ScriptAnswer{200, QStringLiteral(R"({"result":[%1]})").arg(odeme).toStdString()};
        };
        auto f = pencere();
        sekme(*f, f->sccariekstre);
        // Each captured value starts opposite to, or away from, what is expected. If the dialog
        // handler never runs, the comparisons below fail.
        bool visible = !shown;
        int sirano = -99;
        Connection *con = nullptr;
        int rows = -1;
        // The handler reads the collection window while it is open and then rejects it. Any other
        // dialog is rejected without being read.
        ui.modals.enqueue([&](QDialog *d) {
            auto *t = qobject_cast<Tayrinti_tahsilat *>(d);
            if (!t) return int(QDialog::Rejected);
            visible = !t->belgeyaz->isHidden();
            sirano = t->sirano;
            con = t->con;
            rows = t->TAH->RecordCount();
            return int(QDialog::Rejected);
        });
        f->cxGrid5->focusRecord(0);
        f->ekstreSayfasi->HareketIncele();
        QCOMPARE(visible, shown);
        QCOMPARE(sirano, odeme);
        // The collection window must use the main window's own connection.
        QCOMPARE(con, f->bagc.get());
        QCOMPARE(rows, 1);
    }

    void orderDetail() {
        FakeUi ui;
        tablo("OncekiSiparisler", satirlar("IDNO", {301, 302}));
        // Three rows at TUTAR 100 each lead to the expected subtotal of 300.
        tablo("SiparisAyrintisi2", satirlar("SIRANO", {1, 2, 3}));
        auto f = pencere();
        sekme(*f, f->sonceki);
        QCOMPARE(srv_->cagrilar()[0].args, QStringList{"5"});
        // Both note columns of the previous orders grid are expected to be 200 wide.
        QCOMPARE(f->cxGrid3->columnWidth(QStringLiteral("VERENINNOTU")), 200);
        QCOMPARE(f->cxGrid3->columnWidth(QStringLiteral("ALANNOTU")), 200);
        srv_->temizle();
        QString seen;
        ui.modals.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<Tayrinti_siparis *>(d);
            if (!w) return int(QDialog::Rejected);
            seen = QStringList({QString::number(w->sepet->RecordCount()), w->aratoplaml->text(), w->_sipdurun->text(),
                                w->_bizim->toPlainText()})
                       .join(u'|');
            return int(QDialog::Rejected);
        });
        // Row 1 holds IDNO 302. The detail call passes the CARINO and 302, while the footer call
        // passes 0 and 302.
        f->cxGrid3->focusRecord(1);
        f->oncekiSayfasi->cxGridDBTableView2DblClick();
        QStringList got;
        for (const Cagri &c : srv_->cagrilar()) got << c.method + u' ' + c.args.join(u',');
        QCOMPARE(got, QStringList({"SiparisAyrintisi2 5,302", "SiparisAytintisiDip 0,302"}));
        // Expected: 3 rows; the subtotal 3 × 100 = 300, shown with the locale's decimal point and
        // two decimals; the status; and our message followed by a dashed line, a "Satıcı Notu:"
        // heading and the seller note.
        QCOMPARE(seen, QStringLiteral("3|300") + QLocale().decimalPoint() +
                           QStringLiteral("00|Sevk Edildi|Yola çıktı\n----------------------\nSatıcı Notu:\nKampanya fiyatı"));
    }

    void ordersMenu() {
        FakeUi ui;
        tablo("OncekiSiparisler", satirlar("IDNO", {301}));
        tablo("BakiyelerVer2", satirlar("IDNO", {301}));
        tablo("TumSiparislerVer", satirlar("IDNO", {301}));
        // Customer type 2; the balances dialog from the menu is expected to show the F1 control
        // and the ILKFIYAT column.
        auto f = pencere(2);
        sekme(*f, f->sonceki);
        OncekiSayfasi *p = f->oncekiSayfasi;
        QStringList menu;
        for (QAction *a : p->poponceki->actions()) menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, QStringList({"Siparişi İncele", "-", "Sipariş Bakiyeleriniz", "-", "Tüm Siparişler"}));
        srv_->temizle();
        // siparisler starts true, so the later check proves that the dialog hid ALINANSIPARIS
        // rather than the handler never running.
        bool siparisler = true, ilkFiyat = false;
        QRect geo;
        ui.modals.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<Tbakiyesiparisler *>(d);
            if (!w) return int(QDialog::Rejected);
            siparisler = w->cxGrid2->isColumnVisible(QStringLiteral("ALINANSIPARIS"));
            ilkFiyat = w->F1->isVisible() && w->cxGrid2->isColumnVisible(QStringLiteral("ILKFIYAT"));
            geo = w->geometry();
            return int(QDialog::Rejected);
        });
        p->SipariBakiyeleriniz1->trigger();
        QVERIFY(!siparisler); // the modal variant keeps them hidden
        QVERIFY(ilkFiyat);
        // The dialog opened from the menu is expected at x = 50.
        QCOMPARE(geo.left(), 50);
        // Opening all orders from the menu sends 0 as the second argument, where allOrdersOfAnItem
        // passes the item number.
        p->T1->trigger();
        QStringList got;
        for (const Cagri &c : srv_->cagrilar()) got << c.method + u' ' + c.args.join(u',');
        QCOMPARE(got, QStringList({"BakiyelerVer2 5", "TumSiparislerVer 5,0"}));
        QStringList modals;
        for (const Shown &s : ui.shown)
            if (s.what == QStringLiteral("modal")) modals << s.caption;
        // Captions are checked in the order the two windows were opened.
        QCOMPARE(modals, QStringList({"Bakiye Siparişler", "Sipariş Hareketleri"}));
    }

    void allOrdersOfAnItem() {
        FakeUi ui;
        tablo("TumSiparislerVer", satirlar("IDNO", {301}));
        auto f = pencere(3);
        // Opened straight from the window without visiting a tab. The item number 42 follows the
        // CARINO in the single call, and exactly one window is shown.
        f->TumSiparisleriAc(42);
        QCOMPARE(srv_->cagrilar().size(), size_t(1));
        QCOMPARE(srv_->cagrilar()[0].args, QStringList({"5", "42"}));
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].text, QStringLiteral("tumsiparisler"));
    }

    void balancesTab_data() {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("siparisler");
        // Customer type 0 hides the ALINANSIPARIS column in the tab; type 1 shows it.
        QTest::newRow("dealer") << 0 << false;
        QTest::newRow("representative") << 1 << true;
    }
    void balancesTab() {
        QFETCH(int, tip);
        QFETCH(bool, siparisler);
        FakeUi ui;
        tablo("BakiyelerVer2", satirlar("IDNO", {301, 302}));
        auto f = pencere(tip);
        // A real size lets the test check that the embedded window fills the tab's rect.
        f->resize(1200, 800);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        // The balances window does not exist until its tab is shown.
        QVERIFY(!f->benimbakiyesiparisler);
        sekme(*f, f->sTabbakiyeler);
        auto *w = f->bakiyeSayfasi->benimbakiyesiparisler;
        QVERIFY(w);
        QCOMPARE(f->benimbakiyesiparisler, static_cast<QWidget *>(w));
        // Embedded in the tab as a plain child, not a separate window, with Button1 hidden.
        QCOMPARE(w->parentWidget(), f->sTabbakiyeler);
        QVERIFY(!w->isWindow());
        QVERIFY(w->isVisible());
        QVERIFY(w->Button1->isHidden());
        QTRY_COMPARE(w->geometry(), f->sTabbakiyeler->rect());
        QCOMPARE(w->bakiyesepet->RecordCount(), 2);
        QCOMPARE(w->cxGrid2->isColumnVisible(QStringLiteral("ALINANSIPARIS")), siparisler);
        QCOMPARE(srv_->cagrilar()[0].method, QStringLiteral("BakiyelerVer2"));
        QTest::keyClick(w->cxGrid2->view(), Qt::Key_Escape); // a dialog would close on Escape
        QVERIFY(w->isVisible());
        // QPointer becomes null when the widget is deleted, which is how the test sees it freed on
        // leaving the tab.
        QPointer<QWidget> guard(w);
        sekme(*f, f->sstoklistesi);
        QVERIFY(guard.isNull()); // freed when the tab is left
        QVERIFY(!f->benimbakiyesiparisler);
        QVERIFY(!f->bakiyeSayfasi->benimbakiyesiparisler);
        sekme(*f, f->sTabbakiyeler); // and made again on the next showing
        QVERIFY(f->bakiyeSayfasi->benimbakiyesiparisler);
        // Two BakiyelerVer2 calls: the balances are loaded again each time the window is rebuilt.
        QCOMPARE(srv_->cagrilar("BakiyelerVer2").size(), size_t(2));
    }

    void newAndCampaignItems() {
        FakeUi ui;
        tablo("YenilerVer2", satirlar("STOKNO", {1, 2, 3}));
        tablo("KampanyaliVer2", satirlar("STOKNO", {1, 2}));
        auto f = pencere(2);
        sekme(*f, f->syeniler);
        sekme(*f, f->skampanyali);
        QStringList got;
        for (const Cagri &c : srv_->cagrilar()) got << c.method + u' ' + c.args.join(u',');
        // The new items call sends only the CARINO. The campaign call also sends the customer
        // type, 2 here.
        QCOMPARE(got, QStringList({"YenilerVer2 5", "KampanyaliVer2 5,2"}));
        // Tab titles carry the row count before the name: 3 new items and 2 campaign items.
        QCOMPARE(f->SekmeBasligi(f->syeniler), QStringLiteral("3=Yeni Stoklar"));
        QCOMPARE(f->SekmeBasligi(f->skampanyali), QStringLiteral("2=Kampanyalı"));
        // The pages only ask; what the window then does with the row is the adding's own test.
        QObject::disconnect(f->yenilerSayfasi, &SekmeSayfasi::listedenEkleIstendi, f.get(), nullptr);
        QObject::disconnect(f->kampanyaSayfasi, &SekmeSayfasi::listedenEkleIstendi, f.get(), nullptr);
        // With the window's handlers disconnected, the spies count one add request per
        // double-clicked row on each page.
        QSignalSpy yeni(f->yenilerSayfasi, &SekmeSayfasi::listedenEkleIstendi);
        QSignalSpy kamp(f->kampanyaSayfasi, &SekmeSayfasi::listedenEkleIstendi);
        f->cxGrid6->focusRecord(1);
        Q_EMIT f->cxGrid6->doubleClicked(1);
        Q_EMIT f->cxkampanyali->doubleClicked(0);
        QCOMPARE(yeni.count(), 1);
        QCOMPARE(kamp.count(), 1);
        QVERIFY(ui.shown.isEmpty());
    }

    // Five announcements. The first two carry hex-encoded PNGs, blue then red. Their search texts
    // send the window to the campaign tab, the new items tab, nowhere (blank), or into the search
    // box.
    void announcements() {
        FakeUi ui;
        TAcilisEkranlariki liste;
        std::vector<TAcilisEkran> e(5);
        const char *aramalar[] = {"#KAMPANYA#", "#YENİ#", "   ", " FREN BALATA", "X"};
        for (int i = 0; i < 5; ++i) {
            e[i].SetSiraNo(i + 1);
            e[i].SetBaslik(QStringLiteral("Duyuru %1").arg(i + 1));
            e[i].SetArama(QString::fromUtf8(aramalar[i]));
            if (i < 2) e[i].SetResim(HexKodla(png(i ? Qt::red : Qt::blue)));
        }
        e[4].SetResim(QStringLiteral("ZZ12")); // not hexadecimal: no picture, the row stays
        liste.SetEkranlar(e);
        srv_->cevaplar["AcilisEkranlarVer2"] = [liste](const Cagri &) {
            return ScriptAnswer{200, objectAnswer(liste.marshal())};
        };
        auto f = pencere();
        sekme(*f, f->sTabSheetduyuru);
        QCOMPARE(srv_->yontemler(), QStringList{"AcilisEkranlarVer2"});
        RecordSet *rs = f->duyuruSayfasi->duyurular;
        QCOMPARE(rs->RecordCount(), 5);
        const int resim = rs->FieldIndex(QStringLiteral("Resim"));
        // Reading pixel (1,1) back proves that the hex text was decoded into the original PNG
        // bytes.
        QCOMPARE(QImage::fromData(rs->Value(0, resim).toByteArray()).pixelColor(1, 1), QColor(Qt::blue));
        QCOMPARE(QImage::fromData(rs->Value(1, resim).toByteArray()).pixelColor(1, 1), QColor(Qt::red));
        QVERIFY(rs->Value(2, resim).toByteArray().isEmpty());
        QVERIFY(rs->Value(4, resim).toByteArray().isEmpty());
        // Row 3 has no picture but keeps its title.
        QCOMPARE(rs->Value(3, rs->FieldIndex(QStringLiteral("Baslik"))).toString(), QStringLiteral("Duyuru 4"));
        QVERIFY(ui.shown.isEmpty());

        // Focuses a row and runs the same handler that a double click runs.
        const auto tikla = [&](int row) {
            f->cxGridduyuru->focusRecord(row);
            f->duyuruSayfasi->cxGridduyuruBandedDuyuruDblClick();
        };
        tikla(0);
        QCOMPARE(f->sPageControl1->currentWidget(), f->skampanyali);
        // Going back to the announcements tab between clicks makes the next tab change observable.
        sekme(*f, f->sTabSheetduyuru);
        tikla(1);
        QCOMPARE(f->sPageControl1->currentWidget(), f->syeniler);
        sekme(*f, f->sTabSheetduyuru);
        // The search box is preset so the test can see whether the blank row touches it.
        f->araedit->setText(QStringLiteral("ONCEKI"));
        tikla(2); // blank: nothing
        QCOMPARE(f->sPageControl1->currentWidget(), f->sTabSheetduyuru);
        QCOMPARE(f->araedit->text(), QStringLiteral("ONCEKI"));
        tikla(3); // anything else: a search for the text as it is
        QCOMPARE(f->araedit->text(), QStringLiteral(" FREN BALATA"));
    }
};

// Creates the application and runs each private slot in order, calling init() before each one.
QTEST_MAIN(TstHesap)
#include "tst_hesap.moc"
