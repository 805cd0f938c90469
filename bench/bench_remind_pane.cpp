// The reminder pane's pass after start-up: 50 reminders, each a saved query with its own condition
// on a ledger of 100,000 rows, counted one per timer tick as the pane does. The time per pass is
// reported, and beside it the longest single tick: the longest the user's window stands still. On a
// database file, and on the PostgreSQL server of KORVANE_PG_TEST when it is set.
//
//   build/bench/bench_remind_pane [--benchmark_filter=Sqlite]

#include "LedgerBenchDatabase.h"

#include "base/Globals.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "query/reminds_cls.h"
#include "shell/frm_RemindAction.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

using bench::Engine;

constexpr qint64 kLedgerRows = 100'000;
constexpr int kReminders = 50;
const QString kLedger = QStringLiteral("USE1");

// The ledger: the autonumber key ID_XH, a name and a quantity.
std::shared_ptr<TTable_Cls> remindLedgerModel()
{
    return bench::ledgerModelOf(kLedger, QStringLiteral("物品台帐"),
                                {{"ID_XH", "序号", -6}, {"MC", "名称", -2}, {"SL", "数量", 0}});
}

// The ledger filled, the reminders in the global list, the administrator signed in (he sees every
// reminder, so each tick counts one).
class RemindDatabase : public bench::LedgerBenchDatabase
{
public:
    RemindDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("remind%1.db").arg(rows), [this] { build(); });
    }

private:
    void build()
    {
        if (!remindLedgerModel()->SaveFieldsToDB())
            return fail("the ledger could not be created");
        reloadCatalogues();
        connection()->ExecuteBound(
            bench::numberedRowsStatement(engine(), rows(), QStringLiteral("INSERT INTO USE1 (MC, SL) SELECT 'r' || x, x % 100 ")),
            {});
        if (engine() == Engine::PostgreSQL)
            connection()->ExecuteBound(QStringLiteral("ANALYZE use1"), {});
        for (int i = 1; i <= kReminders; ++i)
            gReminds->Add(i, QStringLiteral("提醒%1").arg(i), QString(), QStringLiteral("USE1.MC,USE1.SL"), QString(),
                          QDateTime(), QStringLiteral("USE1.SL < %1").arg(i), QString(),
                          QStringLiteral("共[个数]条"), -1, kLedger, QString(), false, QString(), QString(), QString());
        m_user.uName = QStringLiteral("Admin");
        gCurrUser = &m_user;
    }
};

std::unique_ptr<RemindDatabase> g_remindDatabase;

void Pass(benchmark::State &state, Engine engine, qint64 rows)
{
    const RemindDatabase &database = bench::databaseFor(g_remindDatabase, engine, rows);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    qint64 longestTick = 0;
    int ticks = 0;
    for (auto _ : state) {
        frm_RemindAction pane;
        pane.Runtimer->setInterval(std::chrono::hours(1)); // only the benchmark's ticks run
        ticks = 0;
        while (pane.Runtimer->isActive()) {
            QElapsedTimer tick;
            tick.start();
            QMetaObject::invokeMethod(pane.Runtimer, "timeout");
            longestTick = std::max(longestTick, tick.nsecsElapsed());
            ++ticks;
        }
    }
    if (ticks != kReminders + 1)
        state.SkipWithError("the pass did not show every reminder");
    state.counters["ticks"] = ticks;
    state.counters["longest tick ms"] = double(longestTick) / 1e6;
    state.counters["ledger"] = double(rows);
}

void registerRemindBenchmarks()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("KORVANE_PG_TEST"))
        engines << Engine::PostgreSQL;
    for (Engine engine : engines)
        benchmark::RegisterBenchmark((std::string("Pass/") + bench::engineName(engine) + "/100000").c_str(), Pass,
                                     engine, kLedgerRows)
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerRemindBenchmarks, g_remindDatabase);
}
