#include "database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <climits>
#include <thread>
#include <unordered_map>

namespace b2b::server {

namespace {

std::atomic<quint64> g_nextId{1};

// One map per thread: database id -> that thread's connection to it.
thread_local std::unordered_map<QString, std::unique_ptr<ThreadConnection>> t_connections;

// Portable schema. %PK% is an integer key the engine generates when none is given; %BLOB% a byte column;
// %KEYTEXT% a search key compared by code point (prefix ranges over normalised codes and words).
const char *const kSchema[] = {
    "CREATE TABLE settings (name VARCHAR(40) PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE reps (saticino INTEGER PRIMARY KEY, adi VARCHAR(50) NOT NULL, telefon VARCHAR(30), "
    "email VARCHAR(80))",
    "CREATE TABLE customers (carino INTEGER PRIMARY KEY, carikod VARCHAR(25) NOT NULL, cariadi VARCHAR(100) NOT NULL, "
    "saticino INTEGER, yetkili VARCHAR(60), ozelkod VARCHAR(20), kod1 VARCHAR(20), kod2 VARCHAR(20), kod3 VARCHAR(20), "
    "kod4 VARCHAR(20), kod5 VARCHAR(20), tel1 VARCHAR(30), tel2 VARCHAR(30), fax1 VARCHAR(30), fax2 VARCHAR(30), "
    "gsm VARCHAR(30), email VARCHAR(80), adres1 VARCHAR(100), adres2 VARCHAR(100), ilce VARCHAR(40), il VARCHAR(40), "
    "ulke VARCHAR(40), vergidairesi VARCHAR(50), vergino VARCHAR(20), anagrup VARCHAR(40), altgrup VARCHAR(40), "
    "iskonto1 DOUBLE PRECISION NOT NULL, iskonto2 DOUBLE PRECISION NOT NULL, vade INTEGER NOT NULL, "
    "vadekontrolgun INTEGER, vadekontrolay INTEGER, arama TEXT)",
    "CREATE INDEX customers_rep ON customers (saticino)",
    "CREATE TABLE users (sirano INTEGER PRIMARY KEY, adi VARCHAR(30) NOT NULL UNIQUE, sifre VARCHAR(30) NOT NULL, "
    "aktif INTEGER NOT NULL, musteritipi INTEGER NOT NULL, carino INTEGER NOT NULL, saticino INTEGER NOT NULL, "
    "email VARCHAR(80))",
    "CREATE TABLE machines (machine_id VARCHAR(120) PRIMARY KEY, user_sirano INTEGER NOT NULL, "
    "kayit DOUBLE PRECISION, note VARCHAR(100))",
    "CREATE TABLE pictures (id INTEGER PRIMARY KEY, mime VARCHAR(20) NOT NULL, data %BLOB% NOT NULL)",
    "CREATE TABLE items (stokno INTEGER PRIMARY KEY, barkod VARCHAR(40) NOT NULL, adi VARCHAR(100) NOT NULL, "
    "digeradi VARCHAR(100), oem1 VARCHAR(40), oem2 VARCHAR(40), oem3 VARCHAR(40), oem4 VARCHAR(40), "
    "oemno VARCHAR(40), finishkod VARCHAR(20), ureticikodu VARCHAR(40), marka VARCHAR(40), model VARCHAR(60), "
    "anagrup VARCHAR(40), ozelkod VARCHAR(20), birim VARCHAR(10), dpkod VARCHAR(20), pkod VARCHAR(20), "
    "barkodno VARCHAR(20), kdv INTEGER NOT NULL, fiyat DOUBLE PRECISION NOT NULL, eskifiyat DOUBLE PRECISION NOT NULL, "
    "kampfiyat DOUBLE PRECISION NOT NULL, iskonto DOUBLE PRECISION NOT NULL, kampiskonto DOUBLE PRECISION NOT NULL, "
    "yeni INTEGER NOT NULL, kampanya INTEGER NOT NULL, durum INTEGER NOT NULL, depo2 INTEGER NOT NULL, "
    "kalan DOUBLE PRECISION NOT NULL, alinansiparis DOUBLE PRECISION NOT NULL, "
    "verilensiparis DOUBLE PRECISION NOT NULL, resim INTEGER NOT NULL, ozelmarka INTEGER NOT NULL)",
    "CREATE INDEX items_new ON items (yeni)",
    "CREATE INDEX items_campaign ON items (kampanya)",
    "CREATE TABLE item_codes (code %KEYTEXT% NOT NULL, stokno INTEGER NOT NULL, PRIMARY KEY (code, stokno))",
    "CREATE TABLE item_words (word %KEYTEXT% NOT NULL, stokno INTEGER NOT NULL, PRIMARY KEY (word, stokno))",
    "CREATE TABLE item_search (stokno INTEGER PRIMARY KEY, words TEXT NOT NULL)",
    "CREATE TABLE basket (sirano %PK%, carino INTEGER NOT NULL, stokno INTEGER NOT NULL, barkod VARCHAR(40), "
    "stokadi VARCHAR(100), miktar DOUBLE PRECISION NOT NULL, kdv DOUBLE PRECISION NOT NULL, "
    "fiyat DOUBLE PRECISION NOT NULL, ind1 DOUBLE PRECISION NOT NULL, ind2 DOUBLE PRECISION NOT NULL, "
    "ind3 DOUBLE PRECISION NOT NULL, ind4 DOUBLE PRECISION NOT NULL, verenid INTEGER NOT NULL, veren VARCHAR(50), "
    "kampanya INTEGER NOT NULL, sec INTEGER NOT NULL, tarih DOUBLE PRECISION NOT NULL, aciklama VARCHAR(200))",
    "CREATE INDEX basket_customer ON basket (carino)",
    "CREATE TABLE delivery_types (id INTEGER PRIMARY KEY, adi VARCHAR(50) NOT NULL)",
    "CREATE TABLE cargo_types (id INTEGER PRIMARY KEY, adi VARCHAR(50) NOT NULL)",
    "CREATE TABLE shipping_firms (sirano INTEGER PRIMARY KEY, kargotipi INTEGER NOT NULL, adi VARCHAR(50) NOT NULL, "
    "uyari VARCHAR(200))",
    "CREATE INDEX shipping_firms_type ON shipping_firms (kargotipi)",
    "CREATE TABLE orders (idno %PK%, siparisno VARCHAR(20), carino INTEGER NOT NULL, tarih DOUBLE PRECISION NOT NULL, "
    "durum INTEGER NOT NULL, teslimid INTEGER, kargoid INTEGER, kargofirma INTEGER, verenidno INTEGER, "
    "veren VARCHAR(50), aciklama TEXT, bizimmesaj TEXT, saticinotu TEXT, kur VARCHAR(5), kurtl DOUBLE PRECISION)",
    "CREATE INDEX orders_customer ON orders (carino, durum)",
    "CREATE INDEX orders_date ON orders (tarih)",
    "CREATE TABLE order_lines (sirano %PK%, idno INTEGER NOT NULL, stokno INTEGER NOT NULL, barkod VARCHAR(40), "
    "stokadi VARCHAR(100), miktar DOUBLE PRECISION NOT NULL, birimfiyat DOUBLE PRECISION NOT NULL, "
    "ilkfiyat DOUBLE PRECISION NOT NULL, ind1 DOUBLE PRECISION NOT NULL, ind2 DOUBLE PRECISION NOT NULL, "
    "ind3 DOUBLE PRECISION NOT NULL, ind4 DOUBLE PRECISION NOT NULL, kdv DOUBLE PRECISION NOT NULL, "
    "teslimedilen DOUBLE PRECISION NOT NULL, kalan DOUBLE PRECISION NOT NULL, stokhar_no INTEGER NOT NULL, "
    "verenidno INTEGER, verensirano INTEGER, veren VARCHAR(50), aciklama VARCHAR(200), tarih DOUBLE PRECISION)",
    "CREATE INDEX order_lines_order ON order_lines (idno)",
    "CREATE INDEX order_lines_item ON order_lines (stokno)",
    "CREATE TABLE invoices (idno INTEGER PRIMARY KEY, carino INTEGER NOT NULL, tarih DOUBLE PRECISION NOT NULL, "
    "tip VARCHAR(40) NOT NULL, evrakno VARCHAR(20) NOT NULL, vade INTEGER NOT NULL, saticiadi VARCHAR(50), "
    "irsaliyeno VARCHAR(20), siparisno VARCHAR(20), siparistarihi DOUBLE PRECISION, aciklama VARCHAR(200))",
    "CREATE INDEX invoices_customer ON invoices (carino, tarih)",
    "CREATE TABLE invoice_lines (id INTEGER PRIMARY KEY, idno INTEGER NOT NULL, sira INTEGER NOT NULL, "
    "stokno INTEGER NOT NULL, miktar DOUBLE PRECISION NOT NULL, birimfiyat DOUBLE PRECISION NOT NULL, "
    "ind1 DOUBLE PRECISION NOT NULL, ind2 DOUBLE PRECISION NOT NULL, ind3 DOUBLE PRECISION NOT NULL, "
    "ind4 DOUBLE PRECISION NOT NULL, kdv DOUBLE PRECISION NOT NULL, aciklama VARCHAR(100))",
    "CREATE INDEX invoice_lines_invoice ON invoice_lines (idno)",
    "CREATE INDEX invoice_lines_item ON invoice_lines (stokno)",
    "CREATE TABLE collections (idno INTEGER PRIMARY KEY, carino INTEGER NOT NULL, tarih DOUBLE PRECISION NOT NULL, "
    "tur VARCHAR(20) NOT NULL, evrakno VARCHAR(20) NOT NULL, aciklama VARCHAR(200), sanalpos INTEGER NOT NULL)",
    "CREATE TABLE collection_items (id INTEGER PRIMARY KEY, idno INTEGER NOT NULL, cins VARCHAR(30) NOT NULL, "
    "evrakno VARCHAR(20), vade DOUBLE PRECISION, tutar DOUBLE PRECISION NOT NULL, kur VARCHAR(5), "
    "kurtl DOUBLE PRECISION, doviztutar DOUBLE PRECISION, ref VARCHAR(40), saat VARCHAR(8), aciklama VARCHAR(200))",
    "CREATE INDEX collection_items_collection ON collection_items (idno)",
    "CREATE TABLE virtual_pos (sirano INTEGER PRIMARY KEY, idno INTEGER NOT NULL, carino INTEGER NOT NULL, "
    "tarih DOUBLE PRECISION NOT NULL, kart VARCHAR(25), kartsahibi VARCHAR(60), banka VARCHAR(40), "
    "taksit INTEGER, tutar DOUBLE PRECISION NOT NULL, onaykodu VARCHAR(12), referans VARCHAR(20))",
    "CREATE INDEX virtual_pos_collection ON virtual_pos (idno)",
    "CREATE TABLE statement (id INTEGER PRIMARY KEY, carino INTEGER NOT NULL, tarih DOUBLE PRECISION NOT NULL, "
    "turadi VARCHAR(40) NOT NULL, evrak VARCHAR(20), borc DOUBLE PRECISION NOT NULL, "
    "alacak DOUBLE PRECISION NOT NULL, kur VARCHAR(5), idno INTEGER NOT NULL, vade DOUBLE PRECISION, "
    "aciklama VARCHAR(200))",
    "CREATE INDEX statement_customer ON statement (carino, tarih)",
    "CREATE TABLE adverts (sirano INTEGER PRIMARY KEY, kind INTEGER NOT NULL, sira INTEGER NOT NULL, "
    "baslik VARCHAR(100), arama VARCHAR(100), picture %BLOB%)",
    "CREATE TABLE banners (no INTEGER PRIMARY KEY, mime VARCHAR(20) NOT NULL, data %BLOB% NOT NULL)",
    "CREATE TABLE outbox (id %PK%, tarih DOUBLE PRECISION NOT NULL, kind VARCHAR(20) NOT NULL, idsi VARCHAR(120), "
    "baslik VARCHAR(200), firmaadi VARCHAR(200), adres1 VARCHAR(200), adres2 VARCHAR(200), ilce VARCHAR(100), "
    "sehir VARCHAR(100), telefon VARCHAR(60), fax VARCHAR(60), vd VARCHAR(100), vn VARCHAR(40), "
    "yetkili VARCHAR(100), kullaniciadi VARCHAR(100), sifre VARCHAR(100), mail VARCHAR(200), "
    "kargoambar VARCHAR(200), konu TEXT)",
    "CREATE TABLE access_requests (id %PK%, tarih DOUBLE PRECISION NOT NULL, carino VARCHAR(20), "
    "kullanici VARCHAR(100), machine_id VARCHAR(120), firma VARCHAR(200), yetkili VARCHAR(100), "
    "telefon VARCHAR(60), email VARCHAR(200), sehir VARCHAR(100), mesaj TEXT, adres VARCHAR(60))",
    "CREATE TABLE activity_log (id %PK%, tarih DOUBLE PRECISION NOT NULL, sirano INTEGER, carino INTEGER, "
    "action VARCHAR(40) NOT NULL, detail VARCHAR(400))",
};

// PostgreSQL only: the name words as a text-search document (see itemsWithWordPrefixes).
const char *const kPostgresIndexes[] = {
    "CREATE INDEX item_search_words ON item_search USING gin (to_tsvector('simple', words))",
};

const char *const kTables[] = {"settings",    "reps",          "customers",      "users",           "machines",
                               "pictures",    "items",         "item_codes",     "item_words",      "item_search", "basket",
                               "delivery_types", "cargo_types", "shipping_firms", "orders",         "order_lines",
                               "invoices",    "invoice_lines", "collections",    "collection_items", "virtual_pos",
                               "statement",   "adverts",       "banners",        "outbox",          "access_requests",
                               "activity_log"};

QString errorText(const QSqlError &e) {
    QString t = e.databaseText();
    if (t.isEmpty()) t = e.text();
    return t.trimmed();
}

// Errors after which the same work, run again, may succeed: PostgreSQL serialization failures and
// deadlocks, SQLite's busy and locked (after its busy time-out).
bool isRetryable(Dialect d, const QSqlError &e) {
    const QString code = e.nativeErrorCode();
    if (d == Dialect::PostgreSQL) return code == QLatin1String("40001") || code == QLatin1String("40P01");
    return code == QLatin1String("5") || code == QLatin1String("6");
}

DbError errorOf(Dialect d, const QString &what, const QSqlError &e) {
    return DbError(QStringLiteral("%1: %2").arg(what, errorText(e)), isRetryable(d, e));
}

Dialect dialectOf(const QString &location) {
    return Database::isServerUrl(location) ? Dialect::PostgreSQL : Dialect::SQLite;
}

void execRaw(Dialect d, QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) throw errorOf(d, sql.left(60), q.lastError());
}

QString schemaText(Dialect d, const char *stmt) {
    QString s = QString::fromLatin1(stmt);
    const bool pg = d == Dialect::PostgreSQL;
    s.replace(QLatin1String("%PK%"), pg ? QLatin1String("SERIAL PRIMARY KEY") : QLatin1String("INTEGER PRIMARY KEY"));
    s.replace(QLatin1String("%BLOB%"), pg ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    // SQLite compares text by bytes (code point order for UTF-8); PostgreSQL would use the database's
    // locale, under which the prefix ranges of the search would not hold.
    s.replace(QLatin1String("%KEYTEXT%"), pg ? QLatin1String("VARCHAR(60) COLLATE \"C\"") : QLatin1String("VARCHAR(60)"));
    return s;
}

// Tables with a generated key and its column, read from the schema.
std::vector<std::pair<QString, QString>> generatedKeys() {
    std::vector<std::pair<QString, QString>> v;
    static const QRegularExpression re(QStringLiteral("^CREATE TABLE (\\w+) \\((\\w+) %PK%"));
    for (const char *stmt : kSchema) {
        const auto m = re.match(QString::fromLatin1(stmt));
        if (m.hasMatch()) v.emplace_back(m.captured(1), m.captured(2));
    }
    return v;
}

struct PgTarget {
    QString host, user, password, dbname, options;
    int port = 5432;
};

PgTarget parsePgUrl(const QString &location) {
    const QUrl u(location, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        throw DbError(QStringLiteral("Not a PostgreSQL URL (postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME): %1")
                          .arg(QUrl(location).toString(QUrl::RemovePassword)));
    PgTarget t;
    t.host = u.host();
    t.port = u.port(5432);
    t.user = u.userName(QUrl::FullyDecoded);
    t.password = u.password(QUrl::FullyDecoded);
    t.dbname = u.path(QUrl::FullyDecoded).mid(1);
    if (t.dbname.isEmpty() || t.dbname.contains(QLatin1Char('/')))
        throw DbError(QStringLiteral("The PostgreSQL URL names no database: %1").arg(u.toString(QUrl::RemovePassword)));
    // Query items become libpq connection options (sslmode=require, connect_timeout=5, ...).
    QStringList opts;
    const QUrlQuery q(u);
    for (const auto &item : q.queryItems(QUrl::FullyDecoded)) opts << item.first + QLatin1Char('=') + item.second;
    if (!q.hasQueryItem(QStringLiteral("connect_timeout"))) opts << QStringLiteral("connect_timeout=10");
    t.options = opts.join(QLatin1Char(';'));
    return t;
}

} // namespace

Database::Database(QString location) : location_(std::move(location)), dialect_(dialectOf(location_)) {
    id_ = QStringLiteral("b2bdb-%1").arg(g_nextId.fetch_add(1));
    if (dialect_ == Dialect::PostgreSQL) {
        parsePgUrl(location_); // a malformed URL is reported before any connection is tried
        return;
    }
    const QFileInfo fi(location_);
    if (!fi.absoluteDir().exists()) QDir().mkpath(fi.absolutePath());
}

bool Database::isServerUrl(const QString &location) {
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"));
}

QString Database::displayName() const {
    if (dialect_ == Dialect::PostgreSQL) return QUrl(location_).toString(QUrl::RemovePassword);
    return location_;
}

void Database::destroy(const QString &location) {
    if (dialectOf(location) == Dialect::SQLite) {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile f(location + suffix);
            if (f.exists() && !f.remove()) throw DbError(QStringLiteral("Cannot remove %1").arg(f.fileName()));
        }
        return;
    }
    Database db(location);
    db.dropAll();
}

Database::~Database() {
    t_connections.erase(id_);
    std::lock_guard<std::mutex> lk(mutex_);
    // Connections of threads still alive are closed here; their thread-local entries then do nothing.
    for (ThreadConnection *c : open_) {
        c->cache.clear();
        c->db.close();
        c->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(c->name);
        c->owner = nullptr;
    }
    open_.clear();
}

ThreadConnection::~ThreadConnection() {
    if (!owner) return;
    {
        std::lock_guard<std::mutex> lk(owner->mutex_);
        std::erase(owner->open_, this);
    }
    cache.clear();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

ThreadConnection &Database::thread() {
    auto it = t_connections.find(id_);
    if (it != t_connections.end()) return *it->second;
    auto c = std::make_unique<ThreadConnection>();
    c->name = QStringLiteral("%1-%2").arg(id_).arg(quintptr(QThread::currentThreadId()));
    const bool pg = dialect_ == Dialect::PostgreSQL;
    c->db = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), c->name);
    try {
        if (!c->db.isValid())
            throw DbError(QStringLiteral("The Qt SQL driver %1 is not installed").arg(pg ? QStringLiteral("QPSQL (libqt6sql6-psql)")
                                                                                      : QStringLiteral("QSQLITE")));
        if (pg) openPostgres(*c);
        else openSqlite(*c);
    } catch (...) {
        c->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(c->name);
        throw;
    }
    c->owner = this;
    {
        std::lock_guard<std::mutex> lk(mutex_);
        open_.push_back(c.get());
    }
    ThreadConnection &ref = *c;
    t_connections.emplace(id_, std::move(c));
    return ref;
}

