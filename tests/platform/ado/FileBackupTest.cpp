// Backup and restore of a file database through the online backup: the copy is a consistent
// database even while another connection writes, and a restore replaces everything in one step or
// nothing at all.

#include "platform/ado/Connection.h"
#include "platform/ado/FileBackup.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Field.h"
#include "core/TrappedError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ado;

namespace {

// Values of TrappedError::HelpContext, by which the restore tests tell a locked target from a
// source that is no database.
constexpr int kLockedContext = 5003260;
constexpr int kNotADatabaseContext = 5003343;

// Each test works in its own temporary folder, which is removed together with the fixture.
class FileBackupTest : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // A database file holding table Items with the given codes.
    ConnectionPtr makeDatabase(const QString &file, const QStringList &codes)
    {
        CreateDatabaseFile(file);
        ConnectionPtr conn = Connection::create();
        conn->Open(file);
        conn->Execute("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20))");
        for (const QString &code : codes)
            conn->ExecuteBound("INSERT INTO Items (Code) VALUES (?1)", {code});
        // The connection is returned open. A caller that needs the file free must close it; the
        // tests of concurrent use keep it and start a transaction on it.
        return conn;
    }

    // Reads through a connection of its own, so it sees what is committed in the file and nothing
    // pending elsewhere. Ordering by ID gives the codes in the order they were inserted.
    static QStringList codes(const QString &file)
    {
        ConnectionPtr conn = Connection::create();
        conn->Open(file);
        QStringList all;
        for (RecordsetPtr rs = conn->Execute("SELECT Code FROM Items ORDER BY ID"); !rs->Eof(); rs->MoveNext())
            all << rs->Field(0).Value().toString();
        return all;
    }

    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper but not
    // the calling test. The file is flushed and closed when out goes out of scope.
    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    QTemporaryDir dir;
};

TEST_F(FileBackupTest, BackupWhileAnotherConnectionWritesIsTheCommittedDatabase)
{
    ConnectionPtr writer = makeDatabase(path("live.db"), {"a", "b"});
    // The transaction stays open across the backup and is rolled back afterwards, so the copy is
    // made while an uncommitted row exists.
    writer->BeginTrans();
    writer->Execute("INSERT INTO Items (Code) VALUES ('uncommitted')");

    BackupFileDatabase(path("live.db"), path("copy.db"));
    writer->RollbackTrans();

    EXPECT_EQ(codes(path("copy.db")), QStringList({"a", "b"}));
    EXPECT_FALSE(QFile::exists(path("copy.db.part")));
}

TEST_F(FileBackupTest, BackupReplacesAnOlderFileOfThatName)
{
    makeDatabase(path("live.db"), {"new"})->Close();
    // The older copy has two rows and the new one has one, so any row left behind would show in
    // the comparison.
    makeDatabase(path("copy.db"), {"old", "older"})->Close();

    BackupFileDatabase(path("live.db"), path("copy.db"));

    EXPECT_EQ(codes(path("copy.db")), QStringList({"new"}));
}

// A backup that fails leaves no file of its own, and an older copy under that name as it was.
TEST_F(FileBackupTest, AFailedBackupLeavesTheTargetAsItWas)
{
    makeDatabase(path("copy.db"), {"old"})->Close();
    // The text is 4500 bytes long, well beyond the 100-byte header of a SQLite file, so it is
    // refused for its content and not for being short.
    writeFile(path("text.db"), QByteArray("not a database\n").repeated(300));
    EXPECT_THROW(BackupFileDatabase(path("text.db"), path("copy.db")), TrappedError);
    EXPECT_EQ(codes(path("copy.db")), QStringList{"old"});

    makeDatabase(path("live.db"), {"a"})->Close();
    // Here the source is good but the target's folder does not exist.
    EXPECT_THROW(BackupFileDatabase(path("live.db"), path("gone/copy.db")), TrappedError);
    EXPECT_FALSE(QFile::exists(path("gone/copy.db")));
    EXPECT_FALSE(QFile::exists(path("gone/copy.db.part")));
}

TEST_F(FileBackupTest, RestoreReplacesTheWholeContent)
{
    makeDatabase(path("backup.db"), {"x"})->Close();
    ConnectionPtr live = makeDatabase(path("live.db"), {"a", "b", "c"});
    // Extra exists in the live file and not in the backup, so the restore has to remove whole
    // tables and not just exchange the rows of Items.
    live->Execute("CREATE TABLE Extra (ID Integer)");
    live->Close();

    RestoreFileDatabase(path("backup.db"), path("live.db"));

    EXPECT_EQ(codes(path("live.db")), QStringList({"x"}));
    ConnectionPtr conn = Connection::create();
    conn->Open(path("live.db"));
    EXPECT_EQ(conn->Execute("SELECT count(*) FROM sqlite_master WHERE name = 'Extra'")->Field(0).Value().toInt(), 0);
}

// Each refused source leaves the live database as it was.
TEST_F(FileBackupTest, RestoreRefusesWhatIsNoDatabase)
{
    makeDatabase(path("live.db"), {"a"})->Close();
    // The empty file needs its own case because SQLite opens a file of zero length as a valid
    // empty database; restoring it would wipe the live data.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } sources[] = {
        {"text.db", QByteArray("this is a text file, not a database\n").repeated(200)},
        {"empty.db", QByteArray()},
    };
    for (const auto &source : sources) {
        SCOPED_TRACE(source.name);
        writeFile(path(source.name), source.bytes);
        try {
            RestoreFileDatabase(path(source.name), path("live.db"));
            ADD_FAILURE() << "restored";
        } catch (const TrappedError &e) {
            EXPECT_EQ(e.HelpContext, kNotADatabaseContext);
        }
        // Checked after each source, so that a refusal which had already changed the target is
        // noticed at once.
        EXPECT_EQ(codes(path("live.db")), QStringList({"a"}));
    }
    EXPECT_THROW(RestoreFileDatabase(path("missing.db"), path("live.db")), TrappedError);
    EXPECT_EQ(codes(path("live.db")), QStringList({"a"}));
}

TEST_F(FileBackupTest, RestoreOverADatabaseInUseIsLockedAndChangesNothing)
{
    makeDatabase(path("backup.db"), {"x"})->Close();
    ConnectionPtr other = makeDatabase(path("live.db"), {"a"});
    // The pending insert holds SQLite's write lock for as long as the transaction is open, and the
    // restore must give up on it.
    other->BeginTrans();
    other->Execute("INSERT INTO Items (Code) VALUES ('pending')");

    try {
        RestoreFileDatabase(path("backup.db"), path("live.db"));
        ADD_FAILURE() << "restored";
    } catch (const TrappedError &e) {
        EXPECT_EQ(e.HelpContext, kLockedContext);
    }
    // Ending the transaction first leaves just the committed row "a" to compare with, so a
    // restored "x" would show.
    other->RollbackTrans();
    other->Close();
    EXPECT_EQ(codes(path("live.db")), QStringList({"a"}));
}

} // namespace
