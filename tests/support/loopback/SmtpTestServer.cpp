/*
 * Speaks the server side of SMTP on the connection it is given: serve() is a loop over command
 * lines that gathers one Mail from MAIL, RCPT and DATA, and hands AUTH to authenticate(). The mail
 * being built is local to the server thread; finished mails and credentials are stored under
 * m_state, where the test reads copies. Both are stored before the reply goes out, so a client
 * that has its answer can rely on finding them.
 */
#include "support/loopback/SmtpTestServer.h"

SmtpTestServer::SmtpTestServer()
{
    // Started here and not in the base class, so that the thread calls this class's serve().
    start();
}

SmtpTestServer::~SmtpTestServer()
{
    // Joins the thread while the mail list and its mutex still exist.
    stop();
}

QString SmtpTestServer::address() const
{
    return QStringLiteral("smtp://127.0.0.1:%1").arg(port());
}

QList<SmtpTestServer::Mail> SmtpTestServer::mails() const
{
    const std::lock_guard<std::mutex> lock(m_state);
    return m_mails;
}

QByteArray SmtpTestServer::user() const
{
    const std::lock_guard<std::mutex> lock(m_state);
    return m_user;
}

QByteArray SmtpTestServer::password() const
{
    const std::lock_guard<std::mutex> lock(m_state);
    return m_password;
}

// Returns false only when the client closes in the middle of the exchange. A refused login or an
// unknown mechanism returns true, and the session goes on.
bool SmtpTestServer::authenticate(Connection &connection, const QByteArray &line)
{
    const QList<QByteArray> words = line.split(' ');
    const QByteArray mechanism = words.value(1).toUpper();
    QByteArray user;
    QByteArray password;
    QByteArray answer;
    if (mechanism == "PLAIN") {
        // The client may send its response on the AUTH line itself; otherwise an empty challenge
        // asks for it on a line of its own.
        answer = words.value(2);
        if (answer.isEmpty()) {
            connection.write("334 \r\n");
            if (!connection.readLine(answer))
                return false;
        }
        // PLAIN carries an authorization identity, the user and the password, separated by NUL
        // bytes: "\0ann\0pw" splits into "", "ann" and "pw". Missing parts come out empty.
        const QList<QByteArray> parts = QByteArray::fromBase64(answer).split('\0');
        user = parts.value(1);
        password = parts.value(2);
    } else if (mechanism == "LOGIN") {
        answer = words.value(2);
        if (answer.isEmpty()) {
            connection.write("334 VXNlcm5hbWU6\r\n");
            if (!connection.readLine(answer))
                return false;
        }
        // LOGIN sends the user and the password as two separate base64 lines, each after its own
        // challenge.
        user = QByteArray::fromBase64(answer);
        connection.write("334 UGFzc3dvcmQ6\r\n");
        if (!connection.readLine(answer))
            return false;
        password = QByteArray::fromBase64(answer);
    } else {
        connection.write("504 5.5.4 Unrecognized authentication type\r\n");
        return true;
    }
    {
        // Recorded even when refuseAuth is set, so a test can see what a refused client sent.
        const std::lock_guard<std::mutex> lock(m_state);
        m_user = user;
        m_password = password;
    }
    connection.write(refuseAuth ? QByteArray("535 5.7.8 Authentication credentials invalid\r\n")
                                : QByteArray("235 2.7.0 Authentication successful\r\n"));
    return true;
}

void SmtpTestServer::serve(Connection &connection)
{
    connection.write("220 127.0.0.1 ESMTP test server\r\n");
    Mail mail;
    QByteArray line;
    while (connection.readLine(line)) {
        // Commands are told apart by their first four letters in any case, so "mail from:<x>"
        // counts as MAIL.
        const QByteArray command = line.left(4).toUpper();
        if (command == "EHLO") {
            connection.write("250-127.0.0.1\r\n250-AUTH " + mechanisms + "\r\n250 8BITMIME\r\n");
        } else if (command == "HELO") {
            connection.write("250 127.0.0.1\r\n");
        } else if (command == "AUTH") {
            if (!authenticate(connection, line))
                return;
        } else if (command == "MAIL") {
            // Starts afresh, so recipients of an earlier mail on this connection do not carry
            // over.
            mail = Mail();
            // Keeps everything after the first colon, angle brackets included: "MAIL FROM:<x>"
            // gives "<x>".
            mail.from = line.mid(line.indexOf(':') + 1).trimmed();
            connection.write("250 2.1.0 Ok\r\n");
        } else if (command == "RCPT") {
            if (refuseRcpt) {
                connection.write("550 5.1.1 Mailbox unavailable\r\n");
            } else {
                mail.recipients << line.mid(line.indexOf(':') + 1).trimmed();
                connection.write("250 2.1.5 Ok\r\n");
            }
        } else if (command == "DATA") {
            connection.write("354 End data with <CR><LF>.<CR><LF>\r\n");
            QByteArray data;
            if (!connection.readUntil("\r\n.\r\n", data))
                return;
            // With the marker included, "Hi\r\n.\r\n" becomes "Hi\r\n".
            data.chop(3); // the final "." line, its own line end kept on the last line
            // The client doubles a dot that begins a line. The first line has no line end before
            // it, so the replacement cannot reach it and the check below handles it.
            data.replace("\r\n..", "\r\n.");
            if (data.startsWith(".."))
                data.remove(0, 1);
            mail.data = data;
            // A mail refused here is not added to the list.
            if (!refuseDataText.isEmpty()) {
                connection.write("554 " + refuseDataText + "\r\n");
            } else {
                {
                    const std::lock_guard<std::mutex> lock(m_state);
                    m_mails << mail;
                }
                connection.write("250 2.0.0 Ok: queued\r\n");
            }
        } else if (command == "RSET" || command == "NOOP") {
            connection.write("250 2.0.0 Ok\r\n");
        } else if (command == "QUIT") {
            connection.write("221 2.0.0 Bye\r\n");
            return;
        } else {
            connection.write("502 5.5.2 Command not recognized\r\n");
        }
    }
}
