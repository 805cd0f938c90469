/*
 * Provokes database faults and checks the number, help context and source of the error each one
 * raises. Faults of SQL statements run on every instantiated engine, while locks, read-only
 * access, bad files and file permissions are tried on a file database, and refused connections on
 * a PostgreSQL server. Small helpers trap the error of a statement or of an open, and one shared
 * check compares it with the expected values. Faults of the record set object carry another source
 * and are checked separately.
 */
#include "support/db/DatabaseTest.h"
#include "support/db/EngineTest.h"
#include "support/pg/PgTestDatabase.h"

#include "core/TrappedError.h"

#include "platform/ado/AdoErrors.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ado;

namespace {

// The provider numbers have their top bit set, so they are written unsigned and become negative
// here: 0x80004005 turns into -2147467259.
constexpr qint32 hr(quint32 value) { return static_cast<qint32>(value); }

// Faults of the file database itself: locks, read-only files, missing or foreign files.
class FileDatabaseFaultTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("CREATE TABLE Parent (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(20))");
        exec("INSERT INTO Parent (Name) VALUES ('first')");
    }

    TrappedError failureOf(const QString &sql)
    {
        return trappedErrorOf([&] { conn->Execute(sql); });
    }
    TrappedError openFailure(const QString &path)
    {
        // Opens a new connection, so the fixture's own one stays as it was.
        return trappedErrorOf([&] { Connection::create()->Open(path); });
    }
};

// The number alone does not tell faults apart, as many share 0x80004005; the help context does. Of
// the description only its presence is checked, not its wording.
void expectFault(const TrappedError &e, quint32 number, qint32 helpContext)
{
    EXPECT_EQ(e.Number, hr(number));
    EXPECT_EQ(e.HelpContext, helpContext);
    EXPECT_EQ(e.Source, "Microsoft JET Database Engine");
    EXPECT_FALSE(e.Description.isEmpty());
}

// The same faults raise the same errors whichever engine holds the database.
class StatementFaultTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this test the statements below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE Parent (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(10) COLLATE NOCASE UNIQUE, "
             "Name VarWChar(20) NOT NULL)");
        exec("CREATE TABLE Child (ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID Integer "
             "REFERENCES Parent (ID))");
        exec("INSERT INTO Parent (Code, Name) VALUES ('a', 'first')");
        // Refers to the parent with key 1, the first one AUTOINCREMENT gives. This row is what
        // makes deleting that parent fail.
        exec("INSERT INTO Child (ParentID) VALUES (1)");
    }

    TrappedError failureOf(const QString &sql)
    {
        return trappedErrorOf([&] { conn->Execute(sql); });
    }
};

