// The remote call layer over real HTTP against a scripted loopback server.
#include "beklesinu.h"
#include "proxim.h"
#include "loopback.h"
#include "scriptserver.h"
#include "utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace b2b;
using b2b::test::ScriptAnswer;
using b2b::test::ScriptServer;
using b2b::test::loopbackConnection;
using b2b::test::objectAnswer;

namespace {


struct CountingNotifier : ConnectionNotifier {
    QStringList attempts, finals;
    void attemptFailed(const QString &t) override { attempts << t; }
    void connectionFailed(const QString &m) override { finals << m; }
};

// Echoes the first parameter back as the result (inputs keep their JSON form).
ScriptAnswer echoFirst(const std::string &, const std::string &body) {
    // Everything between the first '[' and the last ']' of the request body is taken as the first
    // input, so a nested array or object stays whole; it is correct only because each scripted
    // method here takes exactly one input.
    const auto start = body.find('[') + 1;
    const auto end = body.rfind(']');
    std::string first = body.substr(start, end - start);
    // The scripted methods take exactly one input.
    return {200, "{\"result\":[" + first + "]}"};
}

} // namespace

class TstRemote : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Replaces the pause between connection attempts with a no-op so the retry tests run without
    // sleeping; the tests that install their own wait put this no-op back at their end.
    void initTestCase() { SetBaglantiKurWait([](int) {}); }

    // A proxy built on a Connection that was never opened must throw RemoteError from its
    // constructor; QFAIL is reached only if construction succeeds.
    void proxyNeedsOpenConnection() {
        Connection c;
        try {
            TServerMethods1Client p(c);
            QFAIL("a proxy on a closed connection must fail");
        } catch (const RemoteError &e) {
            QCOMPARE(e.text, QStringLiteral("Connection cannot be nil.  Make sure the connection has been opened."));
        }
    }

    // Clone copies the parameter map but not the open state, so the copy must be opened on its
    // own.
    void cloneIsClosedWithSameParams() {
        ScriptServer srv(echoFirst);
        auto c = loopbackConnection(srv.port);
        c->Open();
        QVERIFY(c->Connected());
        auto k = c->Clone();
        QVERIFY(!k->Connected());
        QCOMPARE(k->Params, c->Params);
    }

    void scalarsAndTextRoundTrip() {
        // Every call sends its inputs in order; the scripted server answers with what it got.
        ScriptServer srv([](const std::string &m, const std::string &body) -> ScriptAnswer {
            if (m == "KayanYaziGetir") return {200, R"({"result":["<B>ğüşıöçİ ĞÜŞIÖÇ</B> \u00e7"]})"};
            // The answer returns the request body without its first 16 and last 2 characters,
            // wrapped in quotes, so the test sees the integer input exactly as it was written into
            // the request.
            if (m == "CariVadeGunGecmismiBul") return {200, "{\"result\":[\"" + body.substr(16, body.size() - 18) + "\"]}"};
            if (m == "MailGonserCariNormal") return {200, R"({"result":[17]})"};
            if (m == "SiparisKaydet") return {200, R"({"result":[true]})"};
            if (m == "SepetSecimGuncelle") return {200, R"({"result":[]})"};
            if (m == "ResimVer5") return {200, R"({"result":[3,[0,128,255]]})"};
            if (m == "RaporGetir") return {200, R"({"result":[5000000000,[37,80,68,70]]})"};
            // Any method not listed above gets a 500 answer, so an unexpected call fails the test
            // with a RemoteError.
            return {500, R"({"error":"unexpected"})"};
        });
        auto c = loopbackConnection(srv.port);
        c->Open();
        TServerMethods1Client p(*c);
        QCOMPARE(p.KayanYaziGetir(), QStringLiteral("<B>ğüşıöçİ ĞÜŞIÖÇ</B> ç"));
        // The minimum int is written as -2147483647 - 1 because the literal 2147483648 does not
        // fit in int; the text that comes back must read "-2147483648".
        QCOMPARE(p.CariVadeGunGecmismiBul(-2147483647 - 1), QStringLiteral("-2147483648"));

        // Seventeen inputs, the last holding a quote, a backslash and a newline, so any escaping
        // fault in the request shows up when the inputs are decoded again.
        const QStringList args = {"id", "başlık", "firma", "a1", "a2", "ilçe", "şehir", "tel", "fax", "vd", "vn",
                                  "yetkili", "kullanıcı", "şifre", "mail", "kargo", "konu \"tırnak\" \\ \n"};
        QCOMPARE(p.MailGonserCariNormal(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7],
                                        args[8], args[9], args[10], args[11], args[12], args[13], args[14], args[15],
                                        args[16]),
                 17);
        // The last request body is decoded against the method's own signature, and each decoded
        // input is compared in order with what was passed.
        auto sent = decodeRequest(srv.lastBody, *findMethod("MailGonserCariNormal"));
        for (int i = 0; i < args.size(); ++i) QCOMPARE(wireText(sent[size_t(i)], "arg"), args[i]);

        TSonucBilgisi login;
        login.SetADI("ŞÜKRÜ");
        login.SetCARINO(77);
        const TSonucBilgisi before = login;
        QVERIFY(p.SiparisKaydet(login, 77, 1, 2, QStringLiteral("not"), 5, 3));
        // The record passed in must be unchanged after the call, and the first input on the wire
        // must unmarshal back to an equal record.
        QCOMPARE(login, before); // the caller's record is never consumed
        sent = decodeRequest(srv.lastBody, *findMethod("SiparisKaydet"));
        QCOMPARE(TSonucBilgisi::unmarshal(*wireObject(sent[0], "BB")), login);
        // The seventh input is the last argument, 3, which checks that the arguments keep their
        // order.
        QCOMPARE(wireInt(sent[6], "_kargoyeni"), 3);

        // The method returns nothing, so the only proof that a call was made is the method name
        // the server recorded.
        p.SepetSecimGuncelle(5, 1); // a method without result still makes a call
        QCOMPARE(srv.lastMethod, std::string("SepetSecimGuncelle"));

        qint64 size = 0;
        // The answer holds 3 and the byte list 0,128,255; the expected array is built with an
        // explicit length of 3 because its first byte is NUL and would otherwise end the literal.
        QCOMPARE(p.ResimVer5(9, size), QByteArray("\x00\x80\xff", 3));
        QCOMPARE(size, qint64(3));

        // Doubles keep every bit both ways; Int64 out-parameters beyond 32 bits arrive whole.
        const double t1 = 45291.123456789012, t2 = -1e-300;
        // The size comes back as 5000000000, which is above 2^32 (4294967296), so it only arrives
        // whole if the out-parameter is carried as 64 bits throughout.
        QCOMPARE(p.RaporGetir(6, 1, 2, 3, QStringLiteral("Ayşe"), t1, t2, size), QByteArray("%PDF"));
        QCOMPARE(size, qint64(5000000000));
        sent = decodeRequest(srv.lastBody, *findMethod("RaporGetir"));
        // t1 carries more digits than a float can hold and t2 is close to the smallest double, so
        // a lossy text form on the wire would make these comparisons fail.
        QCOMPARE(wireDouble(sent[5], "tarih1"), t1);
        QCOMPARE(wireDouble(sent[6], "tarih2"), t2);
        QCOMPARE(wireText(sent[4], "saticiadi"), QStringLiteral("Ayşe"));
    }

    void objectsAndTablesRoundTrip() {
        TSonucBilgisi user;
        user.SetADI("AHMET");
        user.SetSIFRE("123");
        user.SetVarmi(true);
        user.SetVersion(2);
        user.SetMusteriTipi(5);
        TMobilCariBilgisi firm;
        firm.SetCARIADI("Öztürk Oto");
        firm.SetTLBAKIYE(-1234.56);
        firm.SetCARINO(9);
        TSiparisDipAyrinti dip;
        dip.SetSizinMesaj("Acele");
        TTusSonuclari tus;
        tus.SetGoruldu(4);
        TAcilisEkran ad;
        ad.SetResim("FFD8");
        ad.SetArama("#YENİ#");
        TAcilisEkranlariki list;
        list.SetEkranlar({ad});

        // A one-row table with one column of each kind; writeTable turns it into the JSON that
        // StokAraGetirTelvar answers with verbatim.
        TableData t;
        t.addColumn({"STOK_STOKNO", FieldKind::Integer});
        t.addColumn({"ADI", FieldKind::Text});
        t.addColumn({"FIYAT", FieldKind::Float});
        t.addColumn({"TARIH", FieldKind::DateTime});
        t.columns[0].appendInt(1);
        t.columns[1].appendText(QStringLiteral("Şanzıman yağı"));
        t.columns[2].appendReal(1234.5);
        t.columns[3].appendReal(45000.25);
        // rowCount is not updated by the append calls, so it is set by hand to match the single
        // value in each column.
        t.rowCount = 1;
        JsonWriter tw;
        writeTable(tw, t);

        // Captures by reference, so every answer is marshaled from the records built above and the
        // results can be compared with them.
        ScriptServer srv([&](const std::string &m, const std::string &) -> ScriptAnswer {
            const auto obj = objectAnswer;
            if (m == "BuyukGetir") return {200, obj(user.marshal())};
            if (m == "MobilCariBilgisiGetir") return {200, obj(firm.marshal())};
            if (m == "SiparisAytintisiDip") return {200, obj(dip.marshal())};
            if (m == "TusSonuclariVer") return {200, obj(tus.marshal())};
            // A null result must arrive as an empty optional.
            if (m == "AcilisREklamVer") return {200, R"({"result":[null]})"};
            if (m == "AcilisEkranlarVer2") return {200, obj(list.marshal())};
            if (m == "StokAraGetirTelvar") return {200, "{\"result\":[" + tw.out + "]}"};
            // A table with no columns must still leave the record set active but empty.
            if (m == "SepetVer2") return {200, R"({"result":[{"table":[]}]})"};
            return {500, R"({"error":"?"})"};
        });
        auto c = loopbackConnection(srv.port);
        c->Open();
        TServerMethods1Client p(*c);
        QCOMPARE(p.BuyukGetir("X").value(), user);
        QCOMPARE(p.MobilCariBilgisiGetir(1, "X").value(), firm);
        QCOMPARE(p.SiparisAytintisiDip(1, 2).value(), dip);
        QCOMPARE(p.TusSonuclariVer(user).value(), tus);
        QVERIFY(!p.AcilisREklamVer(0).has_value());
        // This call returns the list itself rather than an optional, so it is compared directly.
        QCOMPARE(p.AcilisEkranlarVer2(), list);

        RecordSet rs;
        rs.Load(p.StokAraGetirTelvar(QStringLiteral("yağ"), user));
        QCOMPARE(rs.FieldByName("ADI").AsString(), QStringLiteral("Şanzıman yağı"));
        QCOMPARE(rs.FieldByName("STOK_STOKNO").AsInteger(), 1);
        // 45000.25 reads back as 2023-03-15 06:00: the whole part counts days and the quarter-day
        // fraction becomes six hours.
        QCOMPARE(rs.FieldByName("TARIH").AsDateTime(), QDateTime(QDate(2023, 3, 15), QTime(6, 0)));
        rs.Load(p.SepetVer2(1));
        QVERIFY(rs.Active());
        QVERIFY(!DoluMu(rs));
    }

    void failedCallKeepsRecordSet() {
        ScriptServer srv([](const std::string &, const std::string &) -> ScriptAnswer {
            // Column A holds two values and the second is text, so converting the answer fails on
            // the second row.
            return {200, R"({"result":[{"table":[["A",6,0,0,0,0,0,0,true,false,0,false,false]],"A":[1,"x"]}]})"};
        });
        RecordSet rs;
        TableData t;
        t.addColumn({"A", FieldKind::Integer});
        t.columns[0].appendInt(5);
        t.rowCount = 1;
        // Preloads one row holding 5 so the test can check that a failed call leaves it as it was.
        rs.Load(std::move(t));
        auto c = loopbackConnection(srv.port);
        c->Open();
        TServerMethods1Client p(*c);
        try {
            // The exception leaves CariEkstreVer before Load is entered, so the earlier contents
            // survive.
            rs.Load(p.CariEkstreVer(1));
            QFAIL("must fail");
        } catch (const RemoteError &e) {
            QVERIFY(e.text.contains("row 2"));
        }
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.FieldByName("A").AsInteger(), 5);
    }

    // A 500 answer's "error" string, non-ASCII letters included, must become the RemoteError text
    // unchanged.
    void serverErrorsBecomeExceptionText() {
        ScriptServer srv([](const std::string &, const std::string &) -> ScriptAnswer {
            return {500, R"({"error":"Stok bulunamadı"})"};
        });
        auto c = loopbackConnection(srv.port);
        c->Open();
        TServerMethods1Client p(*c);
        try {
            p.SepetSayisi(TSonucBilgisi());
            QFAIL("must fail");
        } catch (const RemoteError &e) {
            QCOMPARE(e.text, QStringLiteral("Stok bulunamadı"));
        }
    }

    void baglantiKurRetries() {
        CountingNotifier n;
        SetConnectionNotifier(&n);
        int waits = 0;
        // Every pause between attempts must be 500 ms; the counter shows how many pauses were
        // taken.
        SetBaglantiKurWait([&](int ms) {
            QCOMPARE(ms, 500);
            ++waits;
        });
        // Nothing listens on this port, so every connection attempt fails.
        const int port = test::closedPort();
        auto c = loopbackConnection(port);
        // Every attempt shows the transport's own text for this server.
        const auto checkAttempts = [&n, port] {
            // Each BaglantiKur run makes 11 attempts, and each failure text starts with host:port
            // followed by the transport's own message.
            QCOMPARE(n.attempts.size(), 11);
            for (const QString &t : std::as_const(n.attempts)) {
                QVERIFY2(t.startsWith(QStringLiteral("127.0.0.1:%1 - ").arg(port)), qPrintable(t));
                // "onnect" matches both capitalised and lower-case forms of the transport
                // messages.
                QVERIFY2(t.contains(QStringLiteral("onnect")), qPrintable(t)); // "Couldn't connect", "Connection refused"
            }
        };
        // Mode 0 reports only the attempts: 11 attempts, 11 pauses (one after each attempt, the
        // last included) and no final message.
        QVERIFY(!BaglantiKur(*c, 0));
        checkAttempts();
        QCOMPARE(waits, 11);
        QVERIFY(n.finals.isEmpty());

        n.attempts.clear();
        // Mode 1 makes the same 11 attempts and adds exactly one final message; the pause counter
        // is not reset here and is not checked again.
        QVERIFY(!BaglantiKur(*c, 1));
        checkAttempts();
        QCOMPARE(n.finals, QStringList{QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")});
        QVERIFY(!c->Connected());

        ScriptServer srv(echoFirst);
        auto ok = loopbackConnection(srv.port);
        n.attempts.clear();
        n.finals.clear();
        // Against a live server the first attempt succeeds, so no notification of either kind is
        // sent.
        QVERIFY(BaglantiKur(*ok, 1));
        QVERIFY(ok->Connected());
        QVERIFY(n.attempts.isEmpty() && n.finals.isEmpty());
        // Restores the global notifier and wait so later tests are not affected.
        SetConnectionNotifier(nullptr);
        SetBaglantiKurWait([](int) {});
    }

    // On a worker the texts are shown on the UI thread, and the worker goes on only after each.
    void baglantiKurOnWorker() {
        // Records each text together with the thread that delivered it, and counts any text
        // delivered after the worker has finished.
        struct ThreadNotifier : ConnectionNotifier {
            QStringList texts;
            QList<QThread *> threads;
            const std::atomic<bool> *workerDone = nullptr;
            int shownAfterReturn = 0; // messages shown after BaglantiKur had already returned
            void attemptFailed(const QString &t) override { note(t); }
            void connectionFailed(const QString &m) override { note(m); }
            void note(const QString &t) {
                texts << t;
                threads << QThread::currentThread();
                if (workerDone->load()) ++shownAfterReturn;
            }
        } n;
        std::atomic<bool> done{false};
        // The flag pointer is set before the notifier is installed because note reads it on every
        // text.
        n.workerDone = &done;
        SetConnectionNotifier(&n);
        QList<QThread *> waitThreads;
        SetBaglantiKurWait([&](int) { waitThreads << QThread::currentThread(); });
        bool result = true;
        // A plain QThread runs BaglantiKur off the main thread; result and done are shared with it
        // by reference.
        QThread *worker = QThread::create([&] {
            result = BaglantiKur(*loopbackConnection(test::closedPort()), 1);
            done = true;
        });
        worker->start();
        // QTRY_VERIFY spins the main event loop while polling, which is what lets the texts sent
        // from the worker be shown here.
        QTRY_VERIFY(done.load());
        worker->wait();
        QVERIFY(!result);
        QCOMPARE(n.texts.size(), 12);
        QCOMPARE(n.texts.last(), QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        for (int i = 0; i < 11; ++i) QVERIFY2(n.texts[i].startsWith(QStringLiteral("127.0.0.1:")), qPrintable(n.texts[i]));
        // All 12 texts (11 attempts plus the final message) arrive on the main thread, none after
        // BaglantiKur returned, while all 11 pauses run on the worker.
        QCOMPARE(n.threads, QList<QThread *>(12, QThread::currentThread()));
        QCOMPARE(n.shownAfterReturn, 0);
        QCOMPARE(waitThreads, QList<QThread *>(11, worker));

        // Mode 0 on a worker: the attempts only.
        n.texts.clear();
        n.threads.clear();
        // done is reset before the second worker starts so that the wait below sees only that
        // worker finish.
        done = false;
        QThread *quiet = QThread::create([&] {
            result = BaglantiKur(*loopbackConnection(test::closedPort()), 0);
            done = true;
        });
        quiet->start();
        QTRY_VERIFY(done.load());
        quiet->wait();
        // Mode 0 on a worker sends the 11 attempt texts and no final message, all on the main
        // thread.
        QCOMPARE(n.texts.size(), 11);
        QCOMPARE(n.threads, QList<QThread *>(11, QThread::currentThread()));
        // Both threads have finished and been waited on, so they can be deleted here.
        delete worker;
        delete quiet;
        SetConnectionNotifier(nullptr);
        SetBaglantiKurWait([](int) {});
    }

    // A server that accepts the connection but never answers: opening gives up within seconds,
    // not after a call's read time-out; a slow call keeps its own time-out.
    void openGivesUpOnSilentServer() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // A zeroed address with port 0 makes bind pick a free loopback port; listen lets the
        // kernel finish handshakes into the backlog without the program ever accepting or reading.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&a), len), 0);
        QCOMPARE(::listen(fd, 16), 0); // the kernel accepts; nobody reads or answers
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        Connection c;
        c.Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        c.Params[QStringLiteral("Port")] = QString::number(ntohs(a.sin_port));
        QElapsedTimer t;
        t.start();
        try {
            c.Open();
            QFAIL("opening must fail");
        } catch (const RemoteError &e) {
            QVERIFY2(e.text.startsWith(QStringLiteral("127.0.0.1:")), qPrintable(e.text));
        }
        const qint64 took = t.elapsed();
        ::close(fd);
        // Opening must fail in under ten seconds, with an error text that starts with the host.
        QVERIFY2(took < 10000, qPrintable(QString::number(took)));
        QVERIFY(!c.Connected());
        // Clone must copy the open time-out along with the parameters.
        QCOMPARE(c.Clone()->OpenTimeoutMs, c.OpenTimeoutMs);

        ScriptServer slow([](const std::string &, const std::string &) -> ScriptAnswer {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            return {200, R"({"result":["yavaş"]})"};
        });
        auto k = loopbackConnection(slow.port);
        // The answer takes 800 ms, longer than this 300 ms open time-out, yet the call must still
        // succeed, so that limit does not bound calls.
        k->OpenTimeoutMs = 300;
        k->Open();
        TServerMethods1Client p(*k);
        QCOMPARE(p.KayanYaziGetir(), QStringLiteral("yavaş"));
    }

    // Upper-case edits hold the same text on every desktop, Turkish or not.
    void upperCase_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("latin");
        // In the expected upper-case text a plain i becomes I, an existing İ stays, and ı also
        // becomes I; the Latin form also drops the marks from Ç, Ö, Ğ, Ü, Ş and İ.
        QTest::newRow("dotted i") << QStringLiteral("bayi123") << QStringLiteral("BAYI123") << QStringLiteral("BAYI123");
        QTest::newRow("dotless i") << QStringLiteral("ışık") << QStringLiteral("IŞIK") << QStringLiteral("ISIK");
        QTest::newRow("capital dotted I") << QStringLiteral("İzmir") << QStringLiteral("İZMIR")
                                          << QStringLiteral("IZMIR");
        QTest::newRow("other Turkish letters") << QStringLiteral("çöğüş ÇÖĞÜŞ")
                                               << QStringLiteral("ÇÖĞÜŞ ÇÖĞÜŞ") << QStringLiteral("COGUS COGUS");
        QTest::newRow("digits and signs stay") << QStringLiteral("a-1/b.2 *") << QStringLiteral("A-1/B.2 *")
                                               << QStringLiteral("A-1/B.2 *");
        // A null string must come back empty from both functions.
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void upperCase() {
        QFETCH(QString, typed);
        QFETCH(QString, upper);
        QFETCH(QString, latin);
        QCOMPARE(BuyukHarf(typed), upper);
        QCOMPARE(LatinBuyukHarf(typed), latin);
        // Already upper-case text is left as it is (the edit re-checks on every key).
        QCOMPARE(BuyukHarf(upper), upper);
        QCOMPARE(LatinBuyukHarf(latin), latin);
    }

    void folders() {
        // Test mode points the standard locations at test folders, so the user's real config is
        // not touched.
        QStandardPaths::setTestModeEnabled(true);
        const QString expected =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/telvaryedekparcamerdal";
        // The folder is removed first so the next line can show that VeriKlasoru creates it.
        QDir(expected).removeRecursively();
        const QString first = VeriKlasoru();
        QCOMPARE(first, expected);
        QVERIFY(QDir(first).exists()); // created on first use
        // A second call must return the same path, and none of the three folder paths may end with
        // a slash.
        QCOMPARE(VeriKlasoru(), first);
        QVERIFY(!first.endsWith('/'));
        QVERIFY(!BelgelerKlasoru().endsWith('/'));
        QVERIFY(!YerelVeriKlasoru().endsWith('/'));
        QDir(expected).removeRecursively();
    }

    void awaitRunsContinuationOnUiThread() {
        QObject context;
        QThread *bg = nullptr;
        QThread *cont = nullptr;
        QString error = "unset";
        // The first lambda runs on another thread; the continuation must run on the thread that
        // owns context, with an empty error text on success.
        TAwait([&] { bg = QThread::currentThread(); }).AwaitWithError(&context, [&](const QString &e) {
            cont = QThread::currentThread();
            error = e;
        });
        // QTRY_VERIFY processes events while polling, which lets the continuation posted to this
        // thread run.
        QTRY_VERIFY(cont != nullptr);
        QVERIFY(bg != QThread::currentThread());
        QCOMPARE(cont, QThread::currentThread());
        QVERIFY(error.isEmpty());

        // An escaping exception reaches the continuation instead of ending the program.
        bool done = false;
        // The thrown RemoteError's text is handed to the continuation as its error.
        TAwait([] { throw RemoteError(QStringLiteral("koptu")); }).AwaitWithError(&context, [&](const QString &e) {
            error = e;
            done = true;
        });
        QTRY_VERIFY(done);
        QCOMPARE(error, QStringLiteral("koptu"));

        // A continuation whose window is gone is dropped.
        auto *gone = new QObject;
        bool ran = false;
        // started is atomic because the background lambda writes it while this thread polls it.
        QAtomicInt started = 0;
        TAwait([&] {
            started = 1;
            QThread::msleep(50);
        }).Await(gone, [&] { ran = true; });
        QTRY_VERIFY(started.loadRelaxed() == 1);
        // The context object is deleted while the background task is still sleeping; 150 ms is
        // enough for its continuation to have run, yet it must not.
        delete gone;
        QTest::qWait(150);
        QVERIFY(!ran);
    }
};

// Creates a QCoreApplication without a GUI; its event loop is what carries the cross-thread
// notifications and continuations tested above.
QTEST_GUILESS_MAIN(TstRemote)
#include "tst_remote.moc"
