// Order approval window: the composed texts, the delivery and cargo types, the shipping firms of a
// cargo type, the three checks in order, and what the window leaves for its caller.
#include "fakeui.h"
#include "loopback.h"
#include "onaysip.h"
#include "proxim.h"
#include "scriptserver.h"
#include "utils.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <map>
#include <mutex>

using namespace b2b;
using b2b::test::FakeUi;
using b2b::test::ScriptAnswer;
using b2b::test::ScriptServer;
using b2b::test::loopbackConnection;

namespace {

// One row of the firm table built by firmalar; its three values fill the SIRANO, ADI and UYARI
// columns in that order.
struct Firma {
    int sirano;
    QString adi;
    QString uyari;
};

// Wraps a single table as the only element of the "result" array, which is the body the scripted
// server sends with status 200.
std::string tableAnswer(const TableData &t) {
    JsonWriter w;
    w.raw("{\"result\":[");
    writeTable(w, t);
    w.raw("]}");
    return w.out;
}

// Builds an integer ID column and a text ADI column with one row per pair. rowCount is set from
// the list size after the loop, so an empty list gives both columns and zero rows.
TableData idAd(const QList<QPair<int, QString>> &rows) {
    TableData t;
    t.addColumn({QStringLiteral("ID"), FieldKind::Integer});
    t.addColumn({QStringLiteral("ADI"), FieldKind::Text});
    for (const auto &r : rows) {
        t.columns[0].appendInt(r.first);
        t.columns[1].appendText(r.second);
    }
    t.rowCount = int(rows.size());
    return t;
}

// Same shape as idAd with a third text column: each Firma adds one value to each of the three
// columns, so they stay the same length.
TableData firmalar(const QList<Firma> &rows) {
    TableData t;
    t.addColumn({QStringLiteral("SIRANO"), FieldKind::Integer});
    t.addColumn({QStringLiteral("ADI"), FieldKind::Text});
    t.addColumn({QStringLiteral("UYARI"), FieldKind::Text});
    for (const Firma &f : rows) {
        t.columns[0].appendInt(f.sirano);
        t.columns[1].appendText(f.adi);
        t.columns[2].appendText(f.uyari);
    }
    t.rowCount = int(rows.size());
    return t;
}

// Decodes a recorded request body with the declaration of the named method and renders every
// argument as text: 32-bit integers through QString::number, anything else through wireText. A
// KargolarVer call for cargo type 10 gives {"10"}.
QStringList args(const std::string &body, const char *method) {
    QStringList r;
    for (const WireValue &v : decodeRequest(body, *findMethod(QString::fromLatin1(method))))
        r << (std::holds_alternative<int32_t>(v) ? QString::number(std::get<int32_t>(v)) : wireText(v, "arg"));
    return r;
}

// A scripted server with delivery types, cargo types and the firms of each cargo type.
struct OnayServer {
    // Guards calls, which the server callback appends to and which methods() and argsOf() read.
    std::mutex m;
    // Every request in arrival order, as its method name and raw body.
    std::vector<std::pair<std::string, std::string>> calls;
    // Delivery types answered to TeslimVer; tests cut this list with mid() to change how many the
    // window receives.
    QList<QPair<int, QString>> teslim{{1, QStringLiteral("Gel Al")}, {2, QStringLiteral("Adrese Teslim")},
                                      {3, QStringLiteral("Depoya Teslim")}};
    // Cargo types answered to KargoVer; their IDs 10 and 20 are what kt ends up holding.
    QList<QPair<int, QString>> kargoTurleri{{10, QStringLiteral("Anlaşmalı Kargo")}, {20, QStringLiteral("Ambar")}};
    // Firms per cargo type ID: type 10 has one firm, type 20 has two. Lookup with operator[] turns
    // an unknown type into an empty list, so the answer is then a table with no rows.
    std::map<int, QList<Firma>> firmalarByTip{
        {10, {{101, QStringLiteral("Yurtiçi Kargo"), QStringLiteral("Cumartesi dağıtım yok.")}}},
        {20,
         {{201, QStringLiteral("Öztürk Ambar"), QStringLiteral("Ödemeli gönderi alınmaz.")},
          {202, QStringLiteral("Kardeşler Nakliyat"), QStringLiteral("Ağır parça için ek ücret.")}}}};
    std::string teslimOverride; // a raw answer for TeslimVer, when set
    // Records the call before answering it; any method other than the three scripted ones gets
    // status 500.
    ScriptServer srv{[this](const std::string &method, const std::string &body) -> ScriptAnswer {
        std::lock_guard<std::mutex> l(m);
        calls.emplace_back(method, body);
        if (method == "TeslimVer") return {200, teslimOverride.empty() ? tableAnswer(idAd(teslim)) : teslimOverride};
        if (method == "KargoVer") return {200, tableAnswer(idAd(kargoTurleri))};
        if (method == "KargolarVer") {
            // The cargo type is the first argument of KargolarVer; with no arguments value(0) is
            // empty and toInt() gives 0, which has no firms.
            const int tip = args(body, "KargolarVer").value(0).toInt();
            return {200, tableAnswer(firmalar(firmalarByTip[tip]))};
        }
        return {500, R"({"error":"unexpected"})"};
    }};
    // Method names of all recorded calls, in order.
    QStringList methods() {
        std::lock_guard<std::mutex> l(m);
        QStringList r;
        for (const auto &c : calls) r << QString::fromStdString(c.first);
        return r;
    }
    // nth counts only calls to the given method, so nth 1 is its second call. With too few calls
    // the result is a single "<no call>" entry, which makes a comparison fail with a readable
    // value.
    QStringList argsOf(const char *method, int nth = 0) {
        std::lock_guard<std::mutex> l(m);
        for (const auto &c : calls)
            if (c.first == method && nth-- == 0) return args(c.second, method);
        return {QStringLiteral("<no call>")};
    }
};

// The login record handed to the window; its ADI and CariAdi appear in Label2, and the window
// keeps a pointer to the test's own copy.
TSonucBilgisi kayit() {
    TSonucBilgisi b;
    b.SetADI(QStringLiteral("BAYİ"));
    b.SetCariAdi(QStringLiteral("Demirbaş Otomotiv"));
    b.SetCARINO(5);
    b.SetSirano(7);
    return b;
}

// The user's choice of a firm in the drop-down list, as the keyboard makes it.
void firmaSec(TONAYSIP &w, int index) {
    // Focus goes to the combo first so the key clicks reach it; each Down or Up moves one entry,
    // so the index changes step by step as a user's keyboard would change it.
    w.kargocombo->setFocus();
    while (w.kargocombo->currentIndex() < index) QTest::keyClick(w.kargocombo, Qt::Key_Down);
    while (w.kargocombo->currentIndex() > index) QTest::keyClick(w.kargocombo, Qt::Key_Up);
}

} // namespace