TEST_P(StatementFaultTest, FaultsCarryTheProviderNumbersOnEveryEngine)
{
    // Each statement is expected to fail and so to change nothing, which keeps the cases
    // independent of their order.
    const struct
    {
        const char *sql;
        quint32 number;
        qint32 helpContext;
    } cases[] = {
        {"INSERT INTO Parent (Code, Name) VALUES ('A', 'again')", 0x80004005, 5003022}, // unique, any case
        {"INSERT INTO Parent (ID, Name) VALUES (1, 'same key')", 0x80004005, 5003022},
        {"INSERT INTO Parent (Code) VALUES ('b')", 0x80004005, 5003000},
        {"SELECT * FROM Nowhere", 0x80040E37, 5003011},
        {"SELECT Absent FROM Parent", 0x80040E10, 5000000},
        {"INSERT INTO Parent (Absent) VALUES (1)", 0x80040E10, 5000000},
        {"SELEC * FROM Parent", 0x80040E14, 5003141},
        {"INSERT INTO Child (ParentID) VALUES (99)", 0x80004005, 5003201},
        {"DELETE FROM Parent WHERE ID = 1", 0x80004005, 5003200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        expectFault(failureOf(QString::fromUtf8(c.sql)), c.number, c.helpContext);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(StatementFaultTest);

TEST_F(FileDatabaseFaultTest, ReadOnlyAndLockedDatabases)
{
    // SQLite now refuses writes on this connection, although the file itself stays writable.
    exec("PRAGMA query_only=1");
    expectFault(failureOf("UPDATE Parent SET Name = 'x'"), 0x80004005, 5003073);
    exec("PRAGMA query_only=0");

    // Another connection holds the file exclusively; ours waits no time.
    conn->Close();
    conn->Open("Data Source=" + databasePath() + ";Busy Timeout=0");
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().toUtf8().constData(), &other), SQLITE_OK);
    // With a rollback journal an exclusive transaction shuts out readers too, so a plain SELECT is
    // enough to meet the lock.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    expectFault(failureOf("SELECT * FROM Parent"), 0x80004005, 5003260);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is gone the same connection must work again without being reopened.
    EXPECT_EQ(conn->Execute("SELECT * FROM Parent")->RecordCount(), 1);
}

TEST_F(FileDatabaseFaultTest, OpeningMissingOrForeignFiles)
{
    // A missing file and a missing folder share their number and differ in the help context.
    expectFault(openFailure(folder() + "/missing.db"), 0x80004005, 5003024);
    expectFault(openFailure(folder() + "/no/such/folder/x.db"), 0x80004005, 5003044);

    QFile junk(folder() + "/junk.db");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The content must not be empty: SQLite takes an empty file for a new database, while these
    // bytes lack its header.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    expectFault(openFailure(junk.fileName()), 0x80004005, 5003343);

    // Stored paths may use "\" as separator.
    QString stored = databasePath();
    stored.replace('/', '\\');
    auto c = Connection::create();
    c->Open("provider=x;Data Source=" + stored + ";jet oledb:database password=pw");
    EXPECT_EQ(c->State(), adStateOpen);
}

// What opening each database gives, as "number helpContext" or "opened".
QStringList openOutcomes(const QStringList &paths)
{
    QStringList outcomes;
    for (const QString &path : paths) {
        // A path that fails adds its outcome and the loop goes on, so the list has one entry for
        // each path, in the same order.
        try {
            Connection::create()->Open(path);
            outcomes << QStringLiteral("opened");
        } catch (const TrappedError &e) {
            outcomes << QStringLiteral("%1 %2").arg(e.Number).arg(e.HelpContext);
        }
    }
    return outcomes;
}

// openOutcomes as a user whom file modes bind. Root reads any file whatever its mode, so as root
// the opening is done by a child process that has given up root for "nobody". Empty only when the
// child cannot give it up.
QStringList openOutcomesWithoutPrivileges(const QStringList &paths)
{
    if (::geteuid() != 0)
        return openOutcomes(paths);
    const passwd *nobody = ::getpwnam("nobody");
    // 65534 is used when the system has no entry for "nobody".
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    int channel[2];
    if (::pipe(channel) != 0)
        return {QStringLiteral("no pipe")};
    const pid_t child = ::fork();
    if (child < 0)
        return {QStringLiteral("no child process")};
    // The child leaves through _exit on each path, so it never returns into the test runner or
    // runs the exit handlers copied from the parent.
    if (child == 0) {
        ::close(channel[0]);
        // The order matters: after setuid the process may no longer change its groups. Status 2 is
        // kept for this failure, so the parent can tell it from the others.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        // Uses only connections opened in the child, because an SQLite connection must not be
        // carried across a fork.
        const QByteArray report = openOutcomes(paths).join(QLatin1Char('\n')).toUtf8();
        const bool written = ::write(channel[1], report.constData(), size_t(report.size())) == report.size();
        ::_exit(written ? 0 : 3);
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[256];
    // The loop ends when no writing end of the pipe is open, which is why the parent closes its
    // own first. Reading before waitpid also keeps a child with a long report from blocking on a
    // full pipe.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        return {};
    // Other failures return a text instead of an empty list, so the caller's comparison fails and
    // shows it rather than skipping the test.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {QStringLiteral("the child process failed (status %1)").arg(status)};
    return QString::fromUtf8(report).split(QLatin1Char('\n'));
}

TEST_F(FileDatabaseFaultTest, UnreadableDatabasesAreReportedAsPermissionFaults)
{
    // A readable database beside one of mode 000, and one in a folder that may not be searched.
    const QString open = folder() + "/open", closed = folder() + "/closed";
    ASSERT_TRUE(QDir().mkpath(open) && QDir().mkpath(closed));
    const QStringList paths{open + "/readable.db", open + "/mode000.db", closed + "/inside.db"};
    for (const QString &path : paths)
        CreateDatabaseFile(path);
    // The user "nobody" must be able to pass through these folders and read the first file;
    // otherwise the readable database would fail as well.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(paths[0]).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(paths[1]).constData(), 0), 0);
    // Done last, since the database inside had to be created while the folder was still open.
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0), 0);

    const QStringList outcomes = openOutcomesWithoutPrivileges(paths);
    ::chmod(QFile::encodeName(closed).constData(), 0700); // so that the folder can be removed
    if (outcomes.isEmpty())
        GTEST_SKIP() << "running as root, and root cannot be given up here";
    // The number is printed signed, as openOutcomes does, giving "-2147467259 5003051".
    const QString permission = QStringLiteral("%1 5003051").arg(hr(0x80004005));
    EXPECT_EQ(outcomes, QStringList({"opened", permission, permission}));

    // The text names the file and says what is wrong.
    const TrappedError e = dbError(DbFault::PermissionDenied, paths[1], QString());
    EXPECT_EQ(e.Description, "Cannot open the file '" + paths[1] + "': you need permission to read it.");
}

