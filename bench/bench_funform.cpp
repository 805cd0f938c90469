// The first 4,000-row page of a ledger as an ordinary user's record window reads it through the
// function object (the user's field cut, row filter and reading setting applied), and the count
// the window shows beside it, on ledgers of 10,000, 100,000 and 1,000,000 rows: on a database file,
// and on the PostgreSQL server of KORVANE_PG_TEST when it is set. The page is read newest first by
// the key, so its cost should stay flat as the ledger grows; the count reads every row.
//
// Each database is built once per size (base tables, the tables the function object reads, the
// ledger filled by one statement) and serves both benchmarks of that size; nothing of the set-up is
// timed.
//
//   build/bench/bench_funform [--benchmark_filter=Sqlite] [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"
#include "BuildPaths.h"
#include "CoreBenchMain.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/runtime/ProcessSetup.h"
#include "query/FunForm_cls.h"
#include "rights/CUser_cls.h"
#include "shell/Main_bas.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using bench::Engine;

constexpr qint32 kPageRows = 4000;
const QString kLedger = QStringLiteral("USE1");
const QString kCaption = QStringLiteral("物品台帐");
const QString kFunctionKey = QStringLiteral("F,USE1"); // the ledger window's function key
const QString kUser = QStringLiteral("clerk");

// The ledger: the autonumber key ID_XH, a name, a quantity, a price and a remark the clerk may not see.
std::shared_ptr<TTable_Cls> ledgerModel()
{
    return bench::ledgerModelOf(
        kLedger, kCaption,
        {{"ID_XH", "序号", -6}, {"MC", "名称", -2}, {"SL", "数量", 0}, {"DJ", "单价", -1}, {"BZ", "备注", -2}});
}

// The ledger's rows in one native statement: quantities 0..99, so that the clerk's filter
// (SL <> 7) passes 99 rows of 100.
QString fillStatement(Engine engine, qint64 rows)
{
    const QString values = QStringLiteral("INSERT INTO USE1 (MC, SL, DJ, BZ) SELECT 'r' || x, x % 100, x * 0.5, 'b' ");
    return bench::numberedRowsStatement(engine, rows, values);
}

// A function object set up as the ledger's record window sets it up.
std::unique_ptr<FunForm_cls> ledgerWindowObject()
{
    auto object = std::make_unique<FunForm_cls>();
    object->TypeFrom = FunForm_cls::TypeFromLedger;
    object->sName = kCaption;
    object->setCaption(kCaption);
    object->setMainTable(kLedger);
    return object;
}

// One database with the program's globals on it, the ledger of `rows` rows, and the clerk signed in
// with an own data right hiding BZ, a row filter and a reading setting of 4,000 rows that reads at
// once.
class LedgerDatabase : public bench::LedgerBenchDatabase
{
public:
    LedgerDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("ledger%1.db").arg(rows), [this] { build(); });
    }

private:
    void build()
    {
        if (!ledgerModel()->SaveFieldsToDB())
            return fail("the ledger could not be created");
        reloadCatalogues();

        connection()->ExecuteBound(fillStatement(engine(), rows()), {});
        if (engine() == Engine::PostgreSQL)
            connection()->ExecuteBound(QStringLiteral("ANALYZE use1"), {}); // as the server's upkeep would have
        {
            const ado::ConnectionPtr conn = connection();
            ado::TransactionGuard transaction(*conn);
            conn->ExecuteBound(QStringLiteral("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, "
                                              "URs_RightsTypeData, URs_RightsTypeSelf, URs_RightsSQLTxt) "
                                              "VALUES (?1, ?2, 2, 3, ?3)"),
                               {QStringLiteral("User") + kUser, kLedger, QStringLiteral("BZ")});
            conn->ExecuteBound(
                QStringLiteral("INSERT INTO TSysDBConfig (DBC_Table, DBC_Where, DBC_User) VALUES (?1, ?2, ?3)"),
                {kLedger, QStringLiteral("SL <> 7"), kUser});
            conn->ExecuteBound(QStringLiteral("INSERT INTO TSysUserSetting (USet_User, USet_DateKey, USet_DataCount, "
                                              "USet_ReadBegin) VALUES (?1, ?2, ?3, 0)"),
                               {kUser, kLedger, kPageRows});
            transaction.commit();
        }
        m_user.uName = kUser;
        gCurrUser = &m_user;

        // The first read makes the ledger's view row and loads the clerk's rights, as the first
        // window of the session does. The designer then names the view's columns.
        if (!ledgerWindowObject()->GetData(true, kPageRows, 1, kFunctionKey))
            return fail("the ledger could not be read");
        connection()->ExecuteBound(QStringLiteral("UPDATE TSysDBSelect SET SSQL = ?1 WHERE SName = ?2 AND SType = '9'"),
                                   {QStringLiteral("USE1.[MC],USE1.[SL],USE1.[DJ],USE1.[BZ]"), kCaption});

        // The page is the one meant: full, cut and filtered.
        auto object = ledgerWindowObject();
        const ado::RecordsetPtr page = object->GetData(true, kPageRows, 1, kFunctionKey);
        if (!page || page->RecordCount() != kPageRows)
            return fail("the first page is not 4,000 rows");
        if (object->SelTable->Fields_().Exists(QStringLiteral("BZ")))
            return fail("the clerk's data right did not hide BZ");
        if (object->PowWhere.isEmpty())
            return fail("the clerk's row filter was not taken");
    }
};

std::unique_ptr<LedgerDatabase> g_database;

// Each iteration opens the ledger as a new window does: the stored view, the clerk's cut and
// conditions, the reading setting, then page 1 with the key columns.
void FirstPage(benchmark::State &state, Engine engine, qint64 rows)
{
    const LedgerDatabase &database = bench::databaseFor(g_database, engine, rows);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    qint64 read = 0;
    for (auto _ : state) {
        auto object = ledgerWindowObject();
        const ado::RecordsetPtr page = object->GetData(true, kPageRows, 1, kFunctionKey);
        if (!page) {
            state.SkipWithError("the page could not be read");
            break;
        }
        read = page->RecordCount();
    }
    state.counters["rows read"] = double(read);
    state.counters["ledger"] = double(rows);
}

// The count a new window of the ledger shows, under the clerk's row filter.
void Count(benchmark::State &state, Engine engine, qint64 rows)
{
    const LedgerDatabase &database = bench::databaseFor(g_database, engine, rows);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    qint32 counted = 0;
    for (auto _ : state) {
        auto object = ledgerWindowObject();
        counted = object->GetDataCount();
        if (counted < 0) {
            state.SkipWithError("the rows could not be counted");
            break;
        }
    }
    state.counters["rows counted"] = double(counted);
    state.counters["ledger"] = double(rows);
}

void registerBenchmarks()
{
    bench::registerLedgerBenchmarks({{"FirstPage", FirstPage}, {"Count", Count}});
}

} // namespace

int main(int argc, char **argv)
{
    return runCoreBenchmarks(argc, argv, registerBenchmarks, [] { g_database.reset(); });
}
