// A statistic's cross table on a ledger of 1,000,000 rows made in one statement: a text group field
// of 200 values in mixed case, a text column field of 12 values, a date over three years with 1% of
// its values Null, a double measure, and a second group field of 50,000 values. On a database file,
// and on the PostgreSQL server of KORVANE_PG_TEST when it is set.
//
//   - Count: the rows counted by group x text column (read and build);
//   - SumByMonth: the measure summed by group x month of the date;
//   - Count50000Groups: the rows counted by the 50,000-value group x text column;
//   - ReadData: every source row read as the statistic's plain read does, for comparison.
//
// Each reports the peak memory the work adds to the process ("peak MB": the peak resident memory
// during the work, the resident memory before it taken off; the peak is reset before each round).
//
//   build/bench/bench_crosstable [--benchmark_filter=Sqlite]

#include "CrossTableBenchData.h"

#include "platform/ado/Recordset.h"
#include "stats/AnalyzeData_Cls.h"

#include <QFile>

#include <algorithm>
#include <memory>

namespace {

using bench::Engine;

constexpr qint64 kRows = bench::kCrossTableRows;

using bench::CrossTableDatabase;

std::unique_ptr<CrossTableDatabase> g_crossTableDatabase;

std::unique_ptr<AnalyzeData_Cls> crossTableStatistic(const QString &group, const QString &toCol)
{
    auto statistic = std::make_unique<AnalyzeData_Cls>();
    statistic->Name = QStringLiteral("销售统计");
    statistic->MainTable = QStringLiteral("USE1");
    statistic->GroupColNames = group;
    statistic->setToColName(toCol);
    statistic->SumCol = QStringLiteral("USE1.SL");
    statistic->ElseTable = QStringLiteral("USE1");
    return statistic;
}

// Starts the process's peak afresh at its present size, where the kernel allows it.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

bool crossTableReady(benchmark::State &state, Engine engine)
{
    const CrossTableDatabase &database = bench::databaseFor(g_crossTableDatabase, engine, kRows);
    if (database.error().isEmpty())
        return true;
    state.SkipWithError(database.error().toStdString().c_str());
    return false;
}

// Times `work` (which answers the number of rows it produced, or -1 on failure) and reports its
// rows and the peak memory it adds.
template <typename Work>
void crossTableRun(benchmark::State &state, Engine engine, Work work)
{
    if (!crossTableReady(state, engine))
        return;
    qint64 produced = 0;
    double peakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        const qint64 before = bench::residentBytes();
        state.ResumeTiming();
        produced = work();
        state.PauseTiming();
        peakMb = std::max(peakMb, double(bench::peakResidentBytes() - before) / 1e6);
        state.ResumeTiming();
        if (produced < 0) {
            state.SkipWithError("the statistic could not be built");
            break;
        }
    }
    state.counters["rows"] = double(produced);
    state.counters["peak MB"] = peakMb;
}

void Count(benchmark::State &state, Engine engine)
{
    crossTableRun(state, engine, [] {
        const auto statistic = crossTableStatistic(QStringLiteral("USE1.LB"), QStringLiteral("USE1.MC"));
        const ado::RecordsetPtr table = statistic->GetSumData(false);
        return table && table->RecordCount() == 200 && table->Fields().Count() == 13 ? qint64(table->RecordCount())
                                                                                      : -1;
    });
}

void SumByMonth(benchmark::State &state, Engine engine)
{
    crossTableRun(state, engine, [] {
        const auto statistic = crossTableStatistic(QStringLiteral("USE1.LB"), QStringLiteral("USE1.RQ"));
        const ado::RecordsetPtr table = statistic->GetSumData(true);
        return table && table->RecordCount() == 200 && table->Fields().Count() == 14 ? qint64(table->RecordCount())
                                                                                      : -1;
    });
}

void Count50000Groups(benchmark::State &state, Engine engine)
{
    crossTableRun(state, engine, [] {
        const auto statistic = crossTableStatistic(QStringLiteral("USE1.KH"), QStringLiteral("USE1.MC"));
        const ado::RecordsetPtr table = statistic->GetSumData(false);
        return table && table->RecordCount() == 50000 ? qint64(table->RecordCount()) : -1;
    });
}

void ReadData(benchmark::State &state, Engine engine)
{
    crossTableRun(state, engine, [] {
        const auto statistic = crossTableStatistic(QStringLiteral("USE1.LB"), QStringLiteral("USE1.RQ"));
        const ado::RecordsetPtr rows = statistic->ReadData();
        return rows ? qint64(rows->RecordCount()) : -1;
    });
}

void registerCrossTableBenchmarks()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("KORVANE_PG_TEST"))
        engines << Engine::PostgreSQL;
    const std::pair<const char *, void (*)(benchmark::State &, Engine)> benchmarks[] = {
        {"Count", Count}, {"SumByMonth", SumByMonth}, {"Count50000Groups", Count50000Groups}, {"ReadData", ReadData}};
    for (Engine engine : engines) {
        for (const auto &[name, function] : benchmarks)
            benchmark::RegisterBenchmark((std::string(name) + "/" + bench::engineName(engine)).c_str(), function,
                                         engine)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerCrossTableBenchmarks, g_crossTableDatabase);
}