TEST_F(FileDatabaseFaultTest, RecordSetObjectFaultsCarryTheirOwnNumbers)
{
    auto closed = Recordset::create();
    try {
        // The set was never opened, so the call must throw; ADD_FAILURE is reached only if it does
        // not.
        closed->RecordCount();
        ADD_FAILURE();
    } catch (const TrappedError &e) {
        EXPECT_EQ(e.Number, 3704);
        EXPECT_EQ(e.Source, "ADODB.Recordset");
    }
    auto unattached = Recordset::create();
    try {
        // No connection was given to this set, which is a different fault from using a closed one.
        unattached->Open("SELECT * FROM Parent");
        ADD_FAILURE();
    } catch (const TrappedError &e) {
        EXPECT_EQ(e.Number, 3709);
        EXPECT_EQ(e.HelpContext, 1240658);
    }
}

} // namespace

namespace {

QString serverWith(const QString &key, const QString &value)
{
    QStringList items = pgTestServer().split(' ', Qt::SkipEmptyParts);
    // Drops the item that is to be replaced, so the key appears once. With port and 1, "host=h
    // port=5432" becomes "host=h port=1 connect_timeout=5"; the timeout bounds the wait for a
    // server that does not answer.
    items.removeIf([&](const QString &item) { return item.startsWith(key + "="); });
    items << key + "=" + value << "connect_timeout=5";
    return items.join(' ');
}

TEST(ServerConnectionFaults, PostgreSQLRefusalsCarryTheProviderNumbers)
{
    KORVANE_REQUIRE_PG_SERVER();
    // Each case replaces a single item of the test server's connection string, so the error can be
    // traced to that item.
    const struct
    {
        QString connection;
        quint32 number;
        qint32 helpContext;
    } cases[] = {
        {serverWith("dbname", "korvane_no_such_database"), 0x80004005, 5003024},
        {serverWith("user", "korvane_nobody"), 0x80040E4D, 5003029},
        {serverWith("port", "1"), 0x80004005, 5003151},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.connection.toStdString());
        expectFault(trappedErrorOf([&] { Connection::create()->Open(c.connection); }), c.number, c.helpContext);
    }
}

} // namespace
