/*
 * Keeps the client's process-wide settings behind free functions: the failure notifier in an
 * atomic pointer, the retry pause hook, and the three endpoint strings under a read-write lock.
 * BaglantiKur retries an open and routes each failure message to the UI thread; the case helpers
 * shape text before it is compared with server values; the folder helpers trim trailing separators
 * from Qt's standard locations.
 */
#include "utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QReadWriteLock>
#include <QStandardPaths>
#include <QThread>
#include <atomic>

namespace b2b {

namespace {
std::atomic<ConnectionNotifier *> g_notifier{nullptr};
std::function<void(int)> g_wait;
QReadWriteLock g_endpointLock;
QString g_sunucu, g_resim, g_web;

bool onUiThread() {
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Keeps at least one character so a bare root survives: "/home/x/" gives "/home/x", while "/"
// stays "/".
QString stripSeparator(QString p) {
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\'))) p.chop(1);
    return p;
}
} // namespace

void SetConnectionNotifier(ConnectionNotifier *n) { g_notifier = n; }
ConnectionNotifier *CurrentConnectionNotifier() { return g_notifier; }
void SetBaglantiKurWait(std::function<void(int)> wait) { g_wait = std::move(wait); }

namespace {
// Runs `fn` on the UI thread and returns when it has run: a worker's message is shown where
// dialogs live, and the worker goes on only after the user closed it, as on the UI thread.
void uiThreadWaiting(const std::function<void()> &fn) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || onUiThread()) {
        fn();
        return;
    }
    if (QCoreApplication::closingDown()) return; // no UI thread left to show it
    // BlockingQueuedConnection holds the worker until fn has run on the application's thread, so
    // fn may refer to the worker's locals.
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}
} // namespace

bool BaglantiKur(Connection &c, int mode) {
    // Open does nothing on an open connection, so closing first makes every call a real reconnect.
    c.Close();
    // fn is held by reference only while uiThreadWaiting blocks, which ends after fn ran or was
    // skipped at shutdown.
    auto report = [](const std::function<void(ConnectionNotifier &)> &fn) {
        uiThreadWaiting([&fn] {
            // The notifier is read again on the UI thread; one removed in the meantime is simply
            // not called.
            if (ConnectionNotifier *n = g_notifier.load()) fn(*n);
        });
    };
    for (int attempt = 1; attempt <= kBaglantiKurAttempts; ++attempt) {
        QString error;
        try {
            c.Open();
            return true;
        } catch (const RemoteError &e) {
            error = e.text;
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        if (g_notifier.load()) report([&error](ConnectionNotifier &n) { n.attemptFailed(error); });
        c.Close();
        // The pause also follows the last failure, so eleven failures wait 11 × 500 ms = 5.5 s
        // beyond the attempts themselves.
        if (g_wait) g_wait(500);
        else QThread::msleep(500);
    }
    // Any other mode ends quietly after the per-attempt messages.
    if (mode == 1 && g_notifier.load())
        report([](ConnectionNotifier &n) { n.connectionFailed(kBaglantiKurulamiyor); });
    return false;
}

QString BuyukHarf(const QString &s) {
    // QString's case mapping is Unicode's own, never the locale's (QLocale::toUpper would follow
    // the desktop); the dotless i is spelled out so that the rule is visible here.
    QString out = s;
    // E.g. "bayı" becomes "bayI", then "BAYI", the same result "bayi" gives.
    out.replace(u'\u0131', u'I');
    return out.toUpper();
}

QString LatinBuyukHarf(const QString &s) {
    static const std::pair<char16_t, char16_t> kHarfler[] = {
        {u'ğ', u'g'}, {u'ü', u'u'}, {u'ş', u's'}, {u'ö', u'o'}, {u'ç', u'c'}, {u'Ğ', u'G'},
        {u'Ü', u'U'}, {u'Ş', u'S'}, {u'İ', u'I'}, {u'Ö', u'O'}, {u'Ç', u'C'}, {u'ı', u'I'},
    };
    QString out = s;
    // E.g. "Şişli" becomes "Sisli", then "SISLI".
    for (const auto &[tr, latin] : kHarfler) out.replace(QChar(tr), QChar(latin));
    return BuyukHarf(out);
}

QString SunucuAdresi() {
    QReadLocker l(&g_endpointLock);
    return g_sunucu;
}
QString ResimAdresi() {
    QReadLocker l(&g_endpointLock);
    return g_resim;
}
QString WebAdresi() {
    QReadLocker l(&g_endpointLock);
    return g_web;
}
void SetSunucuAdresi(const QString &v) {
    QWriteLocker l(&g_endpointLock);
    g_sunucu = v;
}
void SetResimAdresi(const QString &v) {
    QWriteLocker l(&g_endpointLock);
    g_resim = v;
}
void SetWebAdresi(const QString &v) {
    QWriteLocker l(&g_endpointLock);
    g_web = v;
}
void ClearEndpointSettings() {
    QWriteLocker l(&g_endpointLock);
    g_sunucu.clear();
    g_resim.clear();
    g_web.clear();
}

QString VeriKlasoru() {
    // mkpath leaves an existing folder as it is.
    const QString base = stripSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    const QString dir = base + QStringLiteral("/telvaryedekparcamerdal");
    QDir().mkpath(dir);
    return dir;
}

QString BelgelerKlasoru() {
    return stripSeparator(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString YerelVeriKlasoru() {
    return stripSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

} // namespace b2b
