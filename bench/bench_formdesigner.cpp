// The form designer opening a stored form of 2,000 bound cells over 5 data sets with 50 sections
// (6 on PostgreSQL, whose setting text holds at most 4,000 characters): the layout loaded, the
// design tree built and the caption set; and the cell branch of that form rebuilt, as after a row
// insert. The save command on a new form of 2,000 bound cells and 5 new data sets, in one
// transaction (goal: under 300 ms on a database file), and on that form again after 200 of its cells
// changed (goal: under 150 ms); and "按表格生成" binding 1,000 caption cells of a 200 x 10 sheet
// against 5 data sets of 40 fields each (should stay under 300 ms). On a database file and, when
// KORVANE_PG_TEST names a server, on PostgreSQL.
//
//   build/bench/bench_formdesigner [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"

#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "forms/UIGrids_Cls.h"
#include "forms/designer/Frm_GridDes.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"
#include "query/RemindSub_Cls.h"
#include "widgets/KeyedTree.h"

#include <QTreeWidget>

namespace {

using bench::Engine;

// Rows are dealt to the data sets by row % kDataSets, so 200 rows give each set 40 rows, or 400
// bound cells.
constexpr int kDataSets = 5;
constexpr int kBoundRows = 200; // bound cells: 200 rows x 10 columns
constexpr int kBoundCols = 10;
// Each section starts four rows after the one before, so 50 sections end at row 49 * 4 + 2 = 198.
// More of them would run past the 200 rows of the sheet.
constexpr int kSections = 50;
constexpr int kServerSections = 6;
constexpr int kCaptionFields = 40; // fields of each data set of the caption form
// Every other cell of a 200 x 10 sheet makes exactly 1,000, so a larger number here writes no more
// captions unless the sheet grows as well.
constexpr int kCaptionCells = 1000;

// Must not exceed the number of bound cells: the step between changed cells is the count divided
// by this number, and a step of 0 would choose index 0 each time.
constexpr int kChangedCells = 200;

// The designer with its cell branch within reach.
class BenchGridDes : public Frm_GridDes
{
public:
    using Frm_GridDes::BuildCellProBranch;
    using Frm_GridDes::GetCellproByGrid;
};

// The designer on a new form of kBoundRows x kBoundCols bound cells over kDataSets new data sets, as
// the query editor and the field drops leave it, with a name so that the save asks nothing.
std::unique_ptr<BenchGridDes> newDesignedForm()
{
    auto designer = std::make_unique<BenchGridDes>();
    QString guid;
    // No form key is given here and the mode is 5; the benchmarks that open a stored form pass its
    // key with 6.
    designer->InitGridSheet(guid, 5, false);
    designer->EditGrid->setName_(QStringLiteral("新测速表单"));
    QStringList fields;
    for (int col = 1; col <= kBoundCols; ++col)
        fields << QStringLiteral("USE1.F%1").arg(col);
    QStringList keys;
    for (int set = 1; set <= kDataSets; ++set) {
        auto sel = RemindSub_Cls::make(0, QStringLiteral("新数据集%1").arg(set), QString(), fields.join(QStringLiteral(", ")),
                                       "admin", QDateTime::currentDateTime(), QString(), QStringLiteral("USE1.F1"),
                                       QString(), qint16(set), QStringLiteral("USE1"), QString(), false, QString());
        // These sets are not stored yet, so they get made-up ids, N1 to N5, before their keys are
        // read. The stored forms do the reverse: they clear the id and read the key after
        // SavetoDBVSel().
        sel->RemindID = QStringLiteral("N%1").arg(set);
        sel->State_ = 5;
        designer->DataSets()->AddSelect(sel);
        keys << sel->RemindKey();
        auto rule = std::make_shared<DBRaleNode>();
        rule->setDBSelKey(sel->RemindKey());
        rule->ReadDBINStar = set == 1;
        designer->EditGrid->DbRale().AddItem(rule);
    }
    spread::SheetModel *sheet = designer->fpSprCell->sheet();
    sheet->setMaxRows(kBoundRows);
    sheet->setMaxCols(kBoundCols);
    const std::shared_ptr<TFieldUIProS> cells = designer->EditGrid->CellDBPros();
    // Row 1 takes keys[1], the second set, and row 5 comes back to keys[0], the first. The cell in
    // row 7, column 3 thus shows [#字段3] and is bound to field F3 of the third set.
    for (int row = 1; row <= kBoundRows; ++row) {
        for (int col = 1; col <= kBoundCols; ++col) {
            // setText() takes the column first, while GetSetFieldProByPosName() below takes the
            // row first. Swapped arguments would still compile.
            sheet->setText(col, row, QStringLiteral("[#字段%1]").arg(col));
            cells->GetSetFieldProByPosName(row, col, true, keys[row % kDataSets] + QStringLiteral(".F%1").arg(col));
        }
    }
    designer->setDesignChanged(6);
    return designer;
}

// The save command; false (the benchmark then fails) when it did not store the form.
bool saveDesign(benchmark::State &state, BenchGridDes &designer)
{
    if (designer.ActionFunRun(7103, QString()))
        return true;
    // SkipWithError() only marks the run as failed and does not leave the calling function, so the
    // callers have to end their loop or return when they get false.
    state.SkipWithError("the form was not saved");
    return false;
}

// Builds, once per engine, the two stored forms that the benchmarks open: one with bound cells and
// sections, one with data sets only. The keys of both are kept for the benchmarks. The row count
// given to the base class is always 0, since the ledgers hold no records.
class DesignerDatabase : public bench::LedgerBenchDatabase
{
public:
    explicit DesignerDatabase(Engine engine) : LedgerBenchDatabase(engine, 0)
    {
        // Called from the constructor's body, when both key members already exist, so that build()
        // can assign them.
        open(QStringLiteral("designer.db"), [this] { build(); });
    }

