// Update download window, access request page and password change request, against loopback servers.
#include "dosyaindir.h"
#include "fakeui.h"
#include "formistekyeni.h"
#include "kullanicikayit.h"
#ifdef B2B_HAVE_MACHINEID
#include "machineid.h"
#endif
#include "proxim.h"
#include "loopback.h"
#include "scriptserver.h"
#include "utils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <zlib.h>

#include <atomic>
#include <map>
#include <mutex>

using namespace b2b;
using b2b::test::FakeUi;
using b2b::test::ScriptAnswer;
using b2b::test::ScriptServer;
using b2b::test::loopbackConnection;
using b2b::test::objectAnswer;

namespace {

// Prefix that starts every download error message; the checks compare only this start, so the
// detail that follows may vary from case to case.
const QString kHataOnEki = QStringLiteral("Hata Oluştu !\r\nHata: ");

// Shows connection failures through the seam, as the program's own notifier does.
struct SeamNotifier : ConnectionNotifier {
    // Sends each failed connection attempt to the current UI seam as a plain message, so under a
    // FakeUi it is recorded along with the other messages the tests count.
    void attemptFailed(const QString &t) override { UiSeam::current().plainMessage(t); }
    // The final failure is an Error box with one OK button; the unreachable-server tests expect it
    // as the last recorded message, after one message per attempt.
    void connectionFailed(const QString &m) override { MesajKutusu(m, MsgKind::Error, mbOK, dbOK); }
};

// The web site with the setup program. Routes are added before start(); a route may hold its answer
// back until release() so that a test can look at the window in the middle of a download.
class WebSite {
public:
    // Tests add their own routes on this server directly, and they must do so before start().
    httplib::Server srv;
    // Set by start() to the port the server bound; it stays 0 before that, so url() only makes
    // sense after start().
    int port = 0;
    // Only handlers that increment it count here, which are serveHeld's route and some tests' own
    // routes. It is atomic because the handlers run on the server thread while the test thread
    // reads it.
    std::atomic<int> hits{0};
    // Polled by held content providers on the server thread; set by the test to let the second
    // half out, and by the destructor.
    std::atomic<bool> released{false};
    std::mutex m;
    // Cleared and refilled on every request, redirects included, so after a redirect it holds the
    // headers of the last request followed.
    std::map<std::string, std::string> lastHeaders; // of the last request

