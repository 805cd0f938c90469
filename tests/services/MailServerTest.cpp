// The shared mail account: its settings line read and written, and the settings window checking
// and storing it through the user's store on both engines.

#include "support/Screenshots.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "base/MEncACS_cls.h"
#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "db/DBConfig.h"
#include "rights/UserUIConfigs_Cls.h"
#include "services/Frm_MailServer.h"
#include "services/MailServer.h"

#include <QKeyEvent>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One string holds the five fields in a fixed order, so a single comparison covers the whole
// account. A new object gives "|False|||".
QString accountText(const MailServer &account)
{
    return QStringList{account.MName(), account.MLogon() ? "True" : "False", account.MUser(), account.MPDW(),
                       account.MMailAddr()}
        .join(QLatin1Char('|'));
}

// Expected texts are computed with the same class and pass phrase instead of being written out.
// The comparison with TOStr below holds only while EncodeStr gives the same text for the same
// password.
QString cipherOf(const QString &password)
{
    MEncACS_cls cipher;
    return cipher.EncodeStr(password, DBConfig::PassPhrase());
}

// Without a signed-in user a new object reads nothing: every case starts from the empty account.
TEST(MailServerSettingsText, ReadsItemsByKeyWithoutCaseAndKeepsWhatItCannotRead)
{
    // Items end at a comma and split at their first "=". "PDW=ab,cd," therefore gives the items
    // "PDW=ab" and "cd"; the second has no "=" and is skipped, which leaves the password "ab".
    const struct
    {
        const char *label;
        QString text;
        const char *expected; // server|logon|user|password|address
        // The flag before the text is read. False is also the value of a new object, so only a
        // preset of true can show that a text left the flag alone.
        bool presetLogon = false;
    } cases[] = {
        {"keys in other case, blanks around keys and values",
         " SERVER = smtp.a.cn ,logon= true , User=li ,pdw= k9 ,mailaddr = li@a.cn ,", "smtp.a.cn|True|li|k9|li@a.cn"},
        {"the first \"=\" separates key and value", "PDW=a=b==c,", "|False||a=b==c|"},
        {"two server items: the first wins", "Server=first,Server=second,", "first|False|||"},
        {"no Logon item leaves the flag", "Server=s,User=u,", "s|True|u||", true},
        {"a number as the flag", "Logon =0,", "|False|||", true},
        {"a flag that is no Boolean leaves it", "Logon =yes,User=u,", "|True|u||", true},
        {"an empty text changes nothing", "", "|True|||", true},
        {"blanks alone change nothing", "   ", "|False|||"},
        {"items without \"=\" are skipped", "junk,Server=s,,", "s|False|||"},
        {"a password stored before enciphering is taken as it stands", "PDW=plain,", "|False||plain|"},
        {"a plain password with \",\" is cut there", "PDW=ab,cd,", "|False||ab|"},
        {"an enciphered password is read back", "PDW=" + cipherOf("口令") + ",", "|False||口令|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        MailServer account;
        // Must come before InitByStr, since the cases check whether reading the text overrides
        // this value.
        account.setMLogon(c.presetLogon);
        account.InitByStr(c.text);
        EXPECT_EQ(accountText(account), QString::fromUtf8(c.expected));
    }
}

TEST(MailServerSettingsText, WritesTheFiveItemsWithThePasswordEnciphered)
{
    // The first password contains both separators of the settings line, "," and "=". Written
    // unenciphered, it would be cut at its comma when read back.
    const struct
    {
        bool logon;
        const char *password;
    } cases[] = {{true, "p=w,rd 口令"}, {false, ""}, {true, "abc"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password);
        MailServer account;
        account.setMName("smtp.example.com");
        account.setMLogon(c.logon);
        account.setMUser("office");
        account.setMPDW(QString::fromUtf8(c.password));
        account.setMMailAddr("office@example.com");
        const QString text = account.TOStr();
        // An empty password is written as an empty item, not as the cipher of an empty text.
        const QString cipher = c.password[0] ? cipherOf(QString::fromUtf8(c.password)) : QString();
        // The blank after "Logon" and the closing comma belong to the stored form. The window test
        // below compares the row in the database with the same beginning.
        EXPECT_EQ(text, QString("Server=smtp.example.com,Logon =%1,User=office,PDW=%2,MailAddr=office@example.com,")
                            .arg(c.logon ? "True" : "False", cipher));
        // Every text contains the empty string, so this check makes sense only for a password that
        // has characters.
        if (c.password[0]) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.password)));
        }

        // A second object reads the line, so the match cannot come from fields that were set by
        // hand above.
        MailServer back;
        back.InitByStr(text);
        EXPECT_EQ(accountText(back), accountText(account));
    }
}

