// A designed form's sheet filled from its data sets (FullCellByResets): one main record outside the
// area and an area of two-row blocks with ten bound cells that receives 2,000 and 10,000 records; and
// a move to the next main record (DbMoveNext) that empties the area and refills the same sheet with
// as many records again. Opening the data sets and laying out the template are not timed. On a
// database file and, when KORVANE_PG_TEST is set, on the PostgreSQL server.
//
//   build/bench/bench_formfill [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"

#include "db/buildsysTable_Cls.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "query/DBRaleNodes.h"
#include "query/RemindSub_Cls.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using bench::Engine;

// Not free to change alone: the INSERT in build() names F1 to F10, and the area has room for five
// fields on each of its two rows.
constexpr int kFillFields = 10;
// Both selections are stored under this group and the form takes it as its FatherKey_, so that
// they belong together.
const QString kFillGroup = QStringLiteral("BENCH-FILL");

// USE1: the area's records, half of them under the main record "1", half under "2" (KEY); USE2:
// the two main records.
class FormFillDatabase : public bench::LedgerBenchDatabase
{
public:
    // The row count is the number of records per main record; build() inserts twice as many.
    FormFillDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("formfill.db"), [this] { build(); });
    }
    // Set by build() and empty if it failed, so error() has to be checked before fillForm() uses
    // the two keys.
    QString areaKey;
    QString mainKey;

private:
    // Describes a ledger without storing it. KEY is in both ledgers, as the area's rule compares
    // the two; with 0 value fields, as for USE2, only ID_XH and KEY remain.
    std::shared_ptr<TTable_Cls> ledger(const QString &name, int valueFields)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        table->setTableCaption(name);
        table->TableType_int = 2;
        table->TableState_ = 5;
        table->Fields_().Add("ID_XH", QStringLiteral("序号"), -6, 0, true, QString(), false, false, false, false,
                             QString(), 5, QString(), name);
        table->Fields_().Add("KEY", QStringLiteral("主号"), -2, 0, false, QString(), false, true, false, false,
                             QString(), 5, QString(), name);
        for (int f = 1; f <= valueFields; ++f)
            table->Fields_().Add(QStringLiteral("F%1").arg(f), QStringLiteral("字段%1").arg(f), -2, 0, false, QString(),
                                 false, true, false, false, QString(), 5, QString(), name);
        return table;
    }

    // Returns the key as it is after the store, or an empty string on failure, which build() tests
    // for both selections at once.
    QString storeSelection(const QString &table, const QString &columns, qint16 position)
    {
        auto sel = RemindSub_Cls::make(0, table + QStringLiteral("查询"), QString(), columns, QStringLiteral("admin"),
                                       QDateTime::currentDateTime(), QString(), table + ".ID_XH", QString(), position,
                                       table, QString(), false, QString());
        sel->RemindID.clear();
        return sel->SavetoDBVSel(kFillGroup, false, true) ? sel->RemindKey() : QString();
    }

    void build()
    {
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        // The chain stops at the first call that fails, so the ledgers are saved only when the
        // system tables are there.
        if (!build.BuildTable_VDBSelect() || !build.UpdateTable_VDBSelect() || !build.BuidTable_SysFieldProList()
            || !build.UpdateTable_TSysFieldProList() || !ledger("USE1", kFillFields)->SaveFieldsToDB()
            || !ledger("USE2", 0)->SaveFieldsToDB())
            return fail("the ledgers could not be created");
        reloadCatalogues();
        // For 2,000 rows, x runs from 1 to 4,000: records 1 to 2,000 get KEY '1' and the others
        // '2', with texts such as a1 and b1. ID_XH is not listed, so the database has to fill it.
        // The SELECT has no FROM, as numberedRowsStatement() supplies the source of x.
        connection()->ExecuteBound(
            bench::numberedRowsStatement(
                engine(), rows() * 2,
                QStringLiteral("INSERT INTO USE1 (KEY, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10) SELECT CASE WHEN x <= %1 "
                               "THEN '1' ELSE '2' END, 'a' || x, 'b' || x, 'c' || x, 'd' || x, 'e' || x, 'f' || x, "
                               "'g' || x, 'h' || x, 'i' || x, 'j' || x ")
                    .arg(rows())),
            {});
        // '1' is inserted before '2', so that the form starts on '1' and DbMoveNext() goes on to
        // '2'.
        connection()->ExecuteBound(QStringLiteral("INSERT INTO USE2 (KEY) VALUES ('1')"), {});
        connection()->ExecuteBound(QStringLiteral("INSERT INTO USE2 (KEY) VALUES ('2')"), {});
        mainKey = storeSelection(QStringLiteral("USE2"), QStringLiteral("USE2.ID_XH, USE2.KEY"), 1);
        QString columns = QStringLiteral("USE1.ID_XH, USE1.KEY");
        for (int f = 1; f <= kFillFields; ++f)
            columns += QStringLiteral(", USE1.F%1").arg(f);
        areaKey = storeSelection(QStringLiteral("USE1"), columns, 2);
        if (mainKey.isEmpty() || areaKey.isEmpty())
            return fail("the selections could not be stored");
    }
};

