// The login window's state machine against a scripted server and a local echo service.

#include "ayarini.h"
#include "busyindicator.h"
#include "endpoints.h"
#include "fakeui.h"
#include "formistekyeni.h"
#include "girisform.h"
#include "machineid.h"
#include "notifier.h"
#include "seccari.h"
#include "scriptserver.h"
#include "uppercase.h"
#include "utils.h"
#include "wire.h"
#include "zircon.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <mutex>

using namespace b2b;
using b2b::test::ScriptAnswer;
using b2b::test::ScriptServer;

namespace {

// The tests expect the window's machine id to equal this value. initTestCase writes the fake
// serial file in lower case with a trailing newline, and the window must report it as this
// upper-case value.
const QString kMakineId = QStringLiteral("TESTMAKINE1");

// The fake seam, also recording beeps and keeping one ordered list of everything that happened.
class Kayit : public test::FakeUi {
public:
    // Every entry is written as "kind:detail" in the order the calls happen. Tests compare the
    // whole list, so an extra, missing or reordered dialog fails them.
    QStringList olaylar;
    // Logs the caption and the text, then defers to FakeUi. The returned button and FakeUi's own
    // record of shown dialogs still come from the base class.
    int messageDialog(QWidget *o, const MessageRequest &r) override {
        olaylar << QStringLiteral("message:%1:%2").arg(r.caption, r.text);
        return FakeUi::messageDialog(o, r);
    }
    // Only the text goes into the log. The caption still reaches FakeUi, where
    // enterWithEmptyFields reads it back from the shown list.
    void warningBox(QWidget *o, const QString &c, const QString &t) override {
        olaylar << QStringLiteral("warning:") + t;
        FakeUi::warningBox(o, c, t);
    }
    // Logs the code, then passes it on to FakeUi, whose exits list the cancel and button tests
    // compare.
    void exitProcess(int code) override {
        olaylar << QStringLiteral("exit:%1").arg(code);
        FakeUi::exitProcess(code);
    }
    // Logs the integer value of the kind and does not call the base class. The tests expect 1
    // before warnings and connection errors, and 0 before the refused-login message.
    void beep(MsgKind k) override { olaylar << QStringLiteral("beep:%1").arg(int(k)); }
    // Logs the dialog's object name (the customer selection shows up as "modal:seccari"). The base
    // class then answers with the next handler queued in its modals.
    int showModal(QDialog *d) override {
        olaylar << QStringLiteral("modal:") + d->objectName();
        return FakeUi::showModal(d);
    }
};

// Replaces the update and request-form hooks so that reaching them is only logged.
// realRequestPageShowsThisComputersAddress uses the plain Tgirisform when the real request window
// is wanted.
class TestGiris : public Tgirisform {
public:
    // Keeps the fake UI's log. The window does not own it; Oturum does.
    explicit TestGiris(Kayit *k) : kayit(k) {}
    Kayit *kayit;
    using Tgirisform::Cikis;

protected:
    // Logging the record's Version shows which server version caused the update; a record with
    // version 3 yields "update:3".
    void GuncellemeAc() override { kayit->olaylar << QStringLiteral("update:%1").arg(Bilgim->Version()); }
    // The address passed in is logged, so the unregistered-computer test can check it against the
    // web address built from the echo port.
    void IstekFormuAc(const QString &web) override { kayit->olaylar << QStringLiteral("request:") + web; }
};

// Builds the body of a BuyukGetir reply by wrapping the marshalled record in a one-element
// "result" array. raw appends text as is, json appends the marshalled value.
QByteArray record(const TSonucBilgisi &b) {
    JsonWriter w;
    w.raw("{\"result\":[");
    w.json(b.marshal());
    w.raw("]}");
    return QByteArray::fromStdString(w.out);
}

// Baseline dealer record: its name and password match what most tests type, it is active and
// registered, has version 2 and customer type 0, and carries CARINO 17. Its machine id and
// computer name differ from the local ones, so successfulDealerLogin can see the window replace
// them.
TSonucBilgisi bayi() {
    TSonucBilgisi b;
    b.SetADI("BAYI");
    b.SetSIFRE("BAYI123");
    b.SetAKTIF(1);
    b.SetVarmi(true);
    b.SetVersion(2);
    b.SetMusteriTipi(0);
    b.SetCARINO(17);
    b.SetCariAdi("Örnek Oto");
    b.SetBILGISAYARID("SERVER-SIDE");
    b.SetBilgiSayarAdi("SERVERPC");
    b.SetDisip("0.0.0.0");
    return b;
}

} // namespace