// Drives the real window through widget events, while the message handler collects the tips it
// shows. Each case opens its window itself, because some of them must prepare gMailServer first.
class MailSettingsWindowTest : public CatalogueTablesTest
{
protected:
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // asked for here. TearDown still runs afterwards, and resetting the empty members is harmless
    // then.
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        messages.emplace();
    }

    void TearDown() override
    {
        // The reverse of the order of creation: the window goes while the message handler and the
        // tables of the base class still exist.
        window.reset();
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // The new window is built before the assignment destroys the previous one, so both exist for a
    // moment when a case opens several in a row.
    Frm_MailServer *open()
    {
        window = std::make_unique<Frm_MailServer>();
        window->show();
        return window.get();
    }

    // Replaces the content of all the fields and presses Apply. It needs a window from open(), and
    // can be called repeatedly on the same one because it ticks the box again before typing the
    // account.
    void fill(const char *server, const char *address, bool logon, const char *account, const char *password)
    {
        typeInto(window->Txt_MailSaver, QString::fromUtf8(server));
        typeInto(window->Txt_MailAddr, QString::fromUtf8(address));
        // The account fields take input while the box is ticked: they are filled first, then the box
        // is set as asked.
        tickCheckBox(window->ChkLogon, true);
        typeInto(window->Txt_User, QString::fromUtf8(account));
        typeInto(window->Txt_Paw, QString::fromUtf8(password));
        tickCheckBox(window->ChkLogon, logon);
        clickWidget(window->QvBut_Apply);
    }

    // The shared row as the database holds it after the store saved.
    QString storedRow()
    {
        // Reads the table directly, past gMailServer and the user's store, so it shows what was
        // really written.
        return scalar("SELECT UIC_Value1 FROM TSysUserUIConfig WHERE UIC_KeyIndex = 'ALLServerSmtp'").toString();
    }

    std::optional<TestMessageHandler> messages;
    std::unique_ptr<Frm_MailServer> window;
};

TEST_P(MailSettingsWindowTest, ChecksTheFieldsInOrderAndStoresNothingOnAFailedCheck)
{
    // Rows with several gaps fix the order of the checks: the first lacks server, address and
    // account, yet only the server's tip may appear. Blanks count as empty, and server and address
    // are required even with the box unticked.
    const struct
    {
        const char *server;
        const char *address;
        bool logon;
        const char *account;
        const char *password;
        const char *tip;
    } cases[] = {
        {"  ", "", true, "", "", "必须输入发送邮件服务器(如: smtp.example.com)。"},
        {"", "", false, "", "", "必须输入发送邮件服务器(如: smtp.example.com)。"},
        {"smtp.a.cn", " ", true, "u", "p", "请输入邮箱地址。"},
        {"smtp.a.cn", "", false, "", "", "请输入邮箱地址。"},
        {"smtp.a.cn", "a@a.cn", true, "u", " ", "请输入邮箱账号与邮箱密码!"},
        {"smtp.a.cn", "a@a.cn", true, "", "p", "请输入邮箱账号与邮箱密码!"},
        // What the stored setting could not give back as typed.
        {"smtp.a.cn,x", "a@a.cn", false, "", "", "发送邮件服务器、邮件地址和邮箱账号中不能含有逗号(,)。"},
        {"smtp.a.cn", "a@a.cn", true, "u,v", "p", "发送邮件服务器、邮件地址和邮箱账号中不能含有逗号(,)。"},
        {"smtp.a.cn", "a@a.cn", true, "u", "비밀1", "邮箱密码中含有系统不能保存的字符，请换一个密码。"},
    };
    // One window serves all the cases, so a refused Apply must leave it usable for the next entry.
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.server) + "|" + c.address + "|" + c.account + "|" + c.password);
        messages->tips.clear();
        fill(c.server, c.address, c.logon, c.account, c.password);
        // Has to be an ASSERT, because the next lines read the first tip.
        ASSERT_EQ(messages->tips.size(), 1);
        EXPECT_EQ(messages->tips[0].text, QString::fromUtf8(c.tip));
        EXPECT_EQ(messages->tips[0].kind, 2);
        EXPECT_EQ(messages->tips[0].title, SysInfo->sSysName);
    }
    // One look after the loop covers all the refused cases, in the user's store and in the shared
    // object.
    EXPECT_EQ(user.GetAllUserConfig("Smtp", "Server"), "");
    EXPECT_TRUE(gMailServer->MName().isEmpty());
}

