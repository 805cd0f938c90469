#pragma once

#include "support/QtPrinters.h"

#include "core/TrappedError.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

enum class Engine { Sqlite, PostgreSQL };

std::string engineName(const ::testing::TestParamInfo<Engine> &info);

// Suites that must behave the same on every engine derive from this and are instantiated with
// KORVANE_INSTANTIATE_ON_ENGINES. Each test gets a fresh, empty database of its engine; the
// PostgreSQL instances need the test server (scripts/pg-cluster.sh) and say so in their names.
class EngineTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString connectionText() const { return m_connectionText; }
    // A second, independent connection to the same database ("another workstation").
    ado::ConnectionPtr otherConnection();

    void exec(const QString &sql);
    ado::RecordsetPtr open(const QString &sql, ado::LockTypeEnum lock = ado::adLockBatchOptimistic,
                           ado::CursorTypeEnum cursor = ado::adOpenStatic);
    QVariant scalar(const QString &sql);
    // Makes the database refuse every new row of the table whose column holds the text value (a
    // trigger on SQLite, a check that spares the rows already there on PostgreSQL), so a test can
    // fail a write half way. dropRefusal lifts it again.
    void refuseInserts(const QString &table, const QString &column, const QString &value);
    void dropRefusal(const QString &table);

    ado::ConnectionPtr conn;

private:
    QTemporaryDir m_dir;
    QString m_connectionText;
    std::shared_ptr<void> m_serverDatabase; // keeps a PostgreSQL test database alive
    QList<ado::ConnectionPtr> m_others;
};

#define KORVANE_INSTANTIATE_ON_ENGINES(suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::Values(Engine::Sqlite, Engine::PostgreSQL), engineName)

// Runs `f` and returns the TrappedError it raises (a test failure when it raises none).
template <typename F>
auto trappedErrorOf(F &&f)
{
    try {
        f();
    } catch (const TrappedError &e) {
        return e;
    }
    ADD_FAILURE() << "no error was raised";
    return TrappedError();
}
