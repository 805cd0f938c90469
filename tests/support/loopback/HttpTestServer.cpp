/*
 * Plays one scripted HTTP exchange per connection: serve() reads the request head, records its
 * first line, asks nextReply() for the path's reply and sends it with whatever defects that reply
 * asks for. Routes and request lines are shared by the test's thread and the server thread, so
 * m_routesMutex guards them, but it is not held while bytes are sent.
 */
#include "support/loopback/HttpTestServer.h"

void HttpTestServer::route(const QByteArray &path, const QList<Reply> &replies)
{
    const std::lock_guard<std::mutex> lock(m_routesMutex);
    m_routes.insert(path, replies);
}

QString HttpTestServer::root() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QList<QByteArray> HttpTestServer::requestLines() const
{
    const std::lock_guard<std::mutex> lock(m_routesMutex);
    return m_requestLines;
}

HttpTestServer::Reply HttpTestServer::nextReply(const QByteArray &path)
{
    const std::lock_guard<std::mutex> lock(m_routesMutex);
    auto found = m_routes.find(path);
    if (found == m_routes.end() || found->isEmpty()) {
        Reply missing;
        missing.status = 404;
        missing.body = "<html>not found</html>";
        return missing;
    }
    // Replies are used up from the front until one is left: with A and B routed, the requests get
    // A, B, B and so on.
    return found->size() > 1 ? found->takeFirst() : found->first();
}

void HttpTestServer::serve(Connection &connection)
{
    QByteArray head;
    if (!connection.readUntil("\r\n\r\n", head))
        return;
    const QByteArray requestLine = head.left(head.indexOf("\r\n"));
    {
        const std::lock_guard<std::mutex> lock(m_routesMutex);
        m_requestLines << requestLine;
    }
    const QList<QByteArray> words = requestLine.split(' ');
    QByteArray target = words.size() > 1 ? words.at(1) : QByteArray();
    if (target.contains('?'))
        target = target.left(target.indexOf('?'));
    const Reply reply = nextReply(target);

    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Error")
                          + "\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n";
    // With Missing no length header is sent, so only the end of the connection marks the end of
    // the body.
    if (reply.length == Reply::Given)
        response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    else if (reply.length == Reply::Zero)
        response += "Content-Length: 0\r\n";
    response += "\r\n";
    connection.write(response);

    // For Cut and Held a body of 5 bytes is sent as 2, while a Given length still announces 5.
    const QByteArray body = reply.ending == Reply::Whole ? reply.body : reply.body.left(reply.body.size() / 2);
    // At least 1, so the loop step is never zero; an empty body skips the loop.
    const qsizetype piece = reply.pieceSize > 0 ? reply.pieceSize : qMax<qsizetype>(1, body.size());
    for (qsizetype at = 0; at < body.size(); at += piece)
        connection.write(body.mid(at, piece));
    // Returning would close the connection. The wait ends when the client closes or stop() shuts
    // the socket down.
    if (reply.ending == Reply::Held) {
        QByteArray ignored;
        while (connection.readLine(ignored)) {
        }
    }
}