void Database::openSqlite(ThreadConnection &c) {
    c.db.setDatabaseName(location_);
    c.db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!c.db.open())
        throw DbError(QStringLiteral("Cannot open the database %1: %2").arg(location_, errorText(c.db.lastError())));
    // Readers never wait for the writer in WAL mode; writers queue on the busy time-out.
    // Switching the journal needs the file to itself, and SQLite may refuse it at once (without
    // the busy time-out) while another process is creating a new database: wait for it a while.
    for (int attempt = 1;; ++attempt) {
        try {
            execRaw(dialect_, c.db, QStringLiteral("PRAGMA journal_mode=WAL"));
            break;
        } catch (const DbError &) {
            if (attempt >= 100) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    execRaw(dialect_, c.db, QStringLiteral("PRAGMA synchronous=NORMAL"));
    execRaw(dialect_, c.db, QStringLiteral("PRAGMA cache_size=-32000"));
    execRaw(dialect_, c.db, QStringLiteral("PRAGMA mmap_size=268435456"));
    execRaw(dialect_, c.db, QStringLiteral("PRAGMA temp_store=MEMORY"));
}

void Database::openPostgres(ThreadConnection &c) {
    const PgTarget t = parsePgUrl(location_);
    c.db.setHostName(t.host);
    c.db.setPort(t.port);
    c.db.setUserName(t.user);
    c.db.setPassword(t.password);
    c.db.setDatabaseName(t.dbname);
    c.db.setConnectOptions(t.options);
    if (!c.db.open()) {
        const QString first = errorText(c.db.lastError());
        // A database that does not exist yet is created, as an SQLite file would be.
        createPostgresDatabase();
        if (!c.db.open())
            throw DbError(QStringLiteral("Cannot open the database %1: %2").arg(displayName(), first));
    }
    execRaw(dialect_, c.db, QStringLiteral("SET client_min_messages = warning"));
    execRaw(dialect_, c.db, QStringLiteral("SET TIME ZONE 'UTC'"));
}

void Database::createPostgresDatabase() {
    const PgTarget t = parsePgUrl(location_);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(t.dbname).hasMatch()) return; // only plain names are created; others must exist
    const QString name = QStringLiteral("%1-create").arg(id_);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(t.host);
        admin.setPort(t.port);
        admin.setUserName(t.user);
        admin.setPassword(t.password);
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setConnectOptions(t.options);
        if (admin.open()) {
            QSqlQuery q(admin);
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"));
            q.addBindValue(t.dbname);
            // Another process may create it at the same moment; then the open simply succeeds.
            if (q.exec() && q.next() && q.value(0).toInt() == 0)
                QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(t.dbname));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

void Database::releaseThread() { t_connections.erase(id_); }

bool Database::inTransaction() {
    const auto it = t_connections.find(id_);
    return it != t_connections.end() && it->second->txDepth > 0;
}

void Database::pauseBeforeRetry(int attempt) {
    // Growing, jittered pauses spread the conflicting transactions apart.
    const int ceiling = std::min(2 << std::min(attempt, 5), 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(1, ceiling + 1)));
}

