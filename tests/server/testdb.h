#pragma once
// Where a server test keeps its data. Each server test runs twice under ctest: as itself over SQLite
// files, and as NAME_pg (B2B_TEST_ENGINE=postgresql) over a fresh database per use on the
// PostgreSQL server named by B2B_TEST_PG_URL (tools/pg-cluster.sh start prints one), dropped
// afterwards. Without that URL the PostgreSQL variant skips.

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

namespace b2b::test {

inline bool postgresVariant() { return qgetenv("B2B_TEST_ENGINE") == "postgresql"; }

// Skips the calling test function in the PostgreSQL variant when no server is given.
#define B2B_REQUIRE_ENGINE()                                                                                             \
    do {                                                                                                                 \
        if (::b2b::test::postgresVariant() && qEnvironmentVariableIsEmpty("B2B_TEST_PG_URL"))                            \
            QSKIP("PostgreSQL variant: B2B_TEST_PG_URL is not set (eval \"$(tools/pg-cluster.sh start)\" sets it)");    \
    } while (0)

class TestDatabase {
public:
    explicit TestDatabase(const QString &name = QStringLiteral("b2b")) {
        if (!postgresVariant()) {
            location_ = dir_.filePath(name + QStringLiteral(".sqlite"));
            return;
        }
        static QAtomicInt counter;
        dbName_ = QStringLiteral("b2b_t_%1_%2_%3")
                      .arg(QCoreApplication::applicationPid())
                      .arg(counter.fetchAndAddRelaxed(1))
                      .arg(name.toLower());
        admin([&](QSqlQuery &q) { return q.exec(QStringLiteral("CREATE DATABASE %1").arg(dbName_)); });
        QUrl u(QString::fromLocal8Bit(qgetenv("B2B_TEST_PG_URL")));
        u.setPath(QLatin1Char('/') + dbName_);
        location_ = u.toString();
    }
    ~TestDatabase() {
        if (!dbName_.isEmpty())
            admin([&](QSqlQuery &q) { return q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(dbName_)); });
    }
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // SQLite file path or PostgreSQL URL, as b2b-server --db takes it.
    const QString &location() const { return location_; }

private:
    template <typename F> void admin(F &&statement) {
        const QUrl u(QString::fromLocal8Bit(qgetenv("B2B_TEST_PG_URL")));
        const QString conn = QStringLiteral("b2b-test-admin");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
            db.setHostName(u.host());
            db.setPort(u.port(5432));
            db.setUserName(u.userName());
            db.setPassword(u.password());
            db.setDatabaseName(u.path().mid(1));
            if (!db.open()) qFatal("cannot reach %s: %s", qPrintable(u.toString(QUrl::RemovePassword)), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            if (!statement(q)) qFatal("%s", qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(conn);
    }

    QTemporaryDir dir_;
    QString dbName_;
    QString location_;
};

} // namespace b2b::test
