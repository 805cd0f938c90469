// The first start of a new database file: the base tables of the definition file, then the upgrade
// run from version 1, which builds every further system table through the table object (schema
// change and catalogue rows together). Each iteration starts from a fresh file; only the upgrade
// run is timed.
//
//   build/bench/bench_upgrade [--benchmark_repetitions=N]

#include "base/Globals.h"
#include "BuildPaths.h"
#include "CoreBenchMain.h"
#include "base/SysInfo_cls.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "platform/runtime/ProcessSetup.h"
#include "shell/Main_bas.h"
#include "shell/SysDesigninfo_cls.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A new database file with the base tables and loaded catalogues, as start-up meets it after the
// login; the program's globals live as long as the object.
class NewDatabase
{
public:
    explicit NewDatabase(int number)
    {
        const QString name = QStringLiteral("new%1.db").arg(number);
        ado::CreateDatabaseFile(QDir(m_folder.path()).filePath(name));
        Main_bas::CreateGlobals();
        gDBBase->setDB_Server_str(m_folder.path());
        gDBBase->setDB_Name_str(name);
        Main_bas::OpenConnection();
        gDBBase->CreatBaseTable(false);
        gDBBase->GetSysAndUserTables();
        SysInfo->SysDesigninfo->ReadDBInfo();
    }
    ~NewDatabase() { Main_bas::ReleaseGlobals(); }

private:
    QTemporaryDir m_folder;
};

void FirstStartUpgrade(benchmark::State &state)
{
    int number = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<NewDatabase>(++number);
        state.ResumeTiming();
        Main_bas::UpgradeSystemTables();
        state.PauseTiming();
        if (SysInfo->SysDesigninfo->DB_Version_Dub() < 4) {
            state.SkipWithError("the upgrade run did not reach the program's version");
            break;
        }
        state.counters["tables"] = gDBBase->SysTables->Count();
        database.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstStartUpgrade)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runCoreBenchmarks(argc, argv);
}
