// Wrong passwords at the login window: five are answered as always, then the account waits 2, 4,
// 8 ... seconds up to five minutes before its next password is checked; the count lives on the
// account's row (a new start keeps it), the right password clears it, and every wrong password is
// in the user log. The database is a new one brought up by the upgrade run, with the system
// catalogue unread as at the start's login; a database of the current version gets the columns at
// its next start.

#include "shell/frmLogin.h"

#include "SystemTablesFixture.h"

#include "support/WidgetEvents.h"
#include "support/globals/TestMessageHandler.h"

#include "controls/QvButton.h"
#include "db/DB_Base_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "shell/Main_bas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

const QString kWrongPassword = QStringLiteral("请检测您的密码,您输入的密码不正确.");

QString waitText(int seconds)
{
    return QStringLiteral("密码错误次数过多，请在 %1 秒后再试。").arg(seconds);
}

class FrmLoginThrottleTest : public SystemTablesTest
{
protected:
    void SetUp() override
    {
        SystemTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Main_bas::UpgradeSystemTables();
        exec("DELETE FROM TSysUserLog"); // the upgrade run's own entries
        ASSERT_TRUE(m_home.isValid());
        qputenv("KORVANE_HOME", m_home.path().toLocal8Bit()); // UserConfig.txt goes here
        messages.emplace();
        addAccount("Bob", "Secret", QStringLiteral("会计"));
        addAccount("Ann", "AnnPw", QString());
        // The login comes before the start reads the system catalogue.
        gDBBase->CloseConnection();
        gDBBase->SysTables.reset();
        gDBBase->UserTable.reset();
    }

    void TearDown() override
    {
        login.reset();
        messages.reset();
        gLoginPassed = false;
        SystemTablesTest::TearDown();
    }

    static void addAccount(const QString &name, const QString &password, const QString &description)
    {
        CUser_cls account;
        account.uName = name;
        account.uPDW = password;
        account.uExp = description;
        account.Stor = 5;
        ASSERT_TRUE(account.Save()) << name.toStdString();
    }

    // A login window as the start shows it, on the test's clock.
    void openLogin()
    {
        login = std::make_unique<frmLogin>();
        login->Throttle().setClock([this] { return now; });
        login->INitForm();
        login->show();
    }

    // Closes the window and the connection: the next openLogin is a new start.
    void restart()
    {
        login.reset();
        gDBBase->CloseConnection();
        openLogin();
    }

    // One try: the account chosen in the list, the password typed, the login button clicked. The
    // message it got; empty when it got none.
    QString attempt(const QString &account, const QString &password)
    {
        if (login->Imgcom_Users->currentText() != account)
            chooseComboText(login->Imgcom_Users, account);
        typeInto(login->Txt_Paw, password);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(login->QvButLogin);
        const QList<MessageBoxService::Request> shown = MessageBoxService::requests();
        MessageBoxService::clear();
        if (shown.isEmpty())
            return QString();
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().title, "Password Err");
        EXPECT_EQ(shown.first().style, 64);
        return shown.first().prompt;
    }

    QVariant column(const QString &name, const char *column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM TSysUser WHERE UserName = '%2'").arg(QLatin1String(column), name));
    }

    // The user log as "LogUser|LogRale|LogType|LogExpLain|LogDate", oldest first.
    QStringList logRows()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT LogUser, LogRale, LogType, LogExpLain, LogDate FROM TSysUserLog "
                                         "ORDER BY Log_XH",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << QStringList{rs->Field(0).Value().toString(), rs->Field(1).Value().toString(),
                                rs->Field(2).Value().toString(), rs->Field(3).Value().toString(),
                                rs->Field(4).Value().toDateTime().toString(Qt::ISODate)}
                        .join(QLatin1Char('|'));
        return rows;
    }

    static QString logRow(const QString &name, const QString &description, int failures, const QDateTime &at)
    {
        return QStringList{name, description, QStringLiteral("进入\\打开"),
                           QStringLiteral("密码错误，登陆失败（连续第 %1 次）。").arg(failures), at.toString(Qt::ISODate)}
            .join(QLatin1Char('|'));
    }

    QDateTime now{QDate(2026, 3, 9), QTime(8, 30, 0)};
    std::unique_ptr<frmLogin> login;
    std::optional<TestMessageHandler> messages;

private:
    QTemporaryDir m_home;
};

