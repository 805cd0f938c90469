// The statistic window's refresh on the sales ledger of 1,000,000 rows (CrossTableBenchData.h): the
// filter text of its panels, the grouped read, the cross table's build, its binding to the grid,
// the totals and the first paint offscreen (goal: under 2.5 s), as a count by category and month
// and as a sum by category and text column; on a database file and on the PostgreSQL server of
// KORVANE_PG_TEST when it is set.
//
//   build/bench/bench_sumview [--benchmark_filter=Sqlite]

#include "CrossTableBenchData.h"

#include "platform/spread/SheetView.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/windows/Frm_SumView.h"

#include <memory>

namespace {

using bench::CrossTableDatabase;
using bench::Engine;

std::unique_ptr<CrossTableDatabase> g_sumViewDatabase;

void Refresh(benchmark::State &state, Engine engine, const char *toCol, int action)
{
    const CrossTableDatabase &database = bench::databaseFor(g_sumViewDatabase, engine, bench::kCrossTableRows);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    auto statistic = std::make_shared<AnalyzeData_Cls>();
    statistic->Name = QStringLiteral("销售统计");
    statistic->MainTable = QStringLiteral("USE1");
    statistic->GroupColNames = QStringLiteral("USE1.LB");
    statistic->setToColName(QString::fromLatin1(toCol));
    statistic->SumCol = QStringLiteral("USE1.SL");
    statistic->ElseTable = QStringLiteral("USE1");
    statistic->InputWhere = QStringLiteral("USE1.RQ,USE1.KH");
    Frm_SumView view;
    view.SetConfig(statistic);
    view.resize(1280, 800);
    view.show();
    int rows = 0;
    for (auto _ : state) {
        view.RunAction(action);
        view.repaint();
        rows = view.fpSpd_grid->sheet()->maxRows();
    }
    // 200 categories and the total row.
    if (rows != 201)
        state.SkipWithError("the cross table is not as expected");
    state.counters["rows"] = rows;
    view.close();
}

void registerSumViewBenchmarks()
{
    for (Engine engine : bench::benchEngines()) {
        const std::string suffix = std::string("/") + bench::engineName(engine);
        benchmark::RegisterBenchmark(("CountByMonth" + suffix).c_str(), Refresh, engine, "USE1.RQ",
                                     int(Frm_SumView::ActionCount))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("SumByName" + suffix).c_str(), Refresh, engine, "USE1.MC",
                                     int(Frm_SumView::ActionSum))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerSumViewBenchmarks, g_sumViewDatabase);
}