    // Both keys stay empty when build() stops early, so they are of use only after error() was
    // found empty, as ensureDatabase() checks.
    QString formKey() const { return m_formKey; }
    QString captionFormKey() const { return m_captionFormKey; }

private:
    // The order matters: system tables, then the ledger, the catalogues and the user, then the
    // data sets whose keys the cells need, and the form last. The first failure is reported
    // through fail() and leaves the rest undone.
    void build()
    {
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        // The list is evaluated completely, from left to right, before the loop looks at the first
        // result. Each update therefore runs after the build call of its table, and a failed call
        // does not keep the later ones from running.
        for (bool built : {build.BuildTable_VDBSelect(), build.UpdateTable_VDBSelect(), build.BuildTable_UIMode(),
                           build.Update_TSysUIMode(), build.Updata_UIMode(), build.BuidTable_SysFieldProList(),
                           build.UpdateTable_TSysFieldProList(), build.BuildTable_TSysUserLog()}) {
            if (!built)
                return fail("a form table could not be built");
        }
        auto ledger = std::make_shared<TTable_Cls>();
        ledger->TableName_str = QStringLiteral("USE1");
        ledger->setTableCaption(QStringLiteral("物品"));
        ledger->TableType_int = 2;
        ledger->TableState_ = 5;
        ledger->Fields_().Add("ID_XH", QStringLiteral("序号"), -6, 0, true, QString(), false, false, false, false,
                              QString(), 5, QString(), "USE1");
        for (int col = 1; col <= kBoundCols; ++col)
            ledger->Fields_().Add(QStringLiteral("F%1").arg(col), QStringLiteral("字段%1").arg(col), -2, 0, false,
                                  QString(), false, true, false, false, QString(), 5, QString(), "USE1");
        if (!ledger->SaveFieldsToDB())
            return fail("the ledger could not be created");
        // Reloaded after the ledger is stored and before any data set names USE1;
        // buildCaptionForm() does the same for USE2.
        reloadCatalogues();
        m_user.uName = QStringLiteral("admin");
        // The global points at a member of this object, so it is valid only while this database
        // lives.
        gCurrUser = &m_user;

        // One guid serves both as the form's FatherKey_ and as the group its data sets are stored
        // under, so the two must stay equal. The caption form has a guid of its own, which keeps
        // its sets apart from these.
        const QString guid = QStringLiteral("BENCH-DESIGNER");
        UIGrid_Cls form;
        form.setName_(QStringLiteral("测速表单"));
        form.FatherKey_ = guid;
        form.Type_ = 1;
        form.CreatDate_ = QDateTime::currentDateTime();
        QStringList keys;
        for (int set = 1; set <= kDataSets; ++set) {
            auto sel = RemindSub_Cls::make(0, QStringLiteral("数据集%1").arg(set), QString(), QStringLiteral("USE1.F1"),
                                           "admin", QDateTime::currentDateTime(), QString(), QStringLiteral("USE1.F1"),
                                           QString(), qint16(set), QStringLiteral("USE1"), QString(), false, QString());
            // The id is cleared before the store and the key read only after it, so the rule and
            // the cells refer to the set as it was stored.
            sel->RemindID.clear();
            if (!sel->SavetoDBVSel(guid, false, true))
                return fail("a data set could not be stored");
            keys << sel->RemindKey();
            auto rule = std::make_shared<DBRaleNode>();
            rule->setDBSelKey(sel->RemindKey());
            rule->ReadDBINStar = set == 1;
            form.DbRale().AddItem(rule);
        }
        spread::SheetView sheet;
        sheet.sheet()->setMaxRows(kBoundRows);
        sheet.sheet()->setMaxCols(kBoundCols);
        const std::shared_ptr<TFieldUIProS> cells = form.CellDBPros();
        for (int row = 1; row <= kBoundRows; ++row) {
            for (int col = 1; col <= kBoundCols; ++col) {
                sheet.sheet()->setText(col, row, QStringLiteral("[#字段%1]").arg(col));
                cells->GetSetFieldProByPosName(row, col, true,
                                               keys[row % kDataSets] + QStringLiteral(".F%1").arg(col));
            }
        }
        const int sections = engine() == Engine::Sqlite ? kSections : kServerSections;
        for (int s = 0; s < sections; ++s) {
            auto area = std::make_shared<UIGridArea>();
            // Section 0 covers rows 1 and 2, section 1 rows 5 and 6, and so on; the bound rows 3
            // and 4 between them belong to no section. With the six sections of the server the
            // last one covers rows 21 and 22.
            area->StarRow_ = s * 4 + 1;
            area->EndRow_ = s * 4 + 2;
            area->StarCol_ = 1;
            area->EndCol_ = kBoundCols;
            form.AddDBArea(area);
        }
        // The form is handed the address of this local sheet, which has to stay alive and hold its
        // final texts until SaveDBModeConfig() has returned.
        form.setGridObje(&sheet);
        if (!form.SaveDBModeConfig())
            return fail("the form could not be stored");
        m_formKey = form.ID_str();
        buildCaptionForm();
    }

