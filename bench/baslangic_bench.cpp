// Start-up loaders against the reference server (in-process, demo catalogue of 20,000 items):
//  - how long after the main window appears the last loader has finished (ticker, three banners,
//    advert count, notification counts), over several starts: median and worst;
//  - that the search box works meanwhile: key presses are posted to it every 15 ms while the
//    loaders run, and the time until each one shows in the box is measured (median and worst),
//    as is the longest pause of the UI thread;
//  - after the last start, how the ticker and the picture strip scroll for two seconds: pixels per
//    second and the largest step seen between two samples 16 ms apart.
// The database is built once (about half a minute) and kept in $B2B_BENCH_START_DB, default
// /tmp/b2b-bench-start.sqlite. Usage: bench_baslangic [starts] (default 10).
#include "mainwindow.h"

#include "marquee.h"

#include "proxim.h"
#include "referenceserver.h"
#include "uiseam.h"
#include "utils.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <deque>

using namespace b2b;

namespace {

// The real dialogs, but the opening adverts are not waited for: only the loaders are measured.
class OlcumUi : public WidgetUiSeam {
public:
    int showModal(QDialog *) override { return QDialog::Rejected; }
};

class OlcumForm : public TForm1 {
public:
    TSonucBilgisi giris;
    int port = 0;

protected:
    int GirisPenceresiCalistir() override {
        *sbilgi = giris;
        bagc->Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        bagc->Params[QStringLiteral("Port")] = QString::number(port);
        return QDialog::Accepted;
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Kaydirma {
    double pikselSaniye = 0;
    int enBuyukAdim = 0;
};

// Samples the scroll position on the UI thread; a sample where a new item entered (the offset
// starts again) is left out.
Kaydirma kaydirmaOlc(TRealTimeMarquee *m, int ms) {
    Kaydirma k;
    QElapsedTimer saat;
    saat.start();
    int onceki = m->ScrollState().NewestOffset;
    qint64 toplam = 0;
    while (saat.elapsed() < ms) {
        QEventLoop bekle;
        QTimer::singleShot(16, &bekle, &QEventLoop::quit);
        bekle.exec();
        const int simdi = m->ScrollState().NewestOffset;
        const int adim = simdi - onceki;
        onceki = simdi;
        if (adim < 0) continue;
        toplam += adim;
        k.enBuyukAdim = std::max(k.enBuyukAdim, adim);
    }
    k.pikselSaniye = toplam * 1000.0 / saat.elapsed();
    return k;
}

struct Olcum {
    Kaydirma yazi, serit;
    double yukleme = 0;         // ms from the window shown to the last loader finished
    std::vector<double> tuslar; // ms from a key press posted to its letter in the box
    double enUzunDuraklama = 0; // ms, longest gap between two UI-thread timer ticks
};

Olcum birBaslangic(int port, const TSonucBilgisi &giris, bool kaydirma) {
    Olcum o;
    OlcumForm f;
    f.giris = giris;
    f.port = port;
    f.FormCreate();
    f.show();
    QElapsedTimer saat;
    saat.start();

    std::deque<qint64> bekleyen;
    QObject::connect(f.araedit, &QLineEdit::textChanged, &f, [&](const QString &) {
        if (!bekleyen.empty()) {
            o.tuslar.push_back((saat.nsecsElapsed() - bekleyen.front()) / 1e6);
            bekleyen.pop_front();
        }
    });
    f.araedit->setFocus();
    QTimer tus;
    int n = 0;
    QObject::connect(&tus, &QTimer::timeout, &f, [&] {
        const QString harf(QChar(u'A' + n++ % 26));
        bekleyen.push_back(saat.nsecsElapsed());
        QCoreApplication::postEvent(f.araedit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A + n % 26, Qt::NoModifier, harf));
        QCoreApplication::postEvent(f.araedit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A + n % 26, Qt::NoModifier, harf));
    });
    tus.start(15);
    qint64 onceki = saat.nsecsElapsed();
    QTimer nabiz;
    QObject::connect(&nabiz, &QTimer::timeout, &f, [&] {
        const qint64 simdi = saat.nsecsElapsed();
        o.enUzunDuraklama = std::max(o.enUzunDuraklama, (simdi - onceki) / 1e6);
        onceki = simdi;
    });
    nabiz.start(2);

    QEventLoop loop;
    QObject::connect(&f, &TForm1::baslangicBitti, &loop, [&] {
        o.yukleme = saat.nsecsElapsed() / 1e6;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!f.baslangicBittiMi()) loop.exec();
    tus.stop();
    nabiz.stop();
    QCoreApplication::processEvents();
    if (f.araedit->text().isEmpty()) std::fprintf(stderr, "the search box took no key\n");
    if (kaydirma) {
        o.yazi = kaydirmaOlc(f.kayanyazi, 2000);
        o.serit = kaydirmaOlc(f.RealTimeMarquee1, 2000);
    }
    return o;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const int starts = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    OlcumUi ui;
    UiSeam::install(&ui);
    SetBaglantiKurWait([](int) {});

    server::ServerOptions opt;
    opt.dbPath = qEnvironmentVariable("B2B_BENCH_START_DB", QStringLiteral("/tmp/b2b-bench-start.sqlite"));
    opt.port = 0;
    opt.webPort = -1;
    opt.seedItems = 20000;
    server::ReferenceServer srv(opt);
    srv.start();

    TSonucBilgisi giris;
    {
        Connection c;
        c.Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        c.Params[QStringLiteral("Port")] = QString::number(srv.port());
        c.Open();
        TServerMethods1Client p(c);
        giris = p.BuyukGetir(QStringLiteral("DEMO-BAYI")).value_or(TSonucBilgisi());
    }
    giris.SetDisip(QStringLiteral("127.0.0.1"));

    std::vector<double> yuklemeler, tuslar, duraklamalar;
    Olcum son;
    for (int i = 0; i < starts; ++i) {
        const Olcum o = birBaslangic(srv.port(), giris, i == starts - 1);
        son = o;
        yuklemeler.push_back(o.yukleme);
        tuslar.insert(tuslar.end(), o.tuslar.begin(), o.tuslar.end());
        duraklamalar.push_back(o.enUzunDuraklama);
    }
    std::printf("starts: %d\n", starts);
    std::printf("last loader finished after the window appeared: median %.1f ms, worst %.1f ms\n",
                median(yuklemeler), *std::max_element(yuklemeler.begin(), yuklemeler.end()));
    std::printf("search box during the loads: %zu keys, shown after median %.2f ms, worst %.2f ms\n", tuslar.size(),
                median(tuslar), tuslar.empty() ? 0.0 : *std::max_element(tuslar.begin(), tuslar.end()));
    std::printf("longest UI-thread pause during the loads: median %.1f ms, worst %.1f ms\n", median(duraklamalar),
                *std::max_element(duraklamalar.begin(), duraklamalar.end()));
    std::printf("scrolling after the start: ticker %.0f px/s (largest step %d px per 16 ms), picture strip %.0f px/s "
                "(largest step %d px)\n",
                son.yazi.pikselSaniye, son.yazi.enBuyukAdim, son.serit.pikselSaniye, son.serit.enBuyukAdim);
    return 0;
}
