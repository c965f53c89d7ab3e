// The background list load against a scripted server: success, every kind of failure, a load
// overtaken by a newer one, and an answer that arrives after a customer switch.

#include "fakeui.h"
#include "grid.h"
#include "listeyukle.h"
#include "proxim.h"
#include "scriptserver.h"
#include "utils.h"
#include "wire.h"

#include <QtTest>
#include <thread>

using namespace b2b;
using b2b::test::ScriptAnswer;
using b2b::test::ScriptServer;

namespace {

// Builds a JSON answer holding one table with SIRANO, a text column and TUTAR, numbered from 1.
// For example, rows=2 gives SIRANO 1,2; "Satır 1","Satır 2"; TUTAR 10.5, 21. textField lets one
// answer leave out the declared STOKADI.
std::string tableAnswer(int rows, const char *textField = "STOKADI") {
    TableData t;
    t.addColumn({QStringLiteral("SIRANO"), FieldKind::Integer});
    t.addColumn({QString::fromLatin1(textField), FieldKind::Text});
    t.addColumn({QStringLiteral("TUTAR"), FieldKind::Float});
    for (int i = 0; i < rows; ++i) {
        t.columns[0].appendInt(i + 1);
        t.columns[1].appendText(QStringLiteral("Satır %1").arg(i + 1));
        t.columns[2].appendReal(10.5 * (i + 1));
    }
    // The columns are filled separately, so the row count is set by hand to match them.
    t.rowCount = rows;
    JsonWriter w;
    w.raw("{\"result\":[");
    writeTable(w, t);
    w.raw("]}");
    return w.out;
}

// The grid layout lists the three fields at positions 1, 2 and 3. These are the same fields
// tableAnswer sends.
GridLayout layout() {
    GridLayout l;
    l.viewName = QStringLiteral("v");
    l.gridName = QStringLiteral("g");
    int pos = 0;
    for (const char *f : {"SIRANO", "STOKADI", "TUTAR"}) {
        ColumnSpec c;
        c.position = ++pos;
        c.field = QString::fromLatin1(f);
        l.columns.push_back(c);
    }
    return l;
}

// The customer number travels as the call's only argument; it picks the answer.
int carinoOf(const std::string &body) {
    // atoi reads the number right after the first '['. For example, a body "[6]" gives 6. A body
    // without '[' gives -1, and text that is no number gives 0; both fall to the server's
    // "unexpected" answer.
    const auto open = body.find('[');
    return open == std::string::npos ? -1 : std::atoi(body.c_str() + open + 1);
}

} // namespace

class TstListeYukle : public QObject {
    Q_OBJECT
    std::unique_ptr<ScriptServer> srv_;

    std::unique_ptr<Connection> baglanti(int port) {
        auto c = std::make_unique<Connection>();
        c->Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        c->Params[QStringLiteral("Port")] = QString::number(port);
        return c;
    }
    // Every load calls YenilerVer2 with the CARINO of the login record it is given. That number is
    // what selects the scripted answer.
    static TableData cagri(TServerMethods1Client &p, const TSonucBilgisi &b) { return p.YenilerVer2(b.CARINO()); }

private Q_SLOTS:
    void initTestCase() {
        SetBaglantiKurWait([](int) {});
        // Customer 1 answers late with one row, 2 answers at once with two rows, 3 fails, 4 is
        // malformed, 5 lacks a declared field, 6 answers late with three rows.
        srv_ = std::make_unique<ScriptServer>([](const std::string &, const std::string &body) -> ScriptAnswer {
            // The sleeps block the server's handler for 400 ms, so customers 1 and 6 answer only
            // after the test has moved on.
            switch (carinoOf(body)) {
            case 1: std::this_thread::sleep_for(std::chrono::milliseconds(400)); return {200, tableAnswer(1)};
            case 2: return {200, tableAnswer(2)};
            case 3: return {500, R"({"error":"veritabanı kapalı"})"};
            case 4: return {200, R"({"result":[{"table":[[)"};
            case 5: return {200, tableAnswer(2, "BASKA")};
            case 6: std::this_thread::sleep_for(std::chrono::milliseconds(400)); return {200, tableAnswer(3)};
            }
            // Any other customer number gets a 500 error answer.
            return {500, R"({"error":"unexpected"})"};
        }, false);
    }

