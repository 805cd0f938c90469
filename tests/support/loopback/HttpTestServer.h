#pragma once

#include "support/loopback/LoopbackServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <mutex>

// An HTTP/1.1 server on the loopback address: per path (the request target before "?") a list of
// replies, one per request in turn, the last one repeated; an unknown path gets 404. Every
// connection is closed after its reply. The request lines are recorded.
class HttpTestServer : public LoopbackServer
{
public:
    struct Reply
    {
        enum Length { Given, Missing, Zero };
        enum Ending { Whole, Cut, Held };

        int status = 200;
        QByteArray body;
        Length length = Given;
        // Cut: the headers give the whole length, half the body is sent and the connection
        // closed. Held: half the body is sent, then the server waits until the client goes away.
        Ending ending = Whole;
        // The body is written in pieces of this size (0: in one write).
        int pieceSize = 0;
    };

    HttpTestServer() { start(); }
    ~HttpTestServer() override { stop(); }

    void route(const QByteArray &path, const QList<Reply> &replies);
    // "http://127.0.0.1:<port>"
    QString root() const;
    QList<QByteArray> requestLines() const;

protected:
    void serve(Connection &connection) override;

private:
    Reply nextReply(const QByteArray &path);

    mutable std::mutex m_routesMutex;
    QHash<QByteArray, QList<Reply>> m_routes;
    QList<QByteArray> m_requestLines;
};
