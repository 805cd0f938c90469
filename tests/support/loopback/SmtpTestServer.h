#pragma once

#include "support/loopback/LoopbackServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

// An SMTP server on the loopback server: EHLO (offering AUTH PLAIN and LOGIN), AUTH, MAIL, RCPT,
// DATA, RSET, NOOP and QUIT. It records every accepted mail with its envelope, and the credentials
// given at AUTH; on request it refuses at AUTH (535), at RCPT (550) or at the end of DATA (554
// with the text given).
class SmtpTestServer : public LoopbackServer
{
public:
    struct Mail
    {
        QByteArray from;
        QList<QByteArray> recipients;
        QByteArray data; // the message as sent, the final "." line and dot-stuffing removed
    };

    SmtpTestServer();
    ~SmtpTestServer() override;

    // "smtp://127.0.0.1:<port>"
    QString address() const;

    // What to refuse; set before the client connects.
    bool refuseAuth = false;
    bool refuseRcpt = false;
    QByteArray refuseDataText; // when not empty, DATA ends with "554 " and this text
    QByteArray mechanisms = "PLAIN LOGIN";

    // Read once the client has had its answer (its send is over).
    QList<Mail> mails() const;
    QByteArray user() const;
    QByteArray password() const;

protected:
    void serve(Connection &connection) override;

private:
    bool authenticate(Connection &connection, const QByteArray &line);

    mutable std::mutex m_state;
    QList<Mail> m_mails;
    QByteArray m_user;
    QByteArray m_password;
};
