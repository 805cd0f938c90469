#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <atomic>
#include <mutex>
#include <thread>

// A server on 127.0.0.1 for tests that talk to a network peer: it listens on a free port chosen by
// the system and serves one connection after the other on its own thread, until it is stopped.
// Everything it receives is recorded. By default it answers line by line from a script (the first
// rule whose prefix begins the line gives the reply); a protocol server overrides serve() or
// answer().
class LoopbackServer
{
public:
    // One client connection, seen from the server thread.
    class Connection
    {
    public:
        Connection(LoopbackServer &server, int socket) : m_server(server), m_socket(socket) {}
        // The next line without its line end; false when the client has closed.
        bool readLine(QByteArray &line);
        // Everything up to and including the marker; false when the client closed before it.
        bool readUntil(const QByteArray &marker, QByteArray &data);
        void write(const QByteArray &bytes);

    private:
        bool fill();

        LoopbackServer &m_server;
        int m_socket;
        QByteArray m_pending;
    };

    LoopbackServer();
    virtual ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    quint16 port() const { return m_port; }
    // Starts serving; a subclass calls it once it is fully made.
    void start();
    // Ends serving and waits for the thread; a subclass calls it in its destructor.
    void stop();

    // A line beginning with the prefix is answered with the reply (sent as given).
    void script(const QByteArray &prefix, const QByteArray &reply);
    // Every byte received so far, over all connections.
    QByteArray received() const;
    // How many connections were accepted.
    int connections() const { return m_connections.load(); }

protected:
    // Serves one connection: the greeting, then an answer per line until answer() says to close.
    virtual void serve(Connection &connection);
    virtual QByteArray greeting() { return QByteArray(); }
    // Answers one line; false closes the connection.
    virtual bool answer(Connection &connection, const QByteArray &line);

private:
    void acceptLoop();
    void record(const char *data, qsizetype size);

    int m_listener = -1;
    std::atomic<int> m_client{-1};
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QByteArray m_received;
    QList<QPair<QByteArray, QByteArray>> m_script;
};
