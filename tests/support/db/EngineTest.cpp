/*
 * Prepares one database per test, a file on SQLite or a server database on PostgreSQL, and keeps
 * its connection text so that conn and the connections from otherConnection reach the same data.
 * The statement helpers run on conn. Both refuseInserts and dropRefusal go through exec, so a
 * statement that throws there fails the test.
 */
#include "support/db/EngineTest.h"

#include "core/TrappedError.h"
#include "platform/ado/ReadScope.h"
#include "support/db/PgDatabaseProvider.h"
#include "support/pg/PgTestDatabase.h"

#include <QFile>

std::string engineName(const ::testing::TestParamInfo<Engine> &info)
{
    return info.param == Engine::Sqlite ? "Sqlite" : "PostgreSQL";
}

void EngineTest::SetUp()
{
    if (GetParam() == Engine::Sqlite) {
        ASSERT_TRUE(m_dir.isValid());
        m_connectionText = m_dir.filePath(QStringLiteral("test.db"));
        ado::CreateDatabaseFile(m_connectionText);
    } else {
        QString skipReason;
        m_serverDatabase = createPgTestDatabase(&m_connectionText, &skipReason);
        // A failure or skip returns from here with conn still null; googletest runs TearDown all
        // the same, which is why that tests conn first.
        if (!m_serverDatabase) {
            if (pgTestServerRequired())
                FAIL() << "CI needs the PostgreSQL tests: " << skipReason.toStdString();
            GTEST_SKIP() << skipReason.toStdString();
        }
    }
    conn = ado::Connection::create();
    conn->Open(m_connectionText);
}

void EngineTest::TearDown()
{
    for (const ado::ConnectionPtr &c : m_others) {
        if (c->State() == ado::adStateOpen)
            c->Close();
    }
    m_others.clear();
    if (conn && conn->State() == ado::adStateOpen)
        conn->Close();
    conn.reset();
    // The server database goes only after the connections above are closed, since PostgreSQL by
    // default does not drop a database that still has sessions.
    m_serverDatabase.reset();
    // A test that sets up again (one fresh database per case of a table) starts from an empty file.
    if (GetParam() == Engine::Sqlite)
        QFile::remove(m_connectionText);
}

ado::ConnectionPtr EngineTest::otherConnection()
{
    auto other = ado::Connection::create();
    other->Open(m_connectionText);
    m_others.append(other);
    return other;
}

void EngineTest::refuseInserts(const QString &table, const QString &column, const QString &value)
{
    // Quotes are doubled, so O'Brien becomes 'O''Brien'; the three-argument arg below fills its
    // places in one pass, leaving a %1 inside the value untouched.
    const QString literal = "'" + QString(value).replace("'", "''") + "'";
    if (GetParam() == Engine::Sqlite)
        exec(QStringLiteral("CREATE TRIGGER Refuse_%1 BEFORE INSERT ON %1 WHEN NEW.%2 = %3 BEGIN "
                            "SELECT RAISE(ABORT, 'refused'); END")
                 .arg(table, column, literal));
    else
        exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT Refuse_%1 CHECK (%2 <> %3) NOT VALID")
                 .arg(table, column, literal));
}

// The refusal is named after the table alone, so a table can carry one at a time and this must run
// before the next refuseInserts on it.
void EngineTest::dropRefusal(const QString &table)
{
    if (GetParam() == Engine::Sqlite)
        exec(QStringLiteral("DROP TRIGGER Refuse_%1").arg(table));
    else
        exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT Refuse_%1").arg(table));
}

// The test's own statements see the database as it is, whoever the program has signed in.
void EngineTest::exec(const QString &sql)
{
    const ado::WholeTableReads whole;
    try {
        conn->Execute(sql);
    } catch (const TrappedError &e) {
        FAIL() << "statement failed: " << sql.toStdString() << "\n" << e.Description.toStdString();
    }
}

ado::RecordsetPtr EngineTest::open(const QString &sql, ado::LockTypeEnum lock, ado::CursorTypeEnum cursor)
{
    const ado::WholeTableReads whole;
    auto rs = ado::Recordset::create();
    rs->Open(sql, conn, cursor, lock);
    return rs;
}

QVariant EngineTest::scalar(const QString &sql)
{
    const ado::WholeTableReads whole;
    // An error is left to reach the caller here, unlike in exec.
    return conn->Execute(sql)->Field(0).Value();
}
