#pragma once
// Data-access layer of the reference server. Everything that depends on the database engine lives
// here: connections (one per thread), statement caching, transactions and their retries, the schema
// and the few dialect differences (generated keys, upserts, ordering of search keys, locking).
// Method code only writes portable SQL with positional '?' parameters.
//
// Engines: SQLite (a file path) and PostgreSQL (postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME).

#include <QByteArray>
#include <QStringList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace b2b::server {

enum class Dialect { SQLite, PostgreSQL };

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &msg, bool retryable = false)
        : std::runtime_error(msg.toStdString()), text(msg), retryable(retryable) {}
    QString text;
    // The engine gave up on the transaction because of a concurrent one (serialization failure,
    // deadlock, lock time-out); running the whole unit of work again may succeed.
    bool retryable = false;
};

struct ThreadConnection;

class Database {
public:
    // An SQLite file (created with its folder when missing) or a PostgreSQL URL (the database is
    // created when missing and the user may create databases).
    explicit Database(QString location);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    static bool isServerUrl(const QString &location);
    // Removes every table and row the server keeps at `location` (an SQLite file is deleted).
    static void destroy(const QString &location);

    const QString &location() const { return location_; }
    // The location without a password, for messages.
    QString displayName() const;
    Dialect dialect() const { return dialect_; }

    // This thread's connection, opened on first use.
    ThreadConnection &thread();
    // Called by a worker thread before it ends; closes its connection.
    void releaseThread();

    bool hasSchema();
    void createSchema();
    // Drops every table (used when a database is rebuilt from scratch).
    void dropAll();
    // After a bulk insert (the demo data): generated keys continue above the highest explicit one,
    // and the planner's statistics are fresh.
    void afterBulkLoad();

    // Runs a unit of work (one or more transactions and reads), running it again when the engine
    // reports a retryable conflict; after the last attempt the error goes to the caller. Inside an
    // open transaction it runs once (the outermost unit retries).
    template <typename F> auto retrying(F &&fn) -> decltype(fn());
    static constexpr int kMaxAttempts = 40;

    // Upper bound for a prefix range over normalised codes: col >= prefix AND col < upper.
    static QString prefixUpperBound(const QString &prefix);

private:
    friend struct ThreadConnection;
    bool inTransaction();
    static void pauseBeforeRetry(int attempt);
    void openSqlite(ThreadConnection &c);
    void openPostgres(ThreadConnection &c);
    void createPostgresDatabase();

    QString location_;
    Dialect dialect_ = Dialect::SQLite;
    QString id_;
    std::mutex mutex_;
    std::vector<ThreadConnection *> open_; // every thread's connection, for clean-up
};

struct ThreadConnection {
    Database *owner = nullptr;
    QString name;
    QSqlDatabase db;
    struct Cached {
        std::unique_ptr<QSqlQuery> q;
        bool busy = false;
    };
    std::unordered_map<QString, Cached> cache; // nodes stay put, so live statements keep their slot
    int txDepth = 0;
    ~ThreadConnection();
};

// One statement with bound positional parameters; prepared statements are cached per connection.
class Sql {
public:
    Sql(Database &db, const QString &text);
    ~Sql();
    Sql(const Sql &) = delete;
    Sql &operator=(const Sql &) = delete;

    Sql &bind(const QVariant &v);
    Sql &bind(const QString &v) { return bind(QVariant(v)); }
    Sql &bind(const char *v) { return bind(QVariant(QString::fromUtf8(v))); }
    Sql &bind(int v) { return bind(QVariant(v)); }
    Sql &bind(qint64 v) { return bind(QVariant(v)); }
    Sql &bind(double v) { return bind(QVariant(v)); }
    Sql &bind(const QByteArray &v) { return bind(QVariant(v)); }
    template <typename... T> Sql &binds(const T &...v) {
        (bind(v), ...);
        return *this;
    }
    Sql &exec();
    bool next();
    QVariant value(int i) const;
    int toInt(int i) const { return value(i).toInt(); }
    qint64 toInt64(int i) const { return value(i).toLongLong(); }
    double toDouble(int i) const { return value(i).toDouble(); }
    QString toText(int i) const { return value(i).toString(); }
    bool isNull(int i) const;
    int rowsAffected() const;
    // Ends reading early (a statement read to its end finishes by itself).
    void finish();
    // Scalar helpers: first column of the first row (default when there is none).
    QVariant scalar(const QVariant &dflt = {});

private:
    QSqlQuery *q_;
    Dialect dialect_;
    ThreadConnection::Cached *slot_ = nullptr;
    std::unique_ptr<QSqlQuery> own_;
    QString text_;
    int bound_ = 0;
};

// Inserts a row and answers its generated key.
qint64 insertReturningKey(Database &db, const QString &table, const QString &keyColumn,
                          const std::vector<std::pair<QString, QVariant>> &values);

// Inserts a row, or updates the other columns of the row that has the same key columns.
void upsert(Database &db, const QString &table, const std::vector<QString> &keyColumns,
            const std::vector<std::pair<QString, QVariant>> &values);

// Name search: items that have, for every one of `words`, a name word starting with it (words
// normalised: letters and digits only); at most `limit` item numbers. Engine point: SQLite walks the
// rarest word's range of the word table and checks each candidate's word list (cheap probes in
// process); PostgreSQL asks a GIN text-search index over the word lists for all words at once (a
// probe per candidate costs far more there). A single word is a range of the word table on both.
std::vector<int> itemsWithWordPrefixes(Database &db, QStringList words, int limit);

// Keeps other processes out while this one creates and fills a new database: PostgreSQL takes a
// session advisory lock; SQLite needs none (the transaction that creates the schema holds the file's
// write lock).
class SetupLock {
public:
    explicit SetupLock(Database &db);
    ~SetupLock();
    SetupLock(const SetupLock &) = delete;
    SetupLock &operator=(const SetupLock &) = delete;

private:
    Database &db_;
};

// A write transaction; rolls back unless committed. Nested use joins the outer transaction.
// SQLite: BEGIN IMMEDIATE (writers queue on the file lock). PostgreSQL: SERIALIZABLE, so that what a
// transaction reads and checks stays true until it commits; a conflict surfaces as a retryable
// DbError and Database::retrying runs the unit again.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    void commit();

private:
    ThreadConnection &c_;
    Dialect dialect_;
    bool outer_ = false;
    bool done_ = false;
};

template <typename F> auto Database::retrying(F &&fn) -> decltype(fn()) {
    if (inTransaction()) return fn();
    for (int attempt = 1;; ++attempt) {
        try {
            return fn();
        } catch (const DbError &e) {
            if (!e.retryable || attempt >= kMaxAttempts) throw;
        }
        pauseBeforeRetry(attempt);
    }
}

} // namespace b2b::server
