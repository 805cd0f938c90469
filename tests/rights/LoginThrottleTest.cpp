// The limit on wrong passwords: the waits, the count kept on the account's row (so a new start or
// another workstation sees it), the user-log row of every wrong password, names of no account, and
// a user table that cannot keep the count yet.

#include "rights/LoginThrottle.h"

#include "support/globals/AccountTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "db/DB_Base_cls.h"

#include <optional>

namespace {

// From the fifth failure the wait is 2 to the power of (failures - 4) seconds, capped at 300: 12
// failures give 256, and 13 would give 512 but stay at 300. The count of 100000 makes sure that
// the doubling does not overflow for a very large number.
TEST(LoginThrottleWaits, NoneUpToFiveThenDoublingFromTwoSecondsToFiveMinutes)
{
    const struct
    {
        int failures, seconds;
    } waits[] = {{0, 0},   {1, 0},   {4, 0},    {5, 2},    {6, 4},    {7, 8},     {8, 16},
                 {9, 32},  {10, 64}, {11, 128}, {12, 256}, {13, 300}, {14, 300}, {100000, 300}};
    for (const auto &w : waits)
        EXPECT_EQ(LoginThrottle::waitSeconds(w.failures), w.seconds) << w.failures;
}

// Sets up two accounts and an empty user log, and a clock the tests move by hand. The user table
// starts without the count columns, so a test that wants the count kept on the row calls
// addCountColumns first.
class LoginThrottleTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(kUserAccountTable);
        exec("CREATE TABLE TSysUserLog (Log_XH INTEGER PRIMARY KEY AUTOINCREMENT, LogUser VarWChar(255), "
             "LogDate Date, LogExpLain MEMO, LogIP VarWChar(255), LogRale VarWChar(255), LogType VarWChar(255))");
        messages.emplace();
        // As at the login: the system catalogue is not read yet.
        gDBBase->SysTables.reset();
        exec("INSERT INTO TSysUser (UserName, UserExp) VALUES ('Bob', '会计')");
        exec("INSERT INTO TSysUser (UserName, UserExp) VALUES ('Ann', NULL)");
    }

    void TearDown() override
    {
        // The handler goes before the base class tears down; left to the member's destructor, it
        // would outlive that step. After a skipped SetUp it was never created, and reset does
        // nothing.
        messages.reset();
        GlobalsTest::TearDown();
    }

    // The two columns the upgrade run adds to the user table.
    void addCountColumns()
    {
        exec("ALTER TABLE TSysUser ADD Usr_LoginFails Integer");
        exec("ALTER TABLE TSysUser ADD Usr_LoginFailTime Date");
    }

    QVariant column(const char *name, const char *column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM TSysUser WHERE UserName = '%2'")
                          .arg(QLatin1String(column), QLatin1String(name)));
    }

    // The user log as "LogUser|LogRale|LogType|LogExpLain|LogIP|LogDate", oldest first.
    QStringList logRows()
    {
        QStringList rows;
        // Log_XH grows with each insert, so ordering by it gives the order of writing even when
        // the test clock runs backwards.
        for (ado::RecordsetPtr rs = open("SELECT LogUser, LogRale, LogType, LogExpLain, LogIP, LogDate FROM TSysUserLog "
                                         "ORDER BY Log_XH",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < 5; ++i)
                values << rs->Field(i).Value().toString();
            // The date is formatted here instead of taken as the engine's own text, and ISODate
            // drops milliseconds, so rows compare equal on both engines.
            values << rs->Field(5).Value().toDateTime().toString(Qt::ISODate);
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Builds the expected row in the column order of logRows; the two must change together. The
    // description stands in LogRale, and a null one joins as empty text, just as a null column
    // reads back.
    static QString logRow(const QString &name, const QString &description, int failures, const QDateTime &at)
    {
        return QStringList{name, description, QStringLiteral("进入\\打开"),
                           QStringLiteral("密码错误，登陆失败（连续第 %1 次）。").arg(failures), SysInfo->sComputerName,
                           at.toString(Qt::ISODate)}
            .join(QLatin1Char('|'));
    }

    // The 700 ms are there on purpose: they show where the fraction of a second is dropped.
    QDateTime now{QDate(2026, 3, 9), QTime(8, 30, 15, 700)};
    // The clock reads the member at every call, so assigning now also moves the time for throttles
    // that already exist.
    LoginThrottle::Clock clock = [this] { return now; };
    std::optional<TestMessageHandler> messages;
};

// Two objects stand for two workstations and take turns at reporting wrong passwords for one
// account; each must see the sum of both. A third object then takes over from the row alone, and a
// successful login clears it.
TEST_P(LoginThrottleTest, TheCountLivesOnTheAccountsRow)
{
    addCountColumns();
    const QDateTime start = now;
    // The row and the log keep whole seconds, and the waits are counted in whole seconds.
    const QDateTime stored(start.date(), QTime(8, 30, 15));
    const QDateTime logged = stored;
    QStringList expectedLog;
    {
        LoginThrottle workstationA(clock), workstationB(clock);
        for (int n = 1; n <= 5; ++n) {
            // Asked before each failure, so this covers the counts 0 to 4, none of which makes the
            // user wait.
            EXPECT_EQ(workstationA.secondsLeft("Bob"), 0) << n;
            (n % 2 ? workstationA : workstationB).failed("Bob", QStringLiteral("会计"));
            expectedLog << logRow("Bob", QStringLiteral("会计"), n, logged);
        }
        EXPECT_EQ(workstationA.secondsLeft("Bob"), 2);
        // Workstation B reported just the second and fourth failure; it can answer 2 only by going
        // by the shared row.
        EXPECT_EQ(workstationB.secondsLeft("Bob"), 2);
        EXPECT_EQ(workstationA.secondsLeft("Ann"), 0) << "another account counts on its own";
    }
    EXPECT_EQ(column("Bob", "Usr_LoginFails").toInt(), 5);
    EXPECT_EQ(column("Bob", "Usr_LoginFailTime").toDateTime(), stored);
    EXPECT_TRUE(column("Ann", "Usr_LoginFails").isNull());

    // A new start, on a new connection, goes on from the row.
    gDBBase->CloseConnection();
    LoginThrottle restarted(clock);
    const struct
    {
        // The failure is stored as 8:30:15 and the wait ends at 8:30:17, while the clock starts at
        // 15.700. So 299 ms later it is 15.999 and 2 seconds are left, at 300 ms it is 16.000 and
        // 1 is left, and at 1300 ms it is 17.000 and the wait is over. A clock one minute behind
        // gives the full 2 seconds, not 62.
        qint64 afterMs;
        int left;
    } waiting[] = {{0, 2}, {299, 2}, {300, 1}, {1299, 1}, {1300, 0}, {-60000, 2}};
    for (const auto &w : waiting) {
        now = start.addMSecs(w.afterMs);
        EXPECT_EQ(restarted.secondsLeft("Bob"), w.left) << w.afterMs << " ms later";
    }

    // The sixth wrong password doubles the wait; a clock behind the last failure waits no longer.
    now = start.addSecs(3);
    restarted.failed("Bob", QStringLiteral("会计"));
    expectedLog << logRow("Bob", QStringLiteral("会计"), 6, logged.addSecs(3));
    EXPECT_EQ(restarted.secondsLeft("Bob"), 4);
    now = start.addSecs(-3600);
    EXPECT_EQ(restarted.secondsLeft("Bob"), 4);

    restarted.passed("Bob");
    EXPECT_EQ(column("Bob", "Usr_LoginFails").toInt(), 0);
    EXPECT_TRUE(column("Bob", "Usr_LoginFailTime").isNull());
    EXPECT_EQ(restarted.secondsLeft("Bob"), 0);
    // The clock is still an hour back, hence 7:30:15 in the log. Ann's count starts at 1 whatever
    // happened to Bob's.
    restarted.failed("Ann", QString());
    expectedLog << logRow("Ann", QString(), 1, QDateTime(start.date(), QTime(7, 30, 15)));
    // Seven rows in all, one for each wrong password; the successful login added none.
    EXPECT_EQ(logRows(), expectedLog);
    EXPECT_TRUE(errorLogRows().isEmpty());
}

// Seven failures would mean a wait of 8 seconds if they were counted. The unknown name must
// neither add a row to the user table nor touch the count of an existing account.
TEST_P(LoginThrottleTest, ANameOfNoAccountIsNeitherCountedNorLogged)
{
    addCountColumns();
    LoginThrottle throttle(clock);
    for (int n = 0; n < 7; ++n)
        throttle.failed("Ghost", QString());
    throttle.passed("Ghost");
    EXPECT_EQ(throttle.secondsLeft("Ghost"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUser").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUser WHERE Usr_LoginFails IS NOT NULL").toInt(), 0);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(errorLogRows().isEmpty());
}

// Without the columns the object counts by itself and the waits stay the same: five failures give
// 2 seconds. The user log still gets a row for each failure, while the missing columns are put in
// the error log once, not five times, and no message reaches the user.
TEST_P(LoginThrottleTest, AUserTableWithoutTheColumnsLeavesTheCountToTheObject)
{
    LoginThrottle throttle(clock);
    for (int n = 0; n < 5; ++n)
        throttle.failed("Bob", QStringLiteral("会计"));
    EXPECT_EQ(throttle.secondsLeft("Bob"), 2);
    EXPECT_EQ(throttle.secondsLeft("Ann"), 0);
    EXPECT_EQ(logRows().size(), 5);
    EXPECT_EQ(logRows().last(), logRow("Bob", QStringLiteral("会计"), 5, QDateTime(now.date(), QTime(8, 30, 15))));
    EXPECT_EQ(errorLogRows().size(), 1) << "told once, quietly";
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());
    // The count held in the object has to be cleared as well, or Bob would go on waiting after a
    // correct password.
    throttle.passed("Bob");
    EXPECT_EQ(throttle.secondsLeft("Bob"), 0);
    // Nothing was written to the account's row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUser").toInt(), 2);
}

// The TEST_P cases run through this instantiation, once per engine; the plain TEST of the waits
// needs no database and stays outside it.
KORVANE_INSTANTIATE_ON_ENGINES(LoginThrottleTest);

} // namespace
