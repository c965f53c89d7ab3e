/*
 * Builds and holds the process-wide table of server addresses. SecenekleriOku starts from the
 * caller's table, applies every environment variable it finds in kOptions order and then each
 * command-line option, checking each value through apply. Only when all of them pass does it write
 * `out`, so a failure leaves the caller's table as it was. The chosen table lives in g_adresler
 * behind g_lock. SetAdresler stores it and hands the TLS choice to new connections, and
 * KamuAdresleriniKur and YerelAgAdresleriniKur read it to point the server, picture and web
 * settings at the public host or the LAN host.
 */
#include "endpoints.h"

#include "connection.h"
#include "utils.h"

#include <QFileInfo>
#include <QMutex>
#include <QProcessEnvironment>
#include <QUrl>

#ifndef B2B_DEFAULT_HOST
#define B2B_DEFAULT_HOST "b2b.telvarotomotiv.com.tr"
#endif
#ifndef B2B_DEFAULT_LAN_HOST
#define B2B_DEFAULT_LAN_HOST "192.168.1.10"
#endif
#ifndef B2B_DEFAULT_PUBLIC_IP
#define B2B_DEFAULT_PUBLIC_IP "203.0.113.10"
#endif
#ifndef B2B_DEFAULT_WEB_PORT
#define B2B_DEFAULT_WEB_PORT 80
#endif

namespace b2b {

namespace {

// Guards g_adresler; Adresler and SetAdresler take it, so a reader always gets a whole table,
// never a half-written one.
QMutex g_lock;
// Filled from the built-in values during static initialisation, so Adresler returns usable values
// even if SetAdresler is never called.
IstemciAdresleri g_adresler = VarsayilanAdresler();

QString hostPart(const QString &h) {
    // IPv6 literals need brackets inside a URL.
    if (h.contains(u':') && !h.startsWith(u'[')) return u'[' + h + u']';
    return h;
}

// Trims the text, then accepts only whole numbers from 1 to 65535. It writes *out only on success,
// so "0" or "x" leaves the old port in place and returns false.
bool readPort(const QString &text, int *out) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 1 || v > 65535) return false;
    *out = v;
    return true;
}

// Rejects an empty host, leading or trailing whitespace, and any character that would end the host
// part of a URL (space, / ? #) or start user info (@). It does not check that the name resolves.
bool validHost(const QString &h) {
    if (h.trimmed().isEmpty() || h.trimmed() != h) return false;
    for (QChar c : h)
        if (c.isSpace() || c == u'/' || c == u'?' || c == u'#' || c == u'@') return false;
    return true;
}

bool validIpv4(const QString &a) {
    const QStringList parts = a.split(u'.');
    if (parts.size() != 4) return false;
    for (const QString &p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || p.isEmpty() || p.size() > 3 || v < 0 || v > 255) return false;
    }
    return true;
}