bool Database::hasSchema() {
    Sql q(*this, dialect_ == Dialect::PostgreSQL
                     ? QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                      "WHERE table_schema = current_schema() AND table_name = 'settings'")
                     : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'"));
    return q.scalar(0).toInt() > 0;
}

void Database::createSchema() {
    ThreadConnection &c = thread();
    Transaction tx(*this);
    for (const char *stmt : kSchema) execRaw(dialect_, c.db, schemaText(dialect_, stmt));
    if (dialect_ == Dialect::PostgreSQL)
        for (const char *stmt : kPostgresIndexes) execRaw(dialect_, c.db, QString::fromLatin1(stmt));
    tx.commit();
}

void Database::dropAll() {
    ThreadConnection &c = thread();
    c.cache.clear();
    Transaction tx(*this);
    for (const char *t : kTables) execRaw(dialect_, c.db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
    tx.commit();
}

void Database::afterBulkLoad() {
    if (dialect_ != Dialect::PostgreSQL) return; // SQLite continues above the highest key by itself
    for (const auto &[table, column] : generatedKeys()) {
        Sql q(*this, QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                    "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)")
                         .arg(table, column));
        q.scalar();
    }
    // The planner's statistics, before the first searches rather than whenever autovacuum comes by.
    execRaw(dialect_, thread().db, QStringLiteral("ANALYZE"));
}

