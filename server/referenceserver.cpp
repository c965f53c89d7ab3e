/*
 * Runs the remote-method service and an optional web site over HTTP, both using one Database whose
 * connections belong to the threads that use them. ReferenceServer::start prepares the database
 * once, builds the API server (TLS when a certificate is set), binds the API port and, when
 * webPort is not negative, the web port, then runs each listen loop on its own thread; stop halts
 * those loops and joins them. Every request under /datasnap/rest/TServerMethods1/ goes through
 * Impl::call, which takes the method name and arguments from the path or the JSON body, hands them
 * to callMethod and writes the JSON result or error. Both servers draw their threads from
 * WorkerPool, and failures httplib answers itself become JSON on the API and plain text on the web
 * paths.
 */
#include "referenceserver.h"

#include "catalog.h"
#include "database.h"
#include "methods.h"
#include "seed.h"
#include "webpages.h"
#include "wire.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <httplib.h>
#include <thread>

namespace b2b::server {

// Used by start only when no database path was given; falls back to ~/.local/share when Qt reports
// no writable generic data location.
QString defaultDatabasePath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share");
    return dir + QStringLiteral("/b2b-server/b2b.sqlite");
}

// Does nothing once the schema exists, so calling it on every start costs one check on an existing
// database.
void prepareDatabase(Database &db, int seedItems, const std::function<void(const QString &)> &progress) {
    if (db.hasSchema()) return;
    // Several processes may start on one new database: one creates and fills it, the others wait
    // and find it done.
    SetupLock lock(db);
    // SQLite: a process that waited longer than the busy time-out for the other's write lock tries again.
    db.retrying([&] {
        Transaction tx(db);
        // Checked again under the setup lock and inside the transaction: a process that waited
        // finds the schema another one created and leaves without seeding a second time.
        if (db.hasSchema()) return;
        if (progress) progress(QStringLiteral("Creating the database %1").arg(db.displayName()));
        db.createSchema();
        SeedOptions o;
        o.items = seedItems;
        // The seeder's progress lines are forwarded only when a progress callback was given, each
        // indented and tagged as seeding.
        if (progress) o.progress = [&](const QString &s) { progress(QStringLiteral("  seeding: %1").arg(s)); };
        seedDemoData(db, o);
        tx.commit();
    });
}

namespace {

// httplib's task queue with threads of our own, so that each worker closes its database
// connection when the pool shuts down.
class WorkerPool : public httplib::TaskQueue {
public:
    // The n threads start at once and block in run until work is queued or shutdown is called.
    WorkerPool(size_t n, Database &db) : db_(db) {
        for (size_t i = 0; i < n; ++i) threads_.emplace_back([this] { run(); });
    }
    ~WorkerPool() override = default;

    // The job is queued under the mutex but the waiting thread is woken after the lock is
    // released, so it does not wake only to block on the mutex.
    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard<std::mutex> lk(m_);
            jobs_.push_back(std::move(fn));
        }
        cv_.notify_one();
    }

    // Sets stop_ and wakes every worker; the join returns only after each worker has finished the
    // jobs still queued, since run leaves only once the queue is empty.
    void shutdown() override {
        {
            std::lock_guard<std::mutex> lk(m_);
            stop_ = true;
        }
        cv_.notify_all();
        for (std::thread &t : threads_) t.join();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock<std::mutex> lk(m_);
                cv_.wait(lk, [&] { return stop_ || !jobs_.empty(); });
                // Stopping alone does not end the loop: queued jobs are still run first, so a
                // request accepted before shutdown is still answered.
                if (stop_ && jobs_.empty()) break;
                fn = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // The job runs outside the lock, so other workers can take jobs meanwhile.
            fn();
        }
        // Reached on the worker's own thread, which is what lets it close that thread's
        // connection.
        db_.releaseThread();
    }

    Database &db_;
    std::vector<std::thread> threads_;
    std::deque<std::function<void()>> jobs_;
    std::mutex m_;
    std::condition_variable cv_;
    // Guarded by m_; read in the wait predicate and written only in shutdown.
    bool stop_ = false;
};

// Content type of every JSON answer of the API, success or error.
const char *const kJson = "application/json; charset=utf-8";

void jsonError(httplib::Response &res, int status, const QString &msg) {
    res.status = status;
    res.set_content(encodeError(msg), kJson);
}

QString decodeSegment(const std::string &s) {
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(s));
}

