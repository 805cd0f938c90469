// The start pages' tree on a database file of 20 main menus, each listing 100 functions (ledgers,
// saved queries, statistics and reports) with a flow-desktop position each and 10 flow lines:
// rebuilding the top level (InitSysMenu) and loading every menu's functions (GetSubButtons).
//
//   build/bench/bench_sysmenu [--benchmark_repetitions=N]

#include "StartMenuBenchData.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/runtime/ProcessSetup.h"
#include "shell/Main_bas.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr bench::StartMenuSize kSize{20, 100, 10};

void makeFunctions(const QString &path)
{
    ado::CreateDatabaseFile(path);
    auto conn = ado::Connection::create();
    conn->Open(path);
    conn->Execute("CREATE TABLE TSysDBSelect (Sel_XH INTEGER PRIMARY KEY AUTOINCREMENT, SName VarWChar(255), "
                  "SMainTable VarWChar(255), SType VarWChar(255), Sextend1 VarWChar(255))");
    conn->Execute("CREATE TABLE TSysViewElseMenu (eMen_XH INTEGER PRIMARY KEY AUTOINCREMENT, eMName VarWChar(255), "
                  "eMFather VarWChar(255), eMPos Integer, eMPath MEMO, EMLeft Double, EMTop Double, EMFunID Double)");
    bench::storeStartMenuFunctions(conn, kSize);
    conn->Close();
}

class Database
{
public:
    Database()
    {
        makeFunctions(QDir(m_folder.path()).filePath("menus.db"));
        Main_bas::CreateGlobals();
        gDBBase->setDB_Server_str(m_folder.path());
        gDBBase->setDB_Name_str("menus.db");
        Main_bas::OpenConnection();
        bench::fillStartMenus(menus, kSize);
    }
    ~Database() { Main_bas::ReleaseGlobals(); }

    Menus_Cls menus;

private:
    QTemporaryDir m_folder;
};

Database *g_database = nullptr;

void InitSysMenu(benchmark::State &state)
{
    SysButtons top;
    for (auto _ : state) {
        top.InitSysMenu(g_database->menus);
        benchmark::DoNotOptimize(top.Count());
    }
}
BENCHMARK(InitSysMenu)->Unit(benchmark::kMicrosecond);

void GetSubButtons(benchmark::State &state)
{
    SysButtons top;
    top.InitSysMenu(g_database->menus);
    qint32 nodes = 0;
    for (auto _ : state) {
        nodes = 0;
        for (const SysButtons::Ptr &menu : top) {
            if (menu->bType != SysButton::MainMenu || menu->bName == QLatin1String("DBFile"))
                continue;
            menu->SysButtons_().Clear();
            menu->GetSubButtons(g_database->menus);
            nodes += menu->SysButtons_().Count();
        }
    }
    state.counters["nodes"] = nodes; // menus * (functions + lines) when every menu loaded
}
BENCHMARK(GetSubButtons)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Database database; // the database and the program's globals for every benchmark
    g_database = &database;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
