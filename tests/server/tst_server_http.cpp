// The reference server's HTTP face: malformed and hostile requests, limits, the handshake, GET
// calls for curl, and the web paths (address echo, pictures, access request form, setup file).
#include "database.h"
#include "referenceserver.h"
#include "testdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace b2b::server;

namespace {

// The method name is appended in URL-encoded quotes (%22Name%22) followed by a slash, and later
// tests also try other spellings.
const char *const kBase = "/datasnap/rest/TServerMethods1/";

// If the body is not valid JSON, or is an array, this yields an empty object, so a lookup on it
// gives an undefined value rather than crashing the test.
QJsonObject json(const std::string &body) { return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object(); }

// A serialized login record (type name plus fields) usable anywhere a TSonucBilgisi parameter is
// expected.
std::string loginJson() {
    return R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FSirano":1,"FCARINO":1,"FADI":"BAYI"}})";
}

} // namespace

// One database and one server are created in initTestCase and shared by every slot, so each test
// must leave the data as fingerprint() found it.
class TstServerHttp : public QObject {
    Q_OBJECT
    std::unique_ptr<b2b::test::TestDatabase> db;
    std::unique_ptr<ReferenceServer> srv;

    // Each call returns a new client for the REST port with a 20-second read time-out, long enough
    // for the huge-body and stalled-connection cases.
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", srv->port());
        c.set_read_timeout(20, 0);
        return c;
    }

    // Figures that no refused request may change.
    QString fingerprint() {
        Sql q(srv->database(), QStringLiteral("SELECT (SELECT COUNT(*) FROM basket), (SELECT COUNT(*) FROM orders), "
                                              "(SELECT COUNT(*) FROM items), (SELECT COUNT(*) FROM outbox), "
                                              "(SELECT SUM(miktar) FROM order_lines)"));
        // The query has a single result row, so one next() positions on it.
        q.exec();
        q.next();
        return QStringLiteral("%1/%2/%3/%4/%5").arg(q.toText(0), q.toText(1), q.toText(2), q.toText(3), q.toText(4));
    }

