/*
 * Records every call that reaches a loopback ScriptServer and answers each one from a per-method
 * table. The server's handler decodes the request body against the method's spec from findMethod
 * and turns each argument into text with argMetni. Under m_, it appends the resulting Cagri to
 * kayit_ and copies the scripted answer. It then runs that answer outside the lock. The accessors
 * return copies of the log taken under the same lock, and temizle empties the log between steps of
 * a test.
 */
#pragma once
// A scripted loopback server that keeps every call with its arguments decoded as the server
// received them, for tests that check what each remote call carried.

#include "scriptserver.h"
#include "transfer.h"
#include "wire.h"

#include <QStringList>
#include <map>
#include <mutex>
#include <vector>

namespace b2b::test {

struct Cagri {
    QString method;
    QStringList args; // numbers as text, login records as "login:CARINO:ADI:MusteriTipi"
};

// Doubles use 15 significant digits, so 2.5 gives "2.5". A null object gives "nil", and any other
// object is unmarshalled as TSonucBilgisi and rendered in the login form. Any variant alternative
// not listed here gives "?".
inline QString argMetni(const WireValue &v) {
    if (auto p = std::get_if<int32_t>(&v)) return QString::number(*p);
    if (auto p = std::get_if<int64_t>(&v)) return QString::number(*p);
    if (auto p = std::get_if<double>(&v)) return QString::number(*p, 'g', 15);
    if (auto p = std::get_if<QString>(&v)) return *p;
    if (auto p = std::get_if<bool>(&v)) return *p ? QStringLiteral("true") : QStringLiteral("false");
    if (auto p = std::get_if<WireObject>(&v)) {
        if (p->isNull) return QStringLiteral("nil");
        const TSonucBilgisi b = TSonucBilgisi::unmarshal(p->value);
        return QStringLiteral("login:%1:%2:%3").arg(b.CARINO()).arg(b.ADI()).arg(b.MusteriTipi());
    }
    return QStringLiteral("?");
}

// Wraps one table as the only element of an encoded result body.
inline std::string tabloCevabi(const TableData &t) { return encodeResult({t}); }

class CagriSunucusu {
public:
    using Cevap = std::function<ScriptAnswer(const Cagri &)>;

    // Methods without an answer fail with a server error.
    std::map<std::string, Cevap> cevaplar;

    // Returns a copy taken under the lock, so a test can iterate it while the server thread keeps
    // appending.
    std::vector<Cagri> cagrilar() {
        std::lock_guard<std::mutex> l(m_);
        return kayit_;
    }
    // Takes the lock once through cagrilar() and filters that copy.
    std::vector<Cagri> cagrilar(const QString &method) {
        std::vector<Cagri> r;
        for (const Cagri &c : cagrilar())
            if (c.method == method) r.push_back(c);
        return r;
    }
    QStringList yontemler() {
        QStringList r;
        for (const Cagri &c : cagrilar()) r << c.method;
        return r;
    }
    void temizle() {
        std::lock_guard<std::mutex> l(m_);
        kayit_.clear();
    }
    int port() const { return srv_.port; }

private:
    std::mutex m_;
    std::vector<Cagri> kayit_;
    // Declared after m_, kayit_ and cevaplar, so those exist before the listening thread starts.
    // Members are destroyed in reverse order, so the server stops before they are.
    ScriptServer srv_{[this](const std::string &method, const std::string &body) -> ScriptAnswer {
        Cagri c;
        c.method = QString::fromStdString(method);
        try {
            // A method with no spec records no arguments. If decoding throws, the marker follows
            // any arguments already added.
            if (const MethodSpec *imza = findMethod(c.method))
                for (const WireValue &v : decodeRequest(body, *imza)) c.args << argMetni(v);
        } catch (...) {
            c.args << QStringLiteral("<undecodable>");
        }
        // The answer is copied under the lock but called outside it, so an answer may call
        // cagrilar() without deadlocking on the non-recursive m_.
        Cevap cevap;
        {
            std::lock_guard<std::mutex> l(m_);
            kayit_.push_back(c);
            auto it = cevaplar.find(method);
            if (it != cevaplar.end()) cevap = it->second;
        }
        // An unscripted method is still recorded before this 500 reply.
        if (!cevap) return {500, R"({"error":"unexpected call"})"};
        return cevap(c);
    }};
};

} // namespace b2b::test