// The query string is cut off, so pathOf("/x/y?a=1") gives "/x/y"; the raw target is preferred,
// leaving the percent-decoding of each segment to decodeSegment.
std::string pathOf(const httplib::Request &req) {
    std::string t = req.target.empty() ? req.path : req.target;
    const size_t q = t.find('?');
    if (q != std::string::npos) t.resize(q);
    return t;
}

} // namespace

struct ReferenceServer::Impl {
    ServerOptions opt;
    std::unique_ptr<Database> db;
    std::unique_ptr<ServerContext> ctx;
    std::unique_ptr<httplib::Server> apiServer; // SSLServer when TLS is on
    httplib::Server web;
    std::thread apiThread, webThread;
    // webPortNo stays -1 while the web server is not bound; start, stop and webPort read that as
    // "no web server".
    int apiPort = 0, webPortNo = -1;
    bool started = false;

    void call(const httplib::Request &req, httplib::Response &res) {
        // /datasnap/rest/TServerMethods1/<"Method">[/arg/arg...]
        static const std::string prefix = "/datasnap/rest/TServerMethods1/";
        const std::string path = pathOf(req);
        std::vector<std::string> segs;
        // Splitting starts right after the prefix, which the route pattern guarantees is present.
        // For ".../TServerMethods1/%22SepetSayisi%22/5/" the segments are "%22SepetSayisi%22", "5"
        // and "", and the empty last one is then dropped.
        size_t pos = prefix.size();
        while (true) {
            const size_t slash = path.find('/', pos);
            segs.push_back(path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos));
            if (slash == std::string::npos) break;
            pos = slash + 1;
        }
        if (segs.size() > 1 && segs.back().empty()) segs.pop_back(); // trailing slash
        QString name = decodeSegment(segs.front());
        // A name sent in double quotes, as in "SepetSayisi", has the quotes removed; a lone quote
        // character is left as it is.
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        const MethodSpec *m = findMethod(name);
        // The echoed name is cut to 100 characters so a long bogus path does not swell the error.
        if (!m) return jsonError(res, 400, QStringLiteral("Unknown method: %1").arg(name.left(100)));
        std::vector<WireValue> inputs;
        try {
            if (req.method == "POST") {
                const std::string_view body(req.body);
                // A blank POST body is accepted only for a method without inputs; any other body,
                // blank or not, goes to decodeRequest and its checks.
                if (body.find_first_not_of(" \t\r\n") == std::string_view::npos && m->inputs.empty()) inputs.clear();
                else inputs = decodeRequest(body, *m);
            } else {
                std::vector<QString> args;
                for (size_t i = 1; i < segs.size(); ++i) args.push_back(decodeSegment(segs[i]));
                inputs = decodePathArguments(args, *m);
            }
        } catch (const RemoteError &e) {
            // Input that cannot be decoded is the caller's fault (400); failures while running the
            // method below answer 500.
            return jsonError(res, 400, e.text);
        }
        try {
            const std::vector<WireValue> out = callMethod(*ctx, *m, inputs);
            res.status = 200;
            res.set_content(encodeResult(out), kJson);
        } catch (const RemoteError &e) {
            jsonError(res, 500, e.text);
        } catch (const DbError &e) {
            // Database failures keep their text but gain a Turkish prefix meaning "database
            // error".
            jsonError(res, 500, QStringLiteral("Veritabanı hatası: %1").arg(e.text));
        } catch (const std::exception &e) {
            jsonError(res, 500, QString::fromUtf8(e.what()));
        }
    }

    bool tls() const { return !opt.tlsCert.isEmpty(); }

    void createApi() {
        if (!tls()) {
            apiServer = std::make_unique<httplib::Server>();
            return;
        }
        // A certificate without a key is refused here; the opposite case is refused in start.
        if (opt.tlsKey.isEmpty()) throw std::runtime_error("A TLS certificate needs its key (--tls-key)");
        // Each file is opened first so that a missing or unreadable file is reported by its own
        // name rather than by the generic validity error below.
        for (const QString &f : {opt.tlsCert, opt.tlsKey}) {
            QFile file(f);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(QStringLiteral("Cannot read %1").arg(f).toStdString());
        }
        auto s = std::make_unique<httplib::SSLServer>(QFile::encodeName(opt.tlsCert).constData(),
                                                      QFile::encodeName(opt.tlsKey).constData());
        if (!s->is_valid())
            throw std::runtime_error(QStringLiteral("The TLS certificate %1 or its key %2 cannot be used (PEM files of one pair?)")
                                         .arg(opt.tlsCert, opt.tlsKey)
                                         .toStdString());
        apiServer = std::move(s);
    }

    void setUpApi() {
        httplib::Server &api = *apiServer;
        // httplib asks for this queue when the server starts listening; the thread count is at
        // least 1 even when opt.threads is zero or negative.
        api.new_task_queue = [this] { return new WorkerPool(size_t(std::max(1, opt.threads)), *db); };
        api.set_payload_max_length(opt.maxBodyBytes);
        api.set_read_timeout(opt.readTimeoutSec, 0);
        api.set_write_timeout(opt.writeTimeoutSec, 0);
        api.set_keep_alive_timeout(opt.keepAliveSec);
        api.set_keep_alive_max_count(1000);
        // Answers go out in more than one write; without this, delayed acknowledgements add ~40 ms.
        api.set_tcp_nodelay(true);
        const auto ok = [](const httplib::Request &, httplib::Response &res) {
            res.set_content("{\"result\":[\"ok\"]}", kJson);
        };
        // Liveness paths that answer a fixed JSON result without touching the database.
        api.Get("/datasnap/ping", ok);
        api.Get("/datasnap/rest", ok);
        api.Get("/datasnap/rest/", ok);
        const auto handler = [this](const httplib::Request &req, httplib::Response &res) { call(req, res); };
        // POST and GET share one handler: call reads the inputs from the body for POST and from
        // the path segments otherwise.
        api.Post(R"(/datasnap/rest/TServerMethods1/.*)", handler);
        api.Get(R"(/datasnap/rest/TServerMethods1/.*)", handler);
        installErrorHandlers(api);
    }

    void installErrorHandlers(httplib::Server &s) {
        // Any exception that escapes a handler becomes a 500 JSON error carrying its what() text,
        // or "Internal error" when it is not a std::exception.
        s.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr ep) {
            QString msg = QStringLiteral("Internal error");
            try {
                if (ep) std::rethrow_exception(ep);
            } catch (const std::exception &e) {
                msg = QString::fromUtf8(e.what());
            } catch (...) {
            }
            jsonError(res, 500, msg);
        });
        // Failures httplib answers itself (unknown path, oversized body, bad request line) get the JSON error form.
        s.set_error_handler([this](const httplib::Request &req, httplib::Response &res) {
            // A response that already has a body, such as the JSON errors written by call, is left
            // as it is.
            if (!res.body.empty()) return;
            switch (res.status) {
            case 404: jsonError(res, 404, QStringLiteral("Not found: %1").arg(QString::fromStdString(pathOf(req)).left(200))); break;
            case 413:
                // An oversized body is answered as 400 rather than 413, with the configured limit
                // in the text.
                jsonError(res, 400, QStringLiteral("The request body is too large (limit %1 bytes)").arg(qulonglong(opt.maxBodyBytes)));
                break;
            case 405: jsonError(res, 405, QStringLiteral("Method not allowed")); break;
            default: jsonError(res, res.status, QStringLiteral("HTTP error %1").arg(res.status)); break;
            }
        });
        if (opt.logRequests) {
            s.set_logger([](const httplib::Request &req, const httplib::Response &res) {
                std::fprintf(stderr, "%s %s %s -> %d (%zu bytes)\n", req.remote_addr.c_str(), req.method.c_str(),
                             req.target.c_str(), res.status, res.body.size());
            });
        }
    }

    void setUpWeb() {
        // The web paths get their own pool size and a fixed 64 KiB body limit, independent of the
        // API settings.
        web.new_task_queue = [this] { return new WorkerPool(size_t(std::max(1, opt.webThreads)), *db); };
        web.set_payload_max_length(64 * 1024);
        web.set_read_timeout(opt.readTimeoutSec, 0);
        web.set_write_timeout(opt.writeTimeoutSec, 0);
        web.set_keep_alive_timeout(opt.keepAliveSec);
        web.set_tcp_nodelay(true);
        web.Get("/ip", [](const httplib::Request &req, httplib::Response &res) {
            res.set_content(req.remote_addr, "text/plain; charset=utf-8");
        });
        web.Get("/", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(rootPage(opt.listen, apiPort).toStdString(), "text/html; charset=utf-8");
        });
        web.Get("/resimgoster.ashx", [this](const httplib::Request &req, httplib::Response &res) {
            bool ok = false;
            // The id is the item's stock number; a missing or non-numeric one gives an empty 404.
            const int id = QString::fromStdString(req.get_param_value("id")).trimmed().toInt(&ok);
            if (!ok) {
                res.status = 404;
                return;
            }
            try {
                // Looked up directly on the database without a retry; any failure becomes a bare
                // 500.
                Sql q(*db, QStringLiteral("SELECT p.mime, p.data FROM items i JOIN pictures p ON p.id = i.resim "
                                          "WHERE i.stokno = ?"));
                q.bind(id).exec();
                if (!q.next()) {
                    res.status = 404;
                    return;
                }
                const QByteArray data = q.value(1).toByteArray();
                // The stored MIME type becomes the Content-Type, with the picture bytes as the
                // body.
                res.set_content(data.constData(), size_t(data.size()), q.toText(0).toStdString());
            } catch (const std::exception &) {
                res.status = 500;
            }
        });
        // Shows the request form filled from the carino, kullanici and id query parameters, with
        // no error message.
        const auto form = [this](const httplib::Request &req, httplib::Response &res) {
            res.set_content(requestFormPage(QString::fromStdString(req.get_param_value("carino")),
                                            QString::fromStdString(req.get_param_value("kullanici")),
                                            QString::fromStdString(req.get_param_value("id")), QString())
                                .toStdString(),
                            "text/html; charset=utf-8");
        };
        web.Get("/formmailgonder.aspx", form);
        web.Post("/formmailgonder.aspx", [this](const httplib::Request &req, httplib::Response &res) {
            // Form bodies encode spaces as "+", which QUrlQuery does not turn back into spaces, so
            // they are replaced before parsing.
            const QUrlQuery q(QString::fromUtf8(QByteArray::fromStdString(req.body)).replace(QLatin1Char('+'), QLatin1Char(' ')));
            const auto v = [&](const char *k) {
                // Each field is trimmed and capped at 2000 characters; most are cut further to
                // their column's width when stored.
                return q.queryItemValue(QLatin1String(k), QUrl::FullyDecoded).trimmed().left(2000);
            };
            const QString firma = v("firma"), yetkili = v("yetkili"), telefon = v("telefon");
            // A missing required field shows the form again with the submitted identifiers and an
            // error message instead of saving.
            if (firma.isEmpty() || yetkili.isEmpty() || telefon.isEmpty()) {
                res.set_content(requestFormPage(v("carino"), v("kullanici"), v("id"),
                                                QStringLiteral("Firma adı, yetkili ve telefon boş olamaz."))
                                    .toStdString(),
                                "text/html; charset=utf-8");
                return;
            }
            try {
                // Saved in its own retried transaction, which also records the sender's address.
                db->retrying([&] {
                    Transaction tx(*db);
                    insertReturningKey(*db, QStringLiteral("access_requests"), QStringLiteral("id"),
                                       {{QStringLiteral("tarih"), nowDayNumber()},
                                        {QStringLiteral("carino"), v("carino").left(20)},
                                        {QStringLiteral("kullanici"), v("kullanici").left(100)},
                                        {QStringLiteral("machine_id"), v("id").left(120)},
                                        {QStringLiteral("firma"), firma.left(200)},
                                        {QStringLiteral("yetkili"), yetkili.left(100)},
                                        {QStringLiteral("telefon"), telefon.left(60)},
                                        {QStringLiteral("email"), v("email").left(200)},
                                        {QStringLiteral("sehir"), v("sehir").left(100)},
                                        {QStringLiteral("mesaj"), v("mesaj")},
                                        {QStringLiteral("adres"), QString::fromStdString(req.remote_addr)}});
                    tx.commit();
                });
            } catch (const std::exception &e) {
                res.status = 500;
                res.set_content(std::string("Kaydedilemedi: ") + e.what(), "text/plain; charset=utf-8");
                return;
            }
            res.set_content(requestThanksPage(firma).toStdString(), "text/html; charset=utf-8");
        });
        web.Get("/exe/TelvarSetupMerdal.exe", [this](const httplib::Request &, httplib::Response &res) {
            // The file served under this name is whatever setupScript builds for the configured
            // version, sent as a download.
            const QByteArray s = setupScript(opt.version);
            res.set_header("Content-Disposition", "attachment; filename=\"TelvarSetupMerdal.exe\"");
            res.set_content(s.constData(), size_t(s.size()), "application/octet-stream");
        });
        // The shared handlers are installed first and the error handler is then replaced, so the
        // web paths keep the exception handler and logger but answer errors as plain text; 404s
        // keep an empty body.
        installErrorHandlers(web);
        // The web paths answer errors as plain pages, not JSON.
        web.set_error_handler([](const httplib::Request &, httplib::Response &res) {
            if (res.body.empty() && res.status != 404) res.set_content("Hata " + std::to_string(res.status), "text/plain");
        });
    }

    static int bindPort(httplib::Server &s, const std::string &host, int port, const char *what) {
        // Port 0 lets the system choose a free port, and the chosen one is returned so port()
        // reports the real number.
        if (port == 0) {
            const int p = s.bind_to_any_port(host);
            if (p <= 0) throw std::runtime_error(std::string("Cannot listen for ") + what + " on " + host);
            return p;
        }
        if (!s.bind_to_port(host, port))
            throw std::runtime_error(std::string("Cannot listen for ") + what + " on " + host + ":" + std::to_string(port) +
                                     " (in use?)");
        return port;
    }
};

