// Restoring the file database from a backup: which files are taken, the live database untouched
// until a sound one has been staged, and the previous database put back when the restored one
// fails its check.

#include "db/DatabaseRestore.h"

#include "support/QtPrinters.h"
#include "support/globals/ProgramDatabaseFile.h"

#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Verdict = DatabaseRestore::Verdict;

// The version handed to DatabaseRestore as the running program's own. The staging cases lie around
// it: a backup of 3.03 is accepted, one of 4.05 gets the verdict Newer.
constexpr double kProgramVersion = 4.04;

// Opens a connection of its own on every call, so the list shows what the file holds at that
// moment. Tests use it to tell databases apart: the live one is made with the code "live", while a
// backup made without naming a code yields "restored".
QStringList codes(const QString &file)
{
    ado::ConnectionPtr conn = ado::Connection::create();
    conn->Open(file);
    QStringList all;
    for (ado::RecordsetPtr rs = conn->Execute("SELECT Code FROM Items ORDER BY ID"); !rs->Eof(); rs->MoveNext())
        all << rs->Field(0).Value().toString();
    return all;
}

// Each test gets a temporary directory of its own with a fresh live.db in it. Backups are written
// to the same directory, under names beginning with "source", so that leftBeside() can tell them
// from files the restore leaves behind.
class DatabaseRestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        live = makeProgramDatabase(at("live.db"), {.code = QStringLiteral("live")});
    }

    // The hook is static and outlives the test that set it. The lambdas set here capture local
    // variables by reference, so a hook left in place would use dead variables when a later test
    // calls replace().
    void TearDown() override { DatabaseRestore::setAfterCopyHook(nullptr); }

    QString at(const QString &name) const { return dir.filePath(name); }
    // The files beside the live database, apart from the test's own sources.
    QStringList leftBeside() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        // The filter goes by the name's beginning alone, so a backup named otherwise would count
        // as a leftover. A staged copy or a ".previous" file that was not cleaned up stays in the
        // list and fails the comparison with "live.db".
        names.removeIf([](const QString &name) { return name.startsWith(QLatin1String("source")); });
        return names;
    }

    QTemporaryDir dir;
    QString live;
};

