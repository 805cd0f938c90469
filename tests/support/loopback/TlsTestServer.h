#pragma once

// An HTTPS server on 127.0.0.1 for the downloads (updates, connection settings), with certificates
// made on the spot: a test certificate authority, a server certificate it signs (for 127.0.0.1 or another host) and a
// self-signed one; or the same over plain HTTP. Each connection gets one reply (the body of the path, a redirect, or 404) and is closed; the
// request lines of connections whose handshake passed are recorded.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <thread>

struct ssl_ctx_st;

// A certificate and its key as PEM text.
struct TestCertificate
{
    QByteArray certificate;
    QByteArray key;
};

class TestCertificateAuthority
{
public:
    TestCertificateAuthority();
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority &) = delete;
    TestCertificateAuthority &operator=(const TestCertificateAuthority &) = delete;

    // The authority's own certificate (PEM).
    QByteArray certificate() const;
    // A server certificate signed by the authority; `altName` as in "IP:127.0.0.1" or "DNS:x.test".
    TestCertificate issue(const char *altName) const;
    // A server certificate for `altName` that signs itself.
    static TestCertificate selfSigned(const char *altName);

private:
    struct Keys;
    Keys *m_keys;
};

class TlsTestServer
{
public:
    explicit TlsTestServer(const TestCertificate &identity);
    // The same server over plain HTTP ("http://127.0.0.1:<port>").
    TlsTestServer();
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer &) = delete;
    TlsTestServer &operator=(const TlsTestServer &) = delete;

    // A path without a query answers it with any query.
    void route(const QByteArray &path, const QByteArray &body);
    // The path answers "302 Found" with the location.
    void redirect(const QByteArray &path, const QByteArray &location);
    // "https://127.0.0.1:<port>" (plain: "http://...")
    QString root() const;
    QList<QByteArray> requestLines() const;
    // Connections accepted, whether their handshake passed or not.
    int connections() const { return m_connections.load(); }

private:
    void listen();
    void acceptLoop();
    void serve(int client);
    QByteArray answer(const QByteArray &head);

    ssl_ctx_st *m_context = nullptr;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_client{-1};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QHash<QByteArray, QByteArray> m_routes;
    QHash<QByteArray, QByteArray> m_redirects;
    QList<QByteArray> m_requestLines;
};
