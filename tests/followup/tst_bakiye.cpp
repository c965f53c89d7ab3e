// Order balances: loading and totals, the footer call on every focus change, the openers' columns,
// the three changes with their questions, dialogs and exact arguments; the two change dialogs;
// all orders. Every remote call is checked as the scripted server received it.

#include "bakiyedialoglari.h"
#include "bakiyesiparisler.h"
#include "cagrikaydi.h"
#include "fakeui.h"
#include "grid.h"
#include "loopback.h"
#include "siparisozet.h"
#include "tumsiparisler.h"
#include "utils.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace b2b;
using namespace b2b::test;

namespace {

// "1.234,50" in the user's separators from "1,234.50".
QString yerel(const QString &s) {
    QString r;
    for (QChar c : s) {
        if (c == u',') r += QLocale().groupSeparator();
        else if (c == u'.') r += QLocale().decimalPoint();
        else r += c;
    }
    return r;
}

// One balance line, with its fields in the same order as the columns bakiyeler builds.
struct Satir {
    int idno, stokno, sirano, stokhar;
    double miktar, kalan, teslim, fiyat, iskonto, tutar, indirim;
    const char *barkod;
};

// Four integer columns, MIKTAR, six floats, then seven text columns derived from the barcode or
// fixed (Bosch, Doblo, "12" at hand). With miktarMetin set, MIKTAR becomes a text column of empty
// strings, which makes reading the quantity fail.
TableData bakiyeler(const std::vector<Satir> &rows, bool miktarMetin = false) {
    TableData t;
    for (const char *n : {"IDNO", "STOK_STOKNO", "SIRANO", "STOKHAR_NO"}) t.addColumn({QLatin1String(n), FieldKind::Integer});
    t.addColumn({QStringLiteral("MIKTAR"), miktarMetin ? FieldKind::Text : FieldKind::Float});
    for (const char *n : {"KALAN", "TESLIMEDILEN", "BIRIMFIYAT", "INDIRIMORANI1", "TUTAR", "INDIRIMTUTAR"})
        t.addColumn({QLatin1String(n), FieldKind::Float});
    for (const char *n : {"BARKOD", "ACIKLAMA", "FINISHKOD", "MARKA", "MODEL", "ELDEKI", "STOKADI"})
        t.addColumn({QLatin1String(n), FieldKind::Text});
    for (const Satir &s : rows) {
        int c = 0;
        // The column counter c must follow the addColumn order exactly, or values land in the
        // wrong columns.
        for (int v : {s.idno, s.stokno, s.sirano, s.stokhar}) t.columns[c++].appendInt(v);
        if (miktarMetin) t.columns[c++].appendText(QString());
        else t.columns[c++].appendReal(s.miktar);
        for (double v : {s.kalan, s.teslim, s.fiyat, s.iskonto, s.tutar, s.indirim}) t.columns[c++].appendReal(v);
        const QString b = QLatin1String(s.barkod);
        for (const QString &v : {b, QStringLiteral("Fren balatası ") + b, QStringLiteral("FN-") + b,
                                 QStringLiteral("Bosch"), QStringLiteral("Doblo"), QStringLiteral("12"),
                                 QStringLiteral("Balata ") + b})
            t.columns[c++].appendText(v);
        ++t.rowCount;
    }
    return t;
}

// Three lines of 0.125 each: rounded after every addition the sum is 0.39, not 0.38.
const std::vector<Satir> kSatirlar = {
    {701, 11, 9001, 5001, 5, 3, 2, 25.5, 10, 0.125, 0.005, "8680001"},
    {702, 12, 9002, 5002, 4, 4, 0, 10, 0, 0.125, 0, "8680002"},
    {703, 13, 9003, 5003, 1, 1, 0, 7.25, 0, 0.125, 0, "8680003"},
};

// The login record: name TEMSILCI2, account 5, the given customer type and sirano 77; the change
// calls send it as "login:5:TEMSILCI2:<type>".
TSonucBilgisi giris(int tip) {
    TSonucBilgisi b;
    b.SetADI(QStringLiteral("TEMSILCI2"));
    b.SetCARINO(5);
    b.SetMusteriTipi(tip);
    b.SetSirano(77);
    return b;
}

// Footer details whose status carries the order's IDNO, so a test can tell which line's footer
// arrived.
TSiparisDipAyrinti dipOf(int idno) {
    TSiparisDipAyrinti d;
    d.SetDurumu(QStringLiteral("Onaylandı %1").arg(idno));
    d.SetTeslimCinsi(QStringLiteral("Kargo ile"));
    d.SetKargoCinsi(QStringLiteral("Alıcı ödemeli"));
    d.SetKargo(QStringLiteral("Yurtiçi"));
    d.SetVeren(QStringLiteral("BAYI"));
    d.SetSizinMesaj(QStringLiteral("Acil lütfen"));
    d.SetBizimMesaj(QStringLiteral("Hazırlanıyor"));
    d.SetSaticiNotu(QStringLiteral("Fiyat özel"));
    return d;
}

} // namespace