TEST_P(FrmLoginThrottleTest, AfterFiveWrongPasswordsTheAccountWaitsAcrossARestart)
{
    const QDateTime start = now;
    QStringList expectedLog;
    openLogin();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(attempt("Bob[会计]", "wrong"), kWrongPassword);
        EXPECT_EQ(column("Bob", "Usr_LoginFails").toInt(), n);
        expectedLog << logRow("Bob", QStringLiteral("会计"), n, now);
    }

    // Within 2 seconds of the fifth not even the right password is checked; nothing is counted.
    const struct
    {
        int after; // seconds since the fifth wrong password
        int left;
    } waiting[] = {{0, 2}, {1, 1}};
    for (const auto &w : waiting) {
        SCOPED_TRACE(w.after);
        now = start.addSecs(w.after);
        EXPECT_EQ(attempt("Bob[会计]", "Secret"), waitText(w.left));
        EXPECT_FALSE(gLoginPassed);
        EXPECT_TRUE(login->isVisible());
    }
    EXPECT_EQ(column("Bob", "Usr_LoginFails").toInt(), 5);
    EXPECT_EQ(logRows(), expectedLog);

    // Another account is not held up.
    EXPECT_EQ(attempt("Ann", "wrong"), kWrongPassword);
    expectedLog << logRow("Ann", QString(), 1, now);
    EXPECT_EQ(column("Ann", "Usr_LoginFails").toInt(), 1);

    // Once the wait is over the password is checked again: wrong, so the wait doubles.
    now = start.addSecs(2);
    EXPECT_EQ(attempt("Bob[会计]", "wrong"), kWrongPassword);
    expectedLog << logRow("Bob", QStringLiteral("会计"), 6, now);
    EXPECT_EQ(attempt("Bob[会计]", "Secret"), waitText(4));

    // A new start on a new connection keeps the count; Enter in the password box is refused alike.
    restart();
    chooseComboText(login->Imgcom_Users, QStringLiteral("Bob[会计]"));
    typeInto(login->Txt_Paw, "Secret");
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    pressKey(login->Txt_Paw, Qt::Key_Return);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, waitText(4));
    EXPECT_FALSE(gLoginPassed);

    // The right password after the wait logs in and clears the count.
    now = start.addSecs(6);
    EXPECT_EQ(attempt("Bob[会计]", "Secret"), QString());
    EXPECT_TRUE(gLoginPassed);
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(column("Bob", "Usr_LoginFails").toInt(), 0);
    EXPECT_TRUE(column("Bob", "Usr_LoginFailTime").isNull());
    EXPECT_EQ(column("Ann", "Usr_LoginFails").toInt(), 1);
    EXPECT_EQ(logRows(), expectedLog);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog").toInt(), 0);

    // Counting starts again from nothing.
    gLoginPassed = false;
    restart();
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(attempt("Bob[会计]", "wrong"), kWrongPassword) << n;
    EXPECT_EQ(attempt("Bob[会计]", "Secret"), waitText(2));
}

TEST_P(FrmLoginThrottleTest, TheWaitDoublesWithEachFurtherWrongPasswordUpToFiveMinutes)
{
    openLogin();
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(attempt("Ann", "wrong"), kWrongPassword) << n;
    const struct
    {
        int failures, seconds;
    } waits[] = {{5, 2},    {6, 4},     {7, 8},     {8, 16},    {9, 32},
                 {10, 64},  {11, 128},  {12, 256},  {13, 300},  {14, 300}};
    for (const auto &w : waits) {
        SCOPED_TRACE(w.failures);
        // The wrong password that makes the count, checked once the previous wait is over.
        EXPECT_EQ(attempt("Ann", "wrong"), kWrongPassword);
        EXPECT_EQ(column("Ann", "Usr_LoginFails").toInt(), w.failures);
        EXPECT_EQ(attempt("Ann", "wrong"), waitText(w.seconds));
        now = now.addSecs(w.seconds - 1);
        EXPECT_EQ(attempt("Ann", "AnnPw"), waitText(1));
        now = now.addSecs(1);
    }
    EXPECT_EQ(logRows().size(), 14);
    EXPECT_EQ(attempt("Ann", "AnnPw"), QString());
    EXPECT_TRUE(gLoginPassed);
    EXPECT_EQ(column("Ann", "Usr_LoginFails").toInt(), 0);
}

TEST_P(FrmLoginThrottleTest, AnAccountGoneSinceTheListWasReadLeavesNoRows)
{
    openLogin();
    exec("DELETE FROM TSysUser WHERE UserName = 'Ann'");
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(attempt("Ann", "AnnPw"), kWrongPassword) << n;
    EXPECT_FALSE(gLoginPassed);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUser").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUser WHERE Usr_LoginFails IS NOT NULL").toInt(), 0);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog").toInt(), 0);
}

KORVANE_INSTANTIATE_ON_ENGINES(FrmLoginThrottleTest);

class LoginCountColumnsTest : public SystemTablesTest
{
};

TEST_P(LoginCountColumnsTest, ADatabaseOfTheCurrentVersionGetsThemAtItsNextStart)
{
    storeVersion(4.04);
    Main_bas::UpgradeSystemTables();
    const ado::schema::Table users = live("TSysUser");
    QStringList names;
    for (const ado::schema::Column &column : users.columns)
        names << column.name.toLower();
    EXPECT_TRUE(names.contains("usr_loginfails"));
    EXPECT_TRUE(names.contains("usr_loginfailtime"));
    const ado::RecordsetPtr rows = open("SELECT SysFiledName, SysFieldType FROM TSysFields WHERE Tablename = 'TSysUser' "
                                        "AND SysFiledName LIKE 'Usr_Login%' ORDER BY SysFieldType DESC",
                                        ado::adLockReadOnly);
    QStringList catalogued;
    for (; !rows->Eof(); rows->MoveNext())
        catalogued << rows->Field(0).Value().toString() + ":" + rows->Field(1).Value().toString();
    EXPECT_EQ(catalogued, (QStringList{"Usr_LoginFails:-1", "Usr_LoginFailTime:-5"}));
    EXPECT_DOUBLE_EQ(storedVersion(), 4.04);

    // The next start finds them and changes nothing.
    const QStringList shape = catalogueShape();
    reloadCatalogues();
    Main_bas::UpgradeSystemTables();
    EXPECT_EQ(catalogueShape(), shape);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog").toInt(), 0);
}

KORVANE_INSTANTIATE_ON_ENGINES(LoginCountColumnsTest);

} // namespace