    // A form without cells over 5 data sets of a ledger of 40 fields.
    void buildCaptionForm()
    {
        auto ledger = std::make_shared<TTable_Cls>();
        ledger->TableName_str = QStringLiteral("USE2");
        ledger->setTableCaption(QStringLiteral("明细"));
        ledger->TableType_int = 2;
        ledger->TableState_ = 5;
        ledger->Fields_().Add("ID_XH", QStringLiteral("序号"), -6, 0, true, QString(), false, false, false, false,
                              QString(), 5, QString(), "USE2");
        QStringList columns;
        // The captions 项目1 to 项目40 are the ones BindCaptionCells() writes into its cells, so the
        // wording and the count must agree in both places.
        for (int col = 1; col <= kCaptionFields; ++col) {
            ledger->Fields_().Add(QStringLiteral("C%1").arg(col), QStringLiteral("项目%1").arg(col), -2, 0, false,
                                  QString(), false, true, false, false, QString(), 5, QString(), "USE2");
            columns << QStringLiteral("USE2.C%1").arg(col);
        }
        if (!ledger->SaveFieldsToDB())
            return fail("the caption ledger could not be created");
        reloadCatalogues();
        const QString guid = QStringLiteral("BENCH-DESIGNER-CAPTIONS");
        UIGrid_Cls form;
        form.setName_(QStringLiteral("按表格生成"));
        form.FatherKey_ = guid;
        form.Type_ = 1;
        form.CreatDate_ = QDateTime::currentDateTime();
        for (int set = 1; set <= kDataSets; ++set) {
            // All five sets select the same 40 columns, so a caption that names a field can be
            // found in each of them.
            auto sel = RemindSub_Cls::make(0, QStringLiteral("明细集%1").arg(set), QString(), columns.join(", "),
                                           "admin", QDateTime::currentDateTime(), QString(), columns.first(),
                                           QString(), qint16(set), QStringLiteral("USE2"), QString(), false, QString());
            sel->RemindID.clear();
            if (!sel->SavetoDBVSel(guid, false, true))
                return fail("a caption data set could not be stored");
            auto rule = std::make_shared<DBRaleNode>();
            rule->setDBSelKey(sel->RemindKey());
            rule->ReadDBINStar = set == 1;
            form.DbRale().AddItem(rule);
        }
        spread::SheetView sheet;
        // Sized but left without texts: the captions are written in memory by the benchmark, so
        // each pass begins with a form that has no bound cells.
        sheet.sheet()->setMaxRows(kBoundRows);
        sheet.sheet()->setMaxCols(kBoundCols);
        form.setGridObje(&sheet);
        if (!form.SaveDBModeConfig())
            return fail("the caption form could not be stored");
        m_captionFormKey = form.ID_str();
    }

