// The start pages' tree on a database of 20 main menus, each listing 100 functions (ledgers, saved
// queries, statistics and reports) with a flow-desktop position each and 10 flow lines: rebuilding
// the top level (InitSysMenu), loading every menu's functions (GetSubButtons), and the function tree
// pane's first build (20 groups of 100 links read from the database and painted offscreen; meant to
// stay under 300 ms on the file database). On the file database and, when KORVANE_PG_TEST is set,
// on the server.
//
//   build/bench/bench_sysmenu [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"
#include "StartMenuBenchData.h"

#include "platform/xtp/TaskPanel.h"
#include "shell/frm_toolbox.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using bench::Engine;

constexpr bench::StartMenuSize kSize{20, 100, 10};

class MenuDatabase : public bench::LedgerBenchDatabase
{
public:
    MenuDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("menus.db"), [this] { build(); });
    }

    Menus_Cls menus; // the menus as read, for the tree's own benchmarks

private:
    void build()
    {
        buildsysTable_Cls &tables = *gDBBase->BuildTable;
        for (bool built : {tables.BuildTable_Menu(), tables.Updata_TSysViewMenu(), tables.Updata_TSysViewMenuTwo(),
                           tables.BuildTable_ElseMenu(), tables.Updata_ElseMenu(),
                           tables.UpdateTable_SysUserUIConfig()}) {
            if (!built)
                return fail("the menu tables could not be built");
        }
        bench::storeStartMenuFunctions(connection(), kSize);
        Menus_Cls stored;
        bench::fillStartMenus(stored, kSize, MenuSub_Cls::New);
        if (!stored.WriteToDB())
            return fail("the menus could not be written");
        // The rows got their numbers in order, as the positions name them.
        bench::fillStartMenus(menus, kSize);
        m_user.uName = QStringLiteral("admin");
        gCurrUser = &m_user;
    }
};

std::unique_ptr<MenuDatabase> g_database;

MenuDatabase *ready(benchmark::State &state, Engine engine)
{
    MenuDatabase &database = bench::databaseFor(g_database, engine, 0);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return nullptr;
    }
    return &database;
}

void InitSysMenu(benchmark::State &state, Engine engine)
{
    MenuDatabase *database = ready(state, engine);
    if (!database)
        return;
    SysButtons top;
    for (auto _ : state) {
        top.InitSysMenu(database->menus);
        benchmark::DoNotOptimize(top.Count());
    }
}

void GetSubButtons(benchmark::State &state, Engine engine)
{
    MenuDatabase *database = ready(state, engine);
    if (!database)
        return;
    SysButtons top;
    top.InitSysMenu(database->menus);
    qint32 nodes = 0;
    for (auto _ : state) {
        nodes = 0;
        for (const SysButtons::Ptr &menu : top) {
            if (menu->bType != SysButton::MainMenu || menu->bName == QLatin1String("DBFile"))
                continue;
            menu->SysButtons_().Clear();
            menu->GetSubButtons(database->menus);
            nodes += menu->SysButtons_().Count();
        }
    }
    state.counters["nodes"] = nodes; // menus * (functions + lines) when every menu loaded
}

// The pane made, its first tick run (menus read, every group filled from the database) and painted.
void ToolboxFirstBuild(benchmark::State &state, Engine engine)
{
    if (!ready(state, engine))
        return;
    int groups = 0;
    int links = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gMenus.reset();
        gSysButtons.reset();
        auto pane = std::make_unique<frm_toolbox>();
        pane->Timer1->stop(); // only the benchmark's tick runs
        pane->resize(240, 800);
        pane->show();
        state.ResumeTiming();
        pane->Timer1_Timer();
        pane->repaint();
        state.PauseTiming();
        groups = pane->TpMenu->GroupCount();
        links = 0;
        for (int g = 1; g <= groups; ++g)
            links += pane->TpMenu->Group(g)->ItemCount();
        pane.reset(); // stores the open groups: not part of the build
        state.ResumeTiming();
    }
    state.counters["groups"] = groups;
    state.counters["links"] = links;
}

void registerMenuBenchmarks()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("KORVANE_PG_TEST"))
        engines << Engine::PostgreSQL;
    for (Engine engine : engines) {
        const std::string suffix = std::string("/") + bench::engineName(engine);
        benchmark::RegisterBenchmark(("InitSysMenu" + suffix).c_str(), InitSysMenu, engine)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("GetSubButtons" + suffix).c_str(), GetSubButtons, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ToolboxFirstBuild" + suffix).c_str(), ToolboxFirstBuild, engine)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerMenuBenchmarks, g_database);
}