class TstOnaysip : public QObject {
    Q_OBJECT
    TSonucBilgisi bilgi_ = kayit();

    // Opens the window over a loopback connection to the given server, with the total "1.234,56".
    // The connection is held in a static so it lives on after the call returns; each call replaces
    // the previous one. With keep set, ownership moves to the caller and the static is left empty.
    std::unique_ptr<TONAYSIP> ac(OnayServer &s, const QString &mesaj = QStringLiteral("Vadesi geçmiş bakiye var"),
                                 std::unique_ptr<Connection> *keep = nullptr) {
        static std::unique_ptr<Connection> c;
        c = loopbackConnection(s.srv.port);
        std::unique_ptr<TONAYSIP> w(TONAYSIP::Ac(nullptr, *c, mesaj, bilgi_, QStringLiteral("1.234,56")));
        if (keep) *keep = std::move(c);
        return w;
    }

private Q_SLOTS:
    // Installs a callback that ignores its int argument, for every test in this class.
    void initTestCase() { SetBaglantiKurWait([](int) {}); }

    // Label2 joins user, firm and total with CRLF and padded labels in a bold 16-pixel fixed-pitch
    // font. Opening makes exactly the TeslimVer and KargoVer calls, in that order, and shows no
    // message.
    void composedTexts() {
        OnayServer s;
        FakeUi ui;
        auto w = ac(s);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sipariş Onay"));
        QCOMPARE(w->Label2->text(), QStringLiteral("Kullanıcı: BAYİ\r\nCari     : Demirbaş Otomotiv\r\nTutar    : 1.234,56"));
        QVERIFY(w->Label2->font().fixedPitch());
        QVERIFY(w->Label2->font().bold());
        QCOMPARE(w->Label2->font().pixelSize(), 16);
        QCOMPARE(w->Label3->text(), QStringLiteral("Vadesi geçmiş bakiye var"));
        QCOMPARE(w->Label1->text(), QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"));
        QCOMPARE(w->toplam, QStringLiteral("1.234,56"));
        // A pointer comparison: the window refers to bilgi_ itself.
        QCOMPARE(w->sbilgi, &bilgi_);
        QCOMPARE(s.methods(), QStringList({"TeslimVer", "KargoVer"}));
        QCOMPARE(w->teslimbox->Count(), 3);
        QCOMPARE(w->teslimbox->Text(2), QStringLiteral("Depoya Teslim"));
        QCOMPARE(w->teslimbox->Id(2), 3);
        QCOMPARE(w->boxkargo->Count(), 2);
        QCOMPARE(w->boxkargo->Id(1), 20);
        // No cargo type is preselected, which is why no KargolarVer call was made while opening.
        QCOMPARE(w->boxkargo->ItemIndex(), -1);
        QVERIFY(ui.shown.isEmpty());
        // An empty warning gives an empty label.
        auto bos = ac(s, QString());
        QCOMPARE(bos->Label3->text(), QString());
    }

    // Preselection rule: no types selects nothing, a single type is selected, and with two or more
    // the second entry (index 1) is selected.
    void deliveryPreselection_data() {
        QTest::addColumn<int>("types");
        QTest::addColumn<int>("selected");
        QTest::newRow("none") << 0 << -1;
        QTest::newRow("one: that one") << 1 << 0;
        QTest::newRow("two: the second") << 2 << 1;
        QTest::newRow("three: the second") << 3 << 1;
    }
    void deliveryPreselection() {
        QFETCH(int, types);
        QFETCH(int, selected);
        OnayServer s;
        // mid(0, types) keeps the first types entries of the three, so 3 keeps them all.
        s.teslim = s.teslim.mid(0, types);
        auto w = ac(s);
        QCOMPARE(w->teslimbox->Count(), types);
        QCOMPARE(w->teslimbox->ItemIndex(), selected);
    }

    void firmsOfACargoType() {
        OnayServer s;
        FakeUi ui;
        auto w = ac(s);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // One firm: chosen at once, with its warning.
        w->boxkargo->Buton(0)->click();
        QCOMPARE(s.argsOf("KargolarVer"), QStringList{"10"});
        QCOMPARE(w->kargocombo->count(), 2);
        QCOMPARE(w->kargocombo->itemText(0), QStringLiteral(" "));
        QCOMPARE(w->kargocombo->currentIndex(), 1);
        QCOMPARE(w->uyarikargo->text(), QStringLiteral("Cumartesi dağıtım yok."));
        // Several firms: the blank entry stays until the user chooses; the old warning is gone.
        w->boxkargo->Buton(1)->click();
        QCOMPARE(s.argsOf("KargolarVer", 1), QStringList{"20"});
        QCOMPARE(w->kargocombo->count(), 3);
        QCOMPARE(w->kargocombo->currentIndex(), 0);
        QCOMPARE(w->uyarikargo->text(), QString());
        firmaSec(*w, 2);
        QCOMPARE(w->kargocombo->currentText(), QStringLiteral("Kardeşler Nakliyat"));
        QCOMPARE(w->uyarikargo->text(), QStringLiteral("Ağır parça için ek ücret."));
        // Back to the blank entry: no warning, and "Evet" fails the firm check.
        firmaSec(*w, 0);
        QCOMPARE(w->uyarikargo->text(), QString());
        // The window is made active and the button focused so the later focus check can see focus
        // move to the combo after the warning.
        QApplication::setActiveWindow(w.get());
        w->Button1->setFocus();
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        // The double space inside the message is part of the exact text compared.
        QCOMPARE(ui.texts(), QStringList{"Lütfen Kargo  Seçiniz !"});
        QCOMPARE(ui.shown.last().kind, MsgKind::Warning);
        QCOMPARE(ui.shown.last().buttons, QStringList{"Tamam"});
        // A result of 0 means the dialog did not close.
        QCOMPARE(w->result(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), w->kargocombo);
        QVERIFY(w->isVisible());
        // Every click on a cargo type reloads its firms.
        w->boxkargo->Buton(1)->click();
        // Three KargolarVer calls: the two earlier clicks plus this one, so clicking an already
        // chosen type fetches again.
        QCOMPARE(s.methods().count("KargolarVer"), 3);
    }

    // Each row with a message leaves one check unmet. Because ui.texts() must hold only that
    // message, only the first failing check is reported: with no delivery types the delivery
    // message wins although a cargo type and firm are chosen, and with no cargo type the firm
    // check is never reached.
    void checksInOrder_data() {
        QTest::addColumn<int>("teslimTypes");
        QTest::addColumn<int>("cargoType"); // -1: none clicked
        QTest::addColumn<int>("firm");      // combo index; -1: as loaded
        QTest::addColumn<QString>("message");
        QTest::newRow("no delivery type") << 0 << 1 << 1 << QStringLiteral("Lütfen Teslim Durumu Seçiniz !");
        QTest::newRow("no cargo type") << 3 << -1 << -1 << QStringLiteral("Lütfen Kargo Türünü Seçiniz !");
        QTest::newRow("blank firm") << 3 << 1 << 0 << QStringLiteral("Lütfen Kargo  Seçiniz !");
        QTest::newRow("all chosen") << 3 << 1 << 2 << QString();
        // One delivery type is preselected, and cargo type 10 has a single firm that is chosen by
        // itself, so no combo step is needed.
        QTest::newRow("the only firm, chosen by itself") << 1 << 0 << -1 << QString();
    }
    void checksInOrder() {
        QFETCH(int, teslimTypes);
        QFETCH(int, cargoType);
        QFETCH(int, firm);
        QFETCH(QString, message);
        OnayServer s;
        s.teslim = s.teslim.mid(0, teslimTypes);
        FakeUi ui;
        auto w = ac(s);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        if (cargoType >= 0) w->boxkargo->Buton(cargoType)->click();
        if (firm >= 0) firmaSec(*w, firm);
        w->aciklamagir->setPlainText(QStringLiteral("Öğleden önce lütfen"));
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        if (!message.isEmpty()) {
            QCOMPARE(ui.texts(), QStringList{message});
            QCOMPARE(w->result(), 0);
            QVERIFY(w->isVisible());
            // A failed check leaves td, kt and KN at 0.
            QCOMPARE(w->td, 0);
            QCOMPARE(w->kt, 0);
            QCOMPARE(w->KN, 0);
            return;
        }
        QVERIFY(ui.shown.isEmpty());
        QCOMPARE(w->result(), int(mrOk));
        // With one delivery type: td 1, cargo type 10 and its only firm 101. Otherwise td is 2
        // because index 1 was preselected, kt is 20, and combo index 2 (blank, 201, 202) gives KN
        // 202.
        if (teslimTypes == 1) {
            QCOMPARE(w->td, 1);
            QCOMPARE(w->kt, 10);
            QCOMPARE(w->KN, 101);
        } else {
            QCOMPARE(w->td, 2); // the second delivery type stayed preselected
            QCOMPARE(w->kt, 20);
            QCOMPARE(w->KN, 202);
        }
    }

    // Choosing cargo type 10 auto-selects firm 101, yet "Hayır" still leaves KN and td at 0 with
    // result mrCancel.
    void hayirLeavesNothing() {
        OnayServer s;
        FakeUi ui;
        auto w = ac(s);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->boxkargo->Buton(0)->click();
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        QCOMPARE(w->result(), int(mrCancel));
        QCOMPARE(w->KN, 0);
        QCOMPARE(w->td, 0);
        QVERIFY(ui.shown.isEmpty());
    }

    // Nothing listens on the closed port; the window still opens with both lists empty, and a
    // direct Button1Click ends with the delivery message as the last shown text.
    void noConnection() {
        FakeUi ui;
        auto c = loopbackConnection(test::closedPort());
        std::unique_ptr<TONAYSIP> w(TONAYSIP::Ac(nullptr, *c, QString(), bilgi_, QStringLiteral("0,00")));
        QCOMPARE(w->teslimbox->Count(), 0);
        QCOMPARE(w->boxkargo->Count(), 0);
        w->Button1Click();
        QCOMPARE(ui.texts().constLast(), QStringLiteral("Lütfen Teslim Durumu Seçiniz !"));
    }

    // TeslimVer answers that do not fit an integer ID plus text ADI table: a single column, a
    // result element that is not a table, and a text ID.
    void malformedTypes_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("one column") << QString::fromStdString(tableAnswer([] {
            TableData t;
            t.addColumn({QStringLiteral("ID"), FieldKind::Integer});
            t.columns[0].appendInt(1);
            t.rowCount = 1;
            return t;
        }()));
        QTest::newRow("not a table") << QStringLiteral(R"({"result":["x"]})");
        QTest::newRow("id not a number") << QString::fromStdString(tableAnswer([] {
            TableData t;
            t.addColumn({QStringLiteral("ID"), FieldKind::Text});
            t.addColumn({QStringLiteral("ADI"), FieldKind::Text});
            t.columns[0].appendText(QStringLiteral("bir"));
            t.columns[1].appendText(QStringLiteral("Gel Al"));
            t.rowCount = 1;
            return t;
        }()));
    }
    void malformedTypes() {
        QFETCH(QString, answer);
        OnayServer s;
        // A non-empty override is sent verbatim in place of the delivery table.
        s.teslimOverride = answer.toStdString();
        auto c = loopbackConnection(s.srv.port);
        // The opener's user action reports the error; no half-filled window is handed out.
        QVERIFY_THROWS_EXCEPTION(std::exception, TONAYSIP::Ac(nullptr, *c, QString(), bilgi_, QString()));
        QVERIFY(!c->Connected());
    }
};

QTEST_MAIN(TstOnaysip)
#include "tst_onaysip.moc"
