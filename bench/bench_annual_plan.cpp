// Adding a month to the annual inspection plan: 100,000 instruments, of which 50,000 are due in the
// month and half of those already have a plan row for the year, so the month adds 25,000 plan rows
// and flags 25,000. On a database file, and on the PostgreSQL server of KORVANE_PG_TEST when it is
// set. The plan is put back between iterations outside the timing.
//
//   build/bench/bench_annual_plan [--benchmark_filter=Sqlite]

#include "CoreBenchMain.h"
#include "LedgerBenchDatabase.h"

#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "services/AnnualPlan.h"

#include <QCoreApplication>

namespace {

using bench::Engine;

constexpr qint64 kInstruments = 100'000;
// The year and month are also written into the SQL below as 2025, Y03 and '3,', so a change here
// must be made there too.
constexpr int kYear = 2025;
constexpr int kMonth = 3;

// Creates one ledger whose columns serve as their own captions: names in texts get field type -2,
// those in numbers type 0. No column is marked as key. Returns false when saving fails.
bool makePlanBenchLedger(const QString &name, const QStringList &texts, const QStringList &numbers)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = name;
    table->setTableCaption(name);
    table->TableType_int = 2;
    table->TableState_ = 5;
    for (const QString &column : texts + numbers)
        table->Fields_().Add(column, column, texts.contains(column) ? -2 : 0, 0, false, QString(), false, true, false,
                             false, QString(), 5, QString(), name);
    return table->SaveFieldsToDB();
}

// The base constructor makes no globals, so the plan member is constructed before they exist; open
// then creates them and runs build. On destruction the plan goes before the base releases the
// globals.
class PlanDatabase : public bench::LedgerBenchDatabase
{
public:
    PlanDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("plan.db"), [this] { build(); });
    }

    AnnualPlan plan;

    // The plan as it was before the first iteration.
    void resetPlan()
    {
        const ado::ConnectionPtr conn = connection();
        // Seeded plan rows carry SEED = 1, so only rows inserted without a SEED are deleted. The
        // update then clears the March flag on the seeded rows that stay.
        conn->ExecuteBound(QStringLiteral("DELETE FROM USE20090310155328 WHERE SEED IS NULL"), {});
        conn->ExecuteBound(QStringLiteral("UPDATE USE20090310155328 SET Y03 = 0"), {});
    }

private:
    void build()
    {
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << QStringLiteral("Y%1").arg(m, 2, 10, QLatin1Char('0'));
        if (!makePlanBenchLedger(QStringLiteral("USE20070523165940"), {"YQBH", "SYBM13", "DQZT", "JHZQ"}, {}) ||
            !makePlanBenchLedger(QStringLiteral("USE20090310155328"), {"JLBH"}, QStringList{"JHND", "SEED"} + months) ||
            !makePlanBenchLedger(QStringLiteral("USE20070527105205"), {"ZTMC", "SFSY"}, {}))
            return fail("the ledgers could not be created");
        reloadCatalogues();
        const ado::ConnectionPtr conn = connection();
        // Even x gets '3,' and odd x '5,', so 50,000 of 100,000 instruments fall in March. The
        // trailing space in the SELECT is needed, because the FROM clause is appended directly.
        conn->ExecuteBound(bench::numberedRowsStatement(
                               engine(), rows(),
                               QStringLiteral("INSERT INTO USE20070523165940 (YQBH, SYBM13, DQZT, JHZQ) SELECT 'I' || x, "
                                              "'D' || (x % 10), '在用', CASE WHEN x % 2 = 0 THEN '3,' ELSE '5,' END ")),
                           {});
        // For x from 1 to 25,000 the numbers run I4, I8 up to I100000. All are even, so each
        // seeded row belongs to an instrument due in March, leaving 25,000 due ones without a row.
        conn->ExecuteBound(bench::numberedRowsStatement(
                               engine(), rows() / 4,
                               QStringLiteral("INSERT INTO USE20090310155328 (JLBH, JHND, SEED, Y03) SELECT 'I' || (x * 4), "
                                              "2025, 1, 0 ")),
                           {});
        conn->ExecuteBound(QStringLiteral("INSERT INTO USE20070527105205 (ZTMC, SFSY) VALUES ('在用', '是')"), {});
        // Refreshes the planner's statistics after the bulk inserts, so the timed queries are not
        // planned on stale row estimates.
        if (engine() == Engine::PostgreSQL)
            conn->ExecuteBound(QStringLiteral("ANALYZE"), {});
        plan.ReadSettings();
    }
};

// Kept between calls because the benchmark library may run AddMonth several times while choosing
// an iteration count; databaseFor rebuilds it only for another engine or size.
std::unique_ptr<PlanDatabase> g_planDatabase;

void AddMonth(benchmark::State &state, Engine engine, qint64 rows)
{
    PlanDatabase &database = bench::databaseFor(g_planDatabase, engine, rows);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        if (!database.plan.AddMonth(kYear, kMonth, QString())) {
            state.SkipWithError("the month could not be added");
            break;
        }
        // Restoring the plan after each iteration, the last included, lets the next iteration or
        // call start from the seeded rows instead of the ones just added.
        state.PauseTiming();
        database.resetPlan();
        state.ResumeTiming();
    }
    state.counters["instruments"] = double(rows);
}

} // namespace

// The engines are registered one after the other, so each database is built once. The "/100000" in
// the name is plain text and must follow kInstruments. The second callback releases the database
// while the application object still exists.
int main(int argc, char **argv)
{
    return runCoreBenchmarks(
        argc, argv,
        [] {
            for (Engine engine : bench::benchEngines())
                benchmark::RegisterBenchmark(
                    (std::string("AddMonth/") + bench::engineName(engine) + "/100000").c_str(), AddMonth, engine,
                    kInstruments)
                    ->Unit(benchmark::kMillisecond);
        },
        [] { g_planDatabase.reset(); });
}