// Strict parsing, with an http or https scheme and a non-empty host required.
bool validEchoUrl(const QString &u) {
    const QUrl url(u, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Pairs each command-line flag with its environment variable. kOptions gives the order in which
// the variables are applied, and it is also the list SecenekleriOku uses to decide whether a flag
// is known.
struct Option {
    const char *flag;
    const char *env;
};
const Option kOptions[] = {
    {"--host", "B2B_HOST"},           {"--lan-host", "B2B_LAN_HOST"}, {"--public-ip", "B2B_PUBLIC_IP"},
    {"--web-port", "B2B_WEB_PORT"},   {"--echo-url", "B2B_ECHO_URL"}, {"--port", "B2B_PORT"},
    {"--tls", "B2B_TLS"},             {"--ca-file", "B2B_CA_FILE"},
};

// Applies one value; `source` names it in the error text.
bool apply(IstemciAdresleri &a, const QString &flag, const QString &value, const QString &source, QString *message) {
    // Writes "source: why ("value")", for example B2B_PORT: not a port number (1-65535) ("0"), and
    // returns false so a branch can return it directly. A null `message` is allowed.
    auto fail = [&](const QString &why) {
        if (message) *message = QStringLiteral("%1: %2 (\"%3\")").arg(source, why, value);
        return false;
    };
    // A flag that matches no branch falls through and returns true. SecenekleriOku rejects unknown
    // flags before it gets here.
    if (flag == QLatin1String("--host")) {
        if (!validHost(value)) return fail(QStringLiteral("not a host name or address"));
        a.host = value;
    } else if (flag == QLatin1String("--lan-host")) {
        if (!validHost(value)) return fail(QStringLiteral("not a host name or address"));
        a.lanHost = value;
    } else if (flag == QLatin1String("--public-ip")) {
        // Empty turns the LAN switch off.
        if (!value.isEmpty() && !validIpv4(value)) return fail(QStringLiteral("not an IPv4 address"));
        // An empty value is stored as well; SunucuylaAyniAgda then never reports the same network.
        a.publicIp = value;
    } else if (flag == QLatin1String("--web-port")) {
        // readPort writes straight into the field, and only when the value is valid.
        if (!readPort(value, &a.webPort)) return fail(QStringLiteral("not a port number (1-65535)"));
    } else if (flag == QLatin1String("--echo-url")) {
        if (!value.isEmpty() && !validEchoUrl(value)) return fail(QStringLiteral("not an http(s) address"));
        // Empty means echoAdresi falls back to the public host's web site.
        a.echoUrl = value;
    } else if (flag == QLatin1String("--port")) {
        if (!readPort(value, &a.port)) return fail(QStringLiteral("not a port number (1-65535)"));
    } else if (flag == QLatin1String("--tls")) {
        // Trimmed and lower-cased, so "TRUE" and " yes" count as on. An empty value (B2B_TLS set
        // to nothing) counts as off.
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes")) a.tls = true;
        else if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no") || v.isEmpty()) a.tls = false;
        else return fail(QStringLiteral("not 1 or 0"));
    } else if (flag == QLatin1String("--ca-file")) {
        // Clearing the CA file leaves the tls setting as it is.
        if (value.isEmpty()) {
            a.caFile.clear();
            return true;
        }
        // The path is made absolute now, so a later change of working directory does not change
        // which file is meant.
        const QFileInfo fi(value);
        if (!fi.isFile() || !fi.isReadable()) return fail(QStringLiteral("no readable file"));
        // A certificate authority only means something over TLS; it never leaves the connection plain.
        a.caFile = fi.absoluteFilePath();
        a.tls = true;
    }
    return true;
}

} // namespace

QString IstemciAdresleri::webKoku(const QString &h) const {
    if (webPort == 80) return QStringLiteral("http://%1/").arg(hostPart(h));
    return QStringLiteral("http://%1:%2/").arg(hostPart(h)).arg(webPort);
}

QString IstemciAdresleri::echoAdresi() const {
    // The default echo address is always built on `host`, even after the LAN host has been chosen.
    return echoUrl.isEmpty() ? webKoku(host) + QStringLiteral("ip") : echoUrl;
}

QString IstemciAdresleri::webSitesiAdi() const {
    // On port 80 the host is returned as stored, without brackets; on any other port an IPv6 host
    // is bracketed before the ":port".
    if (webPort == 80) return host;
    return QStringLiteral("%1:%2").arg(hostPart(host)).arg(webPort);
}

// echoUrl and caFile start empty and tls starts off, from the struct's defaults; only the port
// 9090 is set here outside the configure-time macros.
IstemciAdresleri VarsayilanAdresler() {
    IstemciAdresleri a;
    a.host = QStringLiteral(B2B_DEFAULT_HOST);
    a.lanHost = QStringLiteral(B2B_DEFAULT_LAN_HOST);
    a.publicIp = QStringLiteral(B2B_DEFAULT_PUBLIC_IP);
    a.webPort = B2B_DEFAULT_WEB_PORT;
    a.port = 9090;
    return a;
}

// Precedence: the environment first, then the arguments from left to right, so a later repeat of
// an option wins over an earlier one, and every option wins over its variable. --help returns
// Yardim at once, even after --machine-id.
SecenekSonucu SecenekleriOku(const QStringList &args, const QMap<QString, QString> &env, IstemciAdresleri &out,
                             QString *message) {
    IstemciAdresleri a = out;
    for (const Option &o : kOptions) {
        const QString name = QString::fromLatin1(o.env);
        // A variable that is present but empty is still applied: B2B_PUBLIC_IP="" switches the LAN
        // check off, while B2B_PORT="" is an error.
        if (!env.contains(name)) continue;
        if (!apply(a, QString::fromLatin1(o.flag), env.value(name), name, message)) return SecenekSonucu::Hata;
    }
    bool machineId = false;
    // Starts at 1 because args[0] is the program.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString arg = args[i];
        if (arg == QLatin1String("--machine-id")) {
            machineId = true;
            continue;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) return SecenekSonucu::Yardim;
        // A bare --tls takes no value. "--tls=0" goes down the general path with the value "0",
        // but "--tls 0" leaves "0" as the next argument, and that is then reported as an unknown
        // option.
        if (arg == QLatin1String("--tls")) { // a switch; B2B_TLS=1 is the same
            a.tls = true;
            continue;
        }
        QString flag = arg, value;
        bool haveValue = false;
        const qsizetype eq = arg.indexOf(u'=');
        // Splits at the first '=', so a value may contain more of them (an echo URL with a query).
        // Because of eq > 2 the name after "--" cannot be empty: "--=x" stays whole and is
        // reported unknown.
        if (arg.startsWith(QLatin1String("--")) && eq > 2) {
            flag = arg.left(eq);
            value = arg.mid(eq + 1);
            haveValue = true;
        }
        bool known = false;
        for (const Option &o : kOptions) known = known || flag == QLatin1String(o.flag);
        if (!known) {
            // Qt's own options (-platform, -style ...) were taken out by QApplication already.
            if (message) *message = QStringLiteral("unknown option \"%1\"").arg(arg);
            return SecenekSonucu::Hata;
        }
        // Without "=value" the next argument is taken as the value whatever it looks like, so
        // "--host --port" sets the host to "--port".
        if (!haveValue) {
            if (i + 1 >= args.size()) {
                if (message) *message = QStringLiteral("%1 needs a value").arg(flag);
                return SecenekSonucu::Hata;
            }
            value = args[++i];
        }
        if (!apply(a, flag, value, flag, message)) return SecenekSonucu::Hata;
    }
    // Reached only when every value was valid.
    out = a;
    // --machine-id still needs all the other options to be valid before MakineId is returned.
    return machineId ? SecenekSonucu::MakineId : SecenekSonucu::Calistir;
}

