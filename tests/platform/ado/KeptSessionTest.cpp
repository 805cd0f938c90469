#include "support/pg/PgTestDatabase.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <libpq-fe.h>

using namespace ado;

namespace {

QVariant valueOf(const ConnectionPtr &c, const char *sql)
{
    return c->Execute(QString::fromUtf8(sql))->Field(0).Value();
}

// Runs one statement on the server outside the program's connections.
void runAside(const QString &connection, const char *sql)
{
    PGconn *conn = PQconnectdb(connection.toUtf8().constData());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult *result = PQexec(conn, sql);
    EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(conn);
}

} // namespace

class KeptSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KORVANE_REQUIRE_PG_SERVER();
        ASSERT_TRUE(database.isValid()) << database.errorMessage().toStdString();
    }

    ConnectionPtr open()
    {
        const ConnectionPtr c = Connection::create();
        c->Open(database.connectionString());
        return c;
    }

    PgTestDatabase database;
};

// A closed connection serves the next open of the same text, with nothing of the earlier session
// left: temporary tables, settings, prepared statements and locks are gone.
TEST_F(KeptSessionTest, TheNextOpenFindsTheSessionAsNew)
{
    ConnectionPtr first = open();
    const int backend = valueOf(first, "SELECT pg_backend_pid()").toInt();
    first->Execute(QStringLiteral("CREATE TEMPORARY TABLE Scratch (N integer)"));
    first->Execute(QStringLiteral("SET datestyle = 'SQL, DMY'"));
    first->Execute(QStringLiteral("SELECT pg_advisory_lock(42)"));
    first->Execute(QStringLiteral("CREATE TABLE Kept (ID INTEGER PRIMARY KEY, Name VarWChar(20))"));
    first->Execute(QStringLiteral("INSERT INTO Kept (ID, Name) VALUES (1, 'a')"));
    first->Close();

    ConnectionPtr second = open();
    EXPECT_EQ(valueOf(second, "SELECT pg_backend_pid()").toInt(), backend);
    EXPECT_EQ(valueOf(second, "SELECT count(*) FROM pg_tables WHERE tablename = 'scratch'").toInt(), 0);
    EXPECT_EQ(valueOf(second, "SHOW datestyle").toString(), "ISO, YMD");
    // The session's own locks: other sessions on the server (other tests) may hold theirs.
    const char *ownLocks = "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()";
    EXPECT_EQ(valueOf(second, ownLocks).toInt(), 0);
    // Statements prepared again under the names the earlier session used.
    EXPECT_EQ(valueOf(second, "SELECT Name FROM Kept WHERE ID = 1").toString(), "a");
    second->Close();
}

// A kept session the server ended meanwhile is never handed out: the next open gets a new one
// that works.
TEST_F(KeptSessionTest, ASessionTheServerEndedIsReplaced)
{
    ConnectionPtr first = open();
    const int kept = valueOf(first, "SELECT pg_backend_pid()").toInt();
    first->Close();

    runAside(database.connectionString(),
             QStringLiteral("SELECT pg_terminate_backend(%1)").arg(kept).toUtf8().constData());
    ConnectionPtr second = open();
    EXPECT_NE(valueOf(second, "SELECT pg_backend_pid()").toInt(), kept);
    EXPECT_EQ(valueOf(second, "SELECT 1 + 1").toInt(), 2);
    second->Close();
}