ReferenceServer::ReferenceServer(ServerOptions options) : d_(std::make_unique<Impl>()) { d_->opt = std::move(options); }

ReferenceServer::~ReferenceServer() { stop(); }

void ReferenceServer::start() {
    if (d_->started) return;
    // Checked before anything is built; the reverse case, a certificate without a key, is refused
    // in createApi.
    if (!d_->opt.tlsKey.isEmpty() && d_->opt.tlsCert.isEmpty())
        throw std::runtime_error("A TLS key needs its certificate (--tls-cert)");
    d_->createApi(); // a certificate that cannot be used stops the start before the database work
    if (d_->opt.dbPath.isEmpty()) d_->opt.dbPath = defaultDatabasePath();
    d_->db = std::make_unique<Database>(d_->opt.dbPath);
    // Runs on the starting thread and may create and seed the database before any port is bound.
    prepareDatabase(*d_->db, d_->opt.seedItems, d_->opt.progress);
    // Because connections belong to threads, the one this thread opened is closed here; workers
    // open their own.
    d_->db->releaseThread(); // the starting thread serves no requests
    d_->ctx = std::make_unique<ServerContext>(ServerContext{*d_->db, d_->opt.version});
    d_->setUpApi();
    const std::string host = d_->opt.listen.toStdString();
    d_->apiPort = Impl::bindPort(*d_->apiServer, host, d_->opt.port, "the remote methods");
    if (d_->opt.webPort >= 0) {
        d_->setUpWeb();
        try {
            d_->webPortNo = Impl::bindPort(d_->web, host, d_->opt.webPort, "the web paths");
        } catch (...) {
            d_->apiServer->stop();
            throw;
        }
    }
    // The sockets already listen; connections made before the loops start wait in the backlog.
    d_->apiThread = std::thread([this] { d_->apiServer->listen_after_bind(); });
    if (d_->webPortNo >= 0) d_->webThread = std::thread([this] { d_->web.listen_after_bind(); });
    d_->started = true;
}

