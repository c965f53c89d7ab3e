// Opening advert window against a scripted server: the counter and paging (buttons and arrow keys,
// never past either end, one load at a time), closing keys, the picture click, failing loads.
#include "acilisreklam.h"
#include "fakeui.h"
#include "loopback.h"
#include "proxim.h"
#include "scriptserver.h"
#include "utils.h"

#include <QBuffer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <atomic>
#include <mutex>

using namespace b2b;
using b2b::test::FakeUi;
using b2b::test::ScriptAnswer;
using b2b::test::ScriptServer;
using b2b::test::loopbackConnection;
using b2b::test::objectAnswer;

namespace {

// Renders a solid colour at the given size as JPEG and returns it as hex text, the form the
// advert's picture field carries; tests tell which picture was loaded by its size (120x90 by
// default, 200x100 for the blue one).
QString jpegHex(QColor c, QSize s = QSize(120, 90)) {
    QImage img(s, QImage::Format_RGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return HexKodla(bytes);
}

// One served advert: the title, the search text and the hex picture.
struct Reklam {
    QString baslik, arama, resim;
};

// Records the final connection messages, as the program's notifier would show them.
struct KayitciBildirici : ConnectionNotifier {
    // Only final failures are kept; attemptFailed is ignored, so retried attempts add nothing.
    QStringList mesajlar;
    void attemptFailed(const QString &) override {}
    void connectionFailed(const QString &m) override { mesajlar << m; }
};

// Adverts by number (from 0); can hold an answer until released.
struct ReklamSunucusu {
    // Guards reklamlar and istenen, which the server thread reads and writes while the test thread
    // reads them.
    std::mutex m;
    QList<Reklam> reklamlar;
    QList<int> istenen; // the numbers AcilisREklamVer was asked for
    // While true, the advert handler sleeps in 5 ms steps on the server thread before reading the
    // request, so the window stays in its loading state; the count method is never held.
    std::atomic<bool> tut{false};
    // Created in the constructor body, after the mutex and lists exist, because the handler
    // captures this and can run once the server is up.
    std::unique_ptr<ScriptServer> srv;

    ReklamSunucusu() {
        srv = std::make_unique<ScriptServer>(
            [this](const std::string &method, const std::string &body) -> ScriptAnswer {
                if (method == "AcilisReklamAdet") {
                    std::lock_guard<std::mutex> l(m);
                    // The count is the list size, so three adverts give 3 and the counter shows "n
                    // / 3".
                    return {200, encodeResult({int32_t(reklamlar.size())})};
                }
                if (method == "AcilisREklamVer") {
                    while (tut) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    // The first argument is decoded as int32 through the catalog signature; a
                    // request for the second advert carries 1.
                    const int i = std::get<int32_t>(decodeRequest(body, *findMethod(QStringLiteral("AcilisREklamVer")))[0]);
                    std::lock_guard<std::mutex> l(m);
                    // Every asked number is kept before the range check, so out-of-range requests
                    // show up in sorulanlar() too.
                    istenen << i;
                    if (i < 0 || i >= reklamlar.size()) return {500, encodeError(QStringLiteral("Reklam bulunamadı"))};
                    TAcilisEkran e;
                    // Numbers are 0-based on the wire but the record's SiraNo is 1-based: index 0
                    // is sent back as 1.
                    e.SetSiraNo(i + 1);
                    e.SetBaslik(reklamlar[i].baslik);
                    e.SetArama(reklamlar[i].arama);
                    e.SetResim(reklamlar[i].resim);
                    return {200, objectAnswer(e.marshal())};
                }
                // Any other method fails with 500, so an unexpected call reaches the window as an
                // error.
                return {500, encodeError(QStringLiteral("unexpected"))};
            },
            false);
    }
    // Returns a copy taken under the lock, safe to compare while the server thread may still
    // append.
    QList<int> sorulanlar() {
        std::lock_guard<std::mutex> l(m);
        return istenen;
    }
};

// The login record handed to the window; layout compares the window's own copy against a fresh
// one.
TSonucBilgisi bilgi() {
    TSonucBilgisi b;
    b.SetADI(QStringLiteral("BAYI"));
    b.SetCARINO(5);
    return b;
}

} // namespace

class TstAcilisreklam : public QObject {
    Q_OBJECT
    KayitciBildirici bildirici_;
    // Three adverts, where only the third has a different picture size (200x100) and a plain
    // search text rather than a #...# one.
    QList<Reklam> ucReklam_ = {
        {QStringLiteral("Kış Bakım Kampanyası"), QStringLiteral("#KAMPANYA#"), jpegHex(Qt::red)},
        {QStringLiteral("Yeni Ürünler Stoklarda"), QStringLiteral("#YENİ#"), jpegHex(Qt::green)},
        {QStringLiteral("Fren Balatası Fırsatı"), QStringLiteral("FREN BALATASI"), jpegHex(Qt::blue, {200, 100})},
    };