QString Database::prefixUpperBound(const QString &prefix) {
    QString up = prefix;
    while (!up.isEmpty()) {
        const QChar last = up.back();
        if (last.unicode() < 0xFFFF) {
            up.back() = QChar(last.unicode() + 1);
            return up;
        }
        up.chop(1);
    }
    return QString(QChar(0xFFFF));
}

// ---------------------------------------------------------------- Sql

Sql::Sql(Database &db, const QString &text) : dialect_(db.dialect()), text_(text) {
    ThreadConnection &c = db.thread();
    const auto it = c.cache.find(text);
    if (it != c.cache.end() && !it->second.busy) {
        slot_ = &it->second;
        slot_->busy = true;
        q_ = slot_->q.get();
        return;
    }
    auto q = std::make_unique<QSqlQuery>(c.db);
    // The PostgreSQL driver reads a forward-only result row by row from the socket, and another
    // statement on the connection discards what is left of it; method code reads one statement while
    // running others (per customer, per line), so there each result is fetched whole.
    q->setForwardOnly(db.dialect() != Dialect::PostgreSQL);
    if (!q->prepare(text)) throw errorOf(db.dialect(), text.left(80), q->lastError());
    if (it == c.cache.end() && c.cache.size() < 256) {
        slot_ = &c.cache.emplace(text, ThreadConnection::Cached{std::move(q), true}).first->second;
        q_ = slot_->q.get();
    } else {
        // The same statement is already running further up (nested use), or the cache is full.
        own_ = std::move(q);
        q_ = own_.get();
    }
}

