#pragma once

// The program's globals on a new database of one engine (a file of a temporary folder, or a scratch
// database of the PostgreSQL server of KORVANE_PG_TEST), with the base tables and the system tables
// that a ledger window's function object reads (a table missing would have the window log an error,
// and on a database file that write waits for the background count's read to end). A benchmark derives from it and adds its ledger;
// only one lives at a time, as the globals are the program's.

#include "BenchDatabase.h"
#include "BuildPaths.h"
#include "PairedRun.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "platform/runtime/ProcessSetup.h"
#include "rights/CUser_cls.h"
#include "shell/Main_bas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace bench {

// `insertSelect` ("INSERT INTO t (...) SELECT <expressions of x> ") run for x = 1..rows in one
// native statement of the engine.
inline QString numberedRowsStatement(Engine engine, qint64 rows, const QString &insertSelect)
{
    if (engine == Engine::Sqlite)
        return QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) ")
                   .arg(rows)
               + insertSelect + QStringLiteral("FROM n");
    return insertSelect + QStringLiteral("FROM generate_series(1, %1) AS x").arg(rows);
}

// The database of the engine and size kept in `current`, built anew when it holds another one (the
// globals of the previous one go first).
template <typename Database>
Database &databaseFor(std::unique_ptr<Database> &current, Engine engine, qint64 rows)
{
    if (!current || !current->is(engine, rows)) {
        current.reset();
        current = std::make_unique<Database>(engine, rows);
    }
    return *current;
}

struct LedgerColumn
{
    const char *name;
    const char *caption;
    qint16 type;
};

// A ledger's model (a user ledger in use) of the columns; the column of type -6 is its autonumber
// key, every other one may be changed.
inline std::shared_ptr<TTable_Cls> ledgerModelOf(const QString &name, const QString &caption,
                                                 std::initializer_list<LedgerColumn> columns)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = name;
    table->setTableCaption(caption);
    table->TableType_int = 2;
    table->TableState_ = 5;
    for (const LedgerColumn &c : columns) {
        const bool key = c.type == -6;
        table->Fields_().Add(c.name, QString::fromUtf8(c.caption), c.type, 0, key, QString(), false, !key, false,
                             false, QString(), 5, QString(), name);
    }
    return table;
}

using LedgerBenchmark = void (*)(benchmark::State &state, Engine engine, qint64 rows);

// Registers the benchmarks as "<name>/<engine>/<rows>" on ledgers of 10,000, 100,000 and 1,000,000
// rows, on the file database and, when KORVANE_PG_TEST is set, on the server; the benchmarks of one
// size follow each other, so that each database is built once.
inline void registerLedgerBenchmarks(std::initializer_list<std::pair<const char *, LedgerBenchmark>> benchmarks)
{
    for (Engine engine : benchEngines()) {
        for (qint64 rows : {10'000, 100'000, 1'000'000}) {
            const std::string suffix = std::string("/") + engineName(engine) + "/" + std::to_string(rows);
            for (const auto &[name, function] : benchmarks)
                benchmark::RegisterBenchmark((name + suffix).c_str(), function, engine, rows)
                    ->Unit(benchmark::kMillisecond);
        }
    }
}

class LedgerBenchDatabase : public GlobalsBenchDatabase<>
{
public:
    LedgerBenchDatabase(Engine engine, qint64 rows) : GlobalsBenchDatabase<>(engine), m_rows(rows) {}
    ~LedgerBenchDatabase() override
    {
        if (!globalsMade())
            return;
        gCurrUser = nullptr;
        MessageHandler::install(nullptr);
        // The base lets the globals go next, before the scratch server database goes.
    }

    bool is(Engine engine, qint64 rows) const { return this->engine() == engine && m_rows == rows; }

protected:
    // Opens the database (file `fileName` on the file engine) with its tables, then runs `fill`;
    // a failure or a trapped error ends in error().
    void open(const QString &fileName, const std::function<void()> &fill)
    {
        if (!startGlobals()) // notices are the windows' business; nothing shows
            return;
        try {
            if (!openDatabase(fileName))
                return;
            gDBBase->GetSysAndUserTables();
            buildsysTable_Cls &build = *gDBBase->BuildTable;
            for (bool built : {build.BuildTable_DBSelect(), build.UpdateTable_TSysDBSelect(), build.BuildTable_Orders(),
                               build.UpdateTable_SysFile(), build.BuildTable_TableRala(),
                               build.BuildTable_UserDBConfig(), build.BuildTable_TSysUserSetting(),
                               build.BuildTable_UserRights(), build.BuildTable_UserRoles(),
                               build.BuildTable_RolesBasic(), build.BuildTable_RoleRights(), build.BuildTable_StaUsrs(),
                               build.BuildTable_StaRoles(), build.BuildTable_Stations(),
                               build.BuildTable_TSysVMField(), build.BuildTable_Setting()}) {
                if (!built)
                    return fail("a system table could not be built");
            }
            fill();
        } catch (const TrappedError &e) {
            setError(e.Description);
        }
    }

    // The program's connection, opened again when a read closed it.
    static ado::ConnectionPtr connection()
    {
        if (ado::ConnectionPtr conn = OpenedProgramConnection())
            return conn;
        throw TrappedError::runtime(3709, QStringLiteral("the database could not be opened"));
    }

    static void reloadCatalogues()
    {
        gDBBase->SysTables = std::make_shared<TTables_cls>();
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        gDBBase->GetSysAndUserTables();
    }

    qint64 rows() const { return m_rows; }

    CUser_cls m_user;

private:
    qint64 m_rows;
};

// The whole run of a benchmark program over windows of a ledger: offscreen widgets unless a platform is
// set, the build's definition file, the benchmarks that registerBenchmarks adds; the database goes before
// the application does.
template <typename Database>
int runWindowBenchmarks(int argc, char **argv, void (*registerBenchmarks)(), std::unique_ptr<Database> &database)
{
    platform::prepareProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("KORVANE_HOME"))
        qputenv("KORVANE_HOME", buildResourcesDir().toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    database.reset();
    return 0;
}

} // namespace bench
