// The user log viewer on a log of 1,000,000 entries, 200,000 of them of the viewed user spread over
// five years: the first activation (the month tree and the empty sheet) and the click on the root
// (the user's newest 15,000 entries bound and painted offscreen). The goal: each under a second on a
// database file. On a database file, and on the PostgreSQL server of KORVANE_PG_TEST when it is set.
//
// The log table is made by the program's own builder, with its index by user and date.
//
//   build/bench/bench_userlog [--benchmark_filter=Sqlite]

#include "LedgerBenchDatabase.h"

#include "platform/spread/SheetView.h"
#include "rights/windows/Frm_UserLog.h"
#include "widgets/KeyedTree.h"

#include <QPixmap>
#include <QTreeWidget>

namespace {

using bench::Engine;

constexpr qint64 kLogRows = 1'000'000;
constexpr int kLogEveryUser = 5; // one entry in five is the viewed user's
const QString kLogUser = QStringLiteral("u1");

class UserLogDatabase : public bench::LedgerBenchDatabase
{
public:
    UserLogDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("userlog%1.db").arg(rows), [this] { build(); });
    }

private:
    void build()
    {
        if (!gDBBase->BuildTable->BuildTable_TSysUserLog())
            return fail("the log table could not be built");
        reloadCatalogues();
        const Engine e = engine();
        // Entry x: a minute of the five years after 2020-01-01; the viewed user's every fifth.
        // Small numbers only: the server's integers are 32 bits.
        const QString minute = QStringLiteral("((x % 100000) * 26 + x / 100000)");
        const QString date = e == Engine::Sqlite
                                 ? QStringLiteral("datetime('2020-01-01', '+' || %1 || ' minutes')").arg(minute)
                                 : QStringLiteral("(timestamp '2020-01-01' + %1 * interval '1 minute')").arg(minute);
        const QString user = e == Engine::Sqlite ? QStringLiteral("CAST(x % %1 + 1 AS TEXT)").arg(kLogEveryUser * 20)
                                                 : QStringLiteral("(x % %1 + 1)::text").arg(kLogEveryUser * 20);
        connection()->ExecuteBound(
            bench::numberedRowsStatement(
                e, kLogRows,
                QStringLiteral("INSERT INTO TSysUserLog (LogUser, LogDate, LogType, LogExpLain, LogIP) SELECT "
                               "CASE WHEN x % %1 = 0 THEN '%2' ELSE 'v' || %3 END, %4, "
                               "CASE WHEN x % 3 = 0 THEN '执行' ELSE '进入\\打开' END, 'entry', 'PC' ")
                    .arg(kLogEveryUser)
                    .arg(kLogUser, user, date)),
            {});
        if (e == Engine::PostgreSQL)
            connection()->ExecuteBound(QStringLiteral("ANALYZE"), {});
        m_user.uName = kLogUser;
        m_user.uExp = QStringLiteral("bench");
        gCurrUser = &m_user;
    }
};

std::unique_ptr<UserLogDatabase> g_userLogDatabase;

void FirstActivation(benchmark::State &state, Engine engine)
{
    const UserLogDatabase &database = bench::databaseFor(g_userLogDatabase, engine, kLogRows);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    int months = 0;
    for (auto _ : state) {
        Frm_UserLog viewer;
        viewer.IniUerLog(gCurrUser);
        viewer.show();
        months = viewer.TreeV->topLevelItem(0)->childCount();
        viewer.close();
    }
    if (months == 0)
        state.SkipWithError("the tree showed no month");
    state.counters["months"] = months;
}

void RootClick(benchmark::State &state, Engine engine)
{
    const UserLogDatabase &database = bench::databaseFor(g_userLogDatabase, engine, kLogRows);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    Frm_UserLog viewer;
    viewer.IniUerLog(gCurrUser);
    viewer.resize(1200, 800);
    viewer.show();
    int rows = 0;
    for (auto _ : state) {
        QTreeWidgetItem *root = viewer.nodes()->Find(QStringLiteral("UserLogTopKey"));
        viewer.ChooseNode(root);
        rows = viewer.fpSpd_Log->sheet()->maxRows();
        benchmark::DoNotOptimize(viewer.fpSpd_Log->grab());
    }
    if (rows != 15000)
        state.SkipWithError("the root did not show 15,000 rows");
    state.counters["rows"] = rows;
}

void registerUserLogBenchmarks()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("KORVANE_PG_TEST"))
        engines << Engine::PostgreSQL;
    for (Engine engine : engines) {
        const std::string suffix = std::string("/") + bench::engineName(engine);
        benchmark::RegisterBenchmark(("FirstActivation" + suffix).c_str(), FirstActivation, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("RootClick" + suffix).c_str(), RootClick, engine)->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerUserLogBenchmarks, g_userLogDatabase);
}
