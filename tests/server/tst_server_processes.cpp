// Two b2b-server processes on one database serve the same dealers: clients spread over both change
// baskets and send orders at the same time, each reading back through the other process; nothing is
// lost, duplicated or ordered twice. Runs over SQLite and, as _pg, over PostgreSQL.
#include "serverfixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace b2b;
using namespace b2b::test;

namespace {

// One b2b-server process on a free port; stopped with SIGTERM like an operator would.
class ServerProcess {
public:
    // Starts the process; waitStarted() answers once it serves.
    explicit ServerProcess(const QString &db) {
        // Stdout and stderr are merged so that waitStarted() finds the startup banner on whichever
        // stream it is printed, and output() shows any error text as well.
        p_.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the process pick its own method port, which waitStarted() then reads from
        // the banner; two instances can therefore run side by side without clashing.
        p_.start(QStringLiteral(B2B_SERVER_BIN), {QStringLiteral("--db"), db, QStringLiteral("--port"), QStringLiteral("0"),
                                                  QStringLiteral("--web-port"), QStringLiteral("-1"), QStringLiteral("--threads"),
                                                  QStringLiteral("16"), QStringLiteral("--items"), QStringLiteral("500")});
    }
    void waitStarted() {
        // Matches the banner line that names the method URL; the captured digits are the port the
        // process actually serves on. The regex is static, so it is compiled once.
        static const QRegularExpression re(QStringLiteral("remote methods\\s+http://127\\.0\\.0\\.1:(\\d+)/"));
        // Polls at most 1200 times with 100 ms waits, about two minutes, and stops early once a
        // port is found or the process has exited.
        for (int i = 0; i < 1200 && port_ == 0 && p_.state() != QProcess::NotRunning; ++i) {
            p_.waitForReadyRead(100);
            // Output accumulates in seen_ because the banner may arrive split across several
            // reads, and the whole buffer is matched again on each pass.
            seen_ += p_.readAll();
            const auto m = re.match(QString::fromUtf8(seen_));
            if (m.hasMatch()) port_ = m.captured(1).toInt();
        }
        // qFatal aborts the whole test run, and prints everything the process said so the reason
        // it did not start is visible.
        if (port_ == 0) qFatal("b2b-server did not start:\n%s", seen_.constData());
    }
    // What the process printed while starting.
    QString output() const { return QString::fromUtf8(seen_); }
    // Asks the process to stop and kills it only if it has not ended within 10 s, so a hung server
    // cannot outlive the test.
    ~ServerProcess() {
        p_.terminate();
        if (!p_.waitForFinished(10000)) p_.kill();
    }
    int port() const { return port_; }
    // Stops the process with SIGTERM and returns its exit code, or -1 if it did not exit normally,
    // so a caller comparing with 0 rejects both a crash and an error exit.
    int exitCode() {
        p_.terminate();
        p_.waitForFinished(10000);
        return p_.exitStatus() == QProcess::NormalExit ? p_.exitCode() : -1;
    }

private:
    QProcess p_;
    QByteArray seen_;
    // Stays 0 until the banner matches; port() means nothing before waitStarted() has returned.
    int port_ = 0;
};

} // namespace

