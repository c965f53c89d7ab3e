/*
 * A scripted call server for tests that other code drives in three steps: scripting answers per
 * method, letting the code under test call the server, then draining what it received. Each
 * incoming call is recorded with its arguments decoded by the catalog signature. The call is then
 * answered by the function scripted for its method name. The lock m_ is shared by the server
 * thread's handler and the test thread's scripting and draining methods.
 */
#pragma once
// A scripted server for the representatives' windows: answers per method, and every call kept
// with its arguments decoded as the server received them.

#include "catalog.h"
#include "scriptserver.h"
#include "wire.h"

#include <QMap>
#include <functional>
#include <mutex>

namespace b2b::test {

struct Cagri {
    QString method;
    std::vector<WireValue> args;
};

class TemsilciSunucu {
public:
    using Cevap = std::function<ScriptAnswer(const std::vector<WireValue> &args)>;

    TemsilciSunucu()
        : srv([this](const std::string &m, const std::string &body) -> ScriptAnswer {
              std::lock_guard<std::mutex> l(m_);
              const QString name = QString::fromStdString(m);
              Cagri c{name, {}};
              // A method unknown to the catalog is still recorded, with an empty argument list.
              if (const MethodSpec *imza = findMethod(name)) c.args = decodeRequest(body, *imza);
              cagrilar.push_back(c);
              const auto it = cevaplar.find(name);
              // An unscripted method gets a 500 answer, but it has already been recorded above, so
              // tests still see it.
              if (it == cevaplar.end()) return {500, R"({"error":"beklenmeyen çağrı"})"};
              return it.value()(c.args);
          }) {}

    void cevap(const QString &method, Cevap c) {
        std::lock_guard<std::mutex> l(m_);
        cevaplar[method] = std::move(c);
    }
    void sabit(const QString &method, std::vector<WireValue> sonuc) {
        const std::string body = encodeResult(sonuc);
        cevap(method, [body](const std::vector<WireValue> &) { return ScriptAnswer{200, body}; });
    }
    void hata(const QString &method, const QString &text) {
        const std::string body = encodeError(text);
        cevap(method, [body](const std::vector<WireValue> &) { return ScriptAnswer{500, body}; });
    }
    // Swaps the record out under the lock, so a second call returns only calls that arrived since
    // the first.
    std::vector<Cagri> al() {
        std::lock_guard<std::mutex> l(m_);
        std::vector<Cagri> c;
        c.swap(cagrilar);
        return c;
    }
    // Drains the record through al(), so calling this and then al() leaves the second call empty.
    QStringList adlar() {
        QStringList n;
        for (const Cagri &c : al()) n << c.method;
        return n;
    }

private:
    std::mutex m_; // before the server, which uses it until it has stopped

public:
    std::vector<Cagri> cagrilar;
    QMap<QString, Cevap> cevaplar;
    ScriptServer srv;
};

} // namespace b2b::test