class TstBakiye : public QObject {
    Q_OBJECT
    std::unique_ptr<CagriSunucusu> srv_;
    std::unique_ptr<Connection> con_;
    // Kept as a member because the window holds its address (see openerColumns), so it must
    // outlive the window.
    TSonucBilgisi bilgi_;

    // Replaces the balances answer; rows are copied into the lambda, so later calls can swap data
    // without touching a window already open.
    void cevapla(TableData rows) {
        srv_->cevaplar["BakiyelerVer2"] = [rows](const Cagri &) { return ScriptAnswer{200, tabloCevabi(rows)}; };
    }
    // Opens the window and then loads it explicitly; after this loadAndTotals finds a single
    // BakiyelerVer2 call.
    std::unique_ptr<Tbakiyesiparisler> pencere(int tip, Tbakiyesiparisler::Acan acan = Tbakiyesiparisler::Acan::Menu) {
        bilgi_ = giris(tip);
        std::unique_ptr<Tbakiyesiparisler> w(Tbakiyesiparisler::Ac(nullptr, *con_, bilgi_, acan));
        w->BakiyeAlalim();
        return w;
    }

private Q_SLOTS:
    void initTestCase() { SetBaglantiKurWait([](int) {}); }

    void init() {
        srv_ = std::make_unique<CagriSunucusu>();
        con_ = loopbackConnection(srv_->port());
        cevapla(bakiyeler(kSatirlar));
        srv_->cevaplar["SiparisAytintisiDip"] = [](const Cagri &c) {
            // The second argument is the order id; a missing argument would read as 0.
            return ScriptAnswer{200, objectAnswer(dipOf(c.args.value(1).toInt()).marshal())};
        };
        // Each change method answers with a result of 1, so the window goes on to reload.
        for (const char *m : {"BakiyeDuzenle", "BakiyeDegistir", "BakiyeFiyatDegistir"})
            srv_->cevaplar[m] = [](const Cagri &) { return ScriptAnswer{200, R"({"result":[1]})"}; };
    }

