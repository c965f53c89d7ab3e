#pragma once
// The client's connection to the application server: a parameter table, open/close, clone, and
// HTTP calls over a kept-alive libcurl handle. Not thread-safe: one connection per thread.

#include "errors.h"

#include <QMap>
#include <QString>
#include <memory>
#include <string>

namespace b2b {

// How connections reach the method port: plain HTTP, or HTTPS with the server's certificate checked
// against the system's trust store or, when set, the certificate authorities in `caFile`. A
// certificate that does not verify fails the connection; there is no fallback to plain HTTP.
struct TransportSecurity {
    bool tls = false;
    QString caFile;
};

// The process-wide choice that new connections start with (set once at start-up).
void SetDefaultTransportSecurity(const TransportSecurity &t);
TransportSecurity DefaultTransportSecurity();

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // "DriverName", "CommunicationProtocol", "Port", "DatasnapContext", "HostName", "Filters", "DSProxyPort".
    QMap<QString, QString> Params;
    TransportSecurity Security = DefaultTransportSecurity();
    int ConnectTimeoutMs = 5000;
    int ReadTimeoutMs = 120000; // a call's answer may take this long
    // Opening (TCP connect plus the server's answer to the probe) gives up after this long, so
    // that a server that accepts but never answers fails an attempt in seconds, not minutes.
    int OpenTimeoutMs = 5000;
    bool LoginPrompt = false;

    // Reaches the server (TCP connect plus a cheap request); throws RemoteError with the transport's text.
    void Open();
    void Close();
    bool Connected() const { return curl_ != nullptr; }
    // A new, closed connection with the same parameters.
    std::unique_ptr<Connection> Clone() const;

    QString BaseUrl() const; // http(s)://host:port/datasnap/
    // POSTs a request body to the named method; answers the body of a 200 answer. Any other status
    // throws RemoteError with the server's {"error"} text when it has one.
    std::string CallMethod(const char *method, const std::string &body);

private:
    std::string perform(const std::string &url, const std::string *postBody, long *status, int timeoutMs);
    void *curl_ = nullptr;
};

// The parameter values of a fresh connection.
void SetDefaultParams(Connection &c);

} // namespace b2b