class TstServerProcesses : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { B2B_REQUIRE_ENGINE(); }

    // The operator commands on this engine: seed rebuilds from scratch (twice, over existing data),
    // assign binds a machine, machines and users list it.
    void operatorCommands() {
        TestDatabase db(QStringLiteral("ops"));
        int failed = 0;
        // Runs one operator command as a separate b2b-server process on the test database and
        // returns its combined output. A timeout, crash or nonzero exit is counted in failed and
        // logged, not fatal, so the remaining commands still run.
        const auto command = [&](const QStringList &args) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QStringLiteral(B2B_SERVER_BIN), QStringList{QStringLiteral("--db"), db.location()} + args);
            const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
            const QString out = QString::fromUtf8(p.readAll());
            if (!ok) {
                ++failed;
                qWarning("b2b-server %s: %s", qPrintable(args.join(u' ')), qPrintable(out));
            }
            return out;
        };
        // Seeding twice checks that the rebuild works over a database that already holds data, not
        // only on an empty one.
        for (int round = 0; round < 2; ++round)
            QVERIFY(command({QStringLiteral("seed"), QStringLiteral("--items"), QStringLiteral("300")})
                        .contains(QStringLiteral("rebuilt with 300 catalogue items")));
        QVERIFY(command({QStringLiteral("assign"), QStringLiteral("OPS-MACHINE-1"), QStringLiteral("tip3")})
                    .contains(QStringLiteral("OPS-MACHINE-1 now logs in as TIP3")));
        // Assigning the same machine again must replace its binding, not add one; the machines
        // listing below must name it exactly once.
        QVERIFY(command({QStringLiteral("assign"), QStringLiteral("OPS-MACHINE-1"), QStringLiteral("1")})
                    .contains(QStringLiteral("now logs in as BAYI")));
        const QString machines = command({QStringLiteral("machines")});
        QCOMPARE(machines.count(QStringLiteral("OPS-MACHINE-1")), 1);
        QVERIFY(command({QStringLiteral("users")}).contains(QStringLiteral("TEMSILCI2")));
        // The output of outbox and requests is not examined; these two only have to exit 0, which
        // the failed count checks.
        command({QStringLiteral("outbox")});
        command({QStringLiteral("requests")});
        QCOMPARE(failed, 0);
    }

    void twoProcessesOneDatabase() {
        // Both start at once on an empty database: one creates and fills it, the other waits for it.
        TestDatabase db(QStringLiteral("p"));
        // Both processes start before either is waited on, so they race to set up the same empty
        // database.
        std::unique_ptr<ServerProcess> servers[2] = {std::make_unique<ServerProcess>(db.location()),
                                                     std::make_unique<ServerProcess>(db.location())};
        servers[0]->waitStarted();
        servers[1]->waitStarted();
        // Exactly one of the two must report creating the database; a sum of 0 or 2 fails the
        // test.
        QCOMPARE(int(servers[0]->output().contains(QStringLiteral("Creating the database"))) +
                     int(servers[1]->output().contains(QStringLiteral("Creating the database"))),
                 1);
        const int ports[2] = {servers[0]->port(), servers[1]->port()};
        // The dealer's record is fetched once and copied into every client thread, which only
        // changes its customer number.
        const TSonucBilgisi bayi = [&] {
            auto c = connectTo(ports[0]);
            return *TServerMethods1Client(*c).BuyukGetir(QStringLiteral("DEMO-BAYI"));
        }();
        QVERIFY(bayi.Varmi());

        // Half the clients share one customer's basket; the others have one each. A client writes
        // through one process and reads back through the other.
        constexpr int kClients = 16, kRounds = 8;
        // Even clients all use customer 7 and share one basket; odd client t gets customer 10+t,
        // e.g. client 3 uses 13. Sixteen clients thus give nine customers: 7 and 11, 13, …, 25.
        const auto customerOf = [](int client) { return client % 2 == 0 ? 7 : 10 + client; };
        std::mutex m;
        QStringList errors;
        std::map<int, std::set<int>> kept; // client -> quantities of its lines that must remain
        // Called from any client thread, so errors is only touched under the mutex.
        const auto fail = [&](int t, const QString &e) {
            std::lock_guard<std::mutex> lk(m);
            errors << QStringLiteral("client %1: %2").arg(t).arg(e);
        };
        {
            std::vector<std::thread> threads;
            for (int t = 0; t < kClients; ++t) {
                threads.emplace_back([&, t] {
                    try {
                        // Client t writes through process t%2 and reads through the other one,
                        // e.g. client 3 writes via ports[1] and reads via ports[0], so each read
                        // checks that one process sees the other's write.
                        auto writeConn = connectTo(ports[t % 2]);
                        auto readConn = connectTo(ports[(t + 1) % 2]);
                        TServerMethods1Client w(*writeConn), r(*readConn);
                        TSonucBilgisi me = bayi;
                        me.SetCARINO(customerOf(t));
                        // Even clients share customer 7's basket, so the unit price 1000+t is what
                        // tells their lines apart; the final check subtracts 1000 to recover the
                        // client.
                        const double tag = 1000 + t; // the unit price tags the client's lines
                        std::set<int> mine;
                        for (int round = 1; round <= kRounds; ++round) {
                            // The item is 1+(t*7+round)%400 (client 2, round 1 gives item 16) and
                            // the quantity is the round number, so price and quantity together
                            // identify one client's line for one round.
                            if (w.SepetEkle2(me, me.CARINO(), 1 + (t * 7 + round) % 400, QString(), QString(), round,
                                             18, tag, 0, me.Sirano(), 0, 0, 0, 0) != 1)
                                throw RemoteError(QStringLiteral("add refused"));
                            const TableData b = r.SepetVer2(me.CARINO());
                            // Counts basket lines with this client's price and this round's
                            // quantity; exactly one must be seen, so a lost or doubled add fails
                            // the client.
                            int found = 0, line = 0;
                            for (int i = 0; i < b.rowCount; ++i)
                                if (b.value(i, col(b, "BIRIMFIYAT")).toDouble() == tag &&
                                    b.value(i, col(b, "MIKTAR")).toInt() == round) {
                                    ++found;
                                    line = b.value(i, col(b, "SIRANO")).toInt();
                                }
                            if (found != 1) throw RemoteError(QStringLiteral("line seen %1 times").arg(found));
                            // Rounds 3 and 6 delete the new line through the reading process. The
                            // other rounds update it through the writing process and record its
                            // quantity, so with 8 rounds each client keeps quantities 1, 2, 4, 5,
                            // 7 and 8.
                            if (round % 3 == 0) {
                                if (r.SepetSatirSil(me, line, QStringLiteral("test")) != 1)
                                    throw RemoteError(QStringLiteral("delete refused"));
                            } else {
                                w.SepetSecimGuncelle(line, 1);
                                mine.insert(round);
                            }
                        }
                        std::lock_guard<std::mutex> lk(m);
                        kept[t] = mine;
                    } catch (const RemoteError &e) {
                        fail(t, e.text);
                    }
                });
            }
            // All threads are joined before errors and kept are read, so no lock is needed from
            // here on.
            for (std::thread &th : threads) th.join();
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));

        // Every client now sends its customer's basket at the same moment, through either process:
        // each customer gets exactly one new order holding exactly the kept lines.
        std::set<int> customers;
        // The set folds the eight clients of customer 7 into one entry.
        for (int t = 0; t < kClients; ++t) customers.insert(customerOf(t));
        std::map<int, int> ordersBefore;
        {
            auto c = connectTo(ports[0]);
            TServerMethods1Client p(*c);
            // Existing orders are counted first so that the check afterwards can require exactly
            // one more per customer.
            for (int carino : customers) ordersBefore[carino] = p.OncekiSiparisler(carino).rowCount;
        }
        std::map<int, int> accepted;
        {
            std::vector<std::thread> threads;
            for (int t = 0; t < kClients; ++t) {
                threads.emplace_back([&, t] {
                    try {
                        auto conn = connectTo(ports[t % 2]);
                        TServerMethods1Client p(*conn);
                        TSonucBilgisi me = bayi;
                        me.SetCARINO(customerOf(t));
                        // All sixteen send at once; customer 7's basket is sent by eight clients,
                        // half through each process, so only one of these competing sends may be
                        // accepted.
                        if (p.SiparisKaydet(me, me.CARINO(), 1, 1, QStringLiteral("iki süreç"), me.Sirano(), 1)) {
                            std::lock_guard<std::mutex> lk(m);
                            ++accepted[me.CARINO()];
                        }
                    } catch (const RemoteError &e) {
                        fail(t, e.text);
                    }
                });
            }
            for (std::thread &th : threads) th.join();
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));

        // Results are read through the second process, so they must be visible there too.
        auto conn = connectTo(ports[1]);
        TServerMethods1Client p(*conn);
        for (int carino : customers) {
            // One accepted send per customer, including customer 7 with its eight concurrent
            // senders.
            QCOMPARE(accepted[carino], 1);
            QCOMPARE(p.SepetVer2(carino).rowCount, 0);
            const TableData orders = p.OncekiSiparisler(carino);
            QCOMPARE(orders.rowCount, ordersBefore[carino] + 1);
            // Row 0 of the order list is taken as the order just placed, and its lines are fetched
            // by its IDNO.
            const TableData lines = p.SiparisAyrintisi2(carino, orders.value(0, col(orders, "IDNO")).toInt());
            // A multiset, so a line stored twice shows up as an extra entry instead of vanishing
            // into a set.
            std::multiset<std::pair<int, int>> want, have; // (client, quantity)
            for (int t = 0; t < kClients; ++t)
                if (customerOf(t) == carino)
                    for (int q : kept[t]) want.insert({t, q});
            // Price minus 1000 gives back the client, e.g. 1013 becomes client 13; the quantity
            // gives back the round.
            for (int i = 0; i < lines.rowCount; ++i)
                have.insert({int(lines.value(i, col(lines, "BIRIMFIYAT")).toDouble()) - 1000,
                             lines.value(i, col(lines, "MIKTAR")).toInt()});
            // Equality fails on a lost kept line, a duplicate, a deleted line that was still
            // ordered, or a line from another customer's basket.
            QVERIFY2(have == want, qPrintable(QStringLiteral("customer %1: lines lost or duplicated").arg(carino)));
        }
        // Both processes stop cleanly on SIGTERM.
        QCOMPARE(servers[0]->exitCode(), 0);
        // exitCode() sends SIGTERM and yields 0 only for a normal exit with code 0.
        QCOMPARE(servers[1]->exitCode(), 0);
    }
};

QTEST_MAIN(TstServerProcesses)
#include "tst_server_processes.moc"
