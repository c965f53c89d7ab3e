// The start-up loaders and the opening adverts of the main window: against the reference server,
// and against a scripted server for what the reference server does not produce (blank ticker,
// banners of size 0 or short of their size, failing calls, several count rows, no server).

#include "acilisreklam.h"
#include "fakeui.h"
#include "gifwriter.h"
#include "grid.h"
#include "loopback.h"
#include "mainwindow.h"
#include "marquee.h"
#include "notifier.h"
#include "proxim.h"
#include "scriptserver.h"
#include "serverfixture.h"
#include "utils.h"
#include "wire.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QTabWidget>
#include <QtTest>
#include <atomic>
#include <map>
#include <mutex>

using namespace b2b;
using b2b::test::FakeUi;
using b2b::test::ScriptAnswer;
using b2b::test::ScriptServer;

namespace {

// Builds an animated GIF of the given size whose frames alternate white and red. The default gives
// two frames.
QByteArray gif(QSize s, int frames = 2) {
    std::vector<QImage> f;
    for (int i = 0; i < frames; ++i) {
        QImage img(s, QImage::Format_RGB32);
        img.fill(i % 2 ? Qt::red : Qt::white);
        f.push_back(img);
    }
    return server::encodeAnimatedGif(f, 20);
}

// Encodes a plain dark cyan picture of the given size in the named format, for example "BMP" or
// "JPEG".
QByteArray picture(QSize s, const char *format) {
    QImage img(s, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

// The declared length and the bytes are given separately. This lets a test announce a size the
// bytes do not match, such as one byte more or zero.
std::string streamAnswer(qint64 declared, const QByteArray &bytes) {
    return encodeResult({int64_t(declared), bytes});
}

// Builds a counts table from the first `columns` names, with BAKIYE as a real and the others as
// integers truncated from double. For example, columns=3 sends only SEPET, YENI and KAMPANYA.
// Every row must hold at least `columns` values.
std::string countsAnswer(const QList<QList<double>> &rows, int columns = 5) {
    static const char *names[] = {"SEPET", "YENI", "KAMPANYA", "DUYURU", "BAKIYE"};
    TableData t;
    for (int c = 0; c < columns; ++c)
        t.addColumn({QString::fromLatin1(names[c]), c == 4 ? FieldKind::Float : FieldKind::Integer});
    for (const auto &r : rows)
        for (int c = 0; c < columns; ++c) {
            if (c == 4) t.columns[c].appendReal(r[c]);
            else t.columns[c].appendInt(int64_t(r[c]));
        }
    t.rowCount = int(rows.size());
    JsonWriter w;
    w.raw("{\"result\":[");
    writeTable(w, t);
    w.raw("]}");
    return w.out;
}

TSonucBilgisi kayit() {
    TSonucBilgisi b;
    b.SetADI("BAYI");
    b.SetCARINO(5);
    b.SetSirano(1);
    b.SetCariAdi("Demirbaş Otomotiv");
    return b;
}

// The window without its start-up login: the login record is given by the test.
class OturumsuzForm : public TForm1 {
public:
    TSonucBilgisi giris = kayit();
    int port = 0;

protected:
    int GirisPenceresiCalistir() override {
        *sbilgi = giris;
        sbilgi->SetDisip(QStringLiteral("198.51.100.23"));
        bagc->Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        bagc->Params[QStringLiteral("Port")] = QString::number(port);
        return QDialog::Accepted;
    }
};

// What the scripted server answers, per method; a missing answer is an error.
struct Cevaplar {
    // govde maps a method name to its answer body. cagrilar lists the calls in the order they were
    // answered, and m guards both, since the server thread reads them while the test writes.
    std::map<std::string, std::string> govde;
    // While balonTut is true, the server holds its BalonGetir answer. balonGeldi turns true as
    // soon as that call arrives.
    std::atomic<bool> balonTut{false};
    std::atomic<bool> balonGeldi{false};
    QStringList cagrilar;
    std::mutex m;
};

// Records the final connection messages with the thread they were shown on.
struct KayitciBildirici : ConnectionNotifier {
    QStringList mesajlar;
    bool hepsiUiIpliginde = true;
    void attemptFailed(const QString &) override {}
    void connectionFailed(const QString &m) override {
        mesajlar << m;
        // One message shown off the UI thread turns the flag false for good.
        hepsiUiIpliginde = hepsiUiIpliginde && QThread::currentThread() == qApp->thread();
    }
};

QString tabText(TForm1 &f, QWidget *tab) { return f.SekmeBasligi(tab); }

// Tab captions in a fixed order: basket, new items, campaign items, announcements, balances.
QStringList captions(TForm1 &f) {
    return {tabText(f, f.ssepet), tabText(f, f.syeniler), tabText(f, f.skampanyali), tabText(f, f.sTabSheetduyuru),
            tabText(f, f.sTabbakiyeler)};
}

// The captions before any count is known, and after every count load has failed.
const QStringList kIlkBasliklar = {"Sepet", "Yeni Stoklar", "Kampanyalı Stoklar", "Duyurular", "Bakiyeler"};

} // namespace

class TstBaslangic : public QObject {
    Q_OBJECT
    Cevaplar c_;
    std::unique_ptr<ScriptServer> srv_;

    // Sets the answer for one method. The lock is needed because the server thread reads govde
    // concurrently.
    void cevap(const char *method, std::string body) {
        std::lock_guard<std::mutex> l(c_.m);
        c_.govde[method] = std::move(body);
    }

    // The whole start against the scripted server; the adverts are left unanswered (cancelled).
    void baslat(OturumsuzForm &f, int port) {
        f.port = port;
        // FormCreate starts the loaders. The test then waits up to 20 s for all of them to finish.
        f.FormCreate();
        QTRY_VERIFY_WITH_TIMEOUT(f.baslangicBittiMi(), 20000);
    }

private Q_SLOTS:
    void initTestCase() {
        SetBaglantiKurWait([](int) {});
        // Installs the program's own connection notifier, which serverDownDialog relies on.
        BaglantiBildiricisiKur();
        srv_ = std::make_unique<ScriptServer>(
            [this](const std::string &m, const std::string &) -> ScriptAnswer {
                // The BalonGetir call blocks on the server thread while balonTut is set. This
                // gives the test a moment after the advert count is in but before the counts
                // arrive.
                if (m == "BalonGetir") {
                    c_.balonGeldi = true;
                    while (c_.balonTut) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                std::lock_guard<std::mutex> l(c_.m);
                c_.cagrilar << QString::fromStdString(m);
                auto it = c_.govde.find(m);
                // A method with no answer set gets a 500 error. With no answers at all, as in the
                // "every call failing" row, every call fails.
                if (it == c_.govde.end()) return {500, encodeError(QStringLiteral("unexpected"))};
                return {200, it->second};
            },
            false);
    }

    // c_ is shared by all tests, so answers, calls and flags are reset before each one.
    void init() {
        std::lock_guard<std::mutex> l(c_.m);
        c_.govde.clear();
        c_.cagrilar.clear();
        c_.balonTut = false;
        c_.balonGeldi = false;
    }

    // Against the reference server: every display filled, the adverts offered.
    void referenceServer() {
        test::ServerFixture fx(200);
        const TSonucBilgisi dealer = fx.login("DEMO-BAYI");
        QString ticker;
        QByteArray strip, bottom;
        TableData counts;
        {
            auto c = fx.connect();
            TServerMethods1Client p(*c);
            ticker = p.KayanYaziGetir();
            // The expected ticker, banners and counts are read directly from the server so that
            // the window's displays can be compared with them.
            qint64 n = 0;
            strip = p.BannerResimVer2(n);
            bottom = p.BannerResimVer3(n);
            counts = p.BalonGetir(dealer);
        }
        QVERIFY(!ticker.trimmed().isEmpty());
        QCOMPARE(counts.rowCount, 1);
        const QSize stripSize = QImage::fromData(strip).size();
        const QSize bottomSize = QImage::fromData(bottom).size();
        QVERIFY(stripSize.height() > 0 && bottomSize.height() > 0);

        FakeUi ui;
        QString counter;
        // The advert dialog waits until its counter label is filled, keeps that text and is
        // cancelled. Any other dialog is simply rejected.
        ui.modals.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<Tacilisreklam *>(d);
            if (!w) return int(QDialog::Rejected);
            QTest::qWaitFor([&] { return !w->Label2->text().isEmpty(); }, 10000);
            counter = w->Label2->text();
            return int(QDialog::Rejected);
        });
        OturumsuzForm f;
        f.giris = dealer;
        f.port = fx.srv->port();
        f.FormCreate();
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(f.baslangicBittiMi(), 20000);

        QCOMPARE(f.kayanyazi->Items().Count(), 1);
        QCOMPARE(f.kayanyazi->Items()[0]->Text(), ticker);
        QCOMPARE(f.kayanyazi->Items()[0]->Style(), msHTML);
        QVERIFY(f.kayanyazi->Active());

        QVERIFY(f.RxGIFAnimator1->movie());
        QVERIFY(f.RxGIFAnimator1->movie()->frameCount() > 1);
        QCOMPARE(f.RxGIFAnimator1->movie()->state(), QMovie::Running);
        // The header animation is always shown at 409 by 100.
        QCOMPARE(f.RxGIFAnimator1->size(), QSize(409, 100));
        QVERIFY(f.RxGIFAnimator2->movie());
        QCOMPARE(f.RxGIFAnimator2->movie()->state(), QMovie::Running);
        QCOMPARE(f.RxGIFAnimator2->height(), stripSize.height());
        // A strip picture wider than a small screen is stretched to the window, never widens it.
        QVERIFY2(f.minimumSizeHint().width() <= 1024, qPrintable(QString::number(f.minimumSizeHint().width())));

        QVERIFY(f.RealTimeMarquee1->isVisible());
        QVERIFY(f.RealTimeMarquee1->Active());
        QCOMPARE(f.RealTimeMarquee1->height(), bottomSize.height());
        // The bottom panel holds the 40-pixel ticker plus the banner strip, so its height is the
        // picture's height plus 40.
        QCOMPARE(f.Panel5->height(), bottomSize.height() + 40);
        QCOMPARE(f.Image3->pixmap().size(), bottomSize);
        QCOMPARE(f.RealTimeMarquee1->Items().Count(), 1);
        QCOMPARE(f.RealTimeMarquee1->Items()[0]->Style(), msOwnerDraw);
        // The marquee is locked while the item's width is read, then unlocked.
        f.RealTimeMarquee1->Lock();
        const int drawnWidth = f.RealTimeMarquee1->Items()[0]->Width(); // drawn by the window's handler
        f.RealTimeMarquee1->Unlock();
        QCOMPARE(drawnWidth, bottomSize.width());

        // The counts of BalonGetir stay, the advert count's announcements caption included.
        QCOMPARE(captions(f), QStringList({TForm1::SayiBasligi(counts.value(0, 0).toInt(), "Sepet"),
                                           TForm1::SayiBasligi(counts.value(0, 1).toInt(), "Yeni Stoklar"),
                                           TForm1::SayiBasligi(counts.value(0, 2).toInt(), "Kampanyalı"),
                                           TForm1::SayiBasligi(counts.value(0, 3).toInt(), "Duyurular"),
                                           TForm1::TutarBasligi(counts.value(0, 4).toDouble())}));
        // Three adverts are announced, and the first dialog shows its position as "1 / 3".
        QCOMPARE(f._acilisadet, 3);
        QCOMPARE(counter, QStringLiteral("1 / 3"));
        QVERIFY(ui.texts().contains(QStringLiteral("acilisreklam")));
    }

    // Captions are written in loader order, each on the UI thread; the search box works meanwhile.
    void loaderOrder() {
        // With the Turkish locale the balance uses a decimal comma, as in "1234567,25". The
        // default locale is restored once the check is done.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        cevap("KayanYaziGetir", encodeResult({QStringLiteral("<B>Kampanya</B> başladı")}));
        cevap("AcilisReklamAdet", encodeResult({int32_t(0)}));
        // Two count rows are sent. The captions must show the second row's values.
        cevap("BalonGetir", countsAnswer({{1, 2, 3, 4, 10.5}, {12, 329, 955, 7, 1234567.25}}));
        c_.balonTut = true;
        FakeUi ui;
        OturumsuzForm f;
        f.port = srv_->port;
        f.FormCreate();
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(c_.balonGeldi.load(), 20000);
        // The advert count is in; the counts are not yet.
        QCOMPARE(f.SekmeBasligi(f.sTabSheetduyuru), QStringLiteral("0=Duyurular"));
        QCOMPARE(f.SekmeBasligi(f.ssepet), QStringLiteral("Sepet"));
        QCOMPARE(f.kayanyazi->Items().Count(), 1);
        QVERIFY(!f.baslangicBittiMi());
        // The search box still takes typing, turned to capitals, while the count load is held.
        // This shows the window is not blocked.
        f.araedit->setFocus();
        QTest::keyClicks(f.araedit, "fren");
        QCOMPARE(f.araedit->text(), QStringLiteral("FREN"));
        c_.balonTut = false;
        QTRY_VERIFY_WITH_TIMEOUT(f.baslangicBittiMi(), 20000);
        // The last row stays; the balance in the user's number format without thousands separators.
        QCOMPARE(captions(f), QStringList({"12=Sepet", "329=Yeni Stoklar", "955=Kampanyalı", "7=Duyurular",
                                           "1234567,25=Bakiyeler"}));
        QLocale::setDefault(QLocale::c());
        QCOMPARE(f._acilisadet, 0);
        QVERIFY(ui.shown.isEmpty()); // no adverts, no messages
        std::lock_guard<std::mutex> l(c_.m);
        // The banners are fetched between the ticker and the advert count. AcilisREklamVer is
        // never called, because the count is 0.
        QCOMPARE(c_.cagrilar, QStringList({"KayanYaziGetir", "BannerResimVer", "BannerResimVer2", "BannerResimVer3",
                                            "AcilisReklamAdet", "BalonGetir"}));
    }

    void edgeCases_data() {
        QTest::addColumn<int>("no");
        QTest::newRow("blank ticker; banners of size 0") << 0;
        QTest::newRow("untrimmed ticker; banners short of their size") << 1;
        QTest::newRow("bottom strip of 10 bytes; banners that are no pictures") << 2;
        QTest::newRow("every call failing") << 3;
        QTest::newRow("counts with missing columns") << 4;
    }
    void edgeCases() {
        QFETCH(int, no);
        // The headers are GIFs of 409 by 100 and 300 by 30, and the bottom strip is a 500 by 24
        // BMP.
        const QByteArray header = gif({409, 100}), top = gif({300, 30}), bottom = picture({500, 24}, "BMP");
        switch (no) {
        case 0:
            cevap("KayanYaziGetir", encodeResult({QStringLiteral("    ")}));
            // Each banner declares size 0 and sends no bytes.
            cevap("BannerResimVer", streamAnswer(0, {}));
            cevap("BannerResimVer2", streamAnswer(0, {}));
            cevap("BannerResimVer3", streamAnswer(0, {}));
            break;
        case 1:
            cevap("KayanYaziGetir", encodeResult({QStringLiteral("  <B>Kampanya</B> ")}));
            // Each banner declares one byte more than it sends.
            cevap("BannerResimVer", streamAnswer(header.size() + 1, header));
            cevap("BannerResimVer2", streamAnswer(top.size() + 1, top));
            cevap("BannerResimVer3", streamAnswer(bottom.size() + 1, bottom));
            break;
        case 2:
            // The sizes match, but the bytes are a five-byte GIF signature, twenty 'x' bytes and
            // the first ten bytes of a BMP, none of which is a whole picture.
            cevap("BannerResimVer", streamAnswer(5, "GIF89"));
            cevap("BannerResimVer2", streamAnswer(20, QByteArray(20, 'x')));
            cevap("BannerResimVer3", streamAnswer(10, bottom.left(10)));
            break;
        case 4:
            cevap("AcilisReklamAdet", encodeResult({int32_t(2)}));
            // Only three count columns are sent. Their captions take the counts, the announcements
            // caption takes the advert count 2, and Bakiyeler stays plain.
            cevap("BalonGetir", countsAnswer({{4, 5, 6}}, 3));
            break;
        }
        FakeUi ui;
        OturumsuzForm f;
        baslat(f, srv_->port);
        // Only the "untrimmed ticker" row yields an item, and its text is kept with its spaces.
        // The blank ticker gives none.
        QCOMPARE(f.kayanyazi->Items().Count(), no == 1 ? 1 : 0);
        if (no == 1) QCOMPARE(f.kayanyazi->Items()[0]->Text(), QStringLiteral("  <B>Kampanya</B> "));
        QCOMPARE(f.kayanyazi->Active(), no <= 1); // started again even without an item
        // In every row no banner is shown and the bottom strip stays hidden and empty.
        QVERIFY(!f.RxGIFAnimator1->movie());
        QVERIFY(!f.RxGIFAnimator2->movie());
        QCOMPARE(f.RxGIFAnimator2->height(), 0); // no gap above the tabs
        // The bottom panel is then the 40 pixels of the ticker alone.
        QCOMPARE(f.Panel5->height(), 40);         // the ticker alone
        QVERIFY(f.RealTimeMarquee1->isHidden());
        QCOMPARE(f.RealTimeMarquee1->Items().Count(), 0);
        QStringList expected = kIlkBasliklar;
        if (no == 4) expected = QStringList({"4=Sepet", "5=Yeni Stoklar", "6=Kampanyalı", "2=Duyurular", "Bakiyeler"});
        QCOMPARE(captions(f), expected);
        QCOMPARE(f._acilisadet, no == 4 ? 2 : 0);
        // Failing calls are silent; two adverts are offered (and cancelled here).
        QCOMPARE(ui.texts(), no == 4 ? QStringList{QStringLiteral("acilisreklam")} : QStringList());
    }

    // Pictures of every size arrive: the top strip takes the animation's height, the bottom panel
    // the picture's height and 40.
    void bannerSizes() {
        cevap("BannerResimVer", streamAnswer(gif({409, 100}).size(), gif({409, 100})));
        cevap("BannerResimVer2", streamAnswer(gif({640, 36}).size(), gif({640, 36})));
        const QByteArray bmp = picture({900, 30}, "BMP");
        cevap("BannerResimVer3", streamAnswer(bmp.size(), bmp));
        FakeUi ui;
        OturumsuzForm f;
        f.show();
        baslat(f, srv_->port);
        QVERIFY(f.RxGIFAnimator1->movie());
        // The top strip takes the GIF's height of 36. The bottom panel is the BMP's 30 plus 40,
        // which is 70.
        QCOMPARE(f.RxGIFAnimator2->height(), 36);
        QCOMPARE(f.RxGIFAnimator2->movie()->frameCount(), 2);
        QCOMPARE(f.RealTimeMarquee1->height(), 30);
        QCOMPARE(f.Panel5->height(), 70);
        QCOMPARE(f.kayanyazi->height(), 40);
        QVERIFY(f.RealTimeMarquee1->isVisible());
        // The strip scrolls the banner picture.
        QTRY_VERIFY(f.RealTimeMarquee1->VisibleCount() >= 1);
        // The banner item must have moved more than 10 pixels, which shows the strip is really
        // scrolling.
        QTRY_VERIFY(f.RealTimeMarquee1->ScrollState().NewestOffset > 10);
    }

    // No server: each loader reports once with BaglantiKur's message, on the UI thread, and the
    // next one still runs.
    void serverDown() {
        KayitciBildirici b;
        // The notifier is swapped for the recorder and the previous one is put back afterwards.
        ConnectionNotifier *onceki = CurrentConnectionNotifier();
        SetConnectionNotifier(&b);
        FakeUi ui;
        OturumsuzForm f;
        baslat(f, test::closedPort());
        SetConnectionNotifier(onceki);
        // Six messages are expected, one per start-up call: the ticker, the three banners, the
        // advert count and the counts.
        QCOMPARE(b.mesajlar, QStringList(6, kBaglantiKurulamiyor));
        QVERIFY(b.hepsiUiIpliginde);
        QCOMPARE(captions(f), kIlkBasliklar);
        QCOMPARE(f.kayanyazi->Items().Count(), 0);
        // Unlike a blank ticker, a failed ticker load leaves the ticker stopped.
        QVERIFY(!f.kayanyazi->Active());
        QCOMPARE(f._acilisadet, 0);
        QVERIFY(ui.shown.isEmpty());
    }

    // The program's own notifier shows it as the error dialog.
    void serverDownDialog() {
        FakeUi ui;
        OturumsuzForm f;
        baslat(f, test::closedPort());
        QStringList dialogs;
        for (const test::Shown &s : ui.shown) {
            // Only entries of kind "message" are final dialogs, and each must be an error with the
            // single button Tamam.
            if (s.what != QStringLiteral("message")) continue; // attempt texts, where shown
            QCOMPARE(s.kind, MsgKind::Error);
            QCOMPARE(s.buttons, QStringList{QStringLiteral("Tamam")});
            dialogs << s.text;
        }
        QCOMPARE(dialogs, QStringList(6, kBaglantiKurulamiyor));
    }

    // A click on an advert: the campaign tab, the new-items tab, a search, or nothing.
    void advertFollowUp_data() {
        // "#KAMPANYA#" opens the campaign tab and "#YENİ#" the new-items tab. Any other text opens
        // the stock list and is taken as the search as it stands, untrimmed. Empty or blank text
        // still switches the tab but keeps the old search text.
        QTest::addColumn<QString>("arama");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("searchText");
        QTest::newRow("campaign") << "#KAMPANYA#" << "skampanyali" << "ESKI";
        QTest::newRow("new items") << "#YENİ#" << "syeniler" << "ESKI";
        QTest::newRow("search") << "FREN BALATASI" << "sstoklistesi" << "FREN BALATASI";
        QTest::newRow("search kept untrimmed") << " DISK " << "sstoklistesi" << " DISK ";
        QTest::newRow("empty search text") << "" << "sstoklistesi" << "ESKI";
        QTest::newRow("blank search text") << "  " << "sstoklistesi" << "ESKI";
    }
    void advertFollowUp() {
        QFETCH(QString, arama);
        QFETCH(QString, tab);
        QFETCH(QString, searchText);
        TAcilisEkran e;
        e.SetBaslik(QStringLiteral("Reklam"));
        e.SetArama(arama);
        // The advert's picture travels as the hex encoding of a 60 by 40 JPEG.
        e.SetResim(HexKodla(picture({60, 40}, "JPEG")));
        cevap("AcilisReklamAdet", encodeResult({int32_t(1)}));
        cevap("AcilisREklamVer", test::objectAnswer(e.marshal()));
        FakeUi ui;
        bool closedItself = false;
        // The dialog waits for its counter to read "1 / 1", then gets a click on its picture at
        // mid-width, 20 pixels down. The click must close the dialog by itself.
        ui.modals.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<Tacilisreklam *>(d);
            if (!w) return int(QDialog::Rejected);
            w->show();
            QTest::qWaitFor([&] { return w->Label2->text() == QStringLiteral("1 / 1"); }, 10000);
            QTest::mouseClick(w->cxImage1, Qt::LeftButton, {}, QPoint(w->cxImage1->width() / 2, 20));
            closedItself = !w->isVisible();
            return w->result();
        });
        OturumsuzForm f;
        // The search box is preset to "ESKI". The rows that must not search can then show that the
        // text was left unchanged.
        f.araedit->setText(QStringLiteral("ESKI"));
        baslat(f, srv_->port);
        QCOMPARE(f._acilisadet, 1);
        // An empty queue shows that the single advert dialog was actually opened and answered.
        QVERIFY(ui.modals.isEmpty());
        QVERIFY(closedItself);
        QCOMPARE(f.sPageControl1->currentWidget()->objectName(), tab);
        QCOMPARE(f.araedit->text(), searchText);
    }
};

QTEST_MAIN(TstBaslangic)
#include "tst_baslangic.moc"
