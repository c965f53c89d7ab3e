// The stock search as the dealer sees it: from Enter in the search box to the rows painted in the
// grid, against the reference server on loopback with a 200,000-item catalogue and 500-row answers
// (goal: median under 100 ms), and the longest time the UI thread spends away from its event loop
// while the searches run (goal: never more than 50 ms).
// The database is built once (about a minute) and kept in $B2B_BENCH_DB, default
// /tmp/b2b-bench-200k.sqlite (the same file bench_server uses).
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_stok   (or under Xvfb with QT_QPA_PLATFORM=xcb)
#include "admin.h"
#include "database.h"
#include "grid.h"
#include "mainwindow.h"
#include "referenceserver.h"
#include "stoksayfasi.h"
#include "utils.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>

using namespace b2b;
using namespace b2b::server;
using Clock = std::chrono::steady_clock;

namespace {

QString bigDatabase() {
    const QString p = qEnvironmentVariableIsEmpty("B2B_BENCH_DB") ? QStringLiteral("/tmp/b2b-bench-200k.sqlite")
                                                                 : qEnvironmentVariable("B2B_BENCH_DB");
    bool ready = false;
    if (QFile::exists(p)) {
        Database db(p);
        if (db.hasSchema()) {
            Sql q(db, QStringLiteral("SELECT value FROM settings WHERE name = 'items'"));
            ready = q.scalar().toInt() == 200000;
        }
    }
    if (!ready) {
        std::fprintf(stderr, "building the 200,000-item database %s ...\n", qPrintable(p));
        rebuildDatabase(p, 200000, {});
    }
    return p;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The longest gap between ticks of a 1-ms timer: how long the UI thread was away from its event
// loop (handlers, installing rows, painting).
struct StallMeter {
    QTimer timer;
    Clock::time_point last = Clock::now();
    double longest = 0;
    bool on = false;
    StallMeter() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            if (on) longest = std::max(longest, ms(now - last) - 1.0);
            last = now;
        });
        timer.start();
    }
    void start() {
        last = Clock::now();
        on = true;
    }
};

// Notes when the grid finished painting rows of a completed search.
class PaintWatch : public QObject {
public:
    bool armed = false;
    bool painted = false;
    Clock::time_point at;
    std::function<bool()> ready;
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::Paint || !armed || !ready()) return false;
        o->event(e); // paint now, then take the time
        at = Clock::now();
        painted = true;
        armed = false;
        return true;
    }
};

void BM_AramaEnterdenBoyamaya(benchmark::State &state) {
    SetBaglantiKurWait([](int) {});
    ServerOptions o;
    o.dbPath = bigDatabase();
    o.port = 0;
    o.webPort = -1;
    ReferenceServer srv(o);
    srv.start();

    TForm1 f;
    f.bagc->Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
    f.bagc->Params[QStringLiteral("Port")] = QString::number(srv.port());
    f.sbilgi->SetCARINO(1);
    f.sbilgi->SetSirano(1);
    f.sbilgi->SetADI(QStringLiteral("BAYI"));
    f.resize(1366, 768);
    f.show();
    QApplication::processEvents();

    StallMeter stall;
    PaintWatch watch;
    watch.ready = [&] { return f.araedit->isEnabled() && f.stok->RecordCount() > 0; };
    f.cxGrid1->view()->viewport()->installEventFilter(&watch);

    // Texts that fill the 500-row answer; alternated so that every search replaces the rows.
    const QStringList texts{QStringLiteral("FREN"), QStringLiteral("FILTRE"), QStringLiteral("MOTOR"), QStringLiteral("ARKA")};
    std::vector<double> lat;
    long rows = 0, searches = 0;
    int i = 0;
    auto search = [&](const QString &t) {
        f.SpeedButton1->click(); // Temizle: an empty list before each search
        QApplication::processEvents();
        f.araedit->setText(t);
        watch.painted = false;
        watch.armed = true;
        stall.start();
        const Clock::time_point t0 = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(f.araedit, &press);
        while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents(); // the tick that closes the last stretch
        stall.on = false;
        return ms(watch.at - t0);
    };
    for (const QString &t : texts) search(t); // warm up the server's cache and the fonts
    stall.longest = 0;
    for (auto _ : state) {
        lat.push_back(search(texts[i++ % texts.size()]));
        rows += f.stok->RecordCount();
        ++searches;
    }
    std::sort(lat.begin(), lat.end());
    const auto at = [&](double q) { return lat[std::min(lat.size() - 1, size_t(q * double(lat.size())))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["max_ms"] = lat.back();
    state.counters["longest_ui_stall_ms"] = stall.longest;
    state.counters["rows_per_search"] = double(rows) / double(std::max(1L, searches));
}
BENCHMARK(BM_AramaEnterdenBoyamaya)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