private Q_SLOTS:
    void initTestCase() {
        B2B_REQUIRE_ENGINE();
        db = std::make_unique<b2b::test::TestDatabase>(QStringLiteral("h"));
        ServerOptions o;
        o.dbPath = db->location();
        // Ports set to 0 let the server take free ports; the tests always ask srv->port() and
        // srv->webPort() for the real ones.
        o.port = 0;
        o.webPort = 0;
        // Enough items for the catalogue searches and picture lookups below.
        o.seedItems = 1000;
        // A 1 MiB body limit; tooLongTextAndHugeBody sends about 3 MiB to exceed it.
        o.maxBodyBytes = 1 << 20;
        // A 2-second read time-out, which stalledRequestIsDropped expects to cut a half-sent
        // request well before its own 5.5-second bound.
        o.readTimeoutSec = 2;
        srv = std::make_unique<ReferenceServer>(o);
        srv->start();
    }

    // All three paths, with and without the trailing slash, must answer 200 with result ["ok"].
    void handshake() {
        auto c = client();
        for (const char *path : {"/datasnap/ping", "/datasnap/rest/", "/datasnap/rest"}) {
            const auto r = c.Get(path);
            QVERIFY(r);
            QCOMPARE(r->status, 200);
            QCOMPARE(json(r->body).value(QStringLiteral("result")).toArray().at(0).toString(), QStringLiteral("ok"));
        }
    }

    // Each row has an encoded method, a raw body, the expected status and a fragment the error
    // text must contain (case-insensitive). Malformed bodies, wrong parameter counts or kinds and
    // unknown names expect 400; the remaining rows expect 500.
    void refusedRequests_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorPart");
        // The serialized login is reused as the first parameter of the SepetEkle2 row.
        const QByteArray login = QByteArray::fromStdString(loginJson());
        QTest::newRow("not json") << "%22SepetVer2%22" << QByteArray("{_parameters:[1]") << 400 << "not valid JSON";
        QTest::newRow("not an object") << "%22SepetVer2%22" << QByteArray("[1]") << 400 << "not a JSON object";
        QTest::newRow("no parameters") << "%22SepetVer2%22" << QByteArray("{}") << 400 << "_parameters";
        QTest::newRow("empty body") << "%22SepetVer2%22" << QByteArray() << 400 << "JSON";
        QTest::newRow("parameters not an array") << "%22SepetVer2%22" << QByteArray("{\"_parameters\":5}") << 400 << "not an array";
        // FaturaGetir takes two parameters, so one given must be reported with both counts.
        QTest::newRow("too few") << "%22FaturaGetir%22" << QByteArray("{\"_parameters\":[1]}") << 400 << "takes 2 parameters, 1 given";
        QTest::newRow("too many") << "%22SepetVer2%22" << QByteArray("{\"_parameters\":[1,2]}") << 400 << "takes 1 parameters";
        QTest::newRow("text for integer") << "%22SepetVer2%22" << QByteArray("{\"_parameters\":[\"1\"]}") << 400 << "not an integer";
        // 2147483648 is one past the largest 32-bit signed integer and -2147483649 is one below
        // the smallest.
        QTest::newRow("integer out of range") << "%22SepetVer2%22" << QByteArray("{\"_parameters\":[2147483648]}") << 400 << "32-bit";
        QTest::newRow("negative out of range") << "%22SepetVer2%22" << QByteArray("{\"_parameters\":[-2147483649]}") << 400 << "32-bit";
        // A fractional or boolean value must not be accepted where an integer parameter is
        // expected.
        QTest::newRow("fraction for integer") << "%22SepetVer2%22" << QByteArray("{\"_parameters\":[1.5]}") << 400 << "integer";
        QTest::newRow("boolean for integer") << "%22KargolarVer%22" << QByteArray("{\"_parameters\":[true]}") << 400 << "integer";
        QTest::newRow("array for object") << "%22SepetSayisi%22" << QByteArray("{\"_parameters\":[[1]]}") << 400 << "not an object";
        // A record whose type names a different class must be refused with the expected class in
        // the message.
        QTest::newRow("object of another class")
            << "%22SepetSayisi%22" << QByteArray(R"({"_parameters":[{"type":"baglantiu.TTusSonuclari","fields":{}}]})") << 400
            << "expected baglantiu.TSonucBilgisi";
        QTest::newRow("field of wrong type")
            << "%22SepetSayisi%22"
            << QByteArray(R"({"_parameters":[{"type":"baglantiu.TSonucBilgisi","fields":{"FCARINO":"bir"}}]})") << 500
            << "FCARINO";
        // null in place of the login record must be refused rather than treated as an empty login.
        QTest::newRow("null login record") << "%22SepetSayisi%22" << QByteArray("{\"_parameters\":[null]}") << 500 << "oturum";
        QTest::newRow("unknown method") << "%22DropEverything%22" << QByteArray("{\"_parameters\":[]}") << 400 << "Unknown method";
        // Method names are matched with case, so the lowercase spelling counts as unknown.
        QTest::newRow("wrong case") << "%22sepetver2%22" << QByteArray("{\"_parameters\":[1]}") << 400 << "Unknown method";
        // Five thousand levels of nested arrays must come back as a JSON error.
        QTest::newRow("deep nesting") << "%22SepetVer2%22" << (QByteArray("{\"_parameters\":[") + QByteArray(5000, '[') + QByteArray(5000, ']') + "]}")
                                      << 400 << "JSON";
        QTest::newRow("bad selection value") << "%22SepetSecimGuncelle%22" << QByteArray("{\"_parameters\":[1,7]}") << 500 << "0 veya 1";
        QTest::newRow("unknown basket line") << "%22SepetSecimGuncelle%22" << QByteArray("{\"_parameters\":[99999999,1]}") << 500 << "bulunamad";
        // A quantity of 1e308 must be refused with a message naming the quantity.
        QTest::newRow("quantity NaN-like huge")
            << "%22SepetEkle2%22"
            << (QByteArray("{\"_parameters\":[") + login + ",1,1,\"X\",\"Y\",1e308,20,10,0,1,0,0,0,0]}") << 500 << "miktar";
        // Advert index 99 is outside the available adverts.
        QTest::newRow("advert out of range") << "%22AcilisREklamVer%22" << QByteArray("{\"_parameters\":[99]}") << 500 << "Reklam";
    }

    // Each refused request must give the row's status and a JSON error containing the fragment,
    // with no result key, a JSON content type, and an unchanged fingerprint.
    void refusedRequests() {
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, errorPart);
        const QString before = fingerprint();
        auto c = client();
        // Builds the URL as kBase + encoded method + "/".
        const auto r = c.Post((kBase + method.toStdString() + "/").c_str(), body.toStdString(), "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, status);
        const QJsonObject o = json(r->body);
        // Every data row expects a non-200 status, so the error checks run for all of them.
        if (status != 200) {
            QVERIFY2(o.value(QStringLiteral("error")).toString().contains(errorPart, Qt::CaseInsensitive),
                     qPrintable(QString::fromStdString(r->body)));
            // An error reply carries only the error member.
            QVERIFY(!o.contains(QStringLiteral("result")));
        }
        // rfind(prefix, 0) == 0 is a starts-with test, so a suffix such as a charset parameter is
        // allowed.
        QCOMPARE(r->get_header_value("Content-Type").rfind("application/json", 0), size_t(0));
        QCOMPARE(fingerprint(), before);
    }

    void tooLongTextAndHugeBody() {
        const QString before = fingerprint();
        auto c = client();
        // A text parameter beyond the limit is refused before the method runs.
        const std::string longText(30000, 'A');
        auto r = c.Post((std::string(kBase) + "%22StokAraGetirTelvar%22/").c_str(),
                        "{\"_parameters\":[\"" + longText + "\",null]}", "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, 500);
        QVERIFY(json(r->body).value(QStringLiteral("error")).toString().contains(QStringLiteral("longer than")));
        // A body over the size limit never reaches the decoder.
        const std::string huge = "{\"_parameters\":[\"" + std::string(3 << 20, 'x') + "\"]}";
        r = c.Post((std::string(kBase) + "%22KayanYaziGetir%22/").c_str(), huge, "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        QVERIFY(json(r->body).value(QStringLiteral("error")).toString().contains(QStringLiteral("too large")));
        // Neither refused request may change the data.
        QCOMPARE(fingerprint(), before);
        // The server goes on answering.
        auto again = client();
        r = again.Get("/datasnap/ping");
        QVERIFY(r && r->status == 200);
    }

    // Each hostile text goes to StokAraGetirTelvar as (text, login) and to CariAra as (login,
    // text). Every call must return 200, and the fingerprint must not change, so the texts are
    // only searched for.
    void hostileTextIsOnlyData() {
        const QString before = fingerprint();
        auto c = client();
        // The cases are a quote-terminated SQL statement, a double-quoted OR clause, LIKE
        // wildcards, backslashes and Turkish letters in both cases.
        for (const char *t : {"'; DROP TABLE items; --", "\" OR \"1\"=\"1", "%_%", "\\\\x00", "ÇĞİÖŞÜ çğıöşü"}) {
            // params[1] is the login object, reused below in the opposite order for CariAra.
            QJsonArray params{QString::fromUtf8(t), QJsonDocument::fromJson(QByteArray::fromStdString(loginJson())).object()};
            const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), params}}).toJson(QJsonDocument::Compact);
            auto r = c.Post((std::string(kBase) + "%22StokAraGetirTelvar%22/").c_str(), body.toStdString(), "application/json");
            QVERIFY(r);
            QCOMPARE(r->status, 200);
            r = c.Post((std::string(kBase) + "%22CariAra%22/").c_str(),
                       QJsonDocument(QJsonObject{{QStringLiteral("_parameters"),
                                                  QJsonArray{params[1], QString::fromUtf8(t)}}})
                           .toJson(QJsonDocument::Compact)
                           .toStdString(),
                       "application/json");
            QVERIFY(r);
            QCOMPARE(r->status, 200);
        }
        QCOMPARE(fingerprint(), before);
    }

    // Exercises the GET form of method calls, where arguments follow the method name as path
    // segments.
    void getCallsForCurl() {
        auto c = client();
        // Arguments as path segments; quotes encoded or not; trailing slash optional.
        auto r = c.Get((std::string(kBase) + "%22CariEkstreVer%22/1").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QVERIFY(json(r->body).value(QStringLiteral("result")).toArray().at(0).toObject().contains(QStringLiteral("TURADI")));
        // Quotes may be sent raw instead of as %22.
        r = c.Get((std::string(kBase) + "\"KayanYaziGetir\"/").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        // The name may also be given with no quotes and no trailing slash.
        r = c.Get((std::string(kBase) + "KayanYaziGetir").c_str());
        QVERIFY(r && r->status == 200);
        // A text with a slash travels encoded and stays one argument.
        r = c.Get((std::string(kBase) + "%22BuyukGetir%22/A%2FB").c_str());
        QVERIFY(r && r->status == 200);
        QCOMPARE(json(r->body)[QStringLiteral("result")][0][QStringLiteral("fields")][QStringLiteral("FBILGISAYARID")].toString(),
                 QStringLiteral("A/B"));
        // FaturaGetir given one path argument fails the two-parameter check, and abc fails the
        // integer check; both give 400.
        r = c.Get((std::string(kBase) + "%22FaturaGetir%22/1").c_str());
        QVERIFY(r && r->status == 400);
        r = c.Get((std::string(kBase) + "%22SepetVer2%22/abc").c_str());
        QVERIFY(r && r->status == 400);
        // A path outside the REST prefix gives 404, still with a JSON error body.
        r = c.Get("/nothing/here");
        QVERIFY(r && r->status == 404);
        QVERIFY(json(r->body).contains(QStringLiteral("error")));
        // A stream by GET: size, then the bytes.
        r = c.Get((std::string(kBase) + "%22BannerResimVer3%22/").c_str());
        QVERIFY(r && r->status == 200);
        const QJsonArray res = json(r->body).value(QStringLiteral("result")).toArray();
        QCOMPARE(res.size(), 2);
        QCOMPARE(res.at(1).toArray().size(), res.at(0).toInt());
    }

    // A raw socket sends part of a request and stops, so the test can check that the server's read
    // time-out closes the connection.
    void stalledRequestIsDropped() {
        // A client that sends half a request and stops is cut off by the read time-out.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(srv->port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        // The request announces Content-Length 100 but sends only a few body bytes, so the server
        // is left waiting for the rest.
        const char part[] = "POST /datasnap/rest/TServerMethods1/%22SepetVer2%22/ HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"_par";
        // sizeof part - 1 leaves out the terminating NUL.
        QVERIFY(::write(fd, part, sizeof part - 1) > 0);
        // Others are served meanwhile.
        auto c = client();
        auto r = c.Get("/datasnap/ping");
        QVERIFY(r && r->status == 200);
        // The test's own 6-second receive time-out bounds the read loop. A close by the server's
        // 2-second time-out ends it before the 5.5-second limit, while only hitting this time-out
        // would not.
        timeval tv{6, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[512];
        QElapsedTimer t;
        t.start();
        ssize_t n;
        // read returns 0 when the server closes and -1 on the local time-out; any response bytes
        // are discarded.
        while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        }
        QVERIFY2(t.elapsed() < 5500, "the stalled connection was not closed");
        ::close(fd);
    }

    // The web port echoes the caller's address as plain text; from loopback that must be
    // 127.0.0.1. The root page must mention Telvar.
    void webAddressEcho() {
        httplib::Client c("127.0.0.1", srv->webPort());
        const auto r = c.Get("/ip");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(QString::fromStdString(r->body).trimmed(), QStringLiteral("127.0.0.1"));
        QCOMPARE(r->get_header_value("Content-Type").rfind("text/plain", 0), size_t(0));
        const auto root = c.Get("/");
        QVERIFY(root && root->status == 200);
        QVERIFY(root->body.find("Telvar") != std::string::npos);
    }

    // Walks items with pictures in stokno order and requests the first item of each stored MIME
    // type. Each response must carry that type and decode as PNG or JPEG, stopping once two types
    // are seen.
    void webPictures() {
        httplib::Client c("127.0.0.1", srv->webPort());
        Sql q(srv->database(), QStringLiteral("SELECT i.stokno, p.mime FROM items i JOIN pictures p ON p.id = i.resim "
                                              "ORDER BY i.stokno"));
        q.exec();
        QSet<QString> seen;
        // The loop stops after two distinct MIME types.
        while (q.next() && seen.size() < 2) {
            const QString mime = q.toText(1);
            if (seen.contains(mime)) continue;
            seen.insert(mime);
            const auto r = c.Get(("/resimgoster.ashx?id=" + std::to_string(q.toInt(0))).c_str());
            QVERIFY(r);
            QCOMPARE(r->status, 200);
            QCOMPARE(QString::fromStdString(r->get_header_value("Content-Type")), mime);
            const QByteArray fmt = mime == QStringLiteral("image/png") ? "PNG" : "JPEG";
            QVERIFY(!QImage::fromData(QByteArray::fromStdString(r->body), fmt.constData()).isNull());
        }
        QCOMPARE(seen.size(), 2); // both JPEG and PNG pictures are served
        // The first item without a picture has resim = 0.
        Sql none(srv->database(), QStringLiteral("SELECT MIN(stokno) FROM items WHERE resim = 0"));
        const int without = none.scalar().toInt();
        // An item with no picture, a non-numeric id, an unknown number and an empty id must each
        // give 404 with an empty body.
        for (const std::string &id : {std::to_string(without), std::string("abc"), std::string("99999999"), std::string()}) {
            const auto r = c.Get(("/resimgoster.ashx?id=" + id).c_str());
            QVERIFY(r);
            QCOMPARE(r->status, 404);
            QVERIFY(r->body.empty()); // an empty body leaves the client's picture unchanged
        }
    }

    // The access-request form on the web port: the GET echoes the machine id escaped, invalid
    // posts store nothing, and a complete post stores decoded values plus the caller's address.
    void accessRequestForm() {
        httplib::Client c("127.0.0.1", srv->webPort());
        // The login sends carino 0, a blank user and the machine id, unencoded.
        auto r = c.Get("/formmailgonder.aspx?carino=0&kullanici=%20&id=ABC-123<b>");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QVERIFY(r->body.find("ABC-123&lt;b&gt;") != std::string::npos);
        QVERIFY(r->body.find("ABC-123<b>") == std::string::npos);
        QVERIFY(r->body.find("<form") != std::string::npos);

        Sql count(srv->database(), QStringLiteral("SELECT COUNT(*) FROM access_requests"));
        const int before = count.scalar().toInt();
        // Required fields missing: the form again, nothing stored.
        r = c.Post("/formmailgonder.aspx", "carino=0&kullanici=+&id=M1&firma=&yetkili=X&telefon=1",
                   "application/x-www-form-urlencoded");
        QVERIFY(r && r->status == 200);
        QVERIFY(r->body.find("<form") != std::string::npos);
        Sql again(srv->database(), QStringLiteral("SELECT COUNT(*) FROM access_requests"));
        QCOMPARE(again.scalar().toInt(), before);
        // A complete submission with percent-encoded UTF-8 and + for spaces; the page and the
        // stored row must show the decoded text.
        r = c.Post("/formmailgonder.aspx",
                   "carino=0&kullanici=+&id=MACHINE-9&firma=Yeni+Oto+%C5%9Eirketi&yetkili=Ay%C5%9Fe+Kaya&telefon=0212+555+00+11"
                   "&email=a%40b.example&sehir=Bursa&mesaj=L%C3%BCtfen+kaydedin",
                   "application/x-www-form-urlencoded");
        QVERIFY(r && r->status == 200);
        QVERIFY(r->body.find("Yeni Oto Şirketi") != std::string::npos);
        // Sorting by id descending makes the first row the request just stored.
        Sql q(srv->database(), QStringLiteral("SELECT machine_id, firma, yetkili, telefon, mesaj, adres FROM access_requests "
                                              "ORDER BY id DESC"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.toText(0), QStringLiteral("MACHINE-9"));
        QCOMPARE(q.toText(1), QStringLiteral("Yeni Oto Şirketi"));
        QCOMPARE(q.toText(2), QStringLiteral("Ayşe Kaya"));
        QCOMPARE(q.toText(3), QStringLiteral("0212 555 00 11"));
        QCOMPARE(q.toText(4), QStringLiteral("Lütfen kaydedin"));
        // The adres column holds the caller's address, not anything from the form.
        QCOMPARE(q.toText(5), QStringLiteral("127.0.0.1"));
    }

    // Downloads the setup file from the web port, marks it executable and runs it with /silent
    // twice. First it runs from its own folder, where the marker must land; then from the temp
    // folder with B2B_SETUP_MARKER naming the marker path.
    void setupFileRuns() {
        httplib::Client c("127.0.0.1", srv->webPort());
        const auto r = c.Get("/exe/TelvarSetupMerdal.exe");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QTemporaryDir run;
        const QString exe = run.filePath(QStringLiteral("TelvarSetupMerdal.exe"));
        QFile f(exe);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(r->body));
        f.close();
        // Adds the owner-execute bit, without which QProcess could not start the file.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        // Run from its folder: the marker lands there.
        QProcess p;
        p.setWorkingDirectory(run.path());
        p.start(exe, {QStringLiteral("/silent")});
        // Allows up to 10 seconds for the run to finish; the exit code must be 0.
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QFile marker(run.filePath(QStringLiteral("telvar-setup-ran")));
        QVERIFY(marker.open(QIODevice::ReadOnly));
        const QByteArray m = marker.readAll();
        // The marker must record the arguments given and version=2.
        QVERIFY(m.contains("arguments=/silent"));
        QVERIFY(m.contains("version=2"));
        // Or where B2B_SETUP_MARKER says.
        QProcess p2;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("B2B_SETUP_MARKER"), run.filePath(QStringLiteral("elsewhere.txt")));
        p2.setProcessEnvironment(env);
        // The working directory is the temp folder here, so the marker can only reach run's folder
        // through the variable.
        p2.setWorkingDirectory(QDir::tempPath());
        p2.start(exe, {QStringLiteral("/silent")});
        QVERIFY(p2.waitForFinished(10000));
        QVERIFY(QFile::exists(run.filePath(QStringLiteral("elsewhere.txt"))));
    }
};

// QTEST_MAIN creates the Qt application object and runs every private slot.
QTEST_MAIN(TstServerHttp)
#include "tst_server_http.moc"
