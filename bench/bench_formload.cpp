// A designed form's layout loaded into a sheet (LoadGridMode: the layout read from the row, the sheet
// loaded, the cell properties read and their colours taken), for a form of 200 rows x 30 columns with
// 2,000 bound cells and 20 areas; and the form list read (ReadALL) over 500 such forms. On a database
// file and, when KORVANE_PG_TEST names a server, on PostgreSQL.
//
//   build/bench/bench_formload [--benchmark_repetitions=N]

#include "BenchDatabase.h"
#include "BuildPaths.h"
#include "PairedRun.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "forms/UIGrids_Cls.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TTables_cls.h"
#include "platform/runtime/ProcessSetup.h"
#include "platform/spread/SheetView.h"
#include "shell/Main_bas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using bench::Engine;

constexpr int kRows = 200;
constexpr int kCols = 30;
constexpr int kBoundRows = 200; // bound cells: 200 rows x 10 columns
constexpr int kBoundCols = 10;
constexpr int kAreas = 20;
constexpr int kServerAreas = 10;
constexpr int kForms = 500;

// Keeps the last report, so that a failed set-up can say why.
class FormBenchMessages : public SilentMessageHandler
{
public:
    int ask(const QString &prompt, qint32 style, const QString &title) override
    {
        last = prompt;
        return SilentMessageHandler::ask(prompt, style, title);
    }
    void reportError(const QString &explanation, const QString &detail, const QString &) override
    {
        last = explanation + QLatin1Char(' ') + detail;
    }
    QString last;
};

// One database with the program's globals on it and the forms stored. Only one lives at a time.
class FormDatabase : public bench::GlobalsBenchDatabase<FormBenchMessages>
{
public:
    explicit FormDatabase(Engine engine) : GlobalsBenchDatabase<FormBenchMessages>(engine)
    {
        open(QStringLiteral("forms.db"), [this] { build(); });
    }
    QString formId() const { return m_formId; }
    qint64 layoutBytes() const { return m_layoutBytes; }

private:
    void build()
    {
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_UIMode(), build.Update_TSysUIMode(), build.Updata_UIMode(),
                           build.BuidTable_SysFieldProList(), build.UpdateTable_TSysFieldProList()}) {
            if (!built)
                return fail("a form table could not be built");
        }

        spread::SheetView sheet;
        sheet.sheet()->setMaxRows(kRows);
        sheet.sheet()->setMaxCols(kCols);
        UIGrid_Cls form;
        form.setName_(QStringLiteral("测速表单"));
        form.FatherKey_ = QStringLiteral("BENCH-FORM");
        form.Type_ = 1;
        form.CreatDate_ = QDateTime::currentDateTime();
        for (int row = 1; row <= kRows; ++row) {
            for (int col = 1; col <= kCols; ++col)
                sheet.sheet()->setText(col, row, QStringLiteral("格%1-%2").arg(row).arg(col));
        }
        const std::shared_ptr<TFieldUIProS> cells = form.CellDBPros();
        for (int row = 1; row <= kBoundRows; ++row) {
            for (int col = 1; col <= kBoundCols; ++col) {
                sheet.sheet()->setBackColor(col, row, QColor(200, 230, (row * col) % 255));
                cells->GetSetFieldProByPosName(row, col, true, QStringLiteral("R%1.F%2").arg(row % 5 + 1).arg(col));
            }
        }
        // A setting text holds at most 4,000 characters on the server database: fewer areas there.
        const int areas = engine() == Engine::Sqlite ? kAreas : kServerAreas;
        for (int a = 0; a < areas; ++a) {
            auto area = std::make_shared<UIGridArea>();
            area->StarRow_ = a * 10 + 1;
            area->EndRow_ = a * 10 + 2;
            area->StarCol_ = 1;
            area->EndCol_ = kBoundCols;
            area->BoundSelKey = QStringLiteral("R%1").arg(a % 5 + 1);
            form.AddDBArea(area);
        }
        form.setGridObje(&sheet);
        if (!form.SaveDBModeConfig())
            return fail(("the form could not be stored: " + messages().last.toStdString()).c_str());
        m_formId = form.ID_();

        // The list's other forms: copies of the row.
        if (!gDBBase->OpenConnection())
            return fail("the database could not be opened again");
        const ado::ConnectionPtr conn = gDBBase->DB_Connection_ADO;
        m_layoutBytes = conn->ExecuteBound(QStringLiteral("SELECT UIM_Grid FROM TSysUIMode WHERE UIM_XH = ?1"),
                                           {m_formId.toInt()})
                            ->Field(0)
                            .Value()
                            .toByteArray()
                            .size();
        for (int copy = 1; copy < kForms; ++copy)
            conn->ExecuteBound(QStringLiteral("INSERT INTO TSysUIMode (UIM_Name, UIM_Type, UIM_Date, UIM_Grid, "
                                              "UIM_Setting, UIM_Tag) SELECT UIM_Name, UIM_Type, UIM_Date, UIM_Grid, "
                                              "UIM_Setting, UIM_Tag FROM TSysUIMode WHERE UIM_XH = ?1"),
                               {m_formId.toInt()});
    }

    QString m_formId;
    qint64 m_layoutBytes = 0;
};

std::unique_ptr<FormDatabase> g_database;

bool ensureDatabase(benchmark::State &state, Engine engine)
{
    if (!g_database || g_database->engine() != engine) {
        g_database.reset(); // the globals of the previous engine go first
        g_database = std::make_unique<FormDatabase>(engine);
    }
    if (!g_database->error().isEmpty()) {
        state.SkipWithError(g_database->error().toStdString().c_str());
        return false;
    }
    return true;
}

void LoadGridMode(benchmark::State &state, Engine engine)
{
    if (!ensureDatabase(state, engine))
        return;
    qint32 cells = 0;
    qint32 areas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<UIGrid_Cls>();
        form->ReLoadByGridID(g_database->formId());
        auto view = std::make_unique<spread::SheetView>();
        state.ResumeTiming();
        form->LoadGridMode(*view);
        cells = form->CellDBPros()->Count();
        areas = form->Areas().Count();
        state.PauseTiming();
        view.reset();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = cells;
    state.counters["areas"] = areas;
    state.counters["layoutKB"] = g_database->layoutBytes() / 1024.0;
}

void ReadALL(benchmark::State &state, Engine engine)
{
    if (!ensureDatabase(state, engine))
        return;
    qint32 forms = 0;
    for (auto _ : state) {
        UIGrids_Cls list;
        list.ReadALL();
        forms = list.Count();
    }
    state.counters["forms"] = forms;
}

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("KORVANE_HOME"))
        qputenv("KORVANE_HOME", buildResourcesDir().toLocal8Bit()); // the definition file of the build
    benchmark::Initialize(&argc, argv);
    bench::registerEngineBenchmarks({{"LoadGridMode", LoadGridMode}, {"ReadALL", ReadALL}});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_database.reset();
    return 0;
}
