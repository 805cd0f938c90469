// The Excel import window bringing 100,000 rows of ten mixed columns (texts, whole numbers, decimals,
// dates, a memo) from a loaded sheet into an empty ledger: the check of every value cell, and the
// import (conversion of every cell, the writes and the commit) with its rows per second, which should
// stay at 50,000 or more on a database file. On a database file and on the PostgreSQL server of
// KORVANE_PG_TEST when it is set.
//
// The sheet is loaded from sheet data built in memory, as the workbook reader gives it; the loading,
// the emptying of the ledger and the clean-up of the sheet are not timed.
//
//   build/bench/bench_excel_import [--benchmark_filter=Sqlite] [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"

#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "records/excel/Frm_DataInput.h"
#include "widgets/SheetImport.h"

#include <QComboBox>
#include <QDate>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::Engine;

constexpr int kRows = 100'000;
const QString kLedger = QStringLiteral("TIMP");

struct Column
{
    const char *name;
    const char *caption;
    qint16 type;
    const char *declared;
};

const Column kColumns[] = {
    {"MC", "名称", -2, "VarWChar(255)"}, {"SL", "数量", 0, "Integer"},     {"DJ", "单价", -1, "Double"},
    {"RQ", "日期", -5, "Date"},          {"GG", "规格", -2, "VarWChar(255)"}, {"JS", "件数", 0, "Integer"},
    {"JE", "金额", -1, "Double"},        {"DH", "到货", -5, "Date"},          {"DW", "单位", -2, "VarWChar(50)"},
    {"BZ", "备注", -3, "Memo"},
};

// The rows as the workbook reader gives them: the captions, then values of each column's kind.
excel::SheetData sheetData()
{
    excel::SheetData data;
    QVariantList header;
    for (const Column &c : kColumns)
        header << QString::fromUtf8(c.caption);
    data.rows << header;
    const QDate start(2020, 1, 1);
    for (int r = 1; r <= kRows; ++r) {
        data.rows << QVariantList{QStringLiteral("货物%1").arg(r), double(r % 1000), r * 0.25,
                                  start.addDays(r % 1500), QStringLiteral("规格%1").arg(r % 37), double(r % 12),
                                  r * 1.5, start.addDays(r % 900), QStringLiteral("件"),
                                  QStringLiteral("备注第%1行").arg(r)};
    }
    return data;
}

// The program's globals on a new database holding the empty ledger, which the table catalogue lists.
class ImportDatabase : public bench::LedgerBenchDatabase
{
public:
    ImportDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("import.db"), [this] { build(); });
    }

private:
    void build()
    {
        QStringList declarations{QStringLiteral("ID_XH INTEGER PRIMARY KEY AUTOINCREMENT")};
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = kLedger;
        table->setTableCaption(QStringLiteral("导入台帐"));
        table->TableType_int = 2;
        table->Fields_().Add("ID_XH", QStringLiteral("序号"), -6, 0, true, QString(), false, false, false, false,
                             QString(), 1, QString(), kLedger);
        for (const Column &c : kColumns) {
            declarations << QString::fromUtf8(c.name) + QLatin1Char(' ') + QString::fromUtf8(c.declared);
            table->Fields_().Add(QString::fromUtf8(c.name), QString::fromUtf8(c.caption), c.type, 0, false, QString(),
                                 false, true, false, false, QString(), 1, QString(), kLedger);
        }
        connection()->Execute(QStringLiteral("CREATE TABLE TIMP (") + declarations.join(QStringLiteral(", ")) +
                              QLatin1Char(')'));
        reloadCatalogues();
        gDBBase->UserTable->AddItem(table);
        m_user.uName = QStringLiteral("clerk");
        gCurrUser = &m_user;
    }
};

std::unique_ptr<ImportDatabase> g_database;

// The window as the user leaves it before the import: shown, the ledger chosen, the sheet loaded.
std::unique_ptr<Frm_DataInput> loadedWindow(const excel::SheetData &data)
{
    MessageBoxService::queueAnswer(MessageBoxService::IdNo); // the help question
    auto window = std::make_unique<Frm_DataInput>();
    window->show();
    window->ImgCom_Table->setCurrentIndex(window->ImgCom_Table->findData(kLedger));
    PublicFunction_Bas::ImportExcelSheet(*window->fpSp_Excel->sheet(), data);
    return window;
}

void emptyLedger()
{
    OpenedProgramConnection()->Execute(QStringLiteral("DELETE FROM TIMP"));
}

qint64 ledgerRows()
{
    return OpenedProgramConnection()->Execute(QStringLiteral("SELECT COUNT(*) FROM TIMP"))->Field(0).Value().toLongLong();
}

// The database of the engine, or null after skipping the benchmark when it could not be built.
ImportDatabase *database(benchmark::State &state, Engine engine)
{
    ImportDatabase &db = bench::databaseFor(g_database, engine, kRows);
    if (db.error().isEmpty())
        return &db;
    state.SkipWithError(db.error().toStdString().c_str());
    return nullptr;
}

void BM_Check(benchmark::State &state, Engine engine)
{
    if (!database(state, engine))
        return;
    const excel::SheetData data = sheetData();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Frm_DataInput> window = loadedWindow(data);
        state.ResumeTiming();
        window->But_check_Click();
        state.PauseTiming();
        if (!window->importAllowed())
            return state.SkipWithError("the check refused the sheet");
        window.reset();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Import(benchmark::State &state, Engine engine)
{
    if (!database(state, engine))
        return;
    const excel::SheetData data = sheetData();
    for (auto _ : state) {
        state.PauseTiming();
        emptyLedger();
        std::unique_ptr<Frm_DataInput> window = loadedWindow(data);
        window->But_check_Click();
        state.ResumeTiming();
        window->InsetDBFromExcel();
        state.PauseTiming();
        if (ledgerRows() != kRows)
            return state.SkipWithError("the ledger did not receive every row");
        window.reset();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

void registerBenchmarks()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("KORVANE_PG_TEST"))
        engines << Engine::PostgreSQL;
    for (Engine engine : engines) {
        const std::string suffix = std::string("/") + bench::engineName(engine);
        benchmark::RegisterBenchmark(("Check" + suffix).c_str(), BM_Check, engine)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(("Import" + suffix).c_str(), BM_Import, engine)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerBenchmarks, g_database);
}