// Fixture holding the two servers and their scripted answers. The server callbacks run on other
// threads, so the fields they read or write are changed under m_.
class TstGirisform : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptServer> srv_;
    // Local HTTP service whose /ip path answers with echo_. Its port also becomes the web port in
    // the client addresses set by init.
    std::unique_ptr<httplib::Server> web_;
    // Runs the blocking listen loop of web_. cleanupTestCase stops the server and joins this
    // thread.
    std::thread webThread_;
    // Any free loopback port, chosen once in initTestCase and reused in every address the tests
    // build.
    int webPort_ = 0;
    // Guards user_, echo_, serverFails_, fetchedIds_ and secimCagrilari_ against the server
    // threads.
    std::mutex m_;
    // Record that BuyukGetir returns. init resets it to bayi() and tests change it through
    // setUser.
    TSonucBilgisi user_;
    // Text the /ip endpoint answers with; init restores this value before each test.
    std::string echo_ = "198.51.100.23";
    // When set, BuyukGetir answers 500 after still logging the request.
    bool serverFails_ = false;
    // Temporary directory used as the sysfs root, so the machine id comes from a file this fixture
    // writes.
    QTemporaryDir sys_;
    // One entry per BuyukGetir request, holding its raw body; its size is the fetch count the
    // tests compare.
    QStringList fetchedIds_;
    // Method name and decoded arguments of every other call, in arrival order. The representative
    // test reads these.
    QList<std::pair<QString, std::vector<WireValue>>> secimCagrilari_;

    // Takes the lock because the server thread copies user_ while answering.
    void setUser(const TSonucBilgisi &b) {
        std::lock_guard<std::mutex> l(m_);
        user_ = b;
    }
    int fetches() {
        std::lock_guard<std::mutex> l(m_);
        return int(fetchedIds_.size());
    }
    void setEcho(const std::string &e) {
        std::lock_guard<std::mutex> l(m_);
        echo_ = e;
    }

    // One login window together with its fake UI, connection, login record and the state changes
    // seen so far.
    struct Oturum {
        // Declared before w, so it is destroyed after the window that holds a raw pointer to it.
        std::unique_ptr<Kayit> ui = std::make_unique<Kayit>();
        // Connection handed to the window. Port is set here; the window sets HostName, which tests
        // read back.
        Connection bag;
        // Record the window fills in through Bilgim during a login.
        TSonucBilgisi bilgi;
        std::unique_ptr<TestGiris> w;
        // One tuple per durumDegisti signal, capturing the button and the busy animation at the
        // moment of that change rather than at the end.
        QList<std::tuple<Tgirisform::Durum, QString, bool, bool>> gecisler; // state, caption, enabled, busy shown
    };

    // Builds, wires and shows one window pointed at the given server port. The window and its
    // fakes are heap objects, so moving the returned pointer leaves their addresses unchanged.
    std::unique_ptr<Oturum> open(int serverPort) {
        auto l = std::make_unique<Oturum>();
        l->bag.Params[QStringLiteral("Port")] = QString::number(serverPort);
        // Bounds each connection attempt, which keeps the closed-port case of serverDownOrFailing
        // short.
        l->bag.ConnectTimeoutMs = 2000;
        l->w = std::make_unique<TestGiris>(l->ui.get());
        l->w->bagim = &l->bag;
        l->w->Bilgim = &l->bilgi;
        // The lambda captures this heap address, which outlives the move of l to the caller.
        Oturum *raw = l.get();
        // Snapshots Button1's text and enabled state and the animator's visibility each time the
        // state changes.
        connect(l->w.get(), &Tgirisform::durumDegisti, this, [raw](Tgirisform::Durum d) {
            raw->gecisler.append({d, raw->w->Button1->text(), raw->w->Button1->isEnabled(),
                                  raw->w->RxGIFAnimator1->isVisible()});
        });
        // The window must be shown for focus checks and for isVisible on the busy animation to
        // mean anything.
        l->w->show();
        // A window that is never exposed only logs a warning here; later checks on focus would
        // then fail on their own.
        if (!QTest::qWaitForWindowExposed(l->w.get())) qWarning("login window not exposed");
        return l;
    }

    // Key presses carrying any letters (QTest's own key clicks know ASCII only).
    static void keyText(QWidget *w, const QString &text) {
        // Sends one press and release per QChar, carrying the character as event text with
        // Key_unknown, so the line edit acts on the text alone.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }

    // Clearing first lets a second attempt in the same window start from empty fields. The names
    // passed in are ASCII, which keyClicks handles.
    static void type(Tgirisform *w, const QString &name, const QString &password) {
        w->adi->clear();
        w->sifre->clear();
        QTest::keyClicks(w->adi, name);
        QTest::keyClicks(w->sifre, password);
    }

    // Enter in the password field, then wait until the attempt has ended.
    static void login(Oturum &l) {
        // Counts transitions before the key press. The wait then needs at least two new
        // transitions plus an end state, because the window is already Idle before anything starts
        // and would otherwise satisfy the check at once.
        const int before = int(l.gecisler.size());
        QTest::keyClick(l.w->sifre, Qt::Key_Return);
        // For example, with before = 0, Probing alone does not end the wait; after Probing,
        // Fetching, Checking and Done it ends with Done.
        QTRY_VERIFY_WITH_TIMEOUT(l.gecisler.size() > before + 1 &&
                                     (l.w->durum() == Tgirisform::Durum::Idle ||
                                      l.w->durum() == Tgirisform::Durum::Done),
                                 20000);
    }

private Q_SLOTS:
    // Test mode makes QStandardPaths return test locations, keeping files written through it apart
    // from the user's own.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(ZirconUygula(*qApp)); // the look the program runs with
        // Both wait hooks are replaced with callbacks that return at once, so any pause they stand
        // for costs the tests no time.
        SetBaglantiKurWait([](int) {});
        SetDisIpBekleme([](int) {});
        // Fake sysfs tree with a disk serial file; SetMakineKaynaklari points the machine id
        // reader at it, giving the same id on every machine.
        QDir().mkpath(sys_.path() + "/block/sda/device");
        QFile f(sys_.path() + "/block/sda/device/serial");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("testmakine1\n");
        f.close();
        MakineKaynaklari k;
        k.sysfs = sys_.path();
        SetMakineKaynaklari(k);

        // Scripted remote server. BuyukGetir logs its body and returns user_, or 500 when
        // serverFails_ is set. Any other method is looked up in the method table, its arguments
        // are decoded and logged, and SepetSayisi, TusSonuclariVer and CariAra get fixed answers.
        srv_ = std::make_unique<ScriptServer>([this](const std::string &m, const std::string &body) -> ScriptAnswer {
            // Held for the whole handler, so the log and the answer come from one consistent view
            // of the fixture.
            std::lock_guard<std::mutex> l(m_);
            if (m != "BuyukGetir") {
                // The customer selection a representative gets after the login.
                const MethodSpec *imza = findMethod(QString::fromStdString(m));
                // A method missing from the table cannot be decoded and gets 500 before anything
                // is logged.
                if (!imza) return {500, R"({"error":"unexpected"})"};
                secimCagrilari_.append({QString::fromStdString(m), decodeRequest(body, *imza)});
                if (m == "SepetSayisi") return {200, encodeResult({int32_t(3)})};
                if (m == "TusSonuclariVer") {
                    TTusSonuclari t;
                    t.SetAlindi(4);
                    // Only Alindi is set, to 4. The selection window's third count button is then
                    // expected to show 0.
                    return {200, encodeResult({argObject(t)})};
                }
                if (m == "CariAra") {
                    // One-row customer table: CARINO 88 with its code and name. rowCount is set by
                    // hand after the columns are filled.
                    TableData t;
                    t.addColumn({QStringLiteral("CARINO"), FieldKind::Integer});
                    t.addColumn({QStringLiteral("CARIKOD"), FieldKind::Text});
                    t.addColumn({QStringLiteral("CARIADI"), FieldKind::Text});
                    t.columns[0].appendInt(88);
                    t.columns[1].appendText(QStringLiteral("120.05.088"));
                    t.columns[2].appendText(QStringLiteral("Özdemir Otomotiv"));
                    t.rowCount = 1;
                    return {200, encodeResult({t})};
                }
                return {500, R"({"error":"unexpected"})"};
            }
            // Logged before the failure check, so a failing fetch still counts as one.
            fetchedIds_ << QString::fromStdString(body);
            if (serverFails_) return {500, R"({"error":"Veritabanı hatası"})"};
            return {200, record(user_).toStdString()};
        });
        web_ = std::make_unique<httplib::Server>();
        web_->Get("/ip", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard<std::mutex> l(m_);
            res.set_content(echo_, "text/plain");
        });
        // Binds to a free loopback port, which is known before listening starts.
        webPort_ = web_->bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks, so it gets its own thread. The wait that follows keeps the
        // first test from probing before the service answers.
        webThread_ = std::thread([this] { web_->listen_after_bind(); });
        while (!web_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Stops the echo service before joining its thread, then restores the default machine id
    // sources.
    void cleanupTestCase() {
        web_->stop();
        webThread_.join();
        SetMakineKaynaklari(MakineKaynaklari());
    }

    // Per-test reset: no remembered credentials, the baseline record and echo answer, no failing
    // server, an empty fetch log, and loopback client addresses.
    void init() {
        QFile::remove(AyarDosyasiYolu());
        setUser(bayi());
        setEcho("198.51.100.23");
        {
            std::lock_guard<std::mutex> l(m_);
            serverFails_ = false;
            fetchedIds_.clear();
        }
        // host and lanHost differ, and publicIp differs from what the echo answers. Under these
        // addresses the login uses host, as successfulDealerLogin checks through HostName;
        // sameNetworkAsServerUsesLanAddresses makes publicIp match instead.
        IstemciAdresleri a = VarsayilanAdresler();
        a.host = QStringLiteral("127.0.0.1");
        a.lanHost = QStringLiteral("127.0.0.2");
        a.publicIp = QStringLiteral("203.0.113.99");
        a.webPort = webPort_;
        SetAdresler(a);
    }

    void windowAtStart() {
        auto l = open(srv_->port);
        Tgirisform *w = l->w.get();
        QCOMPARE(w->windowTitle(), QStringLiteral("Giriş"));
        QCOMPARE(w->size(), QSize(368, 550));
        QCOMPARE(w->Button1->text(), QStringLiteral("Giriş"));
        QCOMPARE(w->Button2->text(), QStringLiteral("Vazgeç"));
        QCOMPARE(w->benihatirla->text(), QStringLiteral("Beni hatırla"));
        // With no settings file the box starts checked.
        QVERIFY(w->benihatirla->isChecked()); // no ayar.ini yet
        QVERIFY(w->adi->text().isEmpty() && w->sifre->text().isEmpty());
        QCOMPARE(w->Label1->text(), QStringLiteral(" Kullanıcı Adı:"));
        QCOMPARE(w->Label2->text(), QStringLiteral(" Şifre:"));
        QCOMPARE(w->sifre->echoMode(), QLineEdit::Password);
        QVERIFY(!w->RxGIFAnimator1->isVisible());
        QCOMPARE(w->idsi, kMakineId);
        QCOMPARE(QApplication::focusWidget(), w->adi);
        // Public defaults are set when the window is created.
        QCOMPARE(SunucuAdresi(), QStringLiteral("127.0.0.1"));
        QCOMPARE(WebAdresi(), QStringLiteral("http://127.0.0.1:%1/").arg(webPort_));
        // Tab order: Button1, Button2, benihatirla, adi, sifre.
        QList<QWidget *> chain;
        QWidget *x = w->Button1;
        for (int i = 0; i < 5; ++i, x = x->nextInFocusChain()) {
            while (x->focusPolicy() == Qt::NoFocus) x = x->nextInFocusChain();
            chain << x;
        }
        QCOMPARE(chain, (QList<QWidget *>{w->Button1, w->Button2, w->benihatirla, w->adi, w->sifre}));
        // Letters typed become upper case in both fields.
        QTest::keyClicks(w->adi, "bayi");
        QTest::keyClicks(w->sifre, "abc1");
        QCOMPARE(w->adi->text(), QStringLiteral("BAYI"));
        QCOMPARE(w->sifre->text(), QStringLiteral("ABC1"));
        QCOMPARE(w->sifre->displayText(), QStringLiteral("****"));
    }

    // The same letters on every desktop: a Turkish locale must not turn "i" into "İ".
    void typedLetters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("dotted i") << QStringLiteral("bayi123") << QStringLiteral("BAYI123");
        QTest::newRow("dotless i") << QStringLiteral("ılık") << QStringLiteral("ILIK");
        QTest::newRow("Turkish letters") << QStringLiteral("şoförçağ") << QStringLiteral("ŞOFÖRÇAĞ");
        QTest::newRow("capital dotted I stays") << QStringLiteral("İnegöl") << QStringLiteral("İNEGÖL");
    }
    void typedLetters() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto l = open(srv_->port);
        // keyText is used because these rows contain non-ASCII letters.
        keyText(l->w->adi, typed);
        keyText(l->w->sifre, typed);
        QCOMPARE(l->w->adi->text(), shown);
        QCOMPARE(l->w->sifre->text(), shown);
        // Pasted text too.
        l->w->adi->clear();
        // insert() goes through the validator as a paste would, unlike setText.
        l->w->adi->insert(typed);
        QCOMPARE(l->w->adi->text(), shown);
    }

    // The stock search box's form of the same validator: plain Latin capitals only.
    void latinSearchBox() {
        // Latin mode folds the Turkish letters to plain capitals. For example ç becomes C, ğ
        // becomes G and İ becomes I, while spaces, the hyphen and digits pass through unchanged.
        QLineEdit e;
        e.setValidator(new BuyukHarfDogrulayici(&e, BuyukHarfKipi::Latin));
        e.show();
        keyText(&e, QStringLiteral("fren balatası çğ-İ1"));
        QCOMPARE(e.text(), QStringLiteral("FREN BALATASI CG-I1"));
    }

    // Each row is a settings file written before the window opens. hatırla=0 leaves both fields
    // empty and the box unchecked even though a name and password are stored. Lower-case or UTF-8
    // text in the file is shown upper-cased.
    void rememberedCredentials_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("remembered") << QByteArray("[kullanici]\nisim=BAYI\nsifre=BAYI123\nhatırla=1\n") << true
                                    << "BAYI"
                                    << "BAYI123";
        QTest::newRow("not remembered") << QByteArray("[kullanici]\nisim=BAYI\nsifre=BAYI123\nhatırla=0\n")
                                        << false << ""
                                        << "";
        QTest::newRow("lower case in the file shows upper case")
            << QByteArray("[kullanici]\nisim=bayi\nsifre=bayi123\nhatırla=1\n") << true << "BAYI"
            << "BAYI123";
        QTest::newRow("Turkish letters in the file")
            << QByteArray("[kullanici]\nisim=\xc5\x9f\xc4\xb1k\nsifre=i\xc3\xa7\nhatırla=1\n") << true
            << QStringLiteral("ŞIK") << QStringLiteral("IÇ");
    }
    void rememberedCredentials() {
        QFETCH(QByteArray, file);
        QFETCH(bool, checked);
        QFETCH(QString, name);
        QFETCH(QString, password);
        // The file must exist before open(), since the window reads it while being created and
        // shown.
        QFile f(AyarDosyasiYolu());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        auto l = open(srv_->port);
        QCOMPARE(l->w->benihatirla->isChecked(), checked);
        QCOMPARE(l->w->adi->text(), name);
        QCOMPARE(l->w->sifre->text(), password);
    }

    // A name of blanks only counts as empty. In contrast, refusedLogins shows that a trailing
    // blank after a real name is kept and compared.
    void enterWithEmptyFields() {
        auto l = open(srv_->port);
        Tgirisform *w = l->w.get();
        QTest::keyClicks(w->adi, "   ");
        QTest::keyClick(w->adi, Qt::Key_Return);
        QCOMPARE(l->ui->olaylar,
                 QStringList({QStringLiteral("beep:1"), QStringLiteral("warning:Lütfen kullanıcı adını giriniz !")}));
        QCOMPARE(QApplication::focusWidget(), w->adi);
        // The whole name is selected, so the next typed text replaces it.
        QCOMPARE(w->adi->selectedText(), w->adi->text());

        w->adi->setText("BAYI");
        // Return in a filled name field only moves focus on to the password field.
        QTest::keyClick(w->adi, Qt::Key_Return); // on to the password field
        QCOMPARE(QApplication::focusWidget(), w->sifre);
        QTest::keyClick(w->sifre, Qt::Key_Enter);
        // The first two entries belong to the empty-name attempt.
        QCOMPARE(l->ui->olaylar.mid(2), QStringList({QStringLiteral("beep:1"),
                                                     QStringLiteral("warning:Lütfen kullanıcı şifresini giriniz !")}));
        QCOMPARE(QApplication::focusWidget(), w->sifre);
        QCOMPARE(w->durum(), Tgirisform::Durum::Idle);
        QCOMPARE(fetches(), 0); // nothing went to the server
        // The second dialog shown is the password warning.
        QCOMPARE(l->ui->shown.at(1).caption, QStringLiteral("Uyarı"));
    }

    void successfulDealerLogin() {
        auto l = open(srv_->port);
        // Unchecking shows that name and password are still written, with hatırla stored as 0.
        l->w->benihatirla->setChecked(false);
        type(l->w.get(), "bayi", "bayi123");
        login(*l);
        QCOMPARE(l->w->durum(), Tgirisform::Durum::Done);
        QCOMPARE(l->w->result(), int(QDialog::Accepted));
        QVERIFY(l->ui->olaylar.isEmpty()); // no message, no customer selection for a dealer
        // States and the button on the way.
        QCOMPARE(l->gecisler.size(), 4);
        QCOMPARE(std::get<0>(l->gecisler[0]), Tgirisform::Durum::Probing);
        QCOMPARE(std::get<1>(l->gecisler[0]), QStringLiteral("Bağlanıyor..."));
        QVERIFY(!std::get<2>(l->gecisler[0]));
        // The busy animation is visible only while probing; by Fetching the button already reads
        // "Giriş!" while still disabled.
        QVERIFY(std::get<3>(l->gecisler[0])); // busy animation shown while probing
        QCOMPARE(std::get<0>(l->gecisler[1]), Tgirisform::Durum::Fetching);
        QCOMPARE(std::get<1>(l->gecisler[1]), QStringLiteral("Giriş!"));
        QVERIFY(!std::get<2>(l->gecisler[1]));
        QVERIFY(!std::get<3>(l->gecisler[1]));
        QCOMPARE(std::get<0>(l->gecisler[2]), Tgirisform::Durum::Checking);
        QCOMPARE(std::get<0>(l->gecisler[3]), Tgirisform::Durum::Done);
        // The record: the server's fields, the computer's own machine fields, the probed address.
        QCOMPARE(l->bilgi.ADI(), QStringLiteral("BAYI"));
        QCOMPARE(l->bilgi.CARINO(), 17);
        QCOMPARE(l->bilgi.CariAdi(), QStringLiteral("Örnek Oto"));
        // The machine id, computer name and inner address come from this computer, not from the
        // server's record. The outer address is the echo's answer.
        QCOMPARE(l->bilgi.BILGISAYARID(), kMakineId);
        QCOMPARE(l->bilgi.BilgiSayarAdi(), BilgisayarAdiAl());
        QCOMPARE(l->bilgi.Icip(), IcIpAl());
        QCOMPARE(l->bilgi.Disip(), QStringLiteral("198.51.100.23"));
        QCOMPARE(fetches(), 1);
        // The fetch request carries this computer's id.
        QVERIFY(fetchedIds_.value(0).contains(kMakineId));
        QCOMPARE(l->bag.Params.value("HostName"), QStringLiteral("127.0.0.1"));
        // Remembered although the box was unchecked; the next start shows empty fields.
        IniDosyasi ini;
        QVERIFY(ini.Yukle(AyarDosyasiYolu()));
        QCOMPARE(ini.OkuYazi("kullanici", "isim"), QStringLiteral("BAYI"));
        QCOMPARE(ini.OkuYazi("kullanici", "sifre"), QStringLiteral("BAYI123"));
        QCOMPARE(ini.OkuYazi("kullanici", "hatırla"), QStringLiteral("0"));
        // A second window reading that file starts with empty fields and the box unchecked.
        auto next = open(srv_->port);
        QVERIFY(next->w->adi->text().isEmpty());
        QVERIFY(!next->w->benihatirla->isChecked());
    }

    // Each row changes one thing from the matching case. The comparison is case-sensitive and
    // keeps trailing blanks. A lower-case server name can never match, because the fields
    // upper-case whatever is typed.
    void refusedLogins_data() {
        QTest::addColumn<QString>("adi");
        QTest::addColumn<QString>("sifre");
        QTest::addColumn<int>("aktif");
        QTest::addColumn<QString>("serverAdi");
        QTest::newRow("wrong password") << "BAYI" << "YANLIS" << 1 << "BAYI";
        QTest::newRow("wrong user name") << "BAYII" << "BAYI123" << 1 << "BAYI";
        QTest::newRow("inactive account") << "BAYI" << "BAYI123" << 0 << "BAYI";
        QTest::newRow("lower-case record cannot be typed") << "bayi" << "BAYI123" << 1 << "bayi";
        QTest::newRow("trailing blank counts") << "BAYI " << "BAYI123" << 1 << "BAYI";
    }
    void refusedLogins() {
        QFETCH(QString, adi);
        QFETCH(QString, sifre);
        QFETCH(int, aktif);
        QFETCH(QString, serverAdi);
        TSonucBilgisi b = bayi();
        b.SetAKTIF(aktif);
        b.SetADI(serverAdi);
        setUser(b);
        auto l = open(srv_->port);
        type(l->w.get(), adi, sifre);
        login(*l);
        QCOMPARE(l->w->durum(), Tgirisform::Durum::Idle);
        // A refused login beeps with kind 0, then shows one message with a single "Tamam" button
        // that is also the default.
        QCOMPARE(l->ui->olaylar, QStringList({QStringLiteral("beep:0"),
                                              QStringLiteral("message:Uyarı:Kullanıcı Adı ve Şifre Hatalı Lütfen "
                                                             "Tekrar Deneyiniz !")}));
        QCOMPARE(l->ui->shown.last().buttons, QStringList{QStringLiteral("Tamam")});
        QCOMPARE(l->ui->shown.last().defaultButton, QStringLiteral("Tamam"));
        QVERIFY(l->w->Button1->isEnabled());
        QCOMPARE(l->w->Button1->text(), QStringLiteral("Giriş!"));
        QCOMPARE(QApplication::focusWidget(), l->w->adi);
        QCOMPARE(l->w->adi->selectedText(), l->w->adi->text());
        // Only a matching name and password are remembered (an inactive account's too).
        QCOMPARE(QFile::exists(AyarDosyasiYolu()), aktif == 0);
        // A second attempt runs again from the start.
        type(l->w.get(), "BAYI", "BAYI123");
        b.SetADI("BAYI");
        b.SetAKTIF(1);
        setUser(b);
        login(*l);
        QCOMPARE(l->w->durum(), Tgirisform::Durum::Done);
    }

    // The server's version 3 is newer than the version the window expects, so the update hook runs
    // first. The refusal for the wrong name still follows; its message is the third entry, and the
    // second is left unchecked.
    void newerVersionOpensUpdateBeforeNameCheck() {
        TSonucBilgisi b = bayi();
        b.SetVersion(3);
        setUser(b);
        auto l = open(srv_->port);
        type(l->w.get(), "KIMSE", "YOK");
        login(*l);
        QCOMPARE(l->ui->olaylar.value(0), QStringLiteral("update:3"));
        QVERIFY(l->ui->olaylar.value(2).contains("Kullanıcı Adı ve Şifre Hatalı"));
    }

    // An unregistered computer opens the request page at the web address and then exits with 0,
    // whatever name and password were typed. No settings file is written.
    void unregisteredComputerGetsRequestPageThenExit() {
        TSonucBilgisi b = bayi();
        b.SetVarmi(false);
        setUser(b);
        auto l = open(srv_->port);
        type(l->w.get(), "BAYI", "BAYI123"); // even with the right name and password
        login(*l);
        QCOMPARE(l->ui->olaylar, QStringList({QStringLiteral("request:http://127.0.0.1:%1/").arg(webPort_),
                                              QStringLiteral("exit:0")}));
        QVERIFY(l->w->cikisIstendi());
        QVERIFY(!QFile::exists(AyarDosyasiYolu()));
    }

    // Customer types 1 and 2 get the selection window after logging in; types 3 and 4 do not.
    // Those rows set cancel to true, but with no dialog shown it has no effect. Closing the
    // selection exits with 0 and rejects the login.
    void representativeChoosesCustomer_data() {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("olaylar");
        QTest::addColumn<int>("result");
        QTest::newRow("type 1") << 1 << false << QStringList{"modal:seccari"} << int(QDialog::Accepted);
        QTest::newRow("type 2") << 2 << false << QStringList{"modal:seccari"} << int(QDialog::Accepted);
        QTest::newRow("type 2 closes the selection") << 2 << true << QStringList{"modal:seccari", "exit:0"}
                                                     << int(QDialog::Rejected);
        QTest::newRow("type 3 is no representative") << 3 << true << QStringList{} << int(QDialog::Accepted);
        QTest::newRow("type 4 is no representative") << 4 << true << QStringList{} << int(QDialog::Accepted);
    }
    void representativeChoosesCustomer() {
        QFETCH(int, tip);
        QFETCH(bool, cancel);
        QFETCH(QStringList, olaylar);
        QFETCH(int, result);
        TSonucBilgisi b = bayi();
        b.SetMusteriTipi(tip);
        setUser(b);
        {
            std::lock_guard<std::mutex> lk(m_);
            secimCagrilari_.clear();
        }
        auto l = open(srv_->port);
        QString sayilar;
        // The representative searches and chooses the only customer, or closes the window.
        l->ui->modals.enqueue([&, cancel](QDialog *d) {
            auto *w = qobject_cast<Tseccari *>(d);
            if (!w) return int(QDialog::Rejected);
            // Joins the three button texts with '/', e.g. "3/4/0" from the scripted SepetSayisi
            // and TusSonuclariVer answers.
            sayilar = w->sepettus->text() + u'/' + w->alinditus->text() + u'/' + w->sevktus->text();
            if (cancel) return int(QDialog::Rejected);
            QTest::keyClicks(w->NEdit1, "ozdemir");
            QTest::keyClick(w->NEdit1, Qt::Key_Return);
            w->Button1->click();
            return w->result();
        });
        type(l->w.get(), "BAYI", "BAYI123");
        login(*l);
        QCOMPARE(l->ui->olaylar, olaylar);
        QCOMPARE(l->w->result(), result);
        // Held for the remaining reads of secimCagrilari_, which the server thread writes.
        std::lock_guard<std::mutex> lk(m_);
        // Non-representatives cause no selection calls and keep the login record's customer.
        if (tip > 2) {
            QVERIFY(secimCagrilari_.isEmpty());
            QCOMPARE(l->bilgi.CARINO(), 17);
            return;
        }
        QCOMPARE(sayilar, QStringLiteral("3/4/0"));
        QStringList names;
        for (const auto &c : secimCagrilari_) names << c.first;
        // Closing the window before searching leaves out CariAra.
        QCOMPARE(names, cancel ? QStringList({"SepetSayisi", "TusSonuclariVer"})
                               : QStringList({"SepetSayisi", "TusSonuclariVer", "CariAra"}));
        // The counts were asked for the logged-in representative's record.
        const TSonucBilgisi sent = TSonucBilgisi::unmarshal(*wireObject(secimCagrilari_[0].second[0], "bil"));
        QCOMPARE(sent.ADI(), QStringLiteral("BAYI"));
        QCOMPARE(sent.MusteriTipi(), tip);
        QCOMPARE(sent.BILGISAYARID(), kMakineId);
        if (cancel) {
            QCOMPARE(l->bilgi.CARINO(), 17);
            return;
        }
        // The search box upper-cases with the Turkish dotted capital, so the typed "ozdemir"
        // reaches the server as "OZDEMİR". The login fields, by contrast, map i to I.
        QCOMPARE(wireText(secimCagrilari_[2].second[1], "aranan"), QStringLiteral("OZDEMİR"));
        // The login record leaves the login carrying the chosen customer.
        QCOMPARE(l->bilgi.CARINO(), 88);
        QCOMPARE(l->bilgi.carikod(), QStringLiteral("120.05.088"));
        QCOMPARE(l->bilgi.CariAdi(), QStringLiteral("Özdemir Otomotiv"));
        QCOMPARE(l->bilgi.ADI(), QStringLiteral("BAYI"));
    }

    // An answer of only whitespace is taken as no answer: the login stops with a connection error
    // before any fetch.
    void emptyEchoAnswer() {
        setEcho(" \r\n");
        auto l = open(srv_->port);
        type(l->w.get(), "BAYI", "BAYI123");
        login(*l);
        QCOMPARE(l->ui->olaylar, QStringList({QStringLiteral("beep:1"),
                                              QStringLiteral("message:Hata:Bağlantı Kurulamıyor Lütfen Tekrar "
                                                             "Deneyiniz !")}));
        QCOMPARE(fetches(), 0);
        QVERIFY(l->w->Button1->isEnabled());
        QCOMPARE(l->w->durum(), Tgirisform::Durum::Idle);
    }

    // A refused connection and a server error both end in the same message.
    void serverDownOrFailing_data() {
        QTest::addColumn<bool>("down");
        QTest::newRow("nothing listens") << true;
        QTest::newRow("BuyukGetir raises") << false;
    }
    void serverDownOrFailing() {
        QFETCH(bool, down);
        {
            std::lock_guard<std::mutex> lk(m_);
            serverFails_ = !down;
        }
        // The program's notifier: the fetch runs on a worker, whose attempt texts are shown on the
        // UI thread before the login's own message.
        UiBaglantiBildirici notifier;
        // The notifier is a local, so it is uninstalled right after the attempt.
        SetConnectionNotifier(&notifier);
        // closedPort gives a port nothing listens on, so every connection attempt is refused.
        auto l = open(down ? test::closedPort() : srv_->port);
        type(l->w.get(), "BAYI", "BAYI123");
        login(*l);
        SetConnectionNotifier(nullptr);
        QCOMPARE(l->ui->olaylar,
                 QStringList({QStringLiteral("beep:1"), QStringLiteral("message:Hata:Bağlantı Kurulamadı !")}));
        // With nothing listening, each of the kBaglantiKurAttempts attempts shows a plain message
        // naming the host and port. A failing server is reached on the first try and shows none of
        // these.
        const int attempts = down ? kBaglantiKurAttempts : 0;
        // The last shown dialog is the login's own message.
        QCOMPARE(l->ui->shown.size(), attempts + 1);
        for (int i = 0; i < attempts; ++i) {
            QCOMPARE(l->ui->shown[i].what, QStringLiteral("plain"));
            QVERIFY2(l->ui->shown[i].text.startsWith(QStringLiteral("127.0.0.1:")), qPrintable(l->ui->shown[i].text));
        }
        QVERIFY(l->w->Button1->isEnabled());
        QCOMPARE(QApplication::focusWidget(), l->w->adi);
        // A failed fetch leaves the record untouched.
        QCOMPARE(l->bilgi.ADI(), QString()); // nothing copied from a failed fetch
    }

    // The public name does not resolve, and the echo's answer equals publicIp. The server, picture
    // and web addresses then all switch to lanHost with the echo port.
    void sameNetworkAsServerUsesLanAddresses() {
        IstemciAdresleri a = Adresler();
        a.host = QStringLiteral("b2b.invalid"); // the public name does not resolve here
        a.lanHost = QStringLiteral("127.0.0.1");
        a.publicIp = QStringLiteral("198.51.100.23"); // what the echo answers
        // echoUrl names the local echo by address, since host cannot be resolved here.
        a.echoUrl = QStringLiteral("http://127.0.0.1:%1/ip").arg(webPort_);
        SetAdresler(a);
        auto l = open(srv_->port);
        type(l->w.get(), "BAYI", "BAYI123");
        login(*l);
        QCOMPARE(l->w->durum(), Tgirisform::Durum::Done);
        QCOMPARE(SunucuAdresi(), QStringLiteral("127.0.0.1"));
        QCOMPARE(ResimAdresi(), QStringLiteral("http://127.0.0.1:%1/resimgoster.ashx?id=").arg(webPort_));
        QCOMPARE(WebAdresi(), QStringLiteral("http://127.0.0.1:%1/").arg(webPort_));
        QCOMPARE(l->bag.Params.value("HostName"), QStringLiteral("127.0.0.1"));
    }

    // The cancel button ends the process with code 0 and marks the window as asking to exit.
    void cancelEndsTheProcess() {
        auto l = open(srv_->port);
        QTest::mouseClick(l->w->Button2, Qt::LeftButton);
        QCOMPARE(l->ui->exits, QList<int>{0});
        QVERIFY(l->w->cikisIstendi());
    }

    // The tab order starts at "Giriş": Enter presses a focused button, as Space does.
    void enterPressesFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void enterPressesFocusedButton() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        auto l = open(srv_->port);
        type(l->w.get(), "BAYI", "BAYI123");
        // Focus is put on Button1 directly; one press starts a login that fetches once.
        l->w->Button1->setFocus();
        QCOMPARE(QApplication::focusWidget(), l->w->Button1);
        QTest::keyClick(l->w->Button1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE_WITH_TIMEOUT(l->w->durum(), Tgirisform::Durum::Done, 20000);
        QCOMPARE(fetches(), 1);

        // A second window gets the same key on Button2, which exits with 0.
        auto v = open(srv_->port);
        v->w->Button2->setFocus();
        QCOMPARE(QApplication::focusWidget(), v->w->Button2);
        QTest::keyClick(v->w->Button2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(v->ui->exits, QList<int>{0});
    }

    // Enter in the check box presses nothing: there is no default button.
    void enterOnCheckBoxDoesNothing() {
        auto l = open(srv_->port);
        type(l->w.get(), "BAYI", "BAYI123");
        l->w->benihatirla->setFocus();
        QTest::keyClick(l->w->benihatirla, Qt::Key_Return);
        QCOMPARE(l->w->durum(), Tgirisform::Durum::Idle);
        QVERIFY(l->ui->exits.isEmpty());
        QVERIFY(l->w->benihatirla->isChecked());
    }

    // The first Return switches to Probing before keyClick returns. The second arrives while
    // Button1 is disabled and adds no fetch.
    void noSecondAttemptWhileBusy() {
        auto l = open(srv_->port);
        type(l->w.get(), "BAYI", "BAYI123");
        QTest::keyClick(l->w->sifre, Qt::Key_Return);
        QCOMPARE(l->w->durum(), Tgirisform::Durum::Probing);
        QTest::keyClick(l->w->sifre, Qt::Key_Return); // ignored while the button is disabled
        QTRY_COMPARE_WITH_TIMEOUT(l->w->durum(), Tgirisform::Durum::Done, 20000);
        QCOMPARE(fetches(), 1);
    }

    void notifierShowsOnTheUiThread() {
        // Texts of the remote layer's connection attempts, also when a worker reports them.
        struct Seen : test::FakeUi {
            QList<QThread *> threads;
            void plainMessage(const QString &t) override {
                threads << QThread::currentThread();
                FakeUi::plainMessage(t);
            }
        } ui;
        UiBaglantiBildirici n;
        // The first report comes from the UI thread itself.
        n.attemptFailed(QStringLiteral("127.0.0.1:9 - Connection refused"));
        std::atomic<bool> done{false};
        std::thread worker([&] {
            n.attemptFailed(QStringLiteral("from a worker"));
            n.connectionFailed(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
            done = true;
        });
        // QTRY_VERIFY keeps processing events while it waits, so reports the worker hands to the
        // UI thread can be shown before the checks.
        QTRY_VERIFY(done.load());
        worker.join();
        QCOMPARE(ui.texts(), QStringList({QStringLiteral("127.0.0.1:9 - Connection refused"),
                                          QStringLiteral("from a worker"),
                                          QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")}));
        // Only two plain messages arrive. connectionFailed is shown another way: as an error with
        // caption "Hata", as the last entry in shown.
        QCOMPARE(ui.threads, (QList<QThread *>{qApp->thread(), qApp->thread()}));
        QCOMPARE(ui.shown.last().kind, MsgKind::Error);
        QCOMPARE(ui.shown.last().caption, QStringLiteral("Hata"));
    }

    // Uses the real request window with the system browser replaced. A timer finds the modal
    // window, records its address and title, and closes it, after which the login exits with 0.
    void realRequestPageShowsThisComputersAddress() {
        // The request window itself (not replaced): it shows the address and returns, then the
        // login ends the process.
        TSonucBilgisi b = bayi();
        b.SetVarmi(false);
        setUser(b);
        QList<QUrl> opened;
        // The previous browser function is returned and put back after the wait.
        SistemTarayicisi old = SetSistemTarayicisi([&](const QUrl &u) {
            opened << u;
            return true;
        });
        Kayit ui;
        Connection bag;
        bag.Params[QStringLiteral("Port")] = QString::number(srv_->port);
        TSonucBilgisi bilgi;
        Tgirisform w;
        w.bagim = &bag;
        w.Bilgim = &bilgi;
        w.show();
        QString shownAddress;
        // The request window runs modally inside Button1Click, so the test can only act on it from
        // a timer that fires within that modal loop, here every 20 ms.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (auto *f = qobject_cast<Tformistekyeni *>(QApplication::activeModalWidget())) {
                shownAddress = f->sitem->LocationURL();
                shownAddress += QStringLiteral("|") + f->windowTitle();
                f->Button1->click();
            }
        });
        poll.start(20);
        w.adi->setText("BAYI");
        w.sifre->setText("BAYI123");
        // Calls the click handler directly instead of simulating a key or mouse press.
        w.Button1Click();
        QTRY_VERIFY_WITH_TIMEOUT(w.cikisIstendi(), 20000);
        SetSistemTarayicisi(old);
        // The address carries carino=0, a blank user name and this computer's id, followed by the
        // window title after the "|".
        QCOMPARE(shownAddress,
                 QStringLiteral("http://127.0.0.1:%1/formmailgonder.aspx?carino=0&kullanici= &id=%2|Telvar Otomotiv "
                                "B2B Merdal İstek Formu")
                     .arg(webPort_)
                     .arg(kMakineId));
        QCOMPARE(ui.exits, QList<int>{0});
    }
};

// QTEST_MAIN creates the application and runs every private slot as a test. The moc include is
// needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstGirisform)
#include "tst_girisform.moc"
