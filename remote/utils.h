#pragma once
// Helpers shared by every window: connecting with retries, endpoint settings and folders.

#include "connection.h"

#include <QString>
#include <functional>

namespace b2b {

inline const QString kBaglantiKurulamiyor = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

// How connection failures reach the user. The UI installs one that shows message boxes;
// without one nothing is shown. Called on the UI thread only: BaglantiKur on a worker hands each
// call to the UI thread and waits until it has returned.
class ConnectionNotifier {
public:
    virtual ~ConnectionNotifier() = default;
    virtual void attemptFailed(const QString &errorText) = 0; // plain message box with the error text
    virtual void connectionFailed(const QString &message) = 0; // final error message (mode 1)
};
void SetConnectionNotifier(ConnectionNotifier *n);
ConnectionNotifier *CurrentConnectionNotifier();

// Pause between attempts; replaceable so tests do not wait.
void SetBaglantiKurWait(std::function<void(int ms)> wait);

inline constexpr int kBaglantiKurAttempts = 11;

// Closes and reopens the connection, up to 11 attempts 500 ms apart, each failure shown with its
// error text. Mode 1 then shows the final message when all attempts failed. On a worker thread the
// messages are shown on the UI thread, and the worker waits for each as the UI thread would.
bool BaglantiKur(Connection &c, int mode);

// The upper case the program's upper-case edits hold, the same on every desktop whatever its
// locale: "i" and the dotless "ı" both become "I", the other Turkish letters their capitals
// ("ş" -> "Ş", "ğ" -> "Ğ", ...). A Turkish desktop's own rule ("i" -> "İ") would make a typed
// "bayi123" unmatchable against the server's "BAYI123".
QString BuyukHarf(const QString &s);
// The stock search box's form: Turkish letters replaced by plain Latin ones ("ğ" -> "g", "Ş" -> "S",
// "İ" and "ı" -> "I", ...), then upper case as BuyukHarf; only Latin capitals, digits and signs remain.
QString LatinBuyukHarf(const QString &s);

// Endpoint settings chosen at login.
QString SunucuAdresi();
QString ResimAdresi();
QString WebAdresi();
void SetSunucuAdresi(const QString &v);
void SetResimAdresi(const QString &v);
void SetWebAdresi(const QString &v);
void ClearEndpointSettings();

// Per-user folders, no trailing separator.
QString VeriKlasoru();      // created when missing
QString BelgelerKlasoru();  // empty when unknown
QString YerelVeriKlasoru(); // empty when unknown

} // namespace b2b