    QString m_formKey;
    QString m_captionFormKey;
};

// Shared by all benchmarks of an engine. The forms stored by the save benchmarks stay in it, so
// the form list read by a later benchmark is longer, though that reading is not timed.
std::unique_ptr<DesignerDatabase> g_database;

bool ensureDatabase(benchmark::State &state, Engine engine)
{
    if (!g_database || !g_database->is(engine, 0)) {
        // Destroyed first on purpose: a plain assignment would build the new database while the
        // old one was still alive, and the old one's destructor would then run after the new one
        // had set the globals.
        g_database.reset();
        g_database = std::make_unique<DesignerDatabase>(engine);
    }
    if (!g_database->error().isEmpty()) {
        state.SkipWithError(g_database->error().toStdString().c_str());
        return false;
    }
    return true;
}

// A form list read afresh, so that the opening reads the form's data sets and cells itself.
void freshFormList()
{
    // Replaces the global list, so it has to run before the designer opens a form from it.
    gUIGrids = std::make_shared<UIGrids_Cls>();
    gUIGrids->ReadALL();
}

// Only InitGridSheet() is timed. The form list, the window and its Form_Load() are made anew in
// the pause of each pass, so no pass profits from what the one before had read.
void OpenStoredForm(benchmark::State &state, Engine engine)
{
    if (!ensureDatabase(state, engine))
        return;
    qint32 nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshFormList();
        auto designer = std::make_unique<BenchGridDes>();
        designer->Form_Load();
        QString key = g_database->formKey();
        state.ResumeTiming();
        designer->InitGridSheet(key, 6, false);
        state.PauseTiming();
        nodes = designer->TreeNodes().Count();
        // Destroyed while the timer is paused; left to the end of the loop body, tearing down the
        // window and its tree would count as opening time.
        designer.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
}

// The form is opened once, before the loop, so each pass rebuilds the branch of the same open
// designer, with the nodes of the previous pass still in the tree.
void RebuildCellBranch(benchmark::State &state, Engine engine)
{
    if (!ensureDatabase(state, engine))
        return;
    freshFormList();
    BenchGridDes designer;
    QString key = g_database->formKey();
    designer.InitGridSheet(key, 6, false);
    for (auto _ : state)
        designer.BuildCellProBranch();
    // Read after the last pass, so the counter would also show it if a rebuild added nodes without
    // removing the old ones.
    state.counters["cells"] = designer.TreeNodes().Find(QStringLiteral("RootFieldPro"))->childCount();
}

// Each pass designs and stores another new form, so the save never meets cells that are already in
// the database. Designing and checking the form are not timed.
void SaveNewForm(benchmark::State &state, Engine engine)
{
    if (!ensureDatabase(state, engine))
        return;
    freshFormList();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BenchGridDes> designer = newDesignedForm();
        if (!designer->EditGrid->CheckGridDesEachOne(false)) {
            state.SkipWithError("the design check finds problems, so the save would ask");
            break;
        }
        MessageBoxService::clear();
        state.ResumeTiming();
        // The result is kept until the designer is destroyed and the timer resumed, so that
        // neither the teardown is measured nor the loop left with the timer paused.
        const bool saved = saveDesign(state, *designer);
        state.PauseTiming();
        designer.reset();
        state.ResumeTiming();
        if (!saved)
            break;
    }
    state.counters["cells"] = kBoundRows * kBoundCols;
}