    // The local connection is dropped on return; this relies on the window holding a connection of
    // its own, which layout checks.
    std::unique_ptr<Tacilisreklam> ac(ReklamSunucusu &s) {
        auto c = loopbackConnection(s.srv->port);
        std::unique_ptr<Tacilisreklam> w(Tacilisreklam::Ac(nullptr, *c, bilgi()));
        w->show();
        return w;
    }

private Q_SLOTS:
    void initTestCase() {
        // Replaces the connection wait with a no-op and routes connection failures to bildirici_
        // for every test.
        SetBaglantiKurWait([](int) {});
        SetConnectionNotifier(&bildirici_);
    }
    // Clears messages so each test sees only the failures it caused.
    void init() { bildirici_.mesajlar.clear(); }

    // The window is not shown here, yet the counter still reaches "1 / 3", so the first load
    // starts from Ac itself.
    void layout() {
        ReklamSunucusu s;
        s.reklamlar = ucReklam_;
        auto c = loopbackConnection(s.srv->port);
        std::unique_ptr<Tacilisreklam> w(Tacilisreklam::Ac(nullptr, *c, bilgi()));
        QCOMPARE(w->objectName(), QStringLiteral("acilisreklam"));
        QCOMPARE(w->size(), QSize(606, 480));
        QCOMPARE(w->Button1xxx->text(), QStringLiteral("Kapat"));
        QVERIFY(w->Button1->text().isEmpty() && !w->Button1->icon().isNull());
        QVERIFY(w->Button2->text().isEmpty() && !w->Button2->icon().isNull());
        for (QPushButton *b : {w->Button1, w->Button2, w->Button1xxx})
            QVERIFY2(!(b->focusPolicy() & Qt::TabFocus), qPrintable(b->objectName()));
        QCOMPARE(w->cxImage1->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(w->cxImage1->zoom->isVisibleTo(w.get()));
        // Its own connection with the caller's parameters and its own copy of the login record.
        QVERIFY(w->con.get() != c.get());
        QCOMPARE(w->con->Params, c->Params);
        QCOMPARE(w->Bilgim, bilgi());
        QCOMPARE(w->sirasi, 1);
        // QTRY because the load finishes asynchronously after Ac returns.
        QTRY_COMPARE(w->Label2->text(), QStringLiteral("1 / 3"));
    }

    // Three adverts: 1 / 3, next 2 / 3, never past either end, with buttons and arrow keys alike.
    void paging() {
        ReklamSunucusu s;
        s.reklamlar = ucReklam_;
        auto w = ac(s);
        QTRY_COMPARE(w->Label2->text(), QStringLiteral("1 / 3"));
        QTRY_VERIFY(!w->YukleniyorMu());
        QCOMPARE(w->Label1->text(), QStringLiteral("Kış Bakım Kampanyası"));
        QCOMPARE(w->arama, QStringLiteral("#KAMPANYA#"));
        QCOMPARE(w->adet, 3);
        QCOMPARE(w->cxImage1->Resim().size(), QSize(120, 90));
        // Only index 0 was asked for by the opening load.
        QCOMPARE(s.sorulanlar(), QList<int>{0});

        // At the first advert a left key neither moves the counter nor sends a request.
        QTest::keyClick(w.get(), Qt::Key_Left); // already the first
        QTest::qWait(50);
        QCOMPARE(w->Label2->text(), QStringLiteral("1 / 3"));
        QCOMPARE(s.sorulanlar(), QList<int>{0});

        QTest::keyClick(w.get(), Qt::Key_Right);
        // The counter moves at once with the key (plain QCOMPARE), while the title only changes
        // when the load ends (QTRY).
        QCOMPARE(w->Label2->text(), QStringLiteral("2 / 3"));
        QTRY_COMPARE(w->Label1->text(), QStringLiteral("Yeni Ürünler Stoklarda"));
        QTRY_VERIFY(!w->YukleniyorMu());
        QCOMPARE(w->arama, QStringLiteral("#YENİ#"));
        QVERIFY(w->isVisible());

        // The key goes to the window even when a control would take it (the zoom slider).
        const int zoom = w->cxImage1->zoom->value();
        // The right key is sent to the zoom slider, which would normally take it.
        QTest::keyClick(w->cxImage1->zoom, Qt::Key_Right);
        QCOMPARE(w->Label2->text(), QStringLiteral("3 / 3"));
        QTRY_VERIFY(!w->YukleniyorMu());
        // The slider kept its value, so the key was handled by the window and not by the slider.
        QCOMPARE(w->cxImage1->zoom->value(), zoom);
        QCOMPARE(w->Label1->text(), QStringLiteral("Fren Balatası Fırsatı"));
        QCOMPARE(w->cxImage1->Resim().size(), QSize(200, 100));

        // At the last advert neither the button nor the key asks for anything, so no index 3
        // appears in the requests.
        w->Button2Click(); // already the last
        QTest::keyClick(w.get(), Qt::Key_Right);
        QTest::qWait(50);
        QCOMPARE(w->Label2->text(), QStringLiteral("3 / 3"));

        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QCOMPARE(w->Label2->text(), QStringLiteral("2 / 3"));
        QTRY_VERIFY(!w->YukleniyorMu());
        // Exactly the four moves that happened: 0 on opening, 1 and 2 forwards, 1 back; the
        // refused moves at either end added nothing.
        QCOMPARE(s.sorulanlar(), QList<int>({0, 1, 2, 1}));
        QVERIFY(w->isVisible());
        QVERIFY(bildirici_.mesajlar.isEmpty());
    }

    // Previous and next wait while a load runs: the connection serves one load at a time.
    void busyWhileLoading() {
        ReklamSunucusu s;
        s.reklamlar = ucReklam_;
        // Set before opening, so the very first load hangs until released.
        s.tut = true;
        auto w = ac(s);
        QVERIFY(!w->Button1->isEnabled());
        QVERIFY(!w->Button2->isEnabled());
        QVERIFY(w->gifstokara->isVisible());
        QTest::keyClick(w.get(), Qt::Key_Right);
        // A key during the load is ignored outright, not queued: the position stays at 1.
        QCOMPARE(w->sirasi, 1);
        // The spy is attached before release so it counts just the one load that ends.
        QSignalSpy bitti(w.get(), &Tacilisreklam::yuklemeBitti);
        s.tut = false;
        QTRY_COMPARE(bitti.count(), 1);
        QVERIFY(w->Button1->isEnabled());
        QVERIFY(w->Button2->isEnabled());
        QVERIFY(w->gifstokara->isHidden());
        QCOMPARE(w->Label2->text(), QStringLiteral("1 / 3"));
        // Only index 0 was ever requested, confirming the ignored key started no load.
        QCOMPARE(s.sorulanlar(), QList<int>{0});
    }

    // Any key other than left and right closes the window, including ones a focused button would
    // normally use.
    void closingKeys_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("a letter") << int(Qt::Key_A);
        QTest::newRow("up arrow") << int(Qt::Key_Up);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void closingKeys() {
        QFETCH(int, key);
        ReklamSunucusu s;
        s.reklamlar = ucReklam_;
        auto w = ac(s);
        QTRY_VERIFY(!w->YukleniyorMu());
        QSignalSpy finished(w.get(), &QDialog::finished);
        // Also when the close button was clicked last and holds the focus.
        w->Button1xxx->setFocus();
        // The key goes to whatever holds focus, falling back to the window if nothing does.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key(key));
        // The close happens synchronously within the key click: one finished signal, result
        // Rejected.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(!w->isVisible());
        // Closing does not move the counter.
        QCOMPARE(w->Label2->text(), QStringLiteral("1 / 3"));
    }

    // A picture click accepts the window when the search text is more than blanks, and rejects it
    // otherwise.
    void pictureClick_data() {
        QTest::addColumn<QString>("arama");
        QTest::addColumn<int>("result");
        QTest::newRow("campaign") << "#KAMPANYA#" << int(QDialog::Accepted);
        QTest::newRow("search text") << "FREN BALATASI" << int(QDialog::Accepted);
        QTest::newRow("empty") << "" << int(QDialog::Rejected);
        QTest::newRow("blanks") << "   " << int(QDialog::Rejected);
    }
    void pictureClick() {
        QFETCH(QString, arama);
        QFETCH(int, result);
        ReklamSunucusu s;
        // A single advert, so the counter reads "1 / 1".
        s.reklamlar = {{QStringLiteral("Reklam"), arama, jpegHex(Qt::yellow)}};
        auto w = ac(s);
        QTRY_COMPARE(w->Label2->text(), QStringLiteral("1 / 1"));
        QSignalSpy finished(w.get(), &QDialog::finished);
        QTest::mouseClick(w->cxImage1, Qt::LeftButton, {}, QPoint(w->cxImage1->width() / 2, 20));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(w->result(), result);
        // The search text stays as served, untrimmed, even in the blanks row.
        QCOMPARE(w->arama, arama);
    }

    void closeButton() {
        ReklamSunucusu s;
        s.reklamlar = ucReklam_;
        auto w = ac(s);
        QTRY_VERIFY(!w->YukleniyorMu());
        QTest::mouseClick(w->Button1xxx, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(!w->isVisible());
    }

    // A failing advert keeps what the window showed; the buttons come back.
    void failingAdvert_data() {
        QTest::addColumn<QString>("resim");
        // A picture that is not hex, hex that is not an image, and no picture at all.
        QTest::newRow("not hexadecimal") << "FFD8ZZ";
        QTest::newRow("not a picture") << "4A46";
        QTest::newRow("no picture") << "";
    }
    void failingAdvert() {
        QFETCH(QString, resim);
        ReklamSunucusu s;
        s.reklamlar = ucReklam_;
        // Only the second advert is broken, so the first loads normally and paging to the second
        // fails.
        s.reklamlar[1].resim = resim;
        auto w = ac(s);
        QTRY_VERIFY(!w->YukleniyorMu());
        QSignalSpy bitti(w.get(), &Tacilisreklam::yuklemeBitti);
        w->Button2Click();
        QTRY_COMPARE(bitti.count(), 1);
        // After the failed load the title, search text and picture are still those of the first
        // advert.
        QCOMPARE(w->Label1->text(), QStringLiteral("Kış Bakım Kampanyası"));
        QCOMPARE(w->arama, QStringLiteral("#KAMPANYA#"));
        QCOMPARE(w->cxImage1->Resim().size(), QSize(120, 90));
        QCOMPARE(w->Label2->text(), QStringLiteral("2 / 3")); // the counter moved with the click
        QVERIFY(w->Button1->isEnabled() && w->Button2->isEnabled());
        // A failed advert is not a connection failure, so no notifier message appears.
        QVERIFY(bildirici_.mesajlar.isEmpty());
    }

    void serverDown() {
        // A port with nothing listening, so the connection cannot be made.
        auto c = loopbackConnection(test::closedPort());
        std::unique_ptr<Tacilisreklam> w(Tacilisreklam::Ac(nullptr, *c, bilgi()));
        w->show();
        QTRY_VERIFY(!w->YukleniyorMu());
        // Exactly one final message, the "cannot connect" text, since attempt failures are not
        // recorded.
        QCOMPARE(bildirici_.mesajlar, QStringList{kBaglantiKurulamiyor});
        QVERIFY(w->Button1->isEnabled() && w->Button2->isEnabled());
        QVERIFY(w->gifstokara->isHidden());
        QVERIFY(w->Label1->text().isEmpty());
        QVERIFY(w->Label2->text().isEmpty());
        // With no count known, adet stays 0, so there is nothing to page to.
        QCOMPARE(w->adet, 0);
        w->Button2Click(); // nothing known to page to
        QCOMPARE(w->sirasi, 1);
        // The search text is empty, so a picture click rejects the window.
        w->cxImage1Click();
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TstAcilisreklam)
#include "tst_acilisreklam.moc"
