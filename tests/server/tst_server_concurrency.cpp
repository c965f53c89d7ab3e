// Dozens of clients change baskets at once, each over its own connection: every line added and not
// deleted is there exactly once, every deleted line is gone, and no call fails.
#include "serverfixture.h"

#include <QTest>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace b2b;
using namespace b2b::test;

// The two slots run in declaration order; each builds its own ServerFixture, so neither sees the
// other's baskets or orders.
class TstServerConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this once before both slots, so the engine requirement covers the whole suite.
    void initTestCase() { B2B_REQUIRE_ENGINE(); }

    // Forty threads each run twelve rounds. In each round a thread adds one line and reads it back
    // exactly once, then either deletes it (rounds 3, 6, 9, 12) or selects it with round % 2. Each
    // client should keep eight lines (rounds 1, 2, 4, 5, 7, 8, 10, 11), 320 in all, and every kept
    // line must still be selected as set.
    void basketsUnderLoad() {
        ServerFixture fx(500);
        const TSonucBilgisi bayi = fx.login("DEMO-BAYI");
        // kRounds = 12 gives four deleted rounds per client; kClients = 40 keeps every price tag
        // between 1000 and 1039.
        constexpr int kClients = 40, kRounds = 12;
        // Half the clients share one customer's basket; the others have a basket each.
        const auto customerOf = [&](int client) { return client % 2 == 0 ? 7 : 10 + client; };
        // failures is atomic so threads can count without the mutex; errors and kept are only
        // touched while m is held.
        std::atomic<int> failures{0};
        std::mutex m;
        QStringList errors;
        std::map<int, std::set<int>> kept; // client -> quantities that must remain

        std::vector<std::thread> threads;
        for (int t = 0; t < kClients; ++t) {
            // Everything is captured by reference except t, which is copied because the loop
            // variable moves on while the thread runs.
            threads.emplace_back([&, t] {
                try {
                    // Each thread opens and uses its own connection, so the server sees 40
                    // concurrent sessions rather than one shared one.
                    auto conn = fx.connect();
                    TServerMethods1Client p(*conn);
                    // Each thread changes only its own copy of the login record, leaving bayi
                    // untouched for the other threads.
                    TSonucBilgisi me = bayi;
                    me.SetCARINO(customerOf(t));
                    // The unit price tags the client's lines, the quantity the round.
                    const double tag = 1000 + t;
                    // Collects the rounds whose lines must survive; it is published into kept only
                    // after all rounds succeed.
                    std::set<int> mine;
                    for (int round = 1; round <= kRounds; ++round) {
                        // The stock number 1 + (t*7 + round) % 400 stays within 1..400; client 3
                        // in round 1 gets 1 + 22 % 400 = 23. The quantity is the round and the
                        // unit price is the tag. Any answer other than 1 is turned into a failure.
                        if (p.SepetEkle2(me, me.CARINO(), 1 + (t * 7 + round) % 400, QStringLiteral("X"),
                                         QStringLiteral("Y"), round, 20, tag, 0, me.Sirano(), 0, 0, 0, 0) != 1)
                            throw RemoteError(QStringLiteral("add refused"));
                        // On the shared basket 7 this read also returns the other even clients'
                        // lines, which is why rows are matched on both tag and quantity.
                        const TableData b = p.SepetVer2(me.CARINO());
                        const int price = col(b, "BIRIMFIYAT"), qty = col(b, "MIKTAR"), sirano = col(b, "SIRANO");
                        int found = 0, line = 0;
                        for (int r = 0; r < b.rowCount; ++r) {
                            // Exact double comparison is sound here because the tag is a whole
                            // number stored as a price.
                            if (b.value(r, price).toDouble() == tag && b.value(r, qty).toInt() == round) {
                                ++found;
                                line = b.value(r, sirano).toInt();
                            }
                        }
                        // A count of 0 means the line was lost and more than 1 means it was
                        // duplicated; either one fails the client.
                        if (found != 1) throw RemoteError(QStringLiteral("line seen %1 times").arg(found));
                        // Every third line is deleted again, every other one selected.
                        if (round % 3 == 0) {
                            // The line is deleted by the SIRANO found above; an answer other than
                            // 1 counts as a failure.
                            if (p.SepetSatirSil(me, line, QStringLiteral("test")) != 1)
                                throw RemoteError(QStringLiteral("delete refused"));
                        } else {
                            // Odd rounds are marked selected (1) and even rounds unselected (0);
                            // the final check compares against round % 2.
                            p.SepetSecimGuncelle(line, round % 2);
                            mine.insert(round);
                        }
                    }
                    // std::map is not safe for concurrent insertion, so kept is written under the
                    // same mutex as errors.
                    std::lock_guard<std::mutex> lk(m);
                    kept[t] = mine;
                } catch (const RemoteError &e) {
                    ++failures;
                    std::lock_guard<std::mutex> lk(m);
                    errors << QStringLiteral("client %1: %2").arg(t).arg(e.text);
                }
            });
        }
        // Every thread must be joined before failures and kept are read; the join also orders the
        // threads' writes to kept before this thread's reads.
        for (std::thread &th : threads) th.join();
        // On failure, all collected messages are shown, one per line.
        QVERIFY2(failures == 0, qPrintable(errors.join(QLatin1Char('\n'))));

        // Final state, read once by a fresh client.
        auto conn = fx.connect();
        // A fresh connection, opened after all writers have finished, reads the settled state.
        TServerMethods1Client p(*conn);
        // A multiset keeps duplicates, so a line stored twice shows up as a count of 2 instead of
        // collapsing.
        std::map<int, std::multiset<int>> seen;
        std::map<int, std::map<int, int>> selection;
        std::set<int> customers;
        // The distinct baskets are 7 plus the odd-client baskets 11, 13, …, 49, which makes 21
        // baskets.
        for (int t = 0; t < kClients; ++t) customers.insert(customerOf(t));
        int total = 0;
        for (int carino : customers) {
            const TableData b = p.SepetVer2(carino);
            total += b.rowCount;
            for (int r = 0; r < b.rowCount; ++r) {
                // The client is recovered from the price tag: 1023.0 gives client 23.
                const int t = int(b.value(r, col(b, "BIRIMFIYAT")).toDouble()) - 1000;
                // Every row must come from a test client and sit in that client's basket; a row in
                // the wrong basket fails here.
                QVERIFY(t >= 0 && t < kClients);
                QCOMPARE(customerOf(t), carino);
                const int round = b.value(r, col(b, "MIKTAR")).toInt();
                seen[t].insert(round);
                // Stores the selection flag for each (client, round) pair for the comparison
                // below.
                selection[t][round] = b.value(r, col(b, "SEC")).toInt();
            }
        }
        int expected = 0;
        for (int t = 0; t < kClients; ++t) {
            // With no failures each client contributes 8, so expected ends at 320.
            expected += int(kept[t].size());
            const std::multiset<int> want(kept[t].begin(), kept[t].end());
            // Comparing multisets catches lost lines, duplicated lines and deleted rounds that
            // survived, all at once.
            QVERIFY2(seen[t] == want, qPrintable(QStringLiteral("client %1: lost or duplicated lines").arg(t)));
            // For example, round 5 must read back as selected (1) and round 4 as unselected (0).
            for (int round : kept[t]) QCOMPARE(selection[t][round], round % 2);
        }
        // The total row count across all baskets must equal the kept lines, so no stray rows
        // exist.
        QCOMPARE(total, expected);
    }

    // Several clients send the same basket at the same moment: one order takes every selected line once.
    void simultaneousOrdersOfOneBasket() {
        // This slot has its own fixture, so customer 20's basket starts from this test's setup
        // only.
        ServerFixture fx(300);
        TSonucBilgisi me = fx.login("DEMO-BAYI");
        // Only the local copy is pointed at customer 20; all threads capture this same record by
        // reference and only read it.
        me.SetCARINO(20);
        {
            auto conn = fx.connect();
            TServerMethods1Client p(*conn);
            // Adds eight lines with stock 11, 22, …, 88, quantity i and price 50, so the
            // quantities sum to 1+…+8 = 36.
            for (int i = 1; i <= 8; ++i)
                QCOMPARE(p.SepetEkle2(me, 20, i * 11, QString(), QString(), i, 20, 50, 0, me.Sirano(), 0, 0, 0, 0), 1);
            const TableData b = p.SepetVer2(20);
            // Every line is selected, so whichever order succeeds must take all eight.
            for (int r = 0; r < b.rowCount; ++r) p.SepetSecimGuncelle(b.value(r, col(b, "SIRANO")).toInt(), 1);
        }
        // The lambda runs immediately on a short-lived connection and yields the number of orders
        // already present.
        const int ordersBefore = [&] {
            auto conn = fx.connect();
            return TServerMethods1Client(*conn).OncekiSiparisler(20).rowCount;
        }();
        std::atomic<int> yes{0}, no{0}, failed{0};
        std::vector<std::thread> threads;
        // Twelve threads place the same order at once, each on its own connection.
        for (int t = 0; t < 12; ++t) {
            threads.emplace_back([&] {
                // The call's boolean answer selects which counter is incremented. A true answer
                // means this thread created the order; false means the basket had nothing selected
                // left.
                try {
                    auto conn = fx.connect();
                    TServerMethods1Client p(*conn);
                    (p.SiparisKaydet(me, 20, 1, 1, QStringLiteral("aynı anda"), me.Sirano(), 1) ? yes : no)++;
                } catch (const RemoteError &) {
                    ++failed;
                }
            });
        }
        for (std::thread &th : threads) th.join();
        // No call may fail outright; losers must get a plain false.
        QCOMPARE(failed.load(), 0);
        // Exactly one winner and eleven refusals: the selected lines were turned into an order
        // only once.
        QCOMPARE(yes.load(), 1);
        QCOMPARE(no.load(), 11);
        auto conn = fx.connect();
        TServerMethods1Client p(*conn);
        // All eight lines were selected, so the winning order empties the basket.
        QCOMPARE(p.SepetVer2(20).rowCount, 0);
        const TableData orders = p.OncekiSiparisler(20);
        // Exactly one new order; a second one would mean two winners wrote orders.
        QCOMPARE(orders.rowCount, ordersBefore + 1);
        // Row 0 of OncekiSiparisler is taken as the order just created.
        const TableData lines = p.SiparisAyrintisi2(20, orders.value(0, col(orders, "IDNO")).toInt());
        QCOMPARE(lines.rowCount, 8);
        int qty = 0;
        for (int r = 0; r < lines.rowCount; ++r) qty += lines.value(r, col(lines, "MIKTAR")).toInt();
        // 36 is 1+2+…+8, so no line was split, dropped or counted twice in the order.
        QCOMPARE(qty, 36);
    }
};

// QTEST_MAIN creates the Qt application object and runs every private slot of the class.
QTEST_MAIN(TstServerConcurrency)
#include "tst_server_concurrency.moc"
