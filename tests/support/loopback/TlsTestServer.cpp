/*
 * Makes throwaway certificates with OpenSSL and serves fixed HTTP answers, over TLS when an
 * identity is given and in plain text otherwise. A TestCertificateAuthority signs server
 * certificates and hands them out as PEM text, which the TlsTestServer constructor parses into its
 * TLS context. From then on one thread accepts clients in turn: serve() does the handshake, reads
 * the request head, and sends what answer() finds in the routes and redirects. Those maps and the
 * request lines are shared with the test's thread under m_mutex, and the context must outlive the
 * thread.
 */
#include "support/loopback/TlsTestServer.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <csignal>
#include <pthread.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Turns a failed setup step into an exception, so that a test stops at the cause and not at a
// later, unclear connection error.
void require(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// The caller owns the key and must free it.
EVP_PKEY *newKey()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    require(key != nullptr, "no test key");
    return key;
}

void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    // The context tells OpenSSL where computed values come from: "hash" is taken from the
    // subject's public key, "keyid" from the issuer's certificate.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr, "bad test certificate extension");
    // The certificate takes a copy, so the extension is freed here; -1 appends it after those
    // already present.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for the key with the common name, valid from an hour ago for a day; signed by the
// caller (by the issuer's key, or by its own when the issuer is null).
X509 *newCertificate(EVP_PKEY *key, const char *commonName, X509 *issuer, long serial)
{
    X509 *certificate = X509_new();
    require(certificate != nullptr, "no test certificate");
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    // This is the certificate's own name object, not a copy, so the entry added below lands in the
    // certificate directly.
    X509_NAME *name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    // Without an issuer the certificate names itself, so the common name has to be in place before
    // this line.
    X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);
    // Hashes the public key, which therefore must be set first. The authority's identifier made
    // here is also what issue() refers to in the certificates it signs.
    addExtension(certificate, issuer ? issuer : certificate, NID_subject_key_identifier, "hash");
    return certificate;
}

// Has to be the last step on a certificate, as the signature covers its names, dates and
// extensions. X509_sign() returns the signature's size, or 0 when it fails.
void sign(X509 *certificate, EVP_PKEY *key)
{
    require(X509_sign(certificate, key, EVP_sha256()) > 0, "test certificate not signed");
}

QByteArray pemOf(X509 *certificate)
{
    BIO *out = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(out, certificate);
    char *data = nullptr;
    const long size = BIO_get_mem_data(out, &data);
    // BIO_get_mem_data() points into the BIO's own buffer, so the bytes are copied before the BIO
    // is freed.
    QByteArray pem(data, size);
    BIO_free(out);
    return pem;
}

QByteArray pemOf(EVP_PKEY *key)
{
    BIO *out = BIO_new(BIO_s_mem());
    // No cipher and no passphrase: the key is written unencrypted, and the server can load it
    // without asking for one.
    PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long size = BIO_get_mem_data(out, &data);
    QByteArray pem(data, size);
    BIO_free(out);
    return pem;
}

void addServerExtensions(X509 *certificate, X509 *issuer, const char *altName)
{
    addExtension(certificate, issuer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate, issuer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(certificate, issuer, NID_ext_key_usage, "serverAuth");
    addExtension(certificate, issuer, NID_subject_alt_name, altName);
}

} // namespace

// Holds the authority's signing key and certificate, both owned by it and freed in its destructor.
struct TestCertificateAuthority::Keys
{
    EVP_PKEY *key = nullptr;
    X509 *certificate = nullptr;
};