TEST_F(DatabaseRestoreTest, OnlyASoundDatabaseOfThisProgramIsStaged)
{
    const QString program = makeProgramDatabase(at("source-program.db"));
    const QByteArray whole = bytesOf(program);
    // Guards the two cut cases below: with more than 4096 bytes, half the file is at least 2048
    // bytes, so the two cuts, at half and at 60 bytes, really differ.
    ASSERT_GT(whole.size(), 4096);
    const struct
    {
        const char *name;
        std::function<QString(const QString &)> make;
        Verdict verdict;
        // The version expected in the candidate. A Newer verdict still reports the version it
        // found, while the Foreign and Damaged cases report 0.
        double version;
    } cases[] = {
        {"this version", [](const QString &f) { return makeProgramDatabase(f); }, Verdict::Sound, 4.04},
        {"an earlier version", [](const QString &f) { return makeProgramDatabase(f, {.version = 3.03}); },
         Verdict::Sound, 3.03},
        {"a version row without a version counts as the first",
         [](const QString &f) { return makeProgramDatabase(f, {.version = QVariant()}); }, Verdict::Sound, 1},
        {"the early table names", [](const QString &f) { return makeProgramDatabase(f, {.earlyNames = true}); },
         Verdict::Sound, 4.04},
        {"a later version", [](const QString &f) { return makeProgramDatabase(f, {.version = 4.05}); },
         Verdict::Newer, 4.05},
        {"no version row", [](const QString &f) { return makeProgramDatabase(f, {.versionRow = false}); },
         Verdict::Foreign, 0},
        {"no table catalogue", [](const QString &f) { return makeProgramDatabase(f, {.without = "TSysTables"}); },
         Verdict::Foreign, 0},
        {"no field catalogue", [](const QString &f) { return makeProgramDatabase(f, {.without = "TSysFields"}); },
         Verdict::Foreign, 0},
        {"no user table", [](const QString &f) { return makeProgramDatabase(f, {.without = "TSysUser"}); },
         Verdict::Foreign, 0},
        {"no version table", [](const QString &f) { return makeProgramDatabase(f, {.without = "TSysAdmin"}); },
         Verdict::Foreign, 0},
        {"another program's database",
         [](const QString &f) {
             // A database that opens without trouble and even has an Items table, but none of the
             // TSys tables. It must come out as Foreign, not Damaged: being readable is not
             // enough.
             ado::CreateDatabaseFile(f);
             ado::ConnectionPtr conn = ado::Connection::create();
             conn->Open(f);
             conn->Execute("CREATE TABLE Items (ID INTEGER PRIMARY KEY, Code VarWChar(20))");
             return f;
         },
         Verdict::Foreign, 0},
        {"a text file", [](const QString &f) { return writeBytes(f, QByteArray("no database\n").repeated(400)) ? f : QString(); },
         Verdict::Damaged, 0},
        {"an empty file", [](const QString &f) { return writeBytes(f, QByteArray()) ? f : QString(); }, Verdict::Damaged, 0},
        {"a copy cut in half", [&](const QString &f) { return writeBytes(f, whole.left(whole.size() / 2)) ? f : QString(); },
         Verdict::Damaged, 0},
        {"a copy cut inside its header", [&](const QString &f) { return writeBytes(f, whole.left(60)) ? f : QString(); },
         Verdict::Damaged, 0},
    };
    // Taken once, before the loop: no case may change the live file, so the same bytes serve for
    // all of them.
    const QByteArray before = bytesOf(live);
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each case a file of its own (source1.db, source2.db and so on), so no
        // case finds the file of an earlier one.
        const QString source = c.make(at(QStringLiteral("source%1.db").arg(++n)));
        // The cases that write raw bytes return an empty path when the writing fails; stop here
        // rather than stage nothing.
        ASSERT_FALSE(source.isEmpty());
        const QByteArray sourceBytes = bytesOf(source);
        {
            // The inner scope destroys the restore object before the directory is looked at. Since
            // replace() is not called, anything it staged must be gone by then.
            DatabaseRestore restore(live, kProgramVersion);
            const DatabaseRestore::Candidate candidate = restore.stage(source);
            EXPECT_EQ(candidate.verdict, c.verdict);
            EXPECT_DOUBLE_EQ(candidate.version, c.version);
        }
        // Compared byte by byte and for the sound cases too: staging alone must not touch the live
        // database, whatever the verdict.
        EXPECT_EQ(bytesOf(live), before);
        EXPECT_EQ(bytesOf(source), sourceBytes);
        EXPECT_EQ(leftBeside(), QStringList{"live.db"});
    }
}

TEST_F(DatabaseRestoreTest, AMissingSourceRaisesItsFault)
{
    DatabaseRestore restore(live, kProgramVersion);
    // A source that does not exist raises an error instead of yielding a verdict, so callers of
    // stage() have to handle both outcomes. The help context tells this fault from others.
    const TrappedError error = trappedErrorOf([&] { restore.stage(at("source-missing.db")); });
    EXPECT_EQ(error.HelpContext, 5003024);
}

TEST_F(DatabaseRestoreTest, ASoundBackupReplacesTheDatabase)
{
    const QString source = makeProgramDatabase(at("source.db"));
    {
        DatabaseRestore restore(live, kProgramVersion);
        ASSERT_EQ(restore.stage(source).verdict, Verdict::Sound);
        // Between stage() and replace() the live file still holds its old content; the exchange
        // happens only in replace().
        EXPECT_EQ(codes(live), QStringList{"live"});
        ASSERT_TRUE(restore.replace());
        EXPECT_FALSE(restore.previousKept());
    }
    EXPECT_EQ(codes(live), QStringList{"restored"});
    // After a successful exchange neither the staged copy nor the previous database remains beside
    // the live one.
    EXPECT_EQ(leftBeside(), QStringList{"live.db"});
}

