// The default mail account comes from the machine settings, the password enciphered under the
// configuration pass phrase; the program has none of its own.

#include "base/MEncACS_cls.h"
#include "db/DBConfig.h"
#include "services/MailServer.h"
#include "shell/Main_bas.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Runs Main_bas::SetDefaultMailServer against values written to QSettings and reads the outcome
// from the global gMailServer. Each test writes its "Mail/" keys first, makes the call, then
// compares account(), which folds the five mail fields into one string. Settings and gMailServer
// outlive a single test, so both are reset around it.
class DefaultMailServerTest : public ::testing::Test
{
protected:
    // The test main points the settings at a folder of its own run.
    void SetUp() override { clearSettings(); }
    void TearDown() override
    {
        clearSettings();
        gMailServer.reset();
    }

    static void clearSettings()
    {
        // Removing the group name takes the keys below it too, so a test may configure further
        // "Mail/" keys without naming them here.
        QSettings settings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
        settings.remove(QStringLiteral("Mail"));
        settings.remove(QStringLiteral("Database/ConfigPassPhrase"));
    }

    static void configure(const QString &key, const QString &value)
    {
        QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).setValue(QStringLiteral("Mail/") + key, value);
    }

    // Enciphers under the phrase in force at the moment of the call, so a test with its own phrase
    // has to store that first.
    static QString enciphered(const QString &password)
    {
        MEncACS_cls cipher;
        return cipher.EncodeStr(password, DBConfig::PassPhrase());
    }

    static QString account()
    {
        if (!gMailServer)
            return QStringLiteral("<none>");
        return QStringList{gMailServer->MName(), gMailServer->MLogon() ? "logon" : "no logon", gMailServer->MMailAddr(),
                           gMailServer->MUser(), gMailServer->MPDW()}
            .join(QLatin1Char('|'));
    }
};

TEST_F(DefaultMailServerTest, TheConfiguredAccountFillsTheMailSettings)
{
    QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"))
        .setValue(QStringLiteral("Database/ConfigPassPhrase"), QStringLiteral("site phrase"));
    // The blanks around the server are expected to be trimmed; the result holds
    // "smtp.example.org".
    configure("server", " smtp.example.org ");
    configure("sender", "office@example.org");
    configure("user", "office");
    configure("password", enciphered("s3cret,=口令"));

    Main_bas::SetDefaultMailServer();
    EXPECT_EQ(account(), "smtp.example.org|logon|office@example.org|office|s3cret,=口令");
}

TEST_F(DefaultMailServerTest, WithoutAUsableAccountTheSettingsStayEmpty)
{
    const struct
    {
        const char *name;
        // A null string leaves its key unwritten in the loop below, while "  " is written and
        // tests a blank value.
        QString server;
        QString password; // as stored
    } cases[] = {
        {"nothing configured", QString(), QString()},
        {"no server", QString(), enciphered("pw")},
        {"blank server", "  ", enciphered("pw")},
        {"password not enciphered", "smtp.example.org", "plain text"},
        {"password not whole cipher blocks", "smtp.example.org", enciphered("pw").left(10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        gMailServer.reset();
        if (!c.server.isNull())
            configure("server", c.server);
        if (!c.password.isNull())
            configure("password", c.password);
        configure("sender", "office@example.org");
        Main_bas::SetDefaultMailServer();
        // The sender was configured in each case, yet it stays empty too: an unusable account is
        // dropped whole.
        EXPECT_EQ(account(), "|no logon|||");
    }
}

TEST_F(DefaultMailServerTest, AnAccountWithoutPasswordIsTakenAsConfigured)
{
    // With no password key at all the logon flag is still set.
    configure("server", "relay.example.org");
    Main_bas::SetDefaultMailServer();
    EXPECT_EQ(account(), "relay.example.org|logon|||");
}

} // namespace
