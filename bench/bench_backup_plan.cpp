// The backup that the exit plan makes of a 100 MB file database: the plan row read, the online
// backup into the plan's folder and the user-log entry, as the program runs it while it closes.
// The database is made once; each iteration writes the timed copy again over the last one.
//
//   build/bench/bench_backup_plan [--benchmark_repetitions=N]

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Connection.h"
#include "platform/runtime/ProcessSetup.h"
#include "rights/CUser_cls.h"
#include "shell/Main_bas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBlobBytes = 4096;
constexpr int kRows = 100 * 1024 * 1024 / kBlobBytes;

void ExitPlanBackup(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString name = QStringLiteral("big.db");
    const QString file = QDir(folder.path()).filePath(name);
    ado::CreateDatabaseFile(file);
    {
        ado::ConnectionPtr conn = ado::Connection::create();
        conn->Open(file);
        conn->ExecuteBound(QStringLiteral("CREATE TABLE TSysDBBack (DBOpen Integer, DBWeek Integer, DBMonth Integer, "
                                          "DBPath VarWChar(255), ApplUser VarWChar(255))"),
                           {});
        conn->ExecuteBound(QStringLiteral("INSERT INTO TSysDBBack VALUES (1, 0, 0, ?1, 'admin')"),
                           {QDir(folder.path()).filePath(QStringLiteral("plan"))});
        conn->ExecuteBound(QStringLiteral("CREATE TABLE Filler (Data OLEOBJECT)"), {});
        conn->ExecuteBound(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                          "INSERT INTO Filler SELECT randomblob(?2) FROM n"),
                           {kRows, kBlobBytes});
    }
    QDir(folder.path()).mkpath(QStringLiteral("plan"));

    Main_bas::CreateGlobals();
    gDBBase->setDB_Server_str(folder.path());
    gDBBase->setDB_Name_str(name);
    CUser_cls admin; // the super user holds every control right
    admin.uName = QStringLiteral("admin");
    gCurrUser = &admin;
    const QDateTime at(QDate(2026, 12, 15), QTime(18, 0));
    for (auto _ : state)
        Main_bas::RunBackupPlan([at] { return at; });
    const QFileInfo copy(QDir(folder.path()).filePath(QStringLiteral("plan/26-12-15_18-00-00.db")));
    if (!copy.exists())
        state.SkipWithError("the plan made no copy");
    state.counters["MB"] = double(copy.size()) / (1024 * 1024);
    gCurrUser = nullptr;
    Main_bas::ReleaseGlobals();
}
BENCHMARK(ExitPlanBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
