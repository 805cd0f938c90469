// The backup plan carried out at exit: timed and dated copies by the stored plan and the day,
// made through the online backup into the plan's folder, and nothing without the right, without
// the folder, or on the server database.

#include "shell/Main_bas.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"
#include "support/globals/TestSignedInUser.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Stores a plan row, runs the exit backup at a fixed time, and compares the files in a temporary
// folder and the captured log with what the plan and the day call for. The fixture replaces the
// signed-in user, the message handler and the log writer in SetUp and takes them away again in
// TearDown. Most cases run on SQLite, where a copy is a file that can be listed and reopened; a
// derived fixture runs a single exit on both engines. The right named here is the one the backup
// needs.
const QString kRight = QStringLiteral("CTRDataBupRsume");

class RunBackupPlanTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE TSysDBBack (DBOpen Integer, DBWeek Integer, DBMonth Integer, DBPath VarWChar(255), "
             "ApplUser VarWChar(255))");
        // One known value in the live database lets a test tell from a copy's content when it was
        // made.
        exec("CREATE TABLE Items (Code VarWChar(20))");
        exec("INSERT INTO Items (Code) VALUES ('live')");
        signedIn = std::make_unique<TestSignedInUser>(); // after the program's reader is installed
        signedIn->controlRights.insert(kRight);
        messages = std::make_unique<TestMessageHandler>();
        // Entries are kept as "type:text", the form logOf builds for comparison. The writer
        // captures this fixture, so TearDown must put the previous one back.
        previousLog = SetCurrLogWriter(
            [this](const QString &text, qint32 type) { log << QString::number(type) + ":" + text; });
    }

    void TearDown() override
    {
        SetCurrLogWriter(previousLog);
        messages.reset();
        signedIn.reset();
        GlobalsTest::TearDown();
    }

    // Clears the table first, so there is exactly one plan row however often a test calls this.
    // The path is bound as a parameter and needs no quoting.
    void storePlan(bool open, bool week, bool month, const QString &path)
    {
        exec("DELETE FROM TSysDBBack");
        conn->ExecuteBound("INSERT INTO TSysDBBack (DBOpen, DBWeek, DBMonth, DBPath, ApplUser) "
                           "VALUES (?1, ?2, ?3, ?4, 'x')",
                           {int(open), int(week), int(month), path});
    }

    // The clock handed over returns the same moment on every call, so file names can be predicted
    // to the second.
    void exitAt(const QString &when)
    {
        const QDateTime at = QDateTime::fromString(when, Qt::ISODate);
        ASSERT_TRUE(at.isValid());
        Main_bas::RunBackupPlan([at] { return at; });
    }

    // A new QDir on each call reads the folder afresh, and sorting by name gives the fixed order
    // the expected lists rely on.
    QStringList made() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    QString logOf(const QString &name) const
    {
        return "3:备份数据库,备份位置【" + QDir::toNativeSeparators(folder.filePath(name)) + "】。";
    }

    std::unique_ptr<TestSignedInUser> signedIn;
    std::unique_ptr<TestMessageHandler> messages;
    CurrLogWriter previousLog;
    QStringList log;
    QTemporaryDir folder;
};

TEST_P(RunBackupPlanTest, CopiesByThePlanAndTheDay)
{
    // In 2026, 14 December and 1 June are Mondays, while 1 December is a Tuesday, so the monthly
    // case cannot pass through the weekly rule. A timed copy is named to the second (08:05:09
    // gives 26-12-15_08-05-09.db), a dated one by day only, which is why week and month together
    // yield one file.
    const struct
    {
        const char *name;
        bool open, week, month;
        const char *when;
        QStringList files;
    } cases[] = {
        {"every exit", true, false, false, "2026-12-15T08:05:09", {"26-12-15_08-05-09.db"}},
        {"Monday", false, true, false, "2026-12-14T17:00:00", {"26-12-14.db"}},
        {"not a Monday", false, true, false, "2026-12-15T17:00:00", {}},
        {"the first of the month", false, false, true, "2026-12-01T23:59:59", {"26-12-01.db"}},
        {"not the first", false, false, true, "2026-12-02T10:00:00", {}},
        {"a Monday that is the first: one dated copy", false, true, true, "2026-06-01T10:00:00", {"26-06-01.db"}},
        {"nothing planned", false, false, false, "2026-06-01T10:00:00", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, 26-06-01.db from the Monday-and-first case would still be there for
        // "nothing planned", which uses the same day and expects no file.
        for (const QString &file : made())
            QFile::remove(folder.filePath(file));
        log.clear();
        storePlan(c.open, c.week, c.month, folder.path());
        exitAt(QString::fromUtf8(c.when));
        EXPECT_EQ(made(), c.files);
        QStringList expectedLog;
        for (const QString &file : c.files)
            expectedLog << logOf(file);
        EXPECT_EQ(log, expectedLog);
    }
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());
}

