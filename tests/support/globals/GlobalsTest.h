#pragma once

#include "support/db/EngineTest.h"

#include "rights/CUser_cls.h"

// The program-wide objects (gDBBase and its services, SysInfo, gCurrUser) built on a fresh database
// of the test's engine, and released again after the test. The database holds the error log table.
// The message-box service starts and ends each test with no queued answer and no request.
class GlobalsTest : public EngineTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the database object at the test database: the file folder and name on the file
    // database, the connection text of the settings file on the server database.
    void configureDatabaseObject();
    // The rows of TSysErrlog, oldest first, as "ErrExp|ErrPos|ErrType|RunUser".
    QStringList errorLogRows();

    CUser_cls user;
};

#define KORVANE_INSTANTIATE_ON_SQLITE(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::Values(Engine::Sqlite), engineName)