TEST_P(MailSettingsWindowTest, ApplyStoresTheSharedAccountTickedOrNot)
{
    // The first case is typed with blanks around each value and expected without them. Its
    // password may hold a comma, which is refused in the account name, because the password is
    // stored enciphered.
    const struct
    {
        bool logon;
        const char *account;
        const char *password;
        const char *expected;
    } cases[] = {
        {true, " office ", " 口令,=1 ", "smtp.a.cn|True|office|口令,=1|office@a.cn"},
        // Unticked, the account fields are not required.
        {false, "", "", "smtp.a.cn|False|||office@a.cn"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.logon);
        // Drops the account of the previous case, so that it cannot satisfy the comparison below.
        // The code under test has to create the object again before it is read there.
        gMailServer.reset();
        open();
        fill(" smtp.a.cn ", " office@a.cn ", c.logon, c.account, c.password);
        EXPECT_TRUE(messages->tips.isEmpty());
        EXPECT_EQ(accountText(*gMailServer), QString::fromUtf8(c.expected));
        // In the database at once, without the save at the program's exit.
        const QString row = storedRow();
        EXPECT_TRUE(row.startsWith(QString("Server=smtp.a.cn,Logon =%1,User=").arg(c.logon ? "True" : "False")));
        EXPECT_FALSE(row.contains(QStringLiteral("口令")));
        // Reading the row with a fresh object shows that the stored text alone is enough to
        // restore the account.
        MailServer fromRow;
        fromRow.InitByStr(row);
        EXPECT_EQ(accountText(fromRow), QString::fromUtf8(c.expected));
    }
}

TEST_P(MailSettingsWindowTest, AnErrorWhileStoringIsLoggedAndTheWindowStays)
{
    open();
    window->show();
    // The database refuses the row.
    refuseInserts("TSysUserUIConfig", "UIC_KeyIndex", "ALLServerSmtp");
    fill("smtp.a.cn", "a@a.cn", true, "u", "p");
    // Fetched once and asserted to hold one row, since first() needs an entry.
    const QStringList logged = errorLogRows();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(QStringLiteral("SaveConfig]"))) << logged.first().toStdString();
    EXPECT_TRUE(window->isVisible());
    // The refused insert must not leave a row behind.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUserUIConfig WHERE UIC_KeyIndex = 'ALLServerSmtp'").toInt(), 0);
    window->close();
}

TEST_P(MailSettingsWindowTest, LoadsTheAccountAndTheBoxEnablesTheAccountFields)
{
    for (const bool logon : {true, false}) {
        SCOPED_TRACE(logon);
        // The account has to be in place before open(), because the window is expected to show it
        // straight away. The plain password "p" is accepted as it stands.
        gMailServer = std::make_unique<MailServer>();
        gMailServer->InitByStr(QString("Server=smtp.a.cn,Logon =%1,User=u,PDW=p,MailAddr=a@a.cn,")
                                   .arg(logon ? "True" : "False"));
        open();
        EXPECT_EQ(window->Txt_MailSaver->text(), "smtp.a.cn");
        EXPECT_EQ(window->Txt_MailAddr->text(), "a@a.cn");
        EXPECT_EQ(window->ChkLogon->isChecked(), logon);
        EXPECT_EQ(window->Fr2->isEnabled(), logon);
        // With the flag off the account fields stay empty, although the object does hold "u" and
        // "p".
        EXPECT_EQ(window->Txt_User->text(), logon ? "u" : "");
        EXPECT_EQ(window->Txt_Paw->text(), logon ? "p" : "");
        clickWidget(window->ChkLogon);
        EXPECT_EQ(window->Fr2->isEnabled(), !logon);
    }
    // The last round opened with the box unticked and the click ticked it, so the account fields
    // accept input here.
    typeInto(window->Txt_User, "office");
    typeInto(window->Txt_Paw, "secret");
    EXPECT_TRUE(saveScreenshot(window.get(), "Frm_MailServer"));
    clickWidget(window->QvBut_cancel);
    EXPECT_FALSE(window->isVisible());
    // Neither loading, ticking, typing nor Cancel may store anything; only Apply does.
    EXPECT_EQ(user.GetAllUserConfig("Smtp", "Server"), "");
}

// The TEST_P cases run only through this instantiation, once for each engine. The two plain TEST
// cases run without it.
KORVANE_INSTANTIATE_ON_ENGINES(MailSettingsWindowTest);

} // namespace
