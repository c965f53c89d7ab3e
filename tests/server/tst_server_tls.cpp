// The method port over HTTPS: a certificate authority and a server certificate are made here with
// openssl; the client's connection (set up through its options, as the program does) and b2b-call
// reach the server with that authority, and fail with a clear text under another authority, under
// the system's trust store, or in clear text. The web port stays plain HTTP.
#include "endpoints.h"
#include "serverfixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <httplib.h>

using namespace b2b;
using namespace b2b::test;

namespace {

// Runs openssl in dir with a 60 s limit; on a timeout or nonzero exit it logs the merged output
// and returns false.
bool run(const QStringList &args, const QString &dir) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("openssl %s: %s", qPrintable(args.join(u' ')), p.readAll().constData());
        return false;
    }
    return true;
}

// A self-signed authority NAME (NAME.pem, NAME.key).
bool makeAuthority(const QString &dir, const QString &name) {
    // -nodes leaves the key unencrypted so the signing step needs no passphrase; the CA
    // constraints and key usage let this certificate sign the server certificate.
    return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + name + " Test CA",
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign",
                "-keyout", name + ".key", "-out", name + ".pem"},
               dir);
}

// server.pem / server.key for 127.0.0.1 and localhost, signed by the authority CA.
bool makeServerCertificate(const QString &dir, const QString &ca) {
    QFile ext(dir + "/server.ext");
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n");
    ext.close();
    // A key and signing request are made first, then signed by the authority; && skips signing if
    // the request failed. -CAcreateserial makes the serial file the first signing needs.
    return run({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key", "-out",
                "server.csr"},
               dir) &&
           run({"x509", "-req", "-in", "server.csr", "-CA", ca + ".pem", "-CAkey", ca + ".key", "-CAcreateserial",
                "-days", "2", "-extfile", "server.ext", "-out", "server.pem"},
               dir);
}

struct CallResult {
    int exitCode = -1;
    QString out, err;
};