Sql::~Sql() {
    q_->finish();
    if (slot_) slot_->busy = false;
}

Sql &Sql::bind(const QVariant &v) {
    q_->bindValue(bound_++, v);
    return *this;
}

Sql &Sql::exec() {
    if (!q_->exec()) throw errorOf(dialect_, text_.left(80), q_->lastError());
    bound_ = 0;
    return *this;
}

bool Sql::next() { return q_->next(); }
QVariant Sql::value(int i) const { return q_->value(i); }
bool Sql::isNull(int i) const { return q_->isNull(i); }
int Sql::rowsAffected() const { return q_->numRowsAffected(); }

QVariant Sql::scalar(const QVariant &dflt) {
    exec();
    QVariant v = dflt;
    if (next() && !isNull(0)) v = value(0);
    // Done with it: an unfinished statement would keep its read snapshot open.
    q_->finish();
    return v;
}

void Sql::finish() { q_->finish(); }

qint64 insertReturningKey(Database &db, const QString &table, const QString &keyColumn,
                          const std::vector<std::pair<QString, QVariant>> &values) {
    QStringList cols, marks;
    for (const auto &v : values) {
        cols << v.first;
        marks << QStringLiteral("?");
    }
    const QString text =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (db.dialect() == Dialect::PostgreSQL) {
        // The new key comes back with the insert itself.
        Sql k(db, text + QStringLiteral(" RETURNING ") + keyColumn);
        for (const auto &v : values) k.bind(v.second);
        return k.scalar(0).toLongLong();
    }
    Sql q(db, text);
    for (const auto &v : values) q.bind(v.second);
    q.exec();
    // SQLite hands the last key out per connection, so concurrent inserts on other threads do not mix in.
    Sql k(db, QStringLiteral("SELECT last_insert_rowid()"));
    return k.scalar(0).toLongLong();
}

