#pragma once

#include <QString>

#include <memory>

// The account all mail of the program goes out through: the SMTP server, whether it asks for
// authentication, the account and its password, and the sender address. A new object is empty.
class MailServer
{
public:
    void setMPDW(const QString &value) { m_password = value; }
    QString MPDW() const { return m_password; }
    void setMUser(const QString &value) { m_user = value; }
    QString MUser() const { return m_user; }
    void setMLogon(bool value) { m_logon = value; }
    bool MLogon() const { return m_logon; }
    void setMMailAddr(const QString &value) { m_mailAddr = value; }
    QString MMailAddr() const { return m_mailAddr; }
    void setMName(const QString &value) { m_name = value; }
    QString MName() const { return m_name; }

private:
    QString m_password;
    QString m_user;
    bool m_logon = false;
    QString m_mailAddr;
    QString m_name;
};

// The program's one mail account, created by the first window that needs it and kept to the end.
extern std::unique_ptr<MailServer> gMailServer;