// The restored database is checked again where it stands; one that fails is taken back out.
TEST_F(DatabaseRestoreTest, ARestoredDatabaseThatFailsItsCheckIsReplacedByThePrevious)
{
    const QString source = makeProgramDatabase(at("source.db"));
    const struct
    {
        const char *name;
        // Damages the restored database in place, in two ways: the first leaves a readable
        // database that lacks a system table, the second a file cut to half its size.
        std::function<void(const QString &)> spoil;
    } cases[] = {
        {"a system table gone",
         [](const QString &file) {
             ado::ConnectionPtr conn = ado::Connection::create();
             conn->Open(file);
             conn->Execute("DROP TABLE TSysUser");
             // Closed explicitly, so that the change is finished and the file released before
             // replace() goes on to check it.
             conn->Close();
         }},
        {"the file cut short",
         [](const QString &file) {
             const QByteArray whole = bytesOf(file);
             ASSERT_TRUE(writeBytes(file, whole.left(whole.size() / 2)));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList seen;
        DatabaseRestore::setAfterCopyHook([&](const QString &file) {
            // Recorded before the damage is done. The single entry "restored" shows later that the
            // backup really stood in place, and that the hook ran once, so the final "live" can
            // only come from putting the previous database back.
            seen << codes(file);
            c.spoil(file);
        });
        {
            DatabaseRestore restore(live, kProgramVersion);
            ASSERT_EQ(restore.stage(source).verdict, Verdict::Sound);
            // A failed check with a successful return to the previous database is reported by
            // false, not by an error.
            EXPECT_FALSE(restore.replace());
            EXPECT_FALSE(restore.previousKept());
        }
        EXPECT_EQ(seen, QStringList{"restored"});
        EXPECT_EQ(codes(live), QStringList{"live"});
        // Reading one code would not notice a lost system table, so the database put back also
        // goes through the full inspection.
        EXPECT_EQ(DatabaseRestore::Inspect(live, kProgramVersion).verdict, Verdict::Sound);
        EXPECT_EQ(leftBeside(), QStringList{"live.db"});
    }
}

// When even the previous database cannot be put back, it stays where it was kept, and the fault
// says so.
TEST_F(DatabaseRestoreTest, APreviousDatabaseThatCannotBePutBackIsKept)
{
    const QString source = makeProgramDatabase(at("source.db"));
    QString kept;
    // Ruins both databases at once: the restored one loses a system table and so fails its check,
    // and the previous one is overwritten and so cannot be put back.
    DatabaseRestore::setAfterCopyHook([&](const QString &file) {
        ado::ConnectionPtr conn = ado::Connection::create();
        conn->Open(file);
        conn->Execute("DROP TABLE TSysUser");
        conn->Close();
        // The previous database is kept under the restored file's path with ".previous" added; the
        // comparison with keptFile() below confirms that this is the name the class uses.
        kept = file + QStringLiteral(".previous");
        ASSERT_TRUE(writeBytes(kept, QByteArray("spoilt\n").repeated(100)));
    });
    {
        DatabaseRestore restore(live, kProgramVersion);
        ASSERT_EQ(restore.stage(source).verdict, Verdict::Sound);
        // With neither database usable, replace() raises an error instead of returning false. The
        // object stays usable afterwards and still tells where the previous file is.
        const TrappedError error = trappedErrorOf([&] { restore.replace(); });
        EXPECT_EQ(error.HelpContext, 5003343);
        EXPECT_TRUE(restore.previousKept());
        EXPECT_EQ(restore.keptFile(), kept);
    }
    // Checked after the restore object is gone: its destructor must not delete the kept file,
    // which may be all that is left of the user's data.
    EXPECT_TRUE(QFile::exists(kept));
}

} // namespace
