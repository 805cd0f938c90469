// Reading a 100,000-row table into a client-side record set, and a Filter + Sort over it, measured
// next to the raw sqlite3 C API reading the same rows in the same process.
//
//   build/bench/bench_recordset [--benchmark_repetitions=N]

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/runtime/ProcessSetup.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kRows = 100000;
const char *const kSelect = "SELECT ID, Name, Age, Score, Born, Note FROM People";
QString g_path;

void createFixture(const QString &path)
{
    ado::CreateDatabaseFile(path);
    auto conn = ado::Connection::create();
    conn->Open(path);
    conn->Execute("CREATE TABLE People (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(50) COLLATE NOCASE, "
                  "Age Integer, Score Double, Born Date, Note MEMO COLLATE NOCASE)");
    conn->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                  "INSERT INTO People (Name, Age, Score, Born, Note) "
                  "SELECT 'Name ' || (i * 7919 % 100000), i % 90, i * 0.25, "
                  "strftime('%Y-%m-%d %H:%M:%S', '2000-01-01', '+' || (i % 9000) || ' days'), "
                  "CASE WHEN i % 3 = 0 THEN NULL ELSE 'note ' || i END FROM n");
    conn->Close();
}

void BM_RawSqliteRead(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
        long long sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            sum += sqlite3_column_int64(stmt, 0);
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
            sum += sqlite3_column_int(stmt, 2);
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, 3));
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 4));
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 5));
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RecordsetOpen(benchmark::State &state)
{
    auto conn = ado::Connection::create();
    conn->Open(g_path);
    for (auto _ : state) {
        auto rs = ado::Recordset::create();
        rs->Open(QString::fromLatin1(kSelect), conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
        benchmark::DoNotOptimize(rs->RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RecordsetFilterSort(benchmark::State &state)
{
    auto conn = ado::Connection::create();
    conn->Open(g_path);
    auto rs = ado::Recordset::create();
    rs->Open(QString::fromLatin1(kSelect), conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    for (auto _ : state) {
        rs->setFilter("Age >= 30 And Name Like 'name 1*'");
        rs->setSort("Name DESC, Score");
        benchmark::DoNotOptimize(rs->RecordCount());
        rs->setSort(QString());
        rs->setFilter(QString());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_RawSqliteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetFilterSort)->Unit(benchmark::kMillisecond);

// Keeps the mean real time of each benchmark so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath("bench.db");
    createFixture(g_path);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double raw = reporter.times["BM_RawSqliteRead"];
    const double open = reporter.times["BM_RecordsetOpen"];
    const double shape = reporter.times["BM_RecordsetFilterSort"];
    if (raw > 0) {
        std::printf("\nraw sqlite3 read of %d rows:   %8.2f ms\n", kRows, raw);
        std::printf("record set open of %d rows:    %8.2f ms  (ratio %.2f)\n", kRows, open, open / raw);
        std::printf("record set Filter + Sort:         %8.2f ms  (ratio %.2f)\n", shape, shape / raw);
    }
    benchmark::Shutdown();
    return 0;
}
