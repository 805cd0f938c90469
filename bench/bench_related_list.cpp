// The child record list of a record window's tab showing 20,000 child records of 10 columns, a quarter of
// them holding a stored file: from SetConfig to the rows bound, every stored file pictured and the list
// painted offscreen; on a database file and on the PostgreSQL server of KORVANE_PG_TEST when it is set.
// It should stay under one second.
//
// The database is built once per engine (base tables, the parent and the child ledger, the children
// filled by one statement); nothing of the set-up is timed.
//
//   build/bench/bench_related_list [--benchmark_filter=Sqlite] [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"

#include "ledger/DB_TbaleKey.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "records/related/Frm_EditGridList.h"
#include "widgets/SharedPictures.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using bench::Engine;

constexpr qint64 kChildren = 20'000;
const QString kChild = QStringLiteral("MX");

std::shared_ptr<TTable_Cls> ledgerModel(const QString &name, const QString &caption)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = name;
    table->setTableCaption(caption);
    table->TableType_int = 2;
    table->TableState_ = 5;
    table->Fields_().Add("ID_XH", QStringLiteral("序号"), -6, 0, true, QString(), false, false, false, false, QString(),
                         5, QString(), name);
    table->Fields_().Add("MC", QStringLiteral("名称"), -2, 0, false, QString(), false, true, false, false, QString(), 5,
                         QString(), name);
    return table;
}

// The children: key, name, link, file, then numbers, texts and a date up to 10 columns.
std::shared_ptr<TTable_Cls> childModel()
{
    std::shared_ptr<TTable_Cls> table = ledgerModel(kChild, QStringLiteral("明细"));
    TFields &fields = table->Fields_();
    const auto add = [&](const char *name, const QString &caption, qint16 type) {
        fields.Add(name, caption, type, 0, false, QString(), false, true, false, false, QString(), 5, QString(), kChild);
    };
    add("P_ID", QStringLiteral("主表号"), 0);
    add("WJ", QStringLiteral("文件"), -4);
    add("SL", QStringLiteral("数量"), -1);
    add("DJ", QStringLiteral("单价"), -1);
    add("GG", QStringLiteral("规格"), -2);
    add("BZ", QStringLiteral("备注"), -2);
    add("RQ", QStringLiteral("日期"), -5);
    add("ZS", QStringLiteral("整数"), 0);
    return table;
}

QString fillStatement(Engine engine)
{
    // Every fourth child holds a 100-byte value: a stored file's reference.
    const QString file = engine == Engine::Sqlite ? QStringLiteral("zeroblob(100)")
                                                  : QStringLiteral("decode(repeat('00', 100), 'hex')");
    const QString date = engine == Engine::Sqlite ? QStringLiteral("'2024-03-05'") : QStringLiteral("DATE '2024-03-05'");
    const QString insert = QStringLiteral("INSERT INTO MX (MC, P_ID, WJ, SL, DJ, GG, BZ, RQ, ZS) SELECT 'r' || x, 1, "
                                          "CASE WHEN x % 4 = 0 THEN %1 END, x * 1.5, x * 0.25, 'g' || x, 'b' || x, %2, x ")
                               .arg(file, date);
    return bench::numberedRowsStatement(engine, kChildren, insert);
}

class RelatedListDatabase : public bench::LedgerBenchDatabase
{
public:
    RelatedListDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("related%1.db").arg(rows), [this] { build(); });
    }

private:
    void build()
    {
        if (!ledgerModel(QStringLiteral("ZB"), QStringLiteral("主表"))->SaveFieldsToDB() || !childModel()->SaveFieldsToDB())
            return fail("the ledgers could not be created");
        reloadCatalogues();
        connection()->ExecuteBound(QStringLiteral("INSERT INTO ZB (MC) VALUES ('主')"), {});
        connection()->ExecuteBound(fillStatement(engine()), {});
        if (engine() == Engine::PostgreSQL)
            connection()->ExecuteBound(QStringLiteral("ANALYZE mx"), {});
        m_user.uName = QStringLiteral("clerk");
        gCurrUser = &m_user;
    }
};

std::unique_ptr<RelatedListDatabase> g_database;

void LoadAndPicture(benchmark::State &state, Engine engine)
{
    const RelatedListDatabase &database = bench::databaseFor(g_database, engine, kChildren);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    auto relation = std::make_shared<DB_TbaleKey>();
    relation->PkTable = QStringLiteral("ZB");
    relation->PKfield = QStringLiteral("ID_XH");
    relation->FkTable = kChild;
    relation->Fkfield = QStringLiteral("P_ID");
    relation->tType = 1;
    int rows = 0;
    int pictured = 0;
    for (auto _ : state) {
        Frm_EditGridList list;
        list.resize(1280, 800);
        list.SetConfig(kChild, QStringLiteral("P_ID"), QStringLiteral("1"), QVariant::fromValue(relation), false,
                       QVariant());
        if (!list.RefalseDB()) {
            state.SkipWithError("the list did not load");
            return;
        }
        list.grab(); // paints the list and its grid
        state.PauseTiming();
        const spread::SheetModel &sheet = *list.fpSpd_Grid->sheet();
        rows = sheet.maxRows();
        pictured = 0;
        for (int col = 1; col <= sheet.maxCols(); ++col)
            if (sheet.colDataField(col) == QLatin1String("WJ"))
                for (int row = 1; row <= rows; ++row)
                    pictured += sheet.picture(col, row).cacheKey() == gFileStoredPicture().cacheKey() ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["files pictured"] = pictured;
}

void registerBenchmarks()
{
    for (Engine engine : bench::benchEngines())
        benchmark::RegisterBenchmark((std::string("LoadAndPicture/") + bench::engineName(engine) + "/20000").c_str(),
                                     LoadAndPicture, engine)
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerBenchmarks, g_database);
}