// Builds a self-signed root: no issuer is passed, and its own key signs it. CA:TRUE and
// keyCertSign are what let a verifier accept it as the signer of other certificates.
TestCertificateAuthority::TestCertificateAuthority() : m_keys(new Keys)
{
    m_keys->key = newKey();
    m_keys->certificate = newCertificate(m_keys->key, "Update Test Authority", nullptr, 1);
    addExtension(m_keys->certificate, m_keys->certificate, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(m_keys->certificate, m_keys->certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    sign(m_keys->certificate, m_keys->key);
}

TestCertificateAuthority::~TestCertificateAuthority()
{
    X509_free(m_keys->certificate);
    EVP_PKEY_free(m_keys->key);
    delete m_keys;
}

// Gives out the certificate alone, for a client to trust; the signing key stays inside.
QByteArray TestCertificateAuthority::certificate() const
{
    return pemOf(m_keys->certificate);
}

// Makes a new key and a certificate signed by this authority, so a client that trusts
// certificate() can build the chain. The result holds PEM copies, which is why both OpenSSL
// objects can be freed before returning.
TestCertificate TestCertificateAuthority::issue(const char *altName) const
{
    EVP_PKEY *key = newKey();
    X509 *certificate = newCertificate(key, "update server", m_keys->certificate, 2);
    addServerExtensions(certificate, m_keys->certificate, altName);
    // Requires the issuer to have a subject key identifier, which newCertificate() has given the
    // authority.
    addExtension(certificate, m_keys->certificate, NID_authority_key_identifier, "keyid:always");
    sign(certificate, m_keys->key);
    TestCertificate issued{pemOf(certificate), pemOf(key)};
    X509_free(certificate);
    EVP_PKEY_free(key);
    return issued;
}

// The certificate is its own issuer and no authority vouches for it, so a client that trusts only
// an authority's certificate refuses it.
TestCertificate TestCertificateAuthority::selfSigned(const char *altName)
{
    EVP_PKEY *key = newKey();
    X509 *certificate = newCertificate(key, "update server", nullptr, 3);
    addServerExtensions(certificate, certificate, altName);
    sign(certificate, key);
    TestCertificate made{pemOf(certificate), pemOf(key)};
    X509_free(certificate);
    EVP_PKEY_free(key);
    return made;
}

TlsTestServer::TlsTestServer(const TestCertificate &identity)
{
    m_context = SSL_CTX_new(TLS_server_method());
    require(m_context != nullptr, "no TLS context");
    BIO *certificateIn = BIO_new_mem_buf(identity.certificate.constData(), int(identity.certificate.size()));
    X509 *certificate = PEM_read_bio_X509(certificateIn, nullptr, nullptr, nullptr);
    BIO_free(certificateIn);
    BIO *keyIn = BIO_new_mem_buf(identity.key.constData(), int(identity.key.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(keyIn, nullptr, nullptr, nullptr);
    BIO_free(keyIn);
    // A PEM text that could not be parsed leaves a null pointer and fails here too. The key is set
    // after the certificate, so OpenSSL also rejects a key that does not belong to it.
    require(certificate && key && SSL_CTX_use_certificate(m_context, certificate) == 1
                && SSL_CTX_use_PrivateKey(m_context, key) == 1,
            "TLS identity not taken");
    // The context holds its own references, so these can be released.
    X509_free(certificate);
    EVP_PKEY_free(key);
    // Comes last because it starts the thread, which reads m_context.
    listen();
}

// Creates no TLS context, which serve() and root() take as the sign to use plain HTTP.
TlsTestServer::TlsTestServer()
{
    listen();
}

void TlsTestServer::listen()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    require(m_listener >= 0 && ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) == 0
                && ::listen(m_listener, 4) == 0
                && ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) == 0,
            "no loopback TLS server");
    m_port = ntohs(address.sin_port);
    // Started only once the socket listens and the port is known.
    m_thread = std::thread([this] { acceptLoop(); });
}

TlsTestServer::~TlsTestServer()
{
    // The flag is set before m_client is read, so a client accepted at this moment is either shut
    // down here or skipped by the loop. The listener is closed and the context freed only after
    // the join, since the thread uses both.
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    const int client = m_client.load();
    if (client >= 0)
        ::shutdown(client, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listener);
    if (m_context)
        SSL_CTX_free(m_context);
}

void TlsTestServer::route(const QByteArray &path, const QByteArray &body)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces the body given earlier for the same path.
    m_routes.insert(path, body);
}

void TlsTestServer::redirect(const QByteArray &path, const QByteArray &location)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_redirects.insert(path, location);
}

QString TlsTestServer::root() const
{
    return (m_context ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(m_port);
}

QList<QByteArray> TlsTestServer::requestLines() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_requestLines;
}

void TlsTestServer::acceptLoop()
{
    // The TLS library writes with plain write(): a client that hangs up (as one refusing the
    // certificate does) must give this thread EPIPE, not end the test program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask applies to this thread alone; the others keep their handling of SIGPIPE.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!m_stopping) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        m_client = client;
        ++m_connections;
        if (!m_stopping)
            serve(client);
        m_client = -1;
        ::close(client);
    }
}

void TlsTestServer::serve(int client)
{
    SSL *ssl = nullptr;
    if (m_context) {
        ssl = SSL_new(m_context);
        SSL_set_fd(ssl, client);
        // Fails when the client rejects the certificate, for example. Such a connection is counted
        // but leaves no request line.
        if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            return;
        }
    }
    QByteArray head;
    char buffer[4096];
    // The head may arrive in several pieces, so reading goes on until the blank line. A client
    // that closes earlier ends the loop and gets no answer.
    while (!head.contains("\r\n\r\n")) {
        const int n = ssl ? SSL_read(ssl, buffer, int(sizeof buffer)) : int(::recv(client, buffer, sizeof buffer, 0));
        if (n <= 0)
            break;
        head.append(buffer, n);
    }
    if (head.contains("\r\n\r\n")) {
        const QByteArray response = answer(head);
        if (ssl)
            SSL_write(ssl, response.constData(), int(response.size()));
        else
            ::send(client, response.constData(), size_t(response.size()), MSG_NOSIGNAL);
    }
    if (ssl) {
        // Sends the TLS close notice, so the client can tell a finished answer from a cut one. The
        // socket itself is closed by acceptLoop().
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
}

// Builds the whole response for one request head. A path that has both a redirect and a body gets
// the redirect, and one with neither gets 404 with an empty body.
QByteArray TlsTestServer::answer(const QByteArray &head)
{
    const QByteArray requestLine = head.left(head.indexOf("\r\n"));
    const QList<QByteArray> words = requestLine.split(' ');
    QByteArray target = words.size() > 1 ? words.at(1) : QByteArray();
    QByteArray status = "200 OK";
    QByteArray extra;
    QByteArray body;
    {
        // The full target is tried first: with "/a" and "/a?x=1" routed, "/a?x=1" gets its own
        // body and "/a?x=2" gets that of "/a".
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_requestLines << requestLine;
        // A path routed without its query answers whatever query comes with it.
        if (!m_routes.contains(target) && !m_redirects.contains(target))
            target = target.left(target.indexOf('?'));
        if (m_redirects.contains(target)) {
            status = "302 Found";
            extra = "Location: " + m_redirects.value(target) + "\r\n";
        } else if (m_routes.contains(target)) {
            body = m_routes.value(target);
        } else {
            status = "404 Not Found";
        }
    }
    return "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + extra + "Content-Length: " + QByteArray::number(body.size())
           + "\r\n\r\n" + body;
}