QString SecenekYardimi() {
    return QStringLiteral(
        "Usage: b2b-client [options]\n"
        "  --host H        public host of the application server (B2B_HOST)\n"
        "  --lan-host H    the server's address inside its local network (B2B_LAN_HOST)\n"
        "  --public-ip A   the server's public IPv4; an echo answer equal to it selects --lan-host "
        "(B2B_PUBLIC_IP; empty: never)\n"
        "  --web-port P    port of the web site (pictures, request page, echo), default 80 (B2B_WEB_PORT)\n"
        "  --echo-url U    public address echo service, default http://HOST[:WEB-PORT]/ip (B2B_ECHO_URL)\n"
        "  --port P        application server port, default 9090 (B2B_PORT)\n"
        "  --tls           reach the application server over HTTPS, checking its certificate (B2B_TLS=1)\n"
        "  --ca-file F     certificate authorities for that check instead of the system's (B2B_CA_FILE;\n"
        "                  implies --tls)\n"
        "  --machine-id    print this computer's machine identifier and exit\n"
        "Options win over environment variables, which win over the built-in values.\n");
}

// A plain map, so tests can pass SecenekleriOku a made-up environment instead of the process's
// own.
QMap<QString, QString> OrtamDegiskenleri() {
    QMap<QString, QString> m;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &k : env.keys()) m.insert(k, env.value(k));
    return m;
}

IstemciAdresleri Adresler() {
    QMutexLocker l(&g_lock);
    return g_adresler;
}

// The lock is released before the transport security is set, so that call never runs while g_lock
// is held.
void SetAdresler(const IstemciAdresleri &a) {
    {
        QMutexLocker l(&g_lock);
        g_adresler = a;
    }
    SetDefaultTransportSecurity(TransportSecurity{a.tls, a.caFile});
}

void KamuAdresleriniKur() {
    const IstemciAdresleri a = Adresler();
    SetSunucuAdresi(a.host);
    SetResimAdresi(a.webKoku(a.host) + QStringLiteral("resimgoster.ashx?id="));
    SetWebAdresi(a.webKoku(a.host));
}

// The same three settings as KamuAdresleriniKur, built on lanHost instead.
void YerelAgAdresleriniKur() {
    const IstemciAdresleri a = Adresler();
    SetSunucuAdresi(a.lanHost);
    SetResimAdresi(a.webKoku(a.lanHost) + QStringLiteral("resimgoster.ashx?id="));
    SetWebAdresi(a.webKoku(a.lanHost));
}

// Only the configured IP is trimmed; disIp is compared exactly. An empty public IP always gives
// false.
bool SunucuylaAyniAgda(const QString &disIp) {
    const QString own = Adresler().publicIp.trimmed();
    return !own.isEmpty() && disIp == own;
}

} // namespace b2b
