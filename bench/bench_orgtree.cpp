// The organisation chart read back from its tables (BuildButByData): one company, 30 departments,
// 20 posts in each and 10 staff on every post, 6,631 nodes, in tables made by the system-table
// builders. On a database file and, when KORVANE_PG_TEST names a server, on PostgreSQL.
//
//   build/bench/bench_orgtree [--benchmark_repetitions=N]

#include "BenchDatabase.h"
#include "BuildPaths.h"
#include "CoreBenchMain.h"
#include "OrgChartBenchData.h"
#include "PairedRun.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "platform/runtime/ProcessSetup.h"
#include "shell/Main_bas.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using bench::Engine;

// The whole chart in memory, as the chart window builds it; every other branch stored open.
SysButtons::Ptr chart()
{
    return bench::orgBenchChart([](qint32, qint32 position) { return position % 2 == 0; });
}

// One database with the program's globals on it and the chart stored. Only one lives at a time:
// the globals are the program's.
class ChartDatabase : public bench::GlobalsBenchDatabase<>
{
public:
    explicit ChartDatabase(Engine engine) : GlobalsBenchDatabase<>(engine)
    {
        open(QStringLiteral("chart.db"), [this] { build(); });
    }

private:
    void build()
    {
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_Stations(), build.BuildTable_DepartMents(), build.BuildTable_StaRoles(),
                           build.BuildTable_StaUsrs(), build.BuildTable_DepStas(), build.BuildTable_ComDeps(),
                           build.BuildTable_Companys()}) {
            if (!built)
                return fail("an organisation table could not be built");
        }
        if (!chart()->OrSaveToDBAll())
            return fail("the chart could not be stored");
    }
};

std::unique_ptr<ChartDatabase> g_database;

qint32 countNodes(SysButton &node)
{
    qint32 nodes = 1;
    if (node.hasChildren()) {
        for (const SysButtons::Ptr &child : node.SysButtons_())
            nodes += countNodes(*child);
    }
    return nodes;
}

void BuildButByData(benchmark::State &state, Engine engine)
{
    if (!g_database || g_database->engine() != engine) {
        g_database.reset(); // the globals of the previous engine go first
        g_database = std::make_unique<ChartDatabase>(engine);
    }
    if (!g_database->error().isEmpty()) {
        state.SkipWithError(g_database->error().toStdString().c_str());
        return;
    }
    qint32 nodes = 0;
    for (auto _ : state) {
        SysButton root;
        root.BuildButByData();
        nodes = countNodes(root);
    }
    state.counters["nodes"] = nodes; // 1 + 30 + 600 + 6,000 when the whole chart loaded
}

} // namespace

int main(int argc, char **argv)
{
    return runCoreBenchmarks(
        argc, argv, [] { bench::registerEngineBenchmarks({{"BuildButByData", BuildButByData}}); },
        [] { g_database.reset(); });
}