TEST_P(RunBackupPlanTest, ASecondExitOnMondayMakesOnlyANewTimedCopy)
{
    storePlan(true, true, false, folder.path());
    exitAt("2026-12-14T09:00:00");
    // Changing the row between the two exits makes their copies distinguishable.
    exec("UPDATE Items SET Code = 'changed'");
    exitAt("2026-12-14T18:30:00");
    EXPECT_EQ(made(), QStringList({"26-12-14.db", "26-12-14_09-00-00.db", "26-12-14_18-30-00.db"}));
    // The first exit logs a timed and a dated copy, the second only a timed one: 2 + 1 = 3.
    EXPECT_EQ(log.size(), 3);

    // Each copy is a database holding the content of its exit.
    const auto code = [this](const char *file) {
        // Each file is opened on a connection of its own, so the value comes from the copy and not
        // from the live database.
        ado::ConnectionPtr copy = ado::Connection::create();
        copy->Open(folder.filePath(QLatin1String(file)));
        return copy->Execute("SELECT Code FROM Items")->Field(0).Value().toString();
    };
    // Still the old value, so the evening exit left the dated copy of the morning as it was.
    EXPECT_EQ(code("26-12-14.db"), "live");
    EXPECT_EQ(code("26-12-14_18-30-00.db"), "changed");
}

TEST_P(RunBackupPlanTest, NothingWithoutRightFolderOrPlan)
{
    // Each row takes away one condition and keeps the others. The day is a Monday and the first of
    // a month and stored plans have every flag set, so copies would be due if that condition were
    // met.
    const struct
    {
        const char *name;
        bool right;
        bool plan;
        QString path;
    } cases[] = {
        {"no right", false, true, folder.path()},
        {"missing folder", true, true, folder.filePath("gone")},
        {"empty folder name", true, true, QString()},
        {"no plan row", true, false, folder.path()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rights are set anew for each case, since the user object is shared by all of them.
        signedIn->controlRights.clear();
        if (c.right)
            signedIn->controlRights.insert(kRight);
        exec("DELETE FROM TSysDBBack");
        if (c.plan)
            storePlan(true, true, true, c.path);
        exitAt("2026-06-01T10:00:00");
        EXPECT_TRUE(made().isEmpty());
        EXPECT_TRUE(log.isEmpty());
    }
    // Doing nothing must also be silent: a missing folder or right raises no message at exit.
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());
}

KORVANE_INSTANTIATE_ON_SQLITE(RunBackupPlanTest);

// The same plan on both engines: only the file database is copied.
class ExitPlanEngineTest : public RunBackupPlanTest
{
};

// Belongs to the derived suite, so only this test runs on both engines; the tests of the base
// fixture are not repeated.
TEST_P(ExitPlanEngineTest, TheServerDatabaseIsLeftToItsAdministrator)
{
    ASSERT_TRUE(gDBBase->OpenConnection(QString()));
    storePlan(true, true, true, folder.path());
    exitAt("2026-06-01T10:00:00");
    // One comparison serves both engines: the folder must be empty on PostgreSQL and must hold
    // something on the file database.
    EXPECT_EQ(made().isEmpty(), GetParam() == Engine::PostgreSQL);
}

KORVANE_INSTANTIATE_ON_ENGINES(ExitPlanEngineTest);

} // namespace