    void failuresKeepRows_data() {
        QTest::addColumn<int>("carino");
        QTest::addColumn<bool>("down");
        // Customer 2 would succeed, but "down" sends the call to a closed port, so the failure
        // comes from connecting.
        QTest::newRow("server down") << 2 << true;
        QTest::newRow("error answer") << 3 << false;
        QTest::newRow("malformed answer") << 4 << false;
        QTest::newRow("declared field missing") << 5 << false;
    }
    // First a load of customer 2 must succeed and leave two rows. The failing load that follows
    // must keep them.
    void failuresKeepRows() {
        QFETCH(int, carino);
        QFETCH(bool, down);
        test::FakeUi ui;
        DataGrid grid(layout());
        RecordSet rs;
        rs.SetDeclaredFields({{QStringLiteral("SIRANO"), FieldKind::Integer},
                              {QStringLiteral("STOKADI"), FieldKind::Text},
                              {QStringLiteral("TUTAR"), FieldKind::Float}});
        grid.setRecordSet(&rs);
        ListeYukleyici y(&grid, &rs);
        QList<bool> busy;
        y.setMesgul([&](bool on) { busy << on; });
        auto ok = baglanti(srv_->port);
        TSonucBilgisi b;
        b.SetCARINO(2);
        bool done = false;
        y.Yukle(*ok, b, cagri, [&](ListeYukleyici::Sonuc s) {
            QCOMPARE(s, ListeYukleyici::Sonuc::Yuklendi);
            done = true;
        });
        QTRY_VERIFY(done);
        QCOMPARE(rs.RecordCount(), 2);

        auto c = down ? baglanti(test::closedPort()) : baglanti(srv_->port);
        b.SetCARINO(carino);
        done = false;
        ListeYukleyici::Sonuc sonuc = ListeYukleyici::Sonuc::Yuklendi;
        y.Yukle(*c, b, cagri, [&](ListeYukleyici::Sonuc s) {
            sonuc = s;
            done = true;
        });
        // While a load runs, the grid is disabled and detached from its record set.
        QVERIFY(!grid.isEnabled());
        QVERIFY(!grid.isAttached());
        // Up to 20 s are allowed for the failing load to end.
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QCOMPARE(sonuc, ListeYukleyici::Sonuc::Basarisiz);
        QCOMPARE(rs.RecordCount(), 2); // the previous rows stay
        QCOMPARE(rs.Value(1, rs.FieldIndex(u"STOKADI")).toString(), QStringLiteral("Satır 2"));
        QVERIFY(grid.isEnabled());
        QVERIFY(grid.isAttached());
        QVERIFY(!grid.isUpdating());
        // Each kind of failure shows exactly one message, kBaglantiKurulamiyor, as an error.
        QCOMPARE(ui.texts(), QStringList{kBaglantiKurulamiyor});
        QCOMPARE(ui.shown.first().kind, MsgKind::Error);
        // The busy callback is told true at the start and false at the end of each load. Two loads
        // therefore give four entries.
        QCOMPARE(busy, (QList<bool>{true, false, true, false}));
    }

    // Customer 1 answers after 400 ms and customer 2 at once. The slow load starts first and is
    // overtaken.
    void olderLoadDropped() {
        test::FakeUi ui;
        DataGrid grid(layout());
        RecordSet rs;
        grid.setRecordSet(&rs);
        ListeYukleyici y(&grid, &rs);
        auto c = baglanti(srv_->port);
        TSonucBilgisi slow, fast;
        slow.SetCARINO(1);
        fast.SetCARINO(2);
        QList<ListeYukleyici::Sonuc> results;
        y.Yukle(*c, slow, cagri, [&](ListeYukleyici::Sonuc s) { results << s; });
        y.Yukle(*c, fast, cagri, [&](ListeYukleyici::Sonuc s) { results << s; });
        // Only the newer load reports. The callback of the slower, older load is never called, as
        // the comparison with one Yuklendi confirms.
        QTRY_COMPARE(results.size(), 1);
        // The newer answer is in, but the grid waits for the older load to end.
        QCOMPARE(rs.RecordCount(), 2);
        QVERIFY(!grid.isEnabled());
        // Yukleniyor turns false only once the older call has returned too, and only then is the
        // grid enabled again.
        QTRY_VERIFY(!y.Yukleniyor());
        QVERIFY(grid.isEnabled());
        QVERIFY(grid.isAttached());
        QCOMPARE(rs.RecordCount(), 2); // the late, older answer did not overwrite it
        QCOMPARE(results, QList<ListeYukleyici::Sonuc>{ListeYukleyici::Sonuc::Yuklendi});
        QVERIFY(ui.shown.isEmpty());
    }

    void customerSwitchDropsAnswer() {
        test::FakeUi ui;
        DataGrid grid(layout());
        RecordSet rs;
        grid.setRecordSet(&rs);
        ListeYukleyici y(&grid, &rs);
        auto c = baglanti(srv_->port);
        TSonucBilgisi canli;
        canli.SetCARINO(6);
        bool called = false;
        QList<ListeYukleyici::Sonuc> ends;
        // bitti is emitted even for a dropped answer, while the Yukle callback is not. That
        // difference is why both are watched.
        connect(&y, &ListeYukleyici::bitti, this, [&](ListeYukleyici::Sonuc s) { ends << s; });
        y.Yukle(*c, canli, cagri, [&](ListeYukleyici::Sonuc) { called = true; });
        // The same login record now names customer 7. When customer 6's answer arrives it no
        // longer matches and ends as Atildi, leaving the record set inactive.
        canli.SetCARINO(7); // the representative chose another customer meanwhile
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 5000);
        QCOMPARE(ends.first(), ListeYukleyici::Sonuc::Atildi);
        QVERIFY(!called);
        QVERIFY(!rs.Active());
        QVERIFY(grid.isEnabled());
        QVERIFY(grid.isAttached());
        QVERIFY(ui.shown.isEmpty());
    }
};

QTEST_MAIN(TstListeYukle)
#include "tst_listeyukle.moc"
