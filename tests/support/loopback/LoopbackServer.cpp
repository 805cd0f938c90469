/*
 * Runs a blocking accept loop on one thread and hands each client to the virtual serve(), which
 * reads through a Connection that buffers what recv() delivers. The script and the received bytes
 * are shared with the test's thread under m_mutex; the stop flag and the current client socket are
 * atomics. stop() ends the blocking calls by shutting the sockets down and then joins the thread.
 */
#include "support/loopback/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

bool LoopbackServer::Connection::fill()
{
    char buffer[4096];
    const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
    // Zero means the peer closed and a negative value an error; both end the reading.
    if (n <= 0)
        return false;
    m_server.record(buffer, n);
    m_pending.append(buffer, n);
    return true;
}

bool LoopbackServer::Connection::readLine(QByteArray &line)
{
    while (!m_pending.contains('\n')) {
        if (!fill())
            return false;
    }
    const qsizetype end = m_pending.indexOf('\n');
    line = m_pending.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    // Bytes after the line stay for the next read: from "AB\r\nCD" the line is "AB" and "CD"
    // remains.
    m_pending.remove(0, end + 1);
    return true;
}

bool LoopbackServer::Connection::readUntil(const QByteArray &marker, QByteArray &data)
{
    while (!m_pending.contains(marker)) {
        if (!fill())
            return false;
    }
    const qsizetype end = m_pending.indexOf(marker) + marker.size();
    data = m_pending.left(end);
    m_pending.remove(0, end);
    return true;
}

void LoopbackServer::Connection::write(const QByteArray &bytes)
{
    ::send(m_socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
}

LoopbackServer::LoopbackServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the zeroed address is 0, so the system picks a free one and getsockname() reads
    // it back.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(m_listener, 4) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("no loopback server");
    m_port = ntohs(address.sin_port);
}

LoopbackServer::~LoopbackServer()
{
    // Only a fallback for a thread still running: a subclass must have stopped it already, because
    // serve() may use members that are gone by now.
    stop();
    ::close(m_listener);
}

void LoopbackServer::start()
{
    // A second call while the thread runs does nothing. The stop flag is never cleared, so a
    // stopped server cannot be started again.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { acceptLoop(); });
}

void LoopbackServer::stop()
{
    // The flag is set before m_client is read, while acceptLoop() stores m_client before it tests
    // the flag. So either the client is seen here and shut down, or the loop sees the flag and
    // skips serve().
    m_stopping = true;
    // Wakes a pending accept and a pending read.
    ::shutdown(m_listener, SHUT_RDWR);
    const int client = m_client.load();
    if (client >= 0)
        ::shutdown(client, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
}

void LoopbackServer::script(const QByteArray &prefix, const QByteArray &reply)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_script << qMakePair(prefix, reply);
}

QByteArray LoopbackServer::received() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void LoopbackServer::record(const char *data, qsizetype size)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_received.append(data, size);
}

void LoopbackServer::acceptLoop()
{
    while (!m_stopping) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        m_client = client;
        ++m_connections;
        if (!m_stopping) {
            Connection connection(*this, client);
            serve(connection);
        }
        // Reset before the close, since the system may give the same number to another socket
        // afterwards.
        m_client = -1;
        ::close(client);
    }
}

void LoopbackServer::serve(Connection &connection)
{
    const QByteArray hello = greeting();
    if (!hello.isEmpty())
        connection.write(hello);
    QByteArray line;
    while (connection.readLine(line)) {
        if (!answer(connection, line))
            return;
    }
}

bool LoopbackServer::answer(Connection &connection, const QByteArray &line)
{
    QByteArray reply;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Rules are tried in the order they were added: with "A" before "AB", the line "ABC" gets
        // the reply of "A". A line without a match gets no reply and the connection stays open.
        for (const auto &rule : m_script) {
            if (line.startsWith(rule.first)) {
                reply = rule.second;
                break;
            }
        }
    }
    if (!reply.isEmpty())
        connection.write(reply);
    return true;
}