// Runs b2b-call with the test's environment minus B2B_TLS and B2B_CA_FILE, so only env can turn
// TLS on. exitCode stays -1 on a timeout and becomes -1 on a crash.
CallResult b2bCall(const QStringList &args, const QMap<QString, QString> &env = {}) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove(QStringLiteral("B2B_TLS"));
    e.remove(QStringLiteral("B2B_CA_FILE"));
    for (auto it = env.begin(); it != env.end(); ++it) e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(B2B_CALL_BIN), args);
    CallResult r;
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TstServerTls : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<server::ReferenceServer> srv;
    QString ca, otherCa;
    // Reference answer: every connection that gets through must return this same text.
    QString ticker; // what KayanYaziGetir answers

    // Builds an unopened connection to the method port with the given security; in this file's
    // calls the first value turns TLS on and the second names the authority file, empty meaning
    // the system's trust store.
    std::unique_ptr<Connection> connection(const TransportSecurity &s) const {
        auto c = std::make_unique<Connection>();
        c->Security = s;
        c->Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        c->Params[QStringLiteral("Port")] = QString::number(srv->port());
        return c;
    }

    // The failure text of opening a connection; empty when it opened.
    static QString openFails(Connection &c) {
        // Only RemoteError becomes a failure text; any other exception passes on to the test.
        try {
            c.Open();
        } catch (const RemoteError &e) {
            return e.text;
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase() {
        B2B_REQUIRE_ENGINE();
        db = std::make_unique<TestDatabase>(QStringLiteral("tls"));
        const QString d = dir.path();
        // Two authorities, but the server certificate is signed only by ca; other exists to be the
        // wrong one.
        QVERIFY(makeAuthority(d, QStringLiteral("ca")));
        QVERIFY(makeAuthority(d, QStringLiteral("other")));
        QVERIFY(makeServerCertificate(d, QStringLiteral("ca")));
        ca = d + "/ca.pem";
        otherCa = d + "/other.pem";

        server::ServerOptions o;
        o.dbPath = db->location();
        o.port = 0;
        // Both ports are 0 and are read back later through port() and webPort().
        o.webPort = 0;
        o.seedItems = 300;
        o.tlsCert = d + "/server.pem";
        o.tlsKey = d + "/server.key";
        srv = std::make_unique<server::ReferenceServer>(o);
        srv->start();
        // Giving a certificate and key must switch the method URL to https.
        QVERIFY(srv->baseUrl().startsWith(QStringLiteral("https://")));
        // Opening with the right authority proves the setup before any test runs, and records the
        // answer later calls compare against.
        auto c = connection({true, ca});
        c->Open();
        ticker = TServerMethods1Client(*c).KayanYaziGetir();
        QVERIFY(!ticker.isEmpty());
    }

    // The program's own path: options (or the environment) -> SetAdresler -> every new connection.
    void clientOptionsReachTheServer_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::newRow("--tls --ca-file") << QStringList{"c", "--tls", "--ca-file", ca} << QStringList{};
        QTest::newRow("--ca-file alone means TLS") << QStringList{"c", "--ca-file=" + ca} << QStringList{};
        QTest::newRow("environment") << QStringList{"c"} << QStringList{"B2B_TLS=1", "B2B_CA_FILE=" + ca};
    }
    void clientOptionsReachTheServer() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QMap<QString, QString> e;
        // Splits at the first '=' only, e.g. "B2B_CA_FILE=/d/ca.pem" gives key B2B_CA_FILE and
        // value /d/ca.pem, keeping any later '=' in the value.
        for (const QString &kv : env) e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        IstemciAdresleri a = VarsayilanAdresler();
        QString message;
        QCOMPARE(SecenekleriOku(args, e, a, &message), SecenekSonucu::Calistir);
        QVERIFY(a.tls);
        // SetAdresler sets what every later default-constructed Connection starts with, as the
        // next check shows; it is set back to the defaults at the end so a default Connection is
        // plain again.
        SetAdresler(a);
        Connection c; // as the main window's and every worker's connection start
        QVERIFY(c.Security.tls);
        c.Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        c.Params[QStringLiteral("Port")] = QString::number(srv->port());
        QVERIFY(c.BaseUrl().startsWith(QStringLiteral("https://")));
        c.Open();
        QCOMPARE(TServerMethods1Client(c).KayanYaziGetir(), ticker);
        // A worker's clone keeps the same security.
        auto clone = c.Clone();
        clone->Open();
        QCOMPARE(TServerMethods1Client(*clone).KayanYaziGetir(), ticker);
        SetAdresler(VarsayilanAdresler());
        QVERIFY(!Connection().Security.tls);
    }

    void badClientOptions() {
        IstemciAdresleri a = VarsayilanAdresler();
        QString message;
        // A missing authority file is an error whose message names the option; the following case
        // rejects a B2B_TLS value it does not accept.
        QCOMPARE(SecenekleriOku({"c", "--ca-file", dir.path() + "/missing.pem"}, {}, a, &message), SecenekSonucu::Hata);
        QVERIFY(message.contains(QStringLiteral("--ca-file")));
        QCOMPARE(SecenekleriOku({"c"}, {{"B2B_TLS", "maybe"}}, a, &message), SecenekSonucu::Hata);
        QVERIFY(message.contains(QStringLiteral("B2B_TLS")));
        // Neither rejected input may leave TLS turned on.
        QVERIFY(!a.tls);
    }

    // A certificate that does not verify is a failed connection with a clear text, never clear text.
    void untrustedCertificateFails() {
        // The wrong authority must fail, and the message must name the file that was used.
        auto wrong = connection({true, otherCa});
        const QString e1 = openFails(*wrong);
        QVERIFY2(e1.contains(QStringLiteral("certificate could not be verified")), qPrintable(e1));
        QVERIFY(e1.contains(otherCa));
        QVERIFY(!wrong->Connected());
        // An empty authority file means the system's trust store, which does not hold the test
        // authority.
        auto system = connection({true, QString()});
        const QString e2 = openFails(*system);
        QVERIFY2(e2.contains(QStringLiteral("could not be verified against the system's trust store")), qPrintable(e2));
        // A plain client gets no answer from the TLS port.
        auto plain = connection({false, QString()});
        // Only some failure text is required here, no particular wording.
        QVERIFY(!openFails(*plain).isEmpty());
        // A TLS client on a plain HTTP port fails instead of talking in clear text.
        auto onWeb = connection({true, ca});
        // TLS pointed at the plain web port must fail rather than fall back to clear text.
        onWeb->Params[QStringLiteral("Port")] = QString::number(srv->webPort());
        const QString e3 = openFails(*onWeb);
        QVERIFY2(e3.contains(QStringLiteral("no TLS connection")), qPrintable(e3));
    }

    void webPortStaysPlainHttp() {
        // A plain HTTP GET on the web port must get 200 and the body 127.0.0.1.
        httplib::Client web("127.0.0.1", srv->webPort());
        const auto r = web.Get("/ip");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(QString::fromStdString(r->body), QStringLiteral("127.0.0.1"));
    }

    void b2bCallOverTls() {
        const QStringList base{"--host", "127.0.0.1", "--port", QString::number(srv->port())};
        // --ca-file alone turns TLS on; with --json the answer must contain a quote character.
        CallResult r = b2bCall(base + QStringList{"--ca-file", ca, "--json", "KayanYaziGetir"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("\"")));
        // The same settings given through the environment instead of options.
        r = b2bCall(base + QStringList{"BuyukGetir", "DEMO-BAYI"}, {{"B2B_TLS", "1"}, {"B2B_CA_FILE", ca}});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("BAYI")));
        r = b2bCall(base + QStringList{"--tls", "--ca-file", otherCa, "KayanYaziGetir"});
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(QStringLiteral("certificate could not be verified")), qPrintable(r.err));
        r = b2bCall(base + QStringList{"--tls", "KayanYaziGetir"});
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(QStringLiteral("trust store")), qPrintable(r.err));
        // Only a nonzero exit is required, no particular message.
        r = b2bCall(base + QStringList{"KayanYaziGetir"}); // clear text to the TLS port
        QVERIFY(r.exitCode != 0);
    }

    // Each attempt builds a server on the same database with a web port of -1; start() must throw
    // runtime_error, and its text is returned, or an empty string if it started, which then fails
    // the contains check.
    void serverRefusesUnusableCertificates() {
        const QString d = dir.path();
        const auto refused = [&](const QString &cert, const QString &key) {
            server::ServerOptions o;
            o.dbPath = db->location();
            o.port = 0;
            o.webPort = -1;
            o.tlsCert = cert;
            o.tlsKey = key;
            server::ReferenceServer s(o);
            try {
                s.start();
            } catch (const std::runtime_error &e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        };
        // A key that is not the certificate's own, a certificate file that does not exist, and an
        // empty key path must each be refused with a message saying so.
        QVERIFY(refused(d + "/server.pem", d + "/ca.key").contains(QStringLiteral("cannot be used")));
        QVERIFY(refused(d + "/missing.pem", d + "/server.key").contains(QStringLiteral("Cannot read")));
        QVERIFY(refused(d + "/server.pem", QString()).contains(QStringLiteral("key")));
    }
};

QTEST_MAIN(TstServerTls)
#include "tst_server_tls.moc"