    void loadAndTotals() {
        FakeUi ui;
        auto w = pencere(0);
        QCOMPARE(w->windowTitle(), QStringLiteral("Bakiye Siparişler"));
        QCOMPARE(srv_->yontemler(), QStringList{"BakiyelerVer2"});
        // The balances are asked for by account number 5.
        QCOMPARE(srv_->cagrilar()[0].args, QStringList{"5"});
        QVERIFY(!con_->Connected()); // closed after the call
        QCOMPARE(w->bakiyesepet->RecordCount(), 3);
        QCOMPARE(w->aratoplaml->text(), yerel("0.39")); // not 0.38: rounded per addition
        // The first line's 0.005 discount rounds up to 0.01.
        QCOMPARE(w->indiriml->text(), yerel("0.01"));
        // Net is 0.39 − 0.01 = 0.38.
        QCOMPARE(w->nettutarl->text(), yerel("0.38"));
        QCOMPARE(w->vergil->text(), yerel("0.07")); // round(0.38 * 1.18) - 0.38
        QCOMPARE(w->geneltoplaml->text(), yerel("00.45")); // at least two integer digits
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("geneltoplaml")), w->geneltoplaml);
        QVERIFY(ui.shown.isEmpty());

        // No lines: zeros, the grand total still with two integer digits.
        cevapla(bakiyeler({}));
        // Reloading replaces the old rows, so totals drop to zero.
        w->BakiyeAlalim();
        QCOMPARE(w->aratoplaml->text(), yerel("0.00"));
        QCOMPARE(w->geneltoplaml->text(), yerel("00.00"));
    }

    void legendAndMenu() {
        // Built without a connection, so only the static layout is checked.
        Tbakiyesiparisler w;
        QStringList legend;
        for (QLabel *l : w.Panel1->findChildren<QLabel *>())
            if (!l->text().isEmpty()) legend << l->text();
        QCOMPARE(legend, QStringList({"Durum Açıklaması:", "Stok mevcut", "Telefon Açınız", "Yolda",
                                      "Tedarik Sürecinde", "Özel Sipariş", "Yok"}));
        QStringList menu;
        // Separators are listed as "-" so their positions are checked too.
        for (QAction *a : w.PopupMenu1->actions()) menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, QStringList({"Bakiyeyi Sil", "-", "Bakiye Değiştir", "-", "Fiyat Değiştir"}));
        QVERIFY(!w.F1->isVisible());
        QCOMPARE(w.Button1->text(), QStringLiteral("Kapat"));
        QCOMPARE(w.Button2->text(), QStringLiteral("Excel Kaydet"));
    }

    void footerOnEveryFocusChange() {
        FakeUi ui;
        auto w = pencere(0);
        // Clears the load call so only the footer calls remain.
        srv_->temizle();
        w->cxGrid2->focusRecord(1);
        QCOMPARE(srv_->cagrilar().size(), size_t(1));
        QCOMPARE(srv_->cagrilar()[0].method, QStringLiteral("SiparisAytintisiDip"));
        QCOMPARE(srv_->cagrilar()[0].args, QStringList({"0", "702"})); // the customer passed as 0
        QCOMPARE(w->_sipdurun->text(), QStringLiteral("Onaylandı 702"));
        QCOMPARE(w->_teslimcinsi->text(), QStringLiteral("Kargo ile"));
        QCOMPARE(w->_kargocinsi->text(), QStringLiteral("Alıcı ödemeli"));
        QCOMPARE(w->_kargo->text(), QStringLiteral("Yurtiçi"));
        QCOMPARE(w->_veren->text(), QStringLiteral("BAYI"));
        QCOMPARE(w->_sizin->toPlainText(), QStringLiteral("Acil lütfen"));
        QCOMPARE(w->_bizim->toPlainText(), QStringLiteral("Hazırlanıyor")); // no seller note here
        w->cxGrid2->focusRecord(2);
        w->cxGrid2->focusRecord(0);
        // Every focus change makes its own call, including the move back to the first row.
        QCOMPARE(srv_->cagrilar().size(), size_t(3));
        QCOMPARE(srv_->cagrilar()[1].args, QStringList({"0", "703"}));
        QCOMPARE(srv_->cagrilar()[2].args, QStringList({"0", "701"}));
        QCOMPARE(w->_sipdurun->text(), QStringLiteral("Onaylandı 701"));
    }

    void openerColumns_data() {
        QTest::addColumn<int>("acan");
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("ilkFiyat"); // and "Fiyat Değiştir"
        QTest::addColumn<bool>("eldeki");
        QTest::addColumn<bool>("siparisler"); // ALINANSIPARIS, VERILENSIPARIS
        QTest::addColumn<bool>("durum");
        using A = Tbakiyesiparisler::Acan;
        QTest::newRow("customer selection, type 1") << int(A::CariSecimi) << 1 << false << true << true << true;
        QTest::newRow("customer selection, type 2") << int(A::CariSecimi) << 2 << true << true << true << true;
        QTest::newRow("customer selection, type 3") << int(A::CariSecimi) << 3 << false << true << true << true;
        QTest::newRow("menu, dealer") << int(A::Menu) << 0 << false << false << false << true;
        QTest::newRow("menu, type 1") << int(A::Menu) << 1 << false << true << false << true;
        QTest::newRow("menu, type 2") << int(A::Menu) << 2 << true << true << false << true;
        // Type 3 opened from the menu also loses the status column, while the menu's dealer row
        // keeps it.
        QTest::newRow("menu, type 3") << int(A::Menu) << 3 << false << false << false << false;
        QTest::newRow("tab, dealer") << int(A::Sekme) << 0 << false << false << false << true;
        QTest::newRow("tab, type 2") << int(A::Sekme) << 2 << true << true << true << true;
        QTest::newRow("tab, type 1") << int(A::Sekme) << 1 << false << true << true << true;
        QTest::newRow("tab, type 3") << int(A::Sekme) << 3 << false << false << false << false;
    }
    void openerColumns() {
        QFETCH(int, acan);
        QFETCH(int, tip);
        QFETCH(bool, ilkFiyat);
        QFETCH(bool, eldeki);
        QFETCH(bool, siparisler);
        QFETCH(bool, durum);
        TSonucBilgisi b = giris(tip);
        // Opened without loading, so only the column setup is checked.
        std::unique_ptr<Tbakiyesiparisler> w(Tbakiyesiparisler::Ac(nullptr, *con_, b, Tbakiyesiparisler::Acan(acan)));
        // The window keeps pointers to the caller's connection and login record, unlike all
        // orders, which opens a connection of its own.
        QCOMPARE(w->bagim, con_.get());
        QCOMPARE(w->bilgi, &b);
        DataGrid *g = w->cxGrid2;
        // A hidden column must also be missing from the column chooser, and a shown one present in
        // it.
        const auto check = [g](const char *key, bool expected) {
            QVERIFY2(g->isColumnVisible(QLatin1String(key)) == expected, key);
            QVERIFY2(g->isColumnInChooser(QLatin1String(key)) == expected, key);
        };
        check("ILKFIYAT", ilkFiyat);
        QCOMPARE(w->F1->isVisible(), ilkFiyat);
        check("ELDEKI", eldeki);
        check("ALINANSIPARIS", siparisler);
        check("VERILENSIPARIS", siparisler);
        check("DURUM", durum);
    }

    void deleteBalance() {
        FakeUi ui;
        auto w = pencere(2);
        w->cxGrid2->focusRecord(1);
        srv_->temizle();
        // A refused question sends nothing.
        ui.answers.enqueue(mrNo);
        w->B1Click();
        QVERIFY(srv_->cagrilar().empty());
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].text, QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"));
        QCOMPARE(ui.shown[0].kind, MsgKind::Confirmation);
        QCOMPARE(ui.shown[0].buttons, QStringList({"Evet", "Hayır"}));
        // The delete question defaults to "Hayır", while the change question defaults to "Evet".
        QCOMPARE(ui.shown[0].defaultButton, QStringLiteral("Hayır"));

        ui.shown.clear();
        ui.answers.enqueue(mrYes);
        w->B1Click();
        // A delete is followed by a reload of the balances.
        QCOMPARE(srv_->yontemler(), QStringList({"BakiyeDuzenle", "BakiyelerVer2"}));
        // login copy, STOK_STOKNO, SIRANO, STOKHAR_NO, MIKTAR (quantity), KALAN (balance), BARKOD
        QCOMPARE(srv_->cagrilar()[0].args,
                 QStringList({"login:5:TEMSILCI2:2", "12", "9002", "5002", "4", "4", "8680002"}));
        QCOMPARE(ui.shown.size(), 1); // the question only: no message follows
    }

    void changeBalance_data() {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("elimizde");
        QTest::newRow("dealer: what is at hand hidden") << 0 << false;
        QTest::newRow("representative") << 2 << true;
    }
    void changeBalance() {
        QFETCH(int, tip);
        QFETCH(bool, elimizde);
        FakeUi ui;
        auto w = pencere(tip);
        w->cxGrid2->focusRecord(0);
        srv_->temizle();
        ui.answers.enqueue(mrYes);
        QString seen;
        // The queued function answers the next modal dialog; any other dialog type is rejected.
        ui.modals.enqueue([&](QDialog *d) {
            auto *b = qobject_cast<Tbakiyedegistir *>(d);
            if (!b) return int(QDialog::Rejected);
            seen = QStringList({b->windowTitle(), b->barkod->text(), b->adi->text(), b->finishkod->text(),
                                b->marka->text(), b->model->text(), b->alinansiparis->text(),
                                b->teslimedilen->text(), b->eskibakiye->text(), b->elimizde->text(),
                                QString::number(b->adet->value()), QString::number(b->adet->minimum()),
                                QString::number(b->adet->maximum()), b->elimizde->isHidden() ? "hidden" : "shown"})
                       .join(u'|');
            b->adet->setValue(0); // below the range: stays at 1
            seen += QStringLiteral("|%1").arg(b->adet->value());
            // Above the range the value clamps to 1000, as the expected "|1000" shows.
            b->adet->setValue(5000);
            seen += QStringLiteral("|%1").arg(b->adet->value());
            b->adet->setValue(7);
            return int(QDialog::Accepted);
        });
        w->B2Click();
        // For the first row the dialog shows quantity 5 (MIKTAR), delivered 2, old balance 3
        // (KALAN) and 12 at hand, and the spin box starts at 1 in 1..1000.
        QCOMPARE(seen, QStringLiteral("Bakiye Değiştir|8680001|Fren balatası 8680001|FN-8680001|Bosch|Doblo|5|2|3|12|1|1|1000|") +
                           (elimizde ? "shown" : "hidden") + QStringLiteral("|1|1000"));
        QCOMPARE(srv_->yontemler(), QStringList({"BakiyeDegistir", "BakiyelerVer2"}));
        // The chosen 7 is sent twice, in the quantity and balance places, after the row's stock,
        // order and movement numbers.
        QCOMPARE(srv_->cagrilar()[0].args,
                 QStringList({QStringLiteral("login:5:TEMSILCI2:%1").arg(tip), "11", "9001", "5001", "7", "7", "8680001"}));
        // Three shown items: the question, the dialog, then the information message.
        QCOMPARE(ui.shown.size(), 3);
        QCOMPARE(ui.shown[0].text, QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"));
        QCOMPARE(ui.shown[0].defaultButton, QStringLiteral("Evet"));
        QCOMPARE(ui.shown[2].text, QStringLiteral("Bakiye Değiştirildi !"));
        QCOMPARE(ui.shown[2].kind, MsgKind::Information);
        QCOMPARE(ui.shown[2].caption, QStringLiteral("Bilgi"));
        QCOMPARE(ui.shown[2].buttons, QStringList{"Tamam"});
    }

    void changeBalanceCancelled() {
        FakeUi ui;
        auto w = pencere(2);
        w->cxGrid2->focusRecord(0);
        srv_->temizle();
        ui.answers.enqueue(mrNo); // the question refused: no dialog
        w->B2Click();
        ui.answers.enqueue(mrYes); // the dialog cancelled
        w->B2Click();
        QVERIFY(srv_->cagrilar().empty());
        QStringList what;
        for (const Shown &s : ui.shown) what << s.what;
        // The first change shows only its question; the second shows the question and then the
        // dialog, whose cancel sends nothing.
        QCOMPARE(what, QStringList({"message", "message", "modal"}));
    }

    void changePrice() {
        FakeUi ui;
        auto w = pencere(2);
        w->cxGrid2->focusRecord(0);
        srv_->temizle();
        QString seen;
        ui.modals.enqueue([&](QDialog *d) {
            auto *f = qobject_cast<Tfiyatdegistir *>(d);
            if (!f) return int(QDialog::Rejected);
            // The dialog opens filled with the row's unit price 25.5 and first discount 10.
            seen = QStringList({f->windowTitle(), QString::number(f->_fiyat->value()), QString::number(f->_iskonto->value()),
                                f->LBLNET->text(), f->LABELKDV->text()})
                       .join(u'|');
            f->_fiyat->setValue(150.5);
            f->_iskonto->setValue(12.5);
            return int(QDialog::Accepted);
        });
        w->F1Click();
        QCOMPARE(seen, QStringLiteral("Fiyat Değiştir|25.5|10|Net Fiyat:|Net Fiyat:")); // no question asked
        QCOMPARE(srv_->yontemler(), QStringList({"BakiyeFiyatDegistir", "BakiyelerVer2"}));
        // stock number 0, the quantity twice, then the new price and discount
        QCOMPARE(srv_->cagrilar()[0].args,
                 QStringList({"login:5:TEMSILCI2:2", "0", "9001", "5001", "5", "5", "8680001", "150.5", "12.5"}));
        QCOMPARE(ui.shown.size(), 2);
        const Shown &m = ui.shown[1];
        QCOMPARE(m.text, QStringLiteral("Fiyat Değiştirildi !"));
        QCOMPARE(m.caption, QStringLiteral("Bilgi"));
        QCOMPARE(m.kind, MsgKind::Information);
        QCOMPARE(m.buttons, QStringList{"OK"}); // the system's box, not the program's dialog

        // Cancelled: nothing sent, nothing shown.
        srv_->temizle();
        ui.shown.clear();
        w->F1Click();
        QVERIFY(srv_->cagrilar().empty());
        // The single shown item is the cancelled dialog; no message follows.
        QCOMPARE(ui.shown.size(), 1);
    }

    void withoutFocusedLineNothingHappens() {
        FakeUi ui;
        // With no rows nothing is focused, so all three actions return before asking or calling.
        cevapla(bakiyeler({}));
        auto w = pencere(2);
        srv_->temizle();
        w->B1Click();
        w->B2Click();
        w->F1Click();
        QVERIFY(srv_->cagrilar().empty());
        QVERIFY(ui.shown.isEmpty());
    }

    void failuresReachTheDefaultHandler() {
        FakeUi ui;
        auto w = pencere(2);
        w->cxGrid2->focusRecord(0);
        srv_->temizle();
        srv_->cevaplar["BakiyeDegistir"] = [](const Cagri &) {
            return ScriptAnswer{500, R"({"error":"Geçersiz bakiye"})"};
        };
        ui.answers.enqueue(mrYes);
        ui.modals.enqueue([](QDialog *) { return int(QDialog::Accepted); });
        // Triggering the action takes the same path as B2Click.
        w->B2->trigger();
        // A failed change is not followed by a reload.
        QCOMPARE(srv_->yontemler(), QStringList{"BakiyeDegistir"}); // no reload
        QCOMPARE(ui.shown.last().what, QStringLiteral("exception"));
        QVERIFY(ui.shown.last().text.contains(QStringLiteral("Geçersiz bakiye")));
        for (const Shown &s : ui.shown) QVERIFY(s.text != QStringLiteral("Bakiye Değiştirildi !"));

        // A quantity that is not a number: the read fails before anything is asked or sent.
        ui.shown.clear();
        // The reload gives MIKTAR as text, so reading the quantity for the delete throws.
        cevapla(bakiyeler(kSatirlar, true));
        w->BakiyeAlalim();
        w->cxGrid2->focusRecord(0);
        srv_->temizle();
        w->B1->trigger();
        QVERIFY(srv_->cagrilar().empty());
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].what, QStringLiteral("exception"));

        // No server: the load itself fails, also through the handler.
        ui.shown.clear();
        auto off = loopbackConnection(closedPort());
        TSonucBilgisi b = giris(2);
        std::unique_ptr<Tbakiyesiparisler> w2(Tbakiyesiparisler::Ac(nullptr, *off, b, Tbakiyesiparisler::Acan::Menu));
        // Called directly rather than from an event, the load's RemoteError reaches the test
        // itself.
        QVERIFY_THROWS_EXCEPTION(RemoteError, w2->BakiyeAlalim());
    }

    void widthRule_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("weights");
        // The rule switches between 1152 and 1153 px of screen width.
        QTest::newRow("1152 px: fitted to content") << 1152 << false;
        QTest::newRow("1153 px: weights") << 1153 << true;
    }
    void widthRule() {
        QFETCH(int, screen);
        QFETCH(bool, weights);
        FakeUi ui;
        auto w = pencere(0);
        // The screen width is set by hand so the result does not depend on the machine running the
        // test.
        w->ekranGenisligi = screen;
        w->resize(1100, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->cxGrid2Resize();
        // "Stok Açıklama" weighs 3 and "Barkod" 2 in the balances grid.
        const int adi = w->cxGrid2->columnWidth(QStringLiteral("STOKADI"));
        const int barkod = w->cxGrid2->columnWidth(QStringLiteral("BARKOD"));
        // With weights 3:2, 300 px for the name and 200 for the barcode satisfy 300 × 2 == 200 ×
        // 3.
        QCOMPARE(adi * 2 == barkod * 3, weights);
    }

    void placement() {
        FakeUi ui;
        auto w = pencere(0);
        w->Goster();
        const QRect s = w->screen()->geometry();
        // Left is checked as an absolute 50, while all orders is placed relative to the screen's
        // top-left.
        QCOMPARE(w->geometry().left(), 50);
        QCOMPARE(w->geometry().width(), s.width() - 100);
        QCOMPARE(w->geometry().height(), s.height() - 150);
    }

    void exportToSpreadsheet() {
        FakeUi ui;
        auto w = pencere(0);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bakiyeler.xlsx"));
        ui.saveNames.enqueue(path);
        w->Button2->click();
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].what, QStringLiteral("save"));
        QCOMPARE(ui.shown[0].text, QStringLiteral("Excel|*.xls*"));
        QVERIFY(QFileInfo(path).size() > 0);
        // With no name queued the prompt is cancelled, but it was still shown, and no file is
        // written.
        w->Button2->click(); // cancelled: nothing
        QCOMPARE(ui.shown.size(), 2);
    }

    // ---- the dialogs ----

    void priceDialogRecalculates_data() {
        QTest::addColumn<QString>("fiyat");
        QTest::addColumn<QString>("iskonto");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("kdv");
        // Net is price × (1 − discount/100) and the taxed price is net × 1.18: 12500 at 20 % gives
        // 10,000.00 and 11,800.00, and 5 at 10 % gives 4.50 and 5.31, padded to two integer
        // digits.
        QTest::newRow("no discount") << "200" << "0" << "200.00" << "236.00";
        // A negative discount is treated as none.
        QTest::newRow("negative discount: the price") << "200" << "-5" << "200.00" << "236.00";
        QTest::newRow("100 %: nothing") << "200" << "100" << "00.00" << "00.00";
        QTest::newRow("single digit: leading 0") << "5" << "10" << "04.50" << "05.31";
        QTest::newRow("grouped") << "12500" << "20" << "10,000.00" << "11,800.00";
        QTest::newRow("empty price counts as 0") << "" << "10" << "00.00" << "00.00";
    }
    void priceDialogRecalculates() {
        QFETCH(QString, fiyat);
        QFETCH(QString, iskonto);
        QFETCH(QString, net);
        QFETCH(QString, kdv);
        Tfiyatdegistir d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.LBLNET->text(), QStringLiteral("Net Fiyat:"));
        QCOMPARE(d._iskonto->maximum(), 100.0);
        // Typing goes into the spin boxes' own line edits, so key releases reach the
        // recalculation.
        QLineEdit *fe = d._fiyat->findChild<QLineEdit *>();
        QLineEdit *ie = d._iskonto->findChild<QLineEdit *>();
        // The discount is typed before the price, so the last recalculation sees both values.
        ie->selectAll();
        QTest::keyClicks(ie, yerel(iskonto));
        fe->selectAll();
        QTest::keyClick(fe, Qt::Key_Backspace);
        QTest::keyClicks(fe, yerel(fiyat)); // every key release recomputes
        QCOMPARE(d.LBLNET->text(), yerel(net));
        QCOMPARE(d.LABELKDV->text(), yerel(kdv));
        QVERIFY(d._fiyat->text().endsWith(QStringLiteral(" TL")));
    }

    void balanceDialogEnter() {
        Tbakiyedegistir d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.adet->value(), 1);
        // Enter in the quantity box accepts the dialog.
        QTest::keyClick(d.adet, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        Tbakiyedegistir d2;
        d2.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d2));
        d2.Button2->click();
        QCOMPARE(d2.result(), int(QDialog::Rejected));
    }

    // ---- all orders ----

    void allOrders_data() {
        QTest::addColumn<int>("stokno");
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("eldeki");
        QTest::addColumn<bool>("durum");
        // Stock number 0 asks for all items.
        QTest::newRow("all items, dealer") << 0 << 0 << false << true;
        QTest::newRow("one item, representative") << 42 << 1 << true << true;
        QTest::newRow("one item, type 3") << 42 << 3 << false << false;
    }
    void allOrders() {
        QFETCH(int, stokno);
        QFETCH(int, tip);
        QFETCH(bool, eldeki);
        QFETCH(bool, durum);
        FakeUi ui;
        srv_->cevaplar["TumSiparislerVer"] = [](const Cagri &) { return ScriptAnswer{200, tabloCevabi(bakiyeler(kSatirlar))}; };
        TSonucBilgisi b = giris(tip);
        std::unique_ptr<Ttumsiparisler> w(Ttumsiparisler::Ac(nullptr, *con_, b, stokno));
        // Its connection is its own, so the caller's stays untouched and the window's own one is
        // closed after Getir.
        QVERIFY(w->bagim && w->bagim.get() != con_.get()); // a connection of its own
        QCOMPARE(w->windowTitle(), QStringLiteral("Sipariş Hareketleri"));
        w->Getir();
        QCOMPARE(srv_->cagrilar().size(), size_t(1));
        QCOMPARE(srv_->cagrilar()[0].method, QStringLiteral("TumSiparislerVer"));
        // The arguments are account 5 and the stock number, 0 for all items.
        QCOMPARE(srv_->cagrilar()[0].args, QStringList({"5", QString::number(stokno)}));
        QCOMPARE(w->bakiyesepet->RecordCount(), 3);
        QVERIFY(!w->bagim->Connected());
        QCOMPARE(w->cxGrid1->isColumnVisible(QStringLiteral("ELDEKI")), eldeki);
        QCOMPARE(w->cxGrid1->isColumnInChooser(QStringLiteral("ELDEKI")), eldeki);
        QCOMPARE(w->cxGrid1->isColumnVisible(QStringLiteral("DURUM")), durum);
        QCOMPARE(w->cxGrid1->isColumnInChooser(QStringLiteral("DURUM")), durum);
        w->Goster();
        const QRect s = w->screen()->geometry();
        // Placed 50 px in from the screen's top-left corner, 100 px narrower and 150 px shorter
        // than the screen.
        QCOMPARE(w->geometry(), QRect(s.left() + 50, s.top() + 50, s.width() - 100, s.height() - 150));
    }
};

QTEST_MAIN(TstBakiye)
#include "tst_bakiye.moc"