namespace {

// How many word entries start with the prefix, counted up to `probe`.
int boundedWordCount(Database &db, const QString &w, int probe) {
    Sql q(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM item_words WHERE word >= ? AND word < ? LIMIT %1) t")
                  .arg(probe));
    q.bind(w).bind(Database::prefixUpperBound(w));
    return q.scalar(0).toInt();
}

} // namespace

std::vector<int> itemsWithWordPrefixes(Database &db, QStringList words, int limit) {
    std::vector<int> out;
    if (words.isEmpty()) return out;
    if (db.dialect() == Dialect::PostgreSQL && words.size() > 1) {
        // The words as a text-search document: the GIN index intersects the prefix matches itself,
        // and the rows come in the table's order (the catalogue's), so the scan stops at the limit.
        // Words hold letters and digits only; quoting keeps each one a plain lexeme regardless.
        QStringList terms;
        for (const QString &w : words)
            terms << QLatin1Char('\'') + QString(w).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1String("':*");
        Sql q(db, QStringLiteral("SELECT stokno FROM item_search WHERE to_tsvector('simple', words) @@ to_tsquery('simple', ?) "
                                 "LIMIT ?"));
        q.bind(terms.join(QLatin1String(" & "))).bind(limit).exec();
        while (q.next()) out.push_back(q.toInt(0));
        return out;
    }
    // One word: its range of the word table. Several (SQLite): the rarest word drives the scan (ties:
    // the longest); every candidate's word list is then checked for the other words, one row per
    // candidate instead of one index probe per word.
    int best = 0, bestCount = INT_MAX;
    if (words.size() > 1) {
        for (int i = 0; i < words.size(); ++i) {
            const int n = boundedWordCount(db, words[i], 6000);
            if (n == 0) return out; // one word matches nothing: no item can match all
            if (n < bestCount || (n == bestCount && words[i].size() > words[best].size())) {
                bestCount = n;
                best = i;
            }
        }
    }
    const QString driver = words.takeAt(best);
    // Each item's words are kept as one text " W1 W2 ... "; a word starts at a blank. Only the
    // normalised letters and digits reach LIKE, so no pattern character can come from the user.
    QString sql = words.isEmpty() ? QStringLiteral("SELECT w.stokno FROM item_words w WHERE w.word >= ? AND w.word < ?")
                                  : QStringLiteral("SELECT w.stokno FROM item_words w JOIN item_search s ON s.stokno = w.stokno "
                                                   "WHERE w.word >= ? AND w.word < ?");
    for (qsizetype i = 0; i < words.size(); ++i) sql += QStringLiteral(" AND s.words LIKE ?");
    sql += QStringLiteral(" LIMIT ?");
    Sql q(db, sql);
    q.bind(driver).bind(Database::prefixUpperBound(driver));
    for (const QString &w : words) q.bind(QStringLiteral("% ") + w + QStringLiteral("%"));
    q.bind(limit).exec();
    while (q.next()) out.push_back(q.toInt(0));
    return out;
}

