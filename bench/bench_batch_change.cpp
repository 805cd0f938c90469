// The batch change window's "修改" on a record window that has loaded every record of its ledger:
// a value entry (名称) and a formula entry ([数量] ⅹ 2) run over 20,000 and 100,000 records in browse
// mode, and a value entry over 5,000 ticked rows in select mode. The record window lets the message
// loop turn once for every field it writes, as it does for the user; nothing reaches the database.
// On a database file and, when KORVANE_PG_TEST is set, on the PostgreSQL server.
//
// Each database is built once per size; opening the window and making the entries are not timed.
//
//   build/bench/bench_batch_change [--benchmark_filter=Browse] [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"

#include "controls/QvButton.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/TabWorkspace.h"
#include "query/FunForm_cls.h"
#include "records/batch/Frm_EditRows.h"
#include "records/grid/Frm_Grid.h"
#include "script/RunVar_cls.h"

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using bench::Engine;

const QString kLedger = QStringLiteral("USE1");
const QString kFunctionKey = QStringLiteral("F,USE1");

std::shared_ptr<TTable_Cls> ledgerModel()
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = kLedger;
    table->setTableCaption(QStringLiteral("物品"));
    table->TableType_int = 2;
    table->TableState_ = 5;
    const struct {
        const char *name;
        const char *caption;
        qint16 type;
    } fields[] = {{"ID_XH", "序号", -6}, {"MC", "名称", -2}, {"SL", "数量", -1}, {"RQ", "日期", -5}};
    for (const auto &f : fields)
        table->Fields_().Add(f.name, QString::fromUtf8(f.caption), f.type, 0, f.type == -6, QString(), false,
                             f.type != -6, false, false, QString(), 5, QString(), kLedger);
    return table;
}

// The ledger of `rows` rows, and a user whose window loads all of them on its first page.
class BatchDatabase : public bench::LedgerBenchDatabase
{
public:
    BatchDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("batch%1.db").arg(rows), [this] { build(); });
    }

private:
    void build()
    {
        if (!ledgerModel()->SaveFieldsToDB())
            return fail("the ledger could not be created");
        reloadCatalogues();
        connection()->ExecuteBound(
            bench::numberedRowsStatement(engine(), rows(), QStringLiteral("INSERT INTO USE1 (MC, SL) SELECT 'r' || x, x ")),
            {});
        m_user.uName = QStringLiteral("clerk");
        connection()->ExecuteBound(
            QStringLiteral("INSERT INTO TSysUserSetting (USet_User, USet_DateKey, USet_DataCount) VALUES (?1, ?2, ?3)"),
            {m_user.uName, kLedger, rows()});
        gCurrUser = &m_user;
        if (!gRunVar)
            gRunVar = RunVar_cls::NewSystemValues();
    }
};

std::unique_ptr<BatchDatabase> g_database;

// The record window with every record loaded, and the batch window set up on it with its entries.
struct BatchSetUp
{
    std::unique_ptr<Frm_Grid> window;
    std::unique_ptr<Frm_EditRows> edit;
};

BatchSetUp setUp(bool selectMode, bool formula)
{
    BatchSetUp s;
    s.window = std::make_unique<Frm_Grid>();
    s.window->resize(1280, 800);
    s.window->LetsfKey(kFunctionKey);
    s.window->IniConfigByTable(kLedger, false);
    s.window->show();
    QEvent activated(xtp::TabWorkspace::ChildActivatedEvent());
    QCoreApplication::sendEvent(s.window.get(), &activated);
    s.window->waitForCount();
    if (selectMode) {
        s.window->SpreadAddSelCol();
        spread::SheetModel &rows = *s.window->fpSpd_Grid->sheet();
        for (int row = 1; row <= rows.maxRows(); ++row)
            rows.setValue(1, row, -1);
    }
    s.edit = std::make_unique<Frm_EditRows>();
    s.edit->SetViewTable(QVariant::fromValue(s.window->FormConfig()), s.window.get());
    s.edit->PicInput_->setProperty("Tag", QStringLiteral("MC"));
    s.edit->Txt_Input->setText(QStringLiteral("螺丝"));
    s.edit->QvButInputOK_Click();
    if (formula) {
        s.edit->FrA->setProperty("Tag", QStringLiteral("SL"));
        s.edit->FillFormulaItems();
        s.edit->Txt_account->setPlainText(QStringLiteral("[数量] ⅹ 2"));
        s.edit->QvButAtuOK_Click();
    }
    return s;
}

bool skipOnError(benchmark::State &state, const BatchDatabase &database)
{
    if (database.error().isEmpty())
        return false;
    state.SkipWithError(database.error().toStdString().c_str());
    return true;
}

void Run(benchmark::State &state, Engine engine, qint64 rows, bool selectMode)
{
    const BatchDatabase &database = bench::databaseFor(g_database, engine, rows);
    if (skipOnError(state, database))
        return;
    BatchSetUp s = setUp(selectMode, !selectMode);
    const qint64 loaded = s.window->FormConfig()->DataSet ? s.window->FormConfig()->DataSet->RecordCount() : 0;
    if (loaded != rows) {
        state.SkipWithError("the window did not load every record");
        return;
    }
    for (auto _ : state)
        s.edit->QvBut_OK_Click();
    state.counters["records"] = double(loaded);
    state.counters["records/s"] = benchmark::Counter(double(loaded), benchmark::Counter::kIsIterationInvariantRate);
}

void registerBenchmarks()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("KORVANE_PG_TEST"))
        engines << Engine::PostgreSQL;
    for (Engine engine : engines) {
        const std::string on = std::string("/") + bench::engineName(engine) + "/";
        for (qint64 rows : {20'000, 100'000})
            benchmark::RegisterBenchmark(("BrowseValueAndFormula" + on + std::to_string(rows)).c_str(), Run, engine,
                                         rows, false)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        benchmark::RegisterBenchmark(("SelectValue" + on + "5000").c_str(), Run, engine, qint64(5'000), true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerBenchmarks, g_database);
}