// The first save, before the loop, is not timed and only puts the form into the database. Each
// pass then changes cells in the same designer and times saving it again.
void ResaveChangedForm(benchmark::State &state, Engine engine)
{
    if (!ensureDatabase(state, engine))
        return;
    freshFormList();
    std::unique_ptr<BenchGridDes> designer = newDesignedForm();
    if (!saveDesign(state, *designer))
        return;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // 200 cells of the stored form changed, as the property grid leaves them.
        const std::shared_ptr<TFieldUIProS> cells = designer->EditGrid->CellDBPros();
        for (int i = 1; i <= kChangedCells; ++i) {
            // The items count from 1. With 2,000 cells the step is 2,000 / 200 = 10, so cells 10,
            // 20 and so on up to 2,000 are changed, spread evenly over the form.
            const std::shared_ptr<TFieldUIProper> cell = cells->Item(i * (cells->Count() / kChangedCells));
            // The round number makes the value differ from the one stored in the pass before: 默认0,
            // then 默认1.
            cell->DefValue = QStringLiteral("默认%1").arg(round);
            // The field is assigned directly, so the cell's changed state is set by hand next to
            // it.
            cell->State_ = TFieldUIProper::StateChanged;
        }
        ++round;
        designer->setDesignChanged(6);
        state.ResumeTiming();
        if (!saveDesign(state, *designer))
            break;
    }
    state.counters["changed"] = kChangedCells;
}

// Every other cell of the sheet carries a field caption (the last data set's captions are found
// in the first one); a tenth of them name no field.
void BindCaptionCells(benchmark::State &state, Engine engine)
{
    if (!ensureDatabase(state, engine))
        return;
    qint32 bound = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshFormList();
        auto designer = std::make_unique<BenchGridDes>();
        designer->Form_Load();
        QString key = g_database->captionFormKey();
        designer->InitGridSheet(key, 6, false);
        spread::SheetModel *sheet = designer->fpSprCell->sheet();
        sheet->setMaxRows(kBoundRows);
        sheet->setMaxCols(kBoundCols);
        int written = 0;
        for (int row = 1; row <= kBoundRows; ++row) {
            // Odd rows start at column 2 and even rows at column 1, a chessboard with five
            // captions a row, so the 1,000th falls in the last row.
            for (int col = 1 + row % 2; col <= kBoundCols && written < kCaptionCells; col += 2, ++written) {
                // Every tenth caption, 无此项0 to 无此项6, matches no field, which leaves 900 that do.
                // Cell 0 gets 项目1 and cell 41 gets 项目2; 项目10, 20, 30 and 40 never appear, as their
                // turns fall on the unmatched cells.
                const QString caption = written % 10 == 9 ? QStringLiteral("无此项%1").arg(written % 7)
                                                          : QStringLiteral("项目%1").arg(written % kCaptionFields + 1);
                // The caption stands between blanks here, unlike the [#字段1] of the other forms, so
                // the binding has to find the field in spite of them.
                sheet->setText(col, row, QStringLiteral("[# ") + caption + QStringLiteral(" ]"));
            }
        }
        state.ResumeTiming();
        designer->GetCellproByGrid();
        state.PauseTiming();
        bound = designer->EditGrid->CellDBPros()->Count();
        designer.reset();
        state.ResumeTiming();
    }
    state.counters["bound"] = bound;
}

void registerDesignerBenchmarks()
{
    // The engine is the outer loop, so the benchmarks that share a database run one after another
    // and it is built once per engine instead of once per benchmark.
    for (Engine engine : bench::benchEngines()) {
        benchmark::RegisterBenchmark((std::string("OpenStoredForm/") + bench::engineName(engine)).c_str(),
                                     OpenStoredForm, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("RebuildCellBranch/") + bench::engineName(engine)).c_str(),
                                     RebuildCellBranch, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("SaveNewForm/") + bench::engineName(engine)).c_str(),
                                     SaveNewForm, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("ResaveChangedForm/") + bench::engineName(engine)).c_str(),
                                     ResaveChangedForm, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BindCaptionCells/") + bench::engineName(engine)).c_str(),
                                     BindCaptionCells, engine)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerDesignerBenchmarks, g_database);
}