void upsert(Database &db, const QString &table, const std::vector<QString> &keyColumns,
            const std::vector<std::pair<QString, QVariant>> &values) {
    QStringList cols, marks, sets, keys;
    for (const auto &v : values) {
        cols << v.first;
        marks << QStringLiteral("?");
        if (std::find(keyColumns.begin(), keyColumns.end(), v.first) == keyColumns.end())
            sets << QStringLiteral("%1 = excluded.%1").arg(v.first);
    }
    for (const QString &k : keyColumns) keys << k;
    // Both engines take the same ON CONFLICT form (SQLite since 3.24); the conflict target must be a
    // unique key of the table.
    const QString text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO %5")
                             .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')), keys.join(QLatin1Char(',')),
                                  sets.isEmpty() ? QStringLiteral("NOTHING") : QStringLiteral("UPDATE SET ") + sets.join(QLatin1Char(',')));
    Sql q(db, text);
    for (const auto &v : values) q.bind(v.second);
    q.exec();
}

// ---------------------------------------------------------------- SetupLock

namespace {
constexpr const char *kSetupLockKey = "7262001"; // any number other programs on the server do not use
}

SetupLock::SetupLock(Database &db) : db_(db) {
    if (db_.dialect() != Dialect::PostgreSQL) return;
    Sql q(db_, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(QLatin1String(kSetupLockKey)));
    q.scalar();
}