    // Order matters: the header hook is installed, the port is bound, the listener thread starts,
    // and then the call waits until the server runs, so a request made right after start() does
    // not race the listener.
    void start() {
        // Runs before routing on every request; it copies the headers under the mutex and returns
        // Unhandled so normal route matching still happens.
        srv.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &) {
            std::lock_guard<std::mutex> l(m);
            lastHeaders.clear();
            for (const auto &h : req.headers) lastHeaders[h.first] = h.second;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // Binds any free port on the loopback address only.
        port = srv.bind_to_any_port("127.0.0.1");
        // Listens on its own thread so the Qt event loop on the test thread keeps running while
        // requests are served.
        thread_ = std::thread([this] { srv.listen_after_bind(); });
        while (!srv.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // released is set first so that a held provider leaves its wait and finishes; the wait loop
    // also ends once the server stops running. Then the listener thread is joined.
    ~WebSite() {
        released = true;
        srv.stop();
        if (thread_.joinable()) thread_.join();
    }
    // The path is appended as given, so it must start with '/'.
    QString url(const char *path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path); }
    std::string header(const std::string &name) {
        std::lock_guard<std::mutex> l(m);
        auto it = lastHeaders.find(name);
        return it == lastHeaders.end() ? std::string("<none>") : it->second;
    }
    // Sends `body` in two halves with a Content-Length (or chunked, without one); the second half
    // waits for release().
    void serveHeld(const std::string &path, std::string body, bool withLength) {
        // The body goes into a shared_ptr because the route handler and the providers stored in
        // the response outlive this call and must share one buffer.
        auto shared = std::make_shared<std::string>(std::move(body));
        srv.Get(path, [this, shared, withLength](const httplib::Request &, httplib::Response &res) {
            // One increment per GET of this path, so tests can check that the file was fetched
            // exactly once.
            ++hits;
            // For a 3 MiB body, half is 1.5 MiB, which is why downloadWithLength first sees
            // "1.50/3.00 Mb" and 50%.
            const size_t half = shared->size() / 2;
            // The first call (offset below half) writes the first half at once; any later call
            // waits for release() and then writes the rest in one go.
            auto provide = [this, shared, half, withLength](size_t offset, httplib::DataSink &sink) {
                if (offset < half) return sink.write(shared->data(), half);
                while (!released && srv.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                sink.write(shared->data() + half, shared->size() - half);
                // In chunked mode only done() marks the end of the stream; with a length, the
                // stream ends when the offset reaches the size.
                if (!withLength) sink.done();
                return true;
            };
            if (withLength) {
                // The fixed-length provider is called again until the offset reaches the declared
                // size.
                res.set_content_provider(shared->size(), "application/octet-stream",
                                         [provide, shared](size_t offset, size_t, httplib::DataSink &sink) {
                                             // Once every byte has been sent, the call reports
                                             // success without writing anything.
                                             if (offset >= shared->size()) return true;
                                             return provide(offset, sink);
                                         });
            } else {
                // No Content-Length is sent, so the client cannot know the total;
                // downloadWithoutLength expects no progress text because of this.
                res.set_chunked_content_provider("application/octet-stream", provide);
            }
        });
    }

private:
    // Runs listen_after_bind; joined in the destructor.
    std::thread thread_;
};

// A setup script that writes its first argument into `marker`, padded to `size` bytes.
std::string setupScript(const QString &marker, size_t size = 0) {
    // printf '%s' writes the first argument without a newline, so the marker can be compared
    // exactly with "/silent". The marker path sits between single quotes in the script.
    std::string s = "#!/bin/sh\nprintf '%s' \"$1\" > '" + marker.toStdString() + "'\nexit 0\n";
    // Pads with one comment line to exactly `size` bytes: "#" plus (size - len - 2) x's plus "\n".
    // For example, a 60-byte script with size 100 gets 1 + 38 + 1 = 40 bytes. This lets the tests
    // pick body sizes such as 3 MiB.
    if (s.size() < size) s += "#" + std::string(size - s.size() - 2, 'x') + "\n";
    return s;
}

// windowBits 15 + 16: gzip; 15: zlib; -15: raw deflate.
std::string compress(const std::string &in, int windowBits = 15 + 16) {
    // Zero-initialised, so zlib uses its default allocator.
    z_stream z{};
    // windowBits selects the container, as the comment above says; the highest compression level
    // is used.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case output size, so a single deflate call with Z_FINISH can
    // complete the stream.
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Trims the buffer to the bytes actually written.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A progress text as the desktop's locale writes its numbers.
QString yerel(QString text) { return text.replace(u'.', QLocale().decimalPoint()); }

// Returns an empty array when the file is missing or cannot be opened, so QTRY_COMPARE on a marker
// keeps polling until the setup script has written it.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first; leftoverCannotBeDeleted relies on this to put a folder under
// the setup file's own name.
void writeFile(const QString &path, const QByteArray &data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}



// Scripted application server that keeps every call it got.
struct Calls {
    std::mutex m;
    std::vector<std::pair<std::string, std::string>> list;
    // Returns copies of the recorded calls to one method, in the order they arrived, taken under
    // the lock.
    std::vector<std::pair<std::string, std::string>> of(const std::string &method) {
        std::lock_guard<std::mutex> l(m);
        std::vector<std::pair<std::string, std::string>> r;
        for (const auto &c : list)
            if (c.first == method) r.push_back(c);
        return r;
    }
};

// Decodes a request body with the method's wire description and turns each argument into text:
// int32 values as decimal numbers, others through wireText. This lets a whole call be compared as
// one QStringList.
QStringList textArgs(const std::string &body, const char *method) {
    QStringList r;
    for (const WireValue &v : decodeRequest(body, *findMethod(QString::fromLatin1(method))))
        r << (std::holds_alternative<int32_t>(v) ? QString::number(std::get<int32_t>(v)) : wireText(v, "arg"));
    return r;
}

// The login record the password window is opened with; its firm name differs from the server's
// firm() so the tests can tell which source a field came from.
TSonucBilgisi loginRecord() {
    TSonucBilgisi b;
    b.SetBILGISAYARID(QStringLiteral("KAYITTAKI-ID"));
    b.SetADI(QStringLiteral("AHMET"));
    b.SetCariAdi(QStringLiteral("Öztürk Oto Yedek Parça"));
    b.SetCARINO(12);
    b.SetVarmi(true);
    b.SetVersion(2);
    return b;
}

// The identifier the windows send: computed afresh from the machine, not taken from the login record.
QString expectedId() {
#ifdef B2B_HAVE_MACHINEID
    // With machine-id support built in, the expected value is computed the same way the windows
    // compute it; only otherwise does the record's fixed id serve.
    return BilgisayarIdAl();
#else
    return loginRecord().BILGISAYARID();
#endif
}

// The firm record the scripted server returns for MobilCariBilgisiGetir; its CARIADI is never
// expected in the form, because the firm name comes from loginRecord().
TMobilCariBilgisi firm() {
    TMobilCariBilgisi f;
    f.SetCARIADI(QStringLiteral("SUNUCUDAKİ AD"));
    f.SetADRES1(QStringLiteral("Sanayi Sitesi 4. Blok No: 12"));
    f.SetADRES2(QStringLiteral("Kat 2"));
    f.SetILCE(QStringLiteral("Nilüfer"));
    f.SetSEHIR(QStringLiteral("Bursa"));
    f.SetTEL1(QStringLiteral("0224 555 11 22"));
    f.SetFAX1(QStringLiteral("0224 555 11 23"));
    f.SetVERGIDAIRESI(QStringLiteral("Uludağ"));
    f.SetVERGINO(QStringLiteral("1234567890"));
    return f;
}

} // namespace

// Each slot builds its own FakeUi and loopback servers; the temporary folder and the notifier are
// shared by the whole run.
class TstRequests : public QObject {
    Q_OBJECT

    QTemporaryDir data_;
    // Installed in initTestCase and removed in cleanupTestCase, before this object and its
    // notifier are destroyed.
    SeamNotifier notifier_;

    // Where the download window is expected to save the setup program; initTestCase checks that
    // Tdosyaindir::YerelDosya() agrees.
    QString setupFile() const { return data_.path() + QStringLiteral("/TelvarSetupMerdal.exe"); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(data_.isValid());
        // The local data folder of this test run.
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        QCOMPARE(Tdosyaindir::YerelDosya(), setupFile());
        // Replaces the wait between connection attempts with a lambda that does nothing.
        SetBaglantiKurWait([](int) {});
        SetConnectionNotifier(&notifier_);
    }
    void cleanupTestCase() { SetConnectionNotifier(nullptr); }
    // Each test starts without a setup file; tests that need a leftover write one themselves.
    void init() { QFile::remove(setupFile()); }

    // ---- update download ----

    void updateWindowTexts() {
        // The port-1 address is never contacted: the window is neither shown nor activated, and
        // basladi stays false.
        Tdosyaindir d(nullptr, 3, QStringLiteral("http://127.0.0.1:1/x"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Dosya İndir"));
        QCOMPARE(d.sLabel1->text(), QStringLiteral("Telvar Otomotiv B2B Merdal Programının\r\nYeni versiyonu "
                                                   "indirilecektir\r\nLütfen Bekleyiniz...!\r\nVersion: 3-2"));
        // Size and panel height are checked exactly, so layout changes show up here.
        QCOMPARE(d.size(), QSize(543, 309));
        QCOMPARE(d.Panel1->height(), 58);
        // Looks the children up by object name; QVERIFY2 reports the missing name.
        for (const char *n : {"sLabel1", "Panel1", "ProgressBar1", "bilgi", "NetHTTPClient1"})
            QVERIFY2(d.findChild<QObject *>(QString::fromLatin1(n)), n);
        QVERIFY(!d.basladi);
        QVERIFY(d.bilgi->text().isEmpty());
    }

    // Precedence checked here: an explicit address argument, then B2B_UPDATE_URL, then the web
    // address with "exe/TelvarSetupMerdal.exe" appended. The web address ends with '/', and no
    // extra slash is added.
    void downloadAddressIsConfigurable() {
        SetWebAdresi(QStringLiteral("http://site.example:8080/"));
        // Unset first so that a value in the runner's environment cannot hide the default.
        qunsetenv("B2B_UPDATE_URL");
        QCOMPARE(Tdosyaindir::IndirmeAdresi(), QStringLiteral("http://site.example:8080/exe/TelvarSetupMerdal.exe"));
        QCOMPARE(Tdosyaindir(nullptr, 3).Adres(), QStringLiteral("http://site.example:8080/exe/TelvarSetupMerdal.exe"));
        qputenv("B2B_UPDATE_URL", "http://other.example/setup.sh");
        QCOMPARE(Tdosyaindir(nullptr, 3).Adres(), QStringLiteral("http://other.example/setup.sh"));
        QCOMPARE(Tdosyaindir(nullptr, 3, QStringLiteral("http://given/x")).Adres(), QStringLiteral("http://given/x"));
        qunsetenv("B2B_UPDATE_URL");
        // Resets the endpoint settings so later tests do not inherit the example web address.
        ClearEndpointSettings();
    }

    // Worked rows: 1.5 MiB of 3 MiB gives %50.00 and 1.50/3.00; 1 of 3 bytes gives %33.33 while
    // the megabyte figures round to 0.00; a length of -1 or 0 gives empty text.
    void progressText_data() {
        QTest::addColumn<qint64>("read");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("text");
        const qint64 mb = 1024 * 1024;
        QTest::newRow("start") << qint64(0) << 2 * mb << QStringLiteral("Bilgi: %0.00  İndirilen: 0.00/2.00 Mb");
        QTest::newRow("half") << 3 * mb / 2 << 3 * mb << QStringLiteral("Bilgi: %50.00  İndirilen: 1.50/3.00 Mb");
        QTest::newRow("third of small") << qint64(1) << qint64(3) << QStringLiteral("Bilgi: %33.33  İndirilen: 0.00/0.00 Mb");
        QTest::newRow("done, large") << 1500 * mb << 1500 * mb
                                     << QStringLiteral("Bilgi: %100.00  İndirilen: 1500.00/1500.00 Mb");
        QTest::newRow("no length") << qint64(500) << qint64(-1) << QString();
        QTest::newRow("zero length") << qint64(0) << qint64(0) << QString();
    }
    // Checks that the static text helper and the receive-data handler agree, and that the progress
    // bar shows the same fraction.
    void progressText() {
        QFETCH(qint64, read);
        QFETCH(qint64, length);
        QFETCH(QString, text);
        // Numbers are written with the desktop's decimal separator (a comma on Turkish desktops).
        text = yerel(text);
        QCOMPARE(Tdosyaindir::IlerlemeMetni(read, length), text);
        Tdosyaindir d(nullptr, 3, QStringLiteral("http://127.0.0.1:1/x"));
        bool abort = false;
        // Calls the handler directly with the window's own client as sender; abort must stay false
        // in every row.
        d.NetHTTPClient1ReceiveData(d.NetHTTPClient1, length, read, abort);
        QCOMPARE(d.bilgi->text(), text);
        QVERIFY(!abort);
        // With an unknown or zero length the bar stays at 0. Otherwise value/maximum must match
        // read/length, with QCOMPARE comparing doubles fuzzily; for the 1-of-3 row that is one
        // third.
        if (length <= 0) QCOMPARE(d.ProgressBar1->value(), 0);
        else QCOMPARE(double(d.ProgressBar1->value()) / d.ProgressBar1->maximum(), double(read) / double(length));
    }

    // Known length: progress in the middle, a second activation and closing are both ignored, then
    // the file is saved, started with "/silent" and the process ends.
    void downloadWithLength() {
        FakeUi ui;
        const QString marker = data_.path() + QStringLiteral("/marker-length");
        // A 3 MiB body puts the held half exactly at 1.50/3.00 Mb.
        const std::string script = setupScript(marker, 3 * 1024 * 1024);
        WebSite web;
        web.serveHeld("/exe/TelvarSetupMerdal.exe", script, true);
        web.start();
        // This leftover must be gone while the second half is still held, which shows it is
        // deleted before the download rather than overwritten afterwards.
        writeFile(setupFile(), "leftover from an earlier run");

        auto *d = new Tdosyaindir(nullptr, 3, web.url("/exe/TelvarSetupMerdal.exe"));
        QSignalSpy saved(d, &Tdosyaindir::kaydedildi);
        int activations = 0;
        // Counts WindowActivate events without consuming them (the filter returns false).
        struct Counter : QObject {
            int *n;
            explicit Counter(int *c) : n(c) {}
            bool eventFilter(QObject *, QEvent *e) override {
                if (e->type() == QEvent::WindowActivate) ++*n;
                return false;
            }
        } counter(&activations);
        d->installEventFilter(&counter);
        d->show();
        // Showing and activating the window starts the download.
        QVERIFY(QTest::qWaitForWindowActive(d));
        QVERIFY(d->basladi);
        // Polls until the first half has been handled; the server holds the rest, so the window
        // stays frozen at 50%.
        QTRY_COMPARE(d->bilgi->text(), yerel(QStringLiteral("Bilgi: %50.00  İndirilen: 1.50/3.00 Mb")));
        // value * 2 == maximum means the bar is exactly half full, whatever maximum the window
        // chose.
        QCOMPARE(d->ProgressBar1->value() * 2, d->ProgressBar1->maximum());
        QVERIFY(!QFile::exists(setupFile())); // the leftover went before the download

        // Another window in front, then this one again.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Two activations show that the window really got a second one, so the single hit checked
        // later proves that a reactivation does not start a second download.
        QCOMPARE(activations, 2);
        // A third, direct call must not restart the download either.
        d->FormActivate();
        // Both close() and reject() are refused while the download runs.
        QVERIFY(!d->close());
        d->reject();
        QVERIFY(d->isVisible());

        // Lets the second half out; the window then saves the file, starts it and ends the
        // process, which FakeUi records as exit code 0.
        web.released = true;
        QTRY_COMPARE(ui.exits, QList<int>{0});
        QCOMPARE(saved.count(), 1);
        QCOMPARE(web.hits.load(), 1);
        QCOMPARE(d->bilgi->text(), yerel(QStringLiteral("Bilgi: %100.00  İndirilen: 3.00/3.00 Mb")));
        // The saved file is byte for byte what was served, replacing the leftover.
        QCOMPARE(readAll(setupFile()), QByteArray::fromStdString(script));
        // Polled, because the setup runs as a separate process; its first argument must be
        // "/silent".
        QTRY_COMPARE(readAll(marker), QByteArray("/silent"));
        QVERIFY(ui.shown.isEmpty());
        // Deleted explicitly, while the spy and the event filter that watch it still exist.
        delete d;
    }

    // A window manager that never activates the window: the download still starts when it is
    // shown, and the window cannot be closed while it runs.
    void downloadStartsWhenShownWithoutActivation() {
        FakeUi ui;
        const QString marker = data_.path() + QStringLiteral("/marker-noactivate");
        const std::string script = setupScript(marker, 100000);
        WebSite web;
        web.serveHeld("/exe/TelvarSetupMerdal.exe", script, true);
        web.start();
        Tdosyaindir d(nullptr, 3, web.url("/exe/TelvarSetupMerdal.exe"));
        // Swallows both kinds of activation event (returns true) so the window is never activated,
        // as under a window manager that does not activate it.
        struct NoActivation : QObject {
            int swallowed = 0;
            bool eventFilter(QObject *, QEvent *e) override {
                if (e->type() != QEvent::WindowActivate && e->type() != QEvent::ActivationChange) return false;
                ++swallowed;
                return true;
            }
        } noActivation;
        d.installEventFilter(&noActivation);
        d.show();
        // The one hit proves that showing alone started the download.
        QTRY_COMPARE(web.hits.load(), 1);
        QVERIFY(d.basladi);
        QVERIFY(d.IndiriliyorMu());
        // Closing is refused while IndiriliyorMu() is true.
        QVERIFY(!d.close());
        QVERIFY(d.isVisible());
        web.released = true;
        QTRY_COMPARE(ui.exits, QList<int>{0});
        QCOMPARE(readAll(setupFile()), QByteArray::fromStdString(script));
        QTRY_COMPARE(readAll(marker), QByteArray("/silent"));
    }

    void downloadWithoutLength() {
        FakeUi ui;
        const QString marker = data_.path() + QStringLiteral("/marker-chunked");
        const std::string script = setupScript(marker, 200000);
        WebSite web;
        // false: chunked answer with no Content-Length.
        web.serveHeld("/exe/TelvarSetupMerdal.exe", script, false);
        web.start();
        Tdosyaindir d(nullptr, 3, web.url("/exe/TelvarSetupMerdal.exe"));
        QSignalSpy saved(&d, &Tdosyaindir::kaydedildi);
        d.show();
        QTRY_COMPARE(web.hits.load(), 1);
        // A fixed wait for the first half; the checks then show that without a length no progress
        // text or bar value appears at all.
        QTest::qWait(200); // let the first half arrive
        QVERIFY(d.bilgi->text().isEmpty());
        QCOMPARE(d.ProgressBar1->value(), 0);
        web.released = true;
        QTRY_COMPARE(saved.count(), 1);
        // It stays empty even after completion, as in the "no length" row of progressText.
        QVERIFY(d.bilgi->text().isEmpty());
        QCOMPARE(d.ProgressBar1->value(), 0);
        QCOMPARE(ui.exits, QList<int>{0});
        QCOMPARE(readAll(setupFile()), QByteArray::fromStdString(script));
        QTRY_COMPARE(readAll(marker), QByteArray("/silent"));
    }

    // The request headers, a redirect whose cookie is not kept, and a compressed answer that is
    // saved inflated.
    void requestSettingsAndCompressedAnswer() {
        FakeUi ui;
        const QString marker = data_.path() + QStringLiteral("/marker-gzip");
        const std::string script = setupScript(marker, 50000);
        WebSite web;
        // The old path sets a cookie and redirects; the window must follow the redirect without
        // sending the cookie on.
        web.srv.Get("/eski", [](const httplib::Request &, httplib::Response &res) {
            res.set_header("Set-Cookie", "oturum=1; Path=/");
            res.set_redirect("/exe/TelvarSetupMerdal.exe");
        });
        // Captures web by reference; web outlives the server thread because its destructor stops
        // and joins it.
        web.srv.Get("/exe/TelvarSetupMerdal.exe", [&](const httplib::Request &, httplib::Response &res) {
            ++web.hits;
            res.set_header("Content-Encoding", "gzip");
            res.set_content(compress(script), "application/octet-stream");
        });
        web.start();
        Tdosyaindir d(nullptr, 3, web.url("/eski"));
        // Calling FormActivate directly starts the download without showing the window.
        d.FormActivate();
        QTRY_COMPARE(ui.exits, QList<int>{0});
        // Only the final route counts hits, so 1 means the file itself was fetched once.
        QCOMPARE(web.hits.load(), 1);
        // lastHeaders holds the headers of the request to the final path, since the hook
        // overwrites them on each request.
        QCOMPARE(web.header("Accept"),
                 std::string("text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8"));
        QCOMPARE(QString::fromStdString(web.header("Accept-Encoding")), QStringLiteral("gzip, deflate"));
        QCOMPARE(web.header("Accept-Language"), std::string("en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4"));
        QCOMPARE(web.header("User-Agent"), std::string("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                                       "(KHTML, like Gecko) Chrome/60.0.3112.32 Safari/537.36"));
        // No Cookie header on the request after the redirect: the cookie set by "/eski" was not
        // kept.
        QCOMPARE(web.header("Cookie"), std::string("<none>"));
        QCOMPARE(readAll(setupFile()), QByteArray::fromStdString(script));
        QTRY_COMPARE(readAll(marker), QByteArray("/silent"));
    }

    // A compressed answer is saved inflated; one that cannot be inflated is a download error.
    void compressedAnswer_data() {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("windowBits");
        QTest::addColumn<bool>("damaged");
        // gzip uses 15 + 16, a zlib-wrapped stream 15, and a raw stream -15. "Deflate" with a
        // capital letter checks that the encoding name is matched regardless of case. "br" was not
        // asked for in Accept-Encoding, so it is expected to fail.
        QTest::newRow("gzip") << QByteArray("gzip") << 15 + 16 << false;
        QTest::newRow("deflate, zlib stream") << QByteArray("deflate") << 15 << false;
        QTest::newRow("deflate, raw stream") << QByteArray("Deflate") << -15 << false;
        QTest::newRow("damaged gzip") << QByteArray("gzip") << 15 + 16 << true;
        QTest::newRow("not asked for") << QByteArray("br") << 15 << false;
    }
    void compressedAnswer() {
        QFETCH(QByteArray, encoding);
        QFETCH(int, windowBits);
        QFETCH(bool, damaged);
        FakeUi ui;
        // One marker per windowBits value; the two gzip rows share one, which is why it is removed
        // first.
        const QString marker = data_.path() + QStringLiteral("/marker-") + QString::number(windowBits);
        QFile::remove(marker);
        const std::string script = setupScript(marker, 300000);
        std::string body = compress(script, windowBits);
        // XOR flips several bits of the middle byte so that inflating fails.
        if (damaged) body[body.size() / 2] ^= 0x5a;
        WebSite web;
        // body and encoding are captured by reference; they are declared before web, so they
        // outlive its server thread.
        web.srv.Get("/exe/TelvarSetupMerdal.exe", [&](const httplib::Request &, httplib::Response &res) {
            res.set_header("Content-Encoding", encoding.toStdString());
            res.set_content(body, "application/octet-stream");
        });
        web.start();
        Tdosyaindir d(nullptr, 3, web.url("/exe/TelvarSetupMerdal.exe"));
        d.FormActivate();
        // Success and failure both end the process with code 0; they differ only in the message
        // and in whether the file exists.
        QTRY_COMPARE(ui.exits, QList<int>{0});
        const bool ok = encoding != "br" && !damaged;
        if (ok) {
            QVERIFY(ui.shown.isEmpty());
            QCOMPARE(readAll(setupFile()), QByteArray::fromStdString(script));
            QTRY_COMPARE(readAll(marker), QByteArray("/silent"));
        } else {
            QCOMPARE(ui.shown.size(), 1);
            QVERIFY2(ui.shown.first().text.startsWith(kHataOnEki), qPrintable(ui.shown.first().text));
            // A failed inflate leaves no file behind.
            QVERIFY(!QFile::exists(setupFile()));
        }
    }

    void downloadError_data() {
        QTest::addColumn<QString>("path");
        // A 404, a 500 with an HTML body, and (empty path) a port nobody listens on.
        QTest::newRow("not found") << QStringLiteral("/yok");
        QTest::newRow("server error") << QStringLiteral("/bozuk");
        QTest::newRow("nobody listening") << QString();
    }
    void downloadError() {
        QFETCH(QString, path);
        FakeUi ui;
        WebSite web;
        web.srv.Get("/bozuk", [](const httplib::Request &, httplib::Response &res) {
            res.status = 500;
            res.set_content("<html>hata</html>", "text/html");
        });
        web.start();
        // An empty path stands for the closed-port case.
        const QString url = path.isEmpty() ? QStringLiteral("http://127.0.0.1:%1/x").arg(b2b::test::closedPort())
                                           : web.url(path.toLatin1().constData());
        // The leftover must be removed even though the download fails.
        writeFile(setupFile(), "leftover");
        Tdosyaindir d(nullptr, 3, url);
        d.FormActivate();
        QTRY_COMPARE(ui.exits, QList<int>{0});
        QCOMPARE(ui.shown.size(), 1);
        const auto &m = ui.shown.first();
        QCOMPARE(m.kind, MsgKind::Error);
        QCOMPARE(m.caption, QStringLiteral("Hata"));
        QCOMPARE(m.buttons, QStringList{QStringLiteral("Tamam")});
        // The text must carry some detail after the prefix, not only the prefix.
        QVERIFY2(m.text.startsWith(kHataOnEki) && m.text.size() > kHataOnEki.size(), qPrintable(m.text));
        QVERIFY(!QFile::exists(setupFile())); // neither the leftover nor an error page stays
    }

    // A local file error leaves the window open and does not end the process.
    void leftoverCannotBeDeleted() {
        FakeUi ui;
        WebSite web;
        web.srv.Get("/exe/TelvarSetupMerdal.exe", [&](const httplib::Request &, httplib::Response &res) {
            ++web.hits;
            res.set_content("x", "application/octet-stream");
        });
        web.start();
        // A non-empty folder under the file's name cannot be removed as a file.
        writeFile(setupFile() + QStringLiteral("/inside"), "x");
        Tdosyaindir d(nullptr, 3, web.url("/exe/TelvarSetupMerdal.exe"));
        d.show();
        d.FormActivate();
        // A fixed wait, because the checks are about things that must not happen (no request, no
        // exit), which QTRY cannot wait for.
        QTest::qWait(100);
        QCOMPARE(ui.texts().size(), 1);
        // The message names the path with native separators.
        QVERIFY2(ui.texts().first().startsWith(QStringLiteral("Dosya silinemiyor: ") +
                                               QDir::toNativeSeparators(setupFile())),
                 qPrintable(ui.texts().first()));
        QVERIFY(ui.exits.isEmpty());
        // No request was made: the delete step comes before the download and stops it.
        QCOMPARE(web.hits.load(), 0);
        QVERIFY(d.isVisible());
        // Once the failure is reported the window is no longer busy and can be closed.
        QVERIFY(d.close()); // and the user can close it
        // Removes the folder here because init() removes only a file at this path.
        QDir(setupFile()).removeRecursively();
    }

    void fileCannotBeWritten() {
        FakeUi ui;
        WebSite web;
        web.srv.Get("/exe/TelvarSetupMerdal.exe", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("#!/bin/sh\n", "application/octet-stream");
        });
        web.start();
        // The data folder lies under a regular file.
        writeFile(data_.path() + QStringLiteral("/duz"), "x");
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // Points the data folder below the regular file before the window is built.
        qputenv("XDG_DATA_HOME", (data_.path() + QStringLiteral("/duz/alt")).toLocal8Bit());
        Tdosyaindir d(nullptr, 3, web.url("/exe/TelvarSetupMerdal.exe"));
        QSignalSpy saves(&d, &Tdosyaindir::kaydedildi);
        d.show();
        d.FormActivate();
        QTRY_COMPARE(ui.shown.size(), 1);
        // Restored once the message has appeared, so later tests use the run's own folder again.
        qputenv("XDG_DATA_HOME", saved);
        QVERIFY2(ui.texts().first().startsWith(QStringLiteral("Dosya oluşturulamıyor: ")), qPrintable(ui.texts().first()));
        QCOMPARE(ui.shown.first().kind, MsgKind::Error);
        QVERIFY(ui.exits.isEmpty());
        // kaydedildi is never emitted and the process does not end.
        QCOMPARE(saves.count(), 0);
        QVERIFY(!d.IndiriliyorMu());
        QVERIFY(d.close());
    }

    // A file that cannot be run is reported and the program goes on instead of ending without update.
    void setupThatCannotStart() {
        FakeUi ui;
        WebSite web;
        web.srv.Get("/exe/TelvarSetupMerdal.exe", [](const httplib::Request &, httplib::Response &res) {
            // The length 8 is given explicitly because the bytes contain NULs, which would
            // otherwise end the string early. The tests only need these bytes to be something the
            // system cannot run.
            res.set_content(std::string("MZ\x90\0\3\0\0\0", 8), "application/octet-stream");
        });
        web.start();
        Tdosyaindir d(nullptr, 3, web.url("/exe/TelvarSetupMerdal.exe"));
        d.FormActivate();
        QTRY_COMPARE(ui.shown.size(), 1);
        QVERIFY2(ui.texts().first().startsWith(QStringLiteral("Kurulum programı başlatılamıyor: ")),
                 qPrintable(ui.texts().first()));
        // The program goes on: no exit is recorded.
        QVERIFY(ui.exits.isEmpty());
    }

    // ---- access request page ----

    void requestAddress_data() {
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("address");
        // The id is inserted exactly as given, with no percent-encoding ("A&B=Ç" stays as it is),
        // kullanici is a single space, carino is always 0, and an empty id leaves "id=" at the
        // end.
        QTest::newRow("plain") << QStringLiteral("http://192.0.2.10/") << QStringLiteral("S3R1AL")
                               << QStringLiteral("http://192.0.2.10/formmailgonder.aspx?carino=0&kullanici= &id=S3R1AL");
        QTest::newRow("not encoded") << QStringLiteral("http://h:8080/") << QStringLiteral("A&B=Ç")
                                     << QStringLiteral("http://h:8080/formmailgonder.aspx?carino=0&kullanici= &id=A&B=Ç");
        QTest::newRow("empty id") << QStringLiteral("http://h/") << QString()
                                  << QStringLiteral("http://h/formmailgonder.aspx?carino=0&kullanici= &id=");
    }
    void requestAddress() {
        QFETCH(QString, web);
        QFETCH(QString, id);
        QFETCH(QString, address);
        QCOMPARE(Tformistekyeni::IstekAdresi(web, id), address);
    }

    void requestPage_data() {
        QTest::addColumn<bool>("browserOpens");
        QTest::newRow("browser opens") << true;
        QTest::newRow("no browser") << false;
    }
    void requestPage() {
        QFETCH(bool, browserOpens);
        QList<QUrl> opened;
        // Replaces the system browser opener with one that records the URL and reports the row's
        // result; the old opener is returned so it can be put back.
        SistemTarayicisi old = SetSistemTarayicisi([&](const QUrl &u) {
            opened << u;
            return browserOpens;
        });
        QString caption, location, note;
        int panel = 0, buttonWidth = 0;
        QString buttonText;
        // Runs once the modal form's event loop has started inside IstekFormuGoster. It records
        // what the form shows and then clicks Button1 to close it, which lets the call return.
        QTimer::singleShot(0, [&] {
            auto *f = qobject_cast<Tformistekyeni *>(QApplication::activeModalWidget());
            if (!f) return;
            caption = f->windowTitle();
            location = f->sitem->LocationURL();
            panel = f->Panel1->height();
            buttonWidth = f->Button1->width();
            buttonText = f->Button1->text();
            if (auto *l = f->findChild<QLabel *>(QStringLiteral("sitemadres"))) note = l->text();
            QTest::mouseClick(f->Button1, Qt::LeftButton);
        });
        // Blocks until the form is closed by the timer above.
        IstekFormuGoster(nullptr, QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("WD-1 2"));
        // Put back before the checks, because a failing QCOMPARE returns from the test at once.
        SetSistemTarayicisi(old);

        QCOMPARE(caption, QStringLiteral("Telvar Otomotiv B2B Merdal İstek Formu"));
        QCOMPARE(location, QStringLiteral("http://127.0.0.1:8080/formmailgonder.aspx?carino=0&kullanici= &id=WD-1 2"));
        QCOMPARE(panel, 41);
        QCOMPARE(buttonWidth, 131);
        QCOMPARE(buttonText, QStringLiteral("Kapat"));
        // With the embedded browser nothing is opened outside the form. Otherwise exactly one URL
        // is opened and its decoded query holds the same values.
        if (TWebTarayici::GomuluMu()) {
            QVERIFY(opened.isEmpty());
        } else {
            QCOMPARE(opened.size(), 1);
            const QUrlQuery q(opened.first());
            QCOMPARE(opened.first().path(), QStringLiteral("/formmailgonder.aspx"));
            QCOMPARE(q.queryItemValue(QStringLiteral("carino")), QStringLiteral("0"));
            QCOMPARE(q.queryItemValue(QStringLiteral("kullanici")), QStringLiteral(" "));
            QCOMPARE(q.queryItemValue(QStringLiteral("id")), QStringLiteral("WD-1 2"));
            // The note label shows the address with '&' written as "&amp;", and it starts with the
            // failure text only when the opener reported false.
            QVERIFY2(note.contains(QStringLiteral("formmailgonder.aspx?carino=0&amp;kullanici= &amp;id=WD-1 2")),
                     qPrintable(note));
            QCOMPARE(note.startsWith(QStringLiteral("Tarayıcı açılamadı.")), !browserOpens);
        }
    }

    // ---- password change request ----

    void passwordRequestOpens() {
        FakeUi ui;
        Calls calls;
        // Answers MobilCariBilgisiGetir with firm() and every other method with a 500, so any
        // unexpected call during opening would show up.
        ScriptServer srv([&](const std::string &m, const std::string &body) -> ScriptAnswer {
            calls.list.emplace_back(m, body);
            if (m == "MobilCariBilgisiGetir") return {200, objectAnswer(firm().marshal())};
            return {500, R"({"error":"?"})"};
        });
        auto c = loopbackConnection(srv.port);
        // Ac returns the form ready to use, with its fields filled while it is built; unique_ptr
        // owns it.
        std::unique_ptr<Tkullanicikayit> k(Tkullanicikayit::Ac(nullptr, *c, loginRecord()));
        QCOMPARE(k->windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
        QCOMPARE(k->lblid->text(), QStringLiteral("Bilgisayar ID: ") + expectedId());
        QVERIFY(k->durum == TIstek::teski);
        // Firm name and user name from the login record, the address from the server.
        const QStringList got = {k->firmaadi->text(), k->kullaniciadi->text(), k->adres1->text(), k->adres2->text(),
                                 k->ilce->text(),     k->sehir->text(),        k->telefon->text(), k->fax->text(),
                                 k->vd->text(),       k->vn->text()};
        const TMobilCariBilgisi f = firm();
        QCOMPARE(got, (QStringList{QStringLiteral("Öztürk Oto Yedek Parça"), QStringLiteral("AHMET"), f.ADRES1(),
                                   f.ADRES2(), f.ILCE(), f.SEHIR(), f.TEL1(), f.FAX1(), f.VERGIDAIRESI(),
                                   f.VERGINO()}));
        // The fields the user must type in start empty.
        QVERIFY(k->yetkili->text().isEmpty() && k->sifre->text().isEmpty() && k->mail->text().isEmpty());
        const auto mc = calls.of("MobilCariBilgisiGetir");
        QCOMPARE(mc.size(), size_t(1));
        // One call, with arguments "0" and the freshly computed id.
        QCOMPARE(textArgs(mc[0].second, "MobilCariBilgisiGetir"), (QStringList{QStringLiteral("0"), expectedId()}));
        QVERIFY(ui.shown.isEmpty());
        // The form works on its own connection object, not the caller's, and leaves it
        // disconnected after loading.
        QVERIFY(!k->con->Connected());
        QVERIFY(k->con.get() != c.get());

        // The labels of the form.
        const std::pair<const char *, const char *> labels[] = {
            {"Label1", "Firma Bilgileri"}, {"Label2", "Firma Adı:"},       {"Label3", "Adres:"},
            {"Label4", "Adres2:"},         {"Label5", "İlçe/Şehir:"},      {"Label6", "Telefon/Fax:"},
            {"Label7", "Vergi Dairesi / No:"}, {"Label8", "Kullanıcı Bilgileri"}, {"Label9", "Kullanıcı Adı:"},
            {"Label10", "Şifre:"},         {"Label11", "Mail:"},           {"Label12", "Kargo Ambar:"},
            {"Label13", "Yetkili:"},
        };
        for (const auto &[name, text] : labels) {
            auto *l = k->findChild<QLabel *>(QString::fromLatin1(name));
            QVERIFY2(l, name);
            // fromUtf8 because the label texts in this file's literals are UTF-8.
            QCOMPARE(l->text(), QString::fromUtf8(text));
        }
        QCOMPARE(k->Button1->text(), QStringLiteral("Kapat"));
        QCOMPARE(k->Button2->text(), QStringLiteral("Gönder"));
        // The new password is shown as typed (Normal echo mode).
        QCOMPARE(k->sifre->echoMode(), QLineEdit::Normal);
    }

    void passwordRequestUnknownFirmOrNoServer_data() {
        QTest::addColumn<bool>("serverUp");
        QTest::newRow("firm unknown to the server") << true;
        QTest::newRow("server unreachable") << false;
    }
    void passwordRequestUnknownFirmOrNoServer() {
        QFETCH(bool, serverUp);
        FakeUi ui;
        ScriptServer srv([](const std::string &, const std::string &) -> ScriptAnswer {
            // A null result stands for a firm the server does not know.
            return {200, R"({"result":[null]})"};
        });
        // The unreachable row points the connection at a closed port.
        auto c = loopbackConnection(serverUp ? srv.port : b2b::test::closedPort());
        std::unique_ptr<Tkullanicikayit> k(Tkullanicikayit::Ac(nullptr, *c, loginRecord()));
        for (QLineEdit *e : {k->adres1, k->adres2, k->ilce, k->sehir, k->telefon, k->fax, k->vd, k->vn})
            QVERIFY(e->text().isEmpty());
        QCOMPARE(k->firmaadi->text(), QStringLiteral("Öztürk Oto Yedek Parça"));
        QCOMPARE(k->kullaniciadi->text(), QStringLiteral("AHMET"));
        if (serverUp) {
            QVERIFY(ui.shown.isEmpty());
        } else {
            // One message per failed attempt plus the final error box.
            QCOMPARE(ui.shown.size(), kBaglantiKurAttempts + 1);
            QCOMPARE(ui.shown.last().text, kBaglantiKurulamiyor);
            QCOMPARE(ui.shown.last().kind, MsgKind::Error);
        }
    }

    void passwordRequestChecks_data() {
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("message");
        const std::pair<const char *, const char *> rows[] = {
            {"firmaadi", "Firma Adı boş olamaz !"}, {"adres1", "Adres boş olamaz !"},
            {"ilce", "İlçe Adı boş olamaz !"},      {"sehir", "Şehir Adı boş olamaz !"},
            {"telefon", "Telefon  boş olamaz !"},   {"yetkili", "Yetkili  boş olamaz !"},
            {"kullaniciadi", "Kullanıcı  boş olamaz !"}, {"sifre", "Şifre  boş olamaz !"},
            {"mail", "Mail  boş olamaz !"},
        };
        // Each row is named after the field that is left empty.
        for (const auto &[field, msg] : rows) QTest::newRow(field) << QString::fromLatin1(field) << QString::fromUtf8(msg);
        // The optional ones may all stay empty.
        QTest::newRow("optional fields empty") << QStringLiteral("adres2,fax,vd,vn,kargoambar") << QString();
        // The first empty field in the order wins.
        QTest::newRow("several empty") << QStringLiteral("mail,sehir,yetkili") << QStringLiteral("Şehir Adı boş olamaz !");
    }
    void passwordRequestChecks() {
        QFETCH(QString, empty);
        QFETCH(QString, message);
        FakeUi ui;
        Calls calls;
        // Answers any method other than the firm lookup with result 1, so a send that passes the
        // checks succeeds.
        ScriptServer srv([&](const std::string &m, const std::string &body) -> ScriptAnswer {
            calls.list.emplace_back(m, body);
            if (m == "MobilCariBilgisiGetir") return {200, objectAnswer(firm().marshal())};
            return {200, R"({"result":[1]})"};
        });
        auto c = loopbackConnection(srv.port);
        std::unique_ptr<Tkullanicikayit> k(Tkullanicikayit::Ac(nullptr, *c, loginRecord()));
        k->show();
        QVERIFY(QTest::qWaitForWindowActive(k.get()));
        const QList<QLineEdit *> all = k->findChildren<QLineEdit *>();
        // The form must have exactly 14 line edits; passwordRequestKeys relies on the same count.
        QCOMPARE(all.size(), 14);
        for (QLineEdit *e : all) e->setText(QStringLiteral("x"));
        QLineEdit *first = nullptr;
        for (const QString &name : empty.split(u',')) {
            auto *e = k->findChild<QLineEdit *>(name);
            QVERIFY(e);
            // Whitespace only counts as empty, so the check trims the text before testing it.
            e->setText(QStringLiteral("  \t "));
            if (!first) first = e;
        }
        // The window is shown and active, so this click goes through Button2's real press.
        QTest::mouseClick(k->Button2, Qt::LeftButton);
        if (message.isEmpty()) {
            // The optional-fields row passes the checks and sends exactly one mail.
            QCOMPARE(ui.texts(), QStringList{QStringLiteral("İsteğiniz Gönderildi!")});
            QCOMPARE(calls.of("MailGonserCari").size(), size_t(1));
            return;
        }
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown.first().text, message);
        QCOMPARE(ui.shown.first().kind, MsgKind::Warning);
        QCOMPARE(ui.shown.first().caption, QStringLiteral("Uyarı"));
        QCOMPARE(ui.shown.first().buttons, QStringList{QStringLiteral("Tamam")});
        QVERIFY(calls.of("MailGonserCari").empty());
        QLineEdit *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(focused);
        // The offending field gets the focus with its text selected, not cleared.
        QCOMPARE(focused->selectedText(), QStringLiteral("  \t "));
        // In the several-empty row the focus goes to the field named in the message.
        if (empty.contains(u',')) QCOMPARE(focused->objectName(), QStringLiteral("sehir"));
        else QCOMPARE(focused, first);
    }

    // The request goes out with the untrimmed texts in the server's order; the confirmation does not
    // depend on the number the server answers; each press sends one mail.
    void passwordRequestSends() {
        FakeUi ui;
        Calls calls;
        ScriptServer srv([&](const std::string &m, const std::string &body) -> ScriptAnswer {
            calls.list.emplace_back(m, body);
            if (m == "MobilCariBilgisiGetir") return {200, objectAnswer(firm().marshal())};
            // A negative result is still confirmed; the confirmation does not depend on the number
            // returned.
            return {200, R"({"result":[-7]})"};
        });
        auto c = loopbackConnection(srv.port);
        std::unique_ptr<Tkullanicikayit> k(Tkullanicikayit::Ac(nullptr, *c, loginRecord()));
        // The array order is the order the server expects the arguments in; the leading and
        // trailing spaces must reach the server unchanged.
        const std::pair<QLineEdit *, QString> values[] = {
            {k->firmaadi, " Öztürk Oto "}, {k->adres1, "Adres 1"},  {k->adres2, ""},         {k->ilce, "Nilüfer"},
            {k->sehir, "Bursa"},           {k->telefon, "0224"},    {k->fax, "0225"},        {k->vd, "Uludağ"},
            {k->vn, "123"},                {k->yetkili, "Ayşe Kaya"}, {k->kullaniciadi, "AHMET "},
            {k->sifre, "Yeni Şifre"},      {k->mail, "a@b.example"}, {k->kargoambar, "Aras"},
        };
        // The call starts with the computed id and this fixed title, followed by the 14 field
        // texts.
        QStringList expected = {expectedId(), QStringLiteral("Şifre Değiştirme İsteği")};
        for (const auto &[e, v] : values) {
            e->setText(v);
            expected << v;
        }
        // Two direct presses without the window shown; each must send its own mail.
        k->Button2Click();
        k->Button2Click();
        QCOMPARE(ui.texts(), (QStringList{QStringLiteral("İsteğiniz Gönderildi!"), QStringLiteral("İsteğiniz Gönderildi!")}));
        QCOMPARE(ui.shown.first().kind, MsgKind::Information);
        QCOMPARE(ui.shown.first().caption, QStringLiteral("Bilgi"));
        const auto sent = calls.of("MailGonserCari");
        QCOMPARE(sent.size(), size_t(2));
        // Only the first call's arguments are compared.
        QCOMPARE(textArgs(sent[0].second, "MailGonserCari"), expected);
        // The form does not keep its connection open after sending.
        QVERIFY(!k->con->Connected());
    }

    void passwordRequestFailures() {
        FakeUi ui;
        // Every send fails with a 500 whose error text must be shown to the user.
        ScriptServer srv([&](const std::string &m, const std::string &) -> ScriptAnswer {
            if (m == "MobilCariBilgisiGetir") return {200, objectAnswer(firm().marshal())};
            return {500, R"({"error":"Mail sunucusu yanıt vermiyor"})"};
        });
        auto c = loopbackConnection(srv.port);
        std::unique_ptr<Tkullanicikayit> k(Tkullanicikayit::Ac(nullptr, *c, loginRecord()));
        for (QLineEdit *e : k->findChildren<QLineEdit *>()) e->setText(QStringLiteral("x"));
        k->Button2Click();
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("Mail sunucusu yanıt vermiyor")});
        QCOMPARE(ui.shown.first().kind, MsgKind::Error);

        // The server goes away: the connection messages and no confirmation.
        ui.shown.clear();
        // Pointing the form's connection at a closed port makes the next press reconnect and fail.
        k->con->Params[QStringLiteral("Port")] = QString::number(b2b::test::closedPort());
        k->Button2Click();
        QCOMPARE(ui.shown.size(), kBaglantiKurAttempts + 1);
        QCOMPARE(ui.shown.last().text, kBaglantiKurulamiyor);
        QVERIFY(!ui.texts().contains(QStringLiteral("İsteğiniz Gönderildi!")));
    }

    // Enter in a field (or Escape) keeps the window and what was typed; Enter on a focused button
    // presses it; only "Kapat" (or the close box) closes the window.
    void passwordRequestKeys() {
        FakeUi ui;
        Calls calls;
        ScriptServer srv([&](const std::string &m, const std::string &body) -> ScriptAnswer {
            calls.list.emplace_back(m, body);
            if (m == "MobilCariBilgisiGetir") return {200, objectAnswer(firm().marshal())};
            return {200, R"({"result":[1]})"};
        });
        auto c = loopbackConnection(srv.port);
        std::unique_ptr<Tkullanicikayit> k(Tkullanicikayit::Ac(nullptr, *c, loginRecord()));
        QStringList closedBy;
        size_t sentByEnter = 0;
        QStringList kept;
        // Queued on the form so it runs inside exec()'s event loop. For each field it types a text
        // and presses Return, Enter and Escape, recording any key that closed the window.
        QTimer::singleShot(0, k.get(), [&] {
            // Waits for activation so the key clicks reach the form.
            if (!QTest::qWaitForWindowActive(k.get())) return;
            for (QLineEdit *e : k->findChildren<QLineEdit *>()) {
                e->setFocus();
                e->setText(QStringLiteral("Yazılan ") + e->objectName());
                for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                    QTest::keyClick(e, key);
                    if (!k->isVisible()) closedBy << e->objectName() + QStringLiteral(":") + QString::number(key);
                }
                kept << e->text();
            }
            // Return on the focused send button presses it once.
            k->Button2->setFocus();
            QTest::keyClick(k->Button2, Qt::Key_Return);
            sentByEnter = calls.of("MailGonserCari").size();
            // Return on Button1 is sent only if the window is still open, and it ends exec().
            if (k->isVisible()) {
                k->Button1->setFocus();
                QTest::keyClick(k->Button1, Qt::Key_Return);
            }
        });
        // exec() returns Rejected, as Button1 closes the window.
        QCOMPARE(k->exec(), int(QDialog::Rejected));
        QVERIFY2(closedBy.isEmpty(), qPrintable(closedBy.join(u' ')));
        QCOMPARE(kept.size(), 14);
        // Every field kept what was typed, even after Escape.
        for (const QString &t : kept) QVERIFY2(t.startsWith(QStringLiteral("Yazılan ")), qPrintable(t));
        QCOMPARE(sentByEnter, size_t(1));
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("İsteğiniz Gönderildi!")});

        // The window's close box closes it as "Kapat" does.
        k->show();
        QVERIFY(QTest::qWaitForWindowExposed(k.get()));
        QVERIFY(k->close());
        QCOMPARE(k->result(), int(QDialog::Rejected));
    }

    void passwordRequestCloses() {
        FakeUi ui;
        // A null result opens the form with empty address fields.
        ScriptServer srv([](const std::string &, const std::string &) -> ScriptAnswer {
            return {200, R"({"result":[null]})"};
        });
        auto c = loopbackConnection(srv.port);
        std::unique_ptr<Tkullanicikayit> k(Tkullanicikayit::Ac(nullptr, *c, loginRecord()));
        // Queued so the click happens inside exec()'s loop.
        QTimer::singleShot(0, k.get(), [&] { QTest::mouseClick(k->Button1, Qt::LeftButton); });
        QCOMPARE(k->exec(), int(QDialog::Rejected));
    }
};

// QTEST_MAIN creates the QApplication these widget tests need and runs every slot; the moc include
// is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstRequests)
#include "tst_requests.moc"