std::unique_ptr<FormFillDatabase> g_fillDatabase;

// The form: the main record's number on row 1, the area on rows 3 and 4 (five bound cells a row).
std::unique_ptr<UIGrid_Cls> fillForm(const FormFillDatabase &database)
{
    auto form = std::make_unique<UIGrid_Cls>();
    form->FatherKey_ = kFillGroup;
    auto rules = std::make_shared<DBRaleNodes>();
    for (const QString &key : {database.mainKey, database.areaKey}) {
        auto rule = std::make_shared<DBRaleNode>();
        rule->setDBSelKey(key);
        rule->ReadDBINStar = key == database.mainKey;
        // Ties the area to the current main record by comparing KEY in both sets, so half of USE1
        // is shown at a time. The main set gets no such rule.
        if (key == database.areaKey)
            rule->setDBRule(database.areaKey + ".KEY=" + database.mainKey + ".KEY");
        rules->AddItem(rule);
    }
    form->setDbRale(rules);
    const auto bind = [&](qint32 row, qint32 col, const QString &field) {
        auto cell = std::make_shared<TFieldUIProper>();
        // Cells are numbered from 1 in the order they are bound: the main cell is "1" and the
        // area's cells are "2" to "11".
        cell->Key_ = QString::number(form->CellDBPros()->Count() + 1);
        cell->Row_ = row;
        cell->Col_ = col;
        cell->FieldName_ = field;
        cell->Type_ = -2;
        form->CellDBPros()->AddItem(cell);
    };
    bind(1, 1, database.mainKey + ".KEY");
    // Five fields to a row: F1 to F5 go to row 3, columns 1 to 5; F6 gives 3 + 5 / 5 = row 4,
    // column 1, and F10 ends in row 4, column 5.
    for (int f = 1; f <= kFillFields; ++f)
        bind(3 + (f - 1) / 5, 1 + (f - 1) % 5, database.areaKey + QStringLiteral(".F%1").arg(f));
    auto area = std::make_shared<UIGridArea>();
    area->StarRow_ = 3;
    area->EndRow_ = 4;
    area->StarCol_ = 1;
    area->EndCol_ = 5;
    area->BoundSelKey = database.areaKey;
    form->AddDBArea(area);
    // Opened last, when the rules, cells and area are all in place.
    form->PubOpenData(QString(), false);
    return form;
}

// Times one of two steps on a form and sheet made anew in each pass: the first fill, or the move
// to the second main record. A form used again would already stand on the last main record.
void FillSheet(benchmark::State &state, Engine engine, qint64 records, bool moveNext)
{
    const FormFillDatabase &database = bench::databaseFor(g_fillDatabase, engine, records);
    if (!database.error().isEmpty()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    qint32 blocks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<UIGrid_Cls> form = fillForm(database);
        spread::SheetView grid;
        // Only the template's size; at two rows a record, 10,000 records need 20,000 rows, so the
        // growth of the sheet is part of the measured fill.
        grid.sheet()->setMaxRows(10);
        grid.sheet()->setMaxCols(6);
        // The move has to find a filled area to empty, so the first fill is done here, with the
        // timer paused.
        if (moveNext)
            form->FullCellByResets(grid);
        state.ResumeTiming();
        if (moveNext)
            form->DbMoveNext(&grid);
        else
            form->FullCellByResets(grid);
        state.PauseTiming();
        blocks = form->Areas().Item(1)->GetRowTimes();
        form.reset();
        state.ResumeTiming();
    }
    // Both main records own the same number of records, so the check holds for either step. Were
    // the rule on KEY not applied, 2,000 records would give 4,000 blocks and the run would be
    // marked as failed.
    if (blocks != records)
        state.SkipWithError("the area did not get one block per record");
    state.counters["blocks"] = double(blocks);
}

void registerFormFill()
{
    for (Engine engine : bench::benchEngines()) {
        const std::string name = bench::engineName(engine);
        for (qint64 records : {2000, 10000})
            benchmark::RegisterBenchmark(("FullCellByResets/" + name + "/" + std::to_string(records)).c_str(),
                                         FillSheet, engine, records, false)
                ->Unit(benchmark::kMillisecond);
        // Comes right after the fill of 10,000 records and asks for the same engine and count, so
        // both can work on one database.
        benchmark::RegisterBenchmark(("DbMoveNext/" + name + "/10000").c_str(), FillSheet, engine, qint64(10000), true)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerFormFill, g_fillDatabase);
}
