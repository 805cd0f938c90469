#pragma once

#include <QString>

#include <memory>

// The account all mail of the program goes out through: the SMTP server, whether it asks for
// authentication, the account and its password, and the sender address. It is stored once for every
// user of the database as the shared setting "Smtp" / "Server", a line of five items each ended by
// ",": "Server=…,Logon =True|False,User=…,PDW=…,MailAddr=…,". The password is stored as cipher hex
// text under the configuration pass phrase, never in clear.
class MailServer
{
public:
    // Starts with the stored account.
    MailServer();

    // Reads the shared setting into the properties; without a signed-in user nothing is read.
    void LoadSetting();
    // Stores TOStr as the shared setting and saves the user's store, so that the account is in the
    // database at once; whether it was written, false without a signed-in user.
    bool WriteSetting();
    // Reads a settings line: items without "=" are skipped, keys are trimmed and compared without
    // regard to case, the first of a repeated key wins, values are trimmed. A missing key or a
    // "Logon" value that is neither True/False nor a number leaves that property as it was. A "PDW"
    // value that deciphers is the password; any other value is taken as the password itself (lines
    // written before passwords were enciphered). Never throws.
    void InitByStr(const QString &text);
    // The settings line of the properties, the password enciphered.
    QString TOStr() const;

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

// gMailServer, created (with the stored account) when absent.
MailServer &RequireMailServer();

namespace Main_bas {
// Fills gMailServer with the default account the administrator configured; leaves it empty when none is.
void SetDefaultMailServer();
} // namespace Main_bas
