/*
 * Runs the client's HTTP calls to the application server over one reusable libcurl easy handle per
 * Connection. Open checks host and port, creates the handle and sends a GET to the base URL plus
 * "ping"; CallMethod POSTs a body to a method's REST path and accepts only status 200. Both go
 * through perform, which caps the answer's size and turns transport failures into RemoteError
 * texts naming host and port.
 */
#include "connection.h"

#include "wire.h"

#include <algorithm>
#include <QMutex>
#include <curl/curl.h>
#include <mutex>
#include <simdjson.h>

namespace b2b {

namespace {

void globalInit() {
    static std::once_flag once;
    // curl_global_init must run before the first handle is made; call_once keeps it to a single
    // run even when connections are built on several threads at once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects the answer body; tooLarge tells perform that the transfer was aborted by the size cap
// and not by the network.
struct Sink {
    std::string data;
    bool tooLarge = false;
};

size_t writeBody(char *ptr, size_t size, size_t nmemb, void *user) {
    auto *s = static_cast<Sink *>(user);
    const size_t n = size * nmemb;
    if (s->data.size() + n > kMaxBodyBytes) {
        s->tooLarge = true;
        return 0; // aborts the transfer
    }
    s->data.append(ptr, n);
    return n;
}

// Answers the string under "error" in a JSON object body, e.g. {"error":"x"} gives "x"; a body
// that does not parse or lacks that string gives an empty text.
QString errorFromBody(const std::string &body) {
    simdjson::dom::parser p;
    simdjson::dom::element doc;
    if (p.parse(body).get(doc)) return {};
    std::string_view msg;
    if (doc["error"].get_string().get(msg)) return {};
    return QString::fromUtf8(msg.data(), qsizetype(msg.size()));
}

// Guards g_security, which SetDefaultTransportSecurity may change while other threads read it
// through DefaultTransportSecurity.
QMutex g_securityLock;
TransportSecurity g_security;

} // namespace

void SetDefaultTransportSecurity(const TransportSecurity &t) {
    QMutexLocker l(&g_securityLock);
    g_security = t;
}

TransportSecurity DefaultTransportSecurity() {
    QMutexLocker l(&g_securityLock);
    return g_security;
}

void SetDefaultParams(Connection &c) {
    c.Params = {
        {QStringLiteral("DriverName"), QStringLiteral("DataSnap")},
        {QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip")},
        {QStringLiteral("Port"), QStringLiteral("9090")},
        {QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/")},
        {QStringLiteral("HostName"), QString()},
        {QStringLiteral("Filters"), QStringLiteral("{}")},
        {QStringLiteral("DSProxyPort"), QStringLiteral("8090")},
    };
}

Connection::Connection() {
    globalInit();
    SetDefaultParams(*this);
}

Connection::~Connection() { Close(); }

std::unique_ptr<Connection> Connection::Clone() const {
    auto c = std::make_unique<Connection>();
    c->Params = Params;
    c->Security = Security;
    c->ConnectTimeoutMs = ConnectTimeoutMs;
    c->ReadTimeoutMs = ReadTimeoutMs;
    c->OpenTimeoutMs = OpenTimeoutMs;
    c->LoginPrompt = LoginPrompt;
    return c;
}

QString Connection::BaseUrl() const {
    QString host = Params.value(QStringLiteral("HostName")).trimmed();
    if (host.contains(u':') && !host.startsWith(u'[')) host = u'[' + host + u']'; // IPv6 literal
    QString ctx = Params.value(QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/"));
    if (!ctx.endsWith(u'/')) ctx += u'/';
    if (ctx.startsWith(u'/')) ctx.remove(0, 1);
    return QStringLiteral("%1://%2:%3/%4")
        .arg(Security.tls ? QStringLiteral("https") : QStringLiteral("http"), host,
             Params.value(QStringLiteral("Port"), QStringLiteral("9090")), ctx);
}

// Needs an open handle, which Open and CallMethod make sure of. The handle is reused between
// calls, so every option that differs per call (method, body, headers, timeouts) is set again
// here.
std::string Connection::perform(const std::string &url, const std::string *postBody, long *status, int timeoutMs) {
    CURL *c = static_cast<CURL *>(curl_);
    Sink sink;
    char err[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The connect limit never exceeds the call's own, e.g. ConnectTimeoutMs 5000 with a 2000 ms
    // call must connect within 2000.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(ConnectTimeoutMs, timeoutMs)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(c, CURLOPT_PROXY, ""); // the server is reached directly
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    const QByteArray caFile = Security.caFile.toLocal8Bit();
    if (Security.tls) {
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    }
    struct curl_slist *headers = nullptr;
    if (postBody) {
        headers = curl_slist_append(headers, "Content-Type: application/json; charset=utf-8");
        // An empty "Expect:" stops libcurl from sending Expect: 100-continue with larger bodies
        // and waiting for the server's go-ahead.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // libcurl does not copy POSTFIELDS, so the body must live until curl_easy_perform returns;
        // the caller's string does.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    const CURLcode rc = curl_easy_perform(c);
    // The header list is detached before it is freed so the reused handle keeps no pointer to it.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK) {
        // Checked first: the size cap shows up as a write error, whose curl text would not say
        // why.
        if (sink.tooLarge) throw RemoteError(QStringLiteral("The answer is too large"));
        const QString host = Params.value(QStringLiteral("HostName"));
        const QString port = Params.value(QStringLiteral("Port"));
        const QString detail = err[0] ? QString::fromLocal8Bit(err) : QString::fromLatin1(curl_easy_strerror(rc));
        if (Security.tls && (rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CACERT_BADFILE))
            throw RemoteError(QStringLiteral("%1:%2 - the server's TLS certificate could not be verified%3 (%4)")
                                  .arg(host, port,
                                       Security.caFile.isEmpty() ? QStringLiteral(" against the system's trust store")
                                                                 : QStringLiteral(" with %1").arg(Security.caFile),
                                       detail));
        if (Security.tls && rc == CURLE_SSL_CONNECT_ERROR)
            throw RemoteError(QStringLiteral("%1:%2 - no TLS connection could be made (is the server serving HTTPS?): %3")
                                  .arg(host, port, detail));
        throw RemoteError(QStringLiteral("%1:%2 - %3").arg(host, port, detail));
    }
    // Only reached when the transfer worked, so any HTTP status, 404 or 500 included, is handed
    // back for the caller to judge.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, status);
    return std::move(sink.data);
}

void Connection::Open() {
    if (curl_) return;
    if (Params.value(QStringLiteral("HostName")).trimmed().isEmpty())
        throw RemoteError(QStringLiteral("No host name is set for the connection"));
    bool ok = false;
    const int port = Params.value(QStringLiteral("Port")).toInt(&ok);
    // The port must parse whole as a number from 1 to 65535; "0", "70000" or "90a" fail before any
    // handle is made.
    if (!ok || port <= 0 || port > 65535)
        throw RemoteError(QStringLiteral("Invalid port: %1").arg(Params.value(QStringLiteral("Port"))));
    curl_ = curl_easy_init();
    if (!curl_) throw RemoteError(QStringLiteral("Cannot create an HTTP session"));
    try {
        long status = 0;
        perform((BaseUrl() + QStringLiteral("ping")).toStdString(), nullptr, &status,
                std::min(OpenTimeoutMs, ReadTimeoutMs));
        // Any HTTP answer proves a server is listening; only the transport can fail the open.
    } catch (...) {
        // Dropping the handle on failure keeps Connected() false, so the next Open starts afresh.
        Close();
        throw;
    }
}

void Connection::Close() {
    if (curl_) curl_easy_cleanup(static_cast<CURL *>(curl_));
    curl_ = nullptr;
}

std::string Connection::CallMethod(const char *method, const std::string &body) {
    if (!curl_) throw RemoteError(QStringLiteral("The connection is closed"));
    // The method name sits between encoded quotes, e.g. "BakiyelerVer2" gives
    // "<base>rest/TServerMethods1/%22BakiyelerVer2%22/".
    const std::string url = BaseUrl().toStdString() + "rest/TServerMethods1/%22" + method + "%22/";
    long status = 0;
    std::string answer = perform(url, &body, &status, ReadTimeoutMs);
    if (status == 200) return answer;
    const QString msg = errorFromBody(answer);
    if (!msg.isEmpty()) throw RemoteError(msg);
    throw RemoteError(QStringLiteral("The server answered HTTP %1 to %2").arg(status).arg(QLatin1String(method)));
}

} // namespace b2b
