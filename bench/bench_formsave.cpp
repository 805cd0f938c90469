// One save of a designed form's area: 1,000 new and 1,000 changed rows of a ledger of ten fields
// written from their recorded changes (values, writes, the key of each new row read back, commit).
// Recording the changes and opening the data set are not timed. On a database file and, when
// KORVANE_PG_TEST is set, on the PostgreSQL server.
//
//   build/bench/bench_formsave [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"

#include "db/buildsysTable_Cls.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "query/DBRESets_Cls.h"
#include "query/RemindSub_Cls.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using bench::Engine;

// Keys 1 to 1000 are the rows changed in each pass, and the clean-up deletes every key above this
// number, so the fill has to leave the stored rows on exactly those keys.
constexpr qint64 kStoredRows = 1000;
constexpr int kNewRows = 1000;
constexpr int kValueFields = 9; // besides the key
const QString kSaveLedger = QStringLiteral("USE1");
// Ties the two halves together: the selection is stored under this key and each form takes it as
// its FatherKey_.
const QString kSaveGroup = QStringLiteral("BENCH-SAVE");

class FormSaveDatabase : public bench::LedgerBenchDatabase
{
public:
    FormSaveDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("formsave.db"), [this] { build(); });
    }
    // Set as the last step of build(), so it stays empty when the set-up fails; SaveArea checks
    // error() before using it.
    QString selKey;

private:
    // The order matters: the ledger's fields are saved and the catalogues reloaded before rows go
    // in, and the selection over those columns is stored last.
    void build()
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = kSaveLedger;
        table->setTableCaption(QStringLiteral("明细"));
        table->TableType_int = 2;
        table->TableState_ = 5;
        table->Fields_().Add("ID_XH", QStringLiteral("序号"), -6, 0, true, QString(), false, false, false, false,
                             QString(), 5, QString(), kSaveLedger);
        // Each piece starts with a comma because the list is appended to the key column, giving
        // "USE1.ID_XH, USE1.F1, ... , USE1.F9".
        QString columns;
        for (int f = 1; f <= kValueFields; ++f) {
            table->Fields_().Add(QStringLiteral("F%1").arg(f), QStringLiteral("字段%1").arg(f), -2, 0, false, QString(),
                                 false, true, false, false, QString(), 5, QString(), kSaveLedger);
            columns += QStringLiteral(", ") + kSaveLedger + QStringLiteral(".F%1").arg(f);
        }
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        if (!build.BuildTable_VDBSelect() || !build.UpdateTable_VDBSelect() || !table->SaveFieldsToDB())
            return fail("the ledger could not be created");
        reloadCatalogues();
        // Only F1 is filled ('r1', 'r2' and so on); the key is left out of the insert, as are F2
        // to F9.
        connection()->ExecuteBound(bench::numberedRowsStatement(engine(), rows(),
                                                                QStringLiteral("INSERT INTO USE1 (F1) SELECT 'r' || x ")),
                                   {});
        auto sel = RemindSub_Cls::make(0, QStringLiteral("明细查询"), QString(), kSaveLedger + ".ID_XH" + columns,
                                       QStringLiteral("admin"), QDateTime::currentDateTime(), QString(),
                                       kSaveLedger + ".F1", QString(), 1, kSaveLedger, QString(), false, QString());
        sel->RemindID.clear();
        if (!sel->SavetoDBVSel(kSaveGroup, false, true))
            return fail("the selection could not be stored");
        selKey = sel->RemindKey();
    }
};

// Outlives the single run: SaveArea hands it to databaseFor, and main hands the same holder to the
// runner.
std::unique_ptr<FormSaveDatabase> g_saveDatabase;

void SaveArea(benchmark::State &state, Engine engine)
{
    const FormSaveDatabase &database = bench::databaseFor(g_saveDatabase, engine, kStoredRows);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    qint64 written = 0;
    bool allSaved = true;
    for (auto _ : state) {
        state.PauseTiming();
        UIGrid_Cls form;
        form.FatherKey_ = kSaveGroup;
        auto area = std::make_shared<UIGridArea>();
        area->StarRow_ = 1;
        area->EndRow_ = 1;
        area->StarCol_ = 1;
        area->EndCol_ = kValueFields;
        area->BoundSelKey = database.selKey;
        form.AddDBArea(area);
        form.PubOpenData(QString(), false);
        // A stored row is named by its key: for id 17 the mark is "ID_XH=17" and all nine fields
        // get "c17". That makes 9,000 recorded values for 1,000 rows.
        for (qint64 id = 1; id <= kStoredRows; ++id) {
            const QString mark = QStringLiteral("ID_XH=%1").arg(id);
            for (int f = 1; f <= kValueFields; ++f)
                area->AddWorkZorValue(mark, QStringLiteral("F%1").arg(f), QStringLiteral("c%1").arg(id), 6, 1,
                                      QVariant(), QString());
        }
        // New rows have no key yet, so a running mark, "New1" to "New1000", groups the nine values
        // of each.
        for (int n = 1; n <= kNewRows; ++n) {
            const QString mark = QStringLiteral("New%1").arg(n);
            for (int f = 1; f <= kValueFields; ++f)
                area->AddWorkZorValue(mark, QStringLiteral("F%1").arg(f), QStringLiteral("n%1").arg(n), 6, 1,
                                      QVariant(), QString());
        }
        // Made afresh in each pass, so that its count covers one save only.
        WorkUnit_Cls saved;
        state.ResumeTiming();
        // SaveDB stands left of the &&, so it still runs after an earlier failure, while one false
        // result keeps allSaved false to the end.
        allSaved = area->SaveDB(*form.DBSets(), nullptr, saved, false) && allSaved;
        written = saved.SubUnits()->Count();
        state.PauseTiming();
        // Takes the new rows out again, untimed, so that every pass starts from 1,000 rows; the
        // changed rows keep their "c" values.
        OpenedProgramConnection()->ExecuteBound(QStringLiteral("DELETE FROM USE1 WHERE ID_XH > ?1"), {kStoredRows});
        state.ResumeTiming();
    }
    if (!allSaved)
        state.SkipWithError("a save failed");
    // The count from the last pass, not a sum over all of them.
    state.counters["rows"] = double(written);
}

void registerFormSave()
{
    // One benchmark per engine, named "SaveArea/" plus the engine's name, which is what a filter
    // matches.
    for (Engine engine : bench::benchEngines())
        benchmark::RegisterBenchmark((std::string("SaveArea/") + bench::engineName(engine)).c_str(), SaveArea, engine)
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerFormSave, g_saveDatabase);
}
