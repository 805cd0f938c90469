/*
 * Opens a fresh SQLite file for each test and closes it afterwards; exec and query both run on the
 * shared conn, which exists only between SetUp and TearDown.
 */
#include "support/db/DatabaseTest.h"

#include "core/TrappedError.h"

void DatabaseTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ado::CreateDatabaseFile(databasePath());
    conn = ado::Connection::create();
    conn->Open(databasePath());
}

void DatabaseTest::TearDown()
{
    if (conn && conn->State() == ado::adStateOpen)
        conn->Close();
    conn.reset();
}

QString DatabaseTest::databasePath() const
{
    return m_dir.filePath(QStringLiteral("test.db"));
}

void DatabaseTest::exec(const QString &sql)
{
    try {
        conn->Execute(sql);
    } catch (const TrappedError &e) {
        // FAIL returns from exec alone, so the calling test runs on unless it checks
        // HasFatalFailure.
        FAIL() << "statement failed: " << sql.toStdString() << "\n" << e.Description.toStdString();
    }
}

ado::RecordsetPtr DatabaseTest::query(const QString &sql)
{
    auto rs = ado::Recordset::create();
    rs->Open(sql, conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    return rs;
}