SetupLock::~SetupLock() {
    if (db_.dialect() != Dialect::PostgreSQL) return;
    try {
        Sql q(db_, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(QLatin1String(kSetupLockKey)));
        q.scalar();
    } catch (const DbError &) {
        // The lock ends with the session anyway.
    }
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database &db) : c_(db.thread()), dialect_(db.dialect()) {
    if (c_.txDepth++ > 0) return;
    outer_ = true;
    // A statement still reading would pin an old snapshot, and a writer on an old snapshot fails at
    // once instead of waiting its turn; callers read inside the transaction instead.
    for (auto &e : c_.cache)
        if (e.second.busy && e.second.q->isActive())
            qWarning("b2b-server: write transaction started while a statement is open: %s", qPrintable(e.first.left(80)));
    QSqlQuery q(c_.db);
    // SQLite: IMMEDIATE takes the write lock up front, so two writers queue instead of failing on
    // upgrade. PostgreSQL: SERIALIZABLE lets writers run side by side and fails one of two that
    // would otherwise see each other's changes half-way (retried by Database::retrying).
    const QString begin = dialect_ == Dialect::PostgreSQL ? QStringLiteral("BEGIN ISOLATION LEVEL SERIALIZABLE")
                                                           : QStringLiteral("BEGIN IMMEDIATE");
    if (!q.exec(begin)) {
        --c_.txDepth;
        throw errorOf(dialect_, QStringLiteral("Cannot start a transaction"), q.lastError());
    }
}

Transaction::~Transaction() {
    if (done_) return;
    --c_.txDepth;
    if (!outer_) return;
    QSqlQuery q(c_.db);
    q.exec(QStringLiteral("ROLLBACK"));
}

void Transaction::commit() {
    if (done_) return;
    done_ = true;
    --c_.txDepth;
    if (!outer_) return;
    QSqlQuery q(c_.db);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const DbError e = errorOf(dialect_, QStringLiteral("Cannot commit"), q.lastError());
        QSqlQuery r(c_.db);
        r.exec(QStringLiteral("ROLLBACK"));
        throw e;
    }
}

} // namespace b2b::server