void ReferenceServer::stop() {
    if (!d_ || !d_->started) return;
    // stop() only reaches a loop that runs; a loop that is just starting is waited for first.
    const auto stopRunning = [](httplib::Server &s) {
        // Waits up to 500 × 10 ms, i.e. 5 seconds, for the loop to report it is running before
        // stopping it.
        for (int i = 0; i < 500 && !s.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s.stop();
    };
    stopRunning(*d_->apiServer);
    if (d_->webPortNo >= 0) stopRunning(d_->web);
    // Joined only after both servers were told to stop, so neither waits on the other.
    if (d_->apiThread.joinable()) d_->apiThread.join();
    if (d_->webThread.joinable()) d_->webThread.join();
    d_->started = false;
}

bool ReferenceServer::running() const { return d_->started; }
int ReferenceServer::port() const { return d_->apiPort; }
int ReferenceServer::webPort() const { return d_->webPortNo; }
QString ReferenceServer::host() const { return d_->opt.listen; }
QString ReferenceServer::baseUrl() const {
    // The scheme follows the TLS setting; the port is the bound one, which differs from opt.port
    // when that was 0.
    return QStringLiteral("%1://%2:%3")
        .arg(d_->tls() ? QStringLiteral("https") : QStringLiteral("http"), d_->opt.listen)
        .arg(d_->apiPort);
}
QString ReferenceServer::webBaseUrl() const {
    // Always http: TLS applies to the API server only. Gives port -1 when no web server was
    // started.
    return QStringLiteral("http://%1:%2").arg(d_->opt.listen).arg(d_->webPortNo);
}
Database &ReferenceServer::database() { return *d_->db; }
const ServerOptions &ReferenceServer::options() const { return d_->opt; }

} // namespace b2b::server
