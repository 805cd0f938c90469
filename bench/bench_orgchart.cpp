// The organisation chart on the sheet: a company of 30 departments, 20 posts each and 10 staff per
// post, built in memory with every branch listed to reopen, opened from the company (every branch
// restored) and painted once offscreen; then one department of 20 open posts closed and reopened.
// Prints the sheet's column count against the count the open chart needs. Each runs with boxes
// found through the sheet's tag index (index:1) and by reading every tag of the row (index:0).
// Then the organisation window opened offscreen on that chart stored with every branch open, from
// the window's making to the painted chart and the filled tree: on a database file and, when
// KORVANE_PG_TEST names a server, on PostgreSQL.
//
//   build/bench/bench_orgchart [--benchmark_repetitions=N]

#include "LedgerBenchDatabase.h"
#include "OrgChartBenchData.h"

#include "organisation/windows/Frm_Organise.h"
#include "organisation/windows/OrgChartTag.h"
#include "organisation/windows/OrganiseState.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <QApplication>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using bench::Engine;

constexpr int kDepartments = bench::kOrgDepartments;
constexpr int kPosts = bench::kOrgPosts;
constexpr int kStaff = bench::kOrgStaff;

struct OrgBenchChart
{
    spread::SheetModel sheet;
    OrganiseState st;

    std::shared_ptr<SysButton> add(SysButton *parent, const QString &name, int type)
    {
        auto node = std::make_shared<SysButton>();
        auto r = std::make_shared<OrPartVare_Cls>();
        r->OrName = name;
        r->OrType = type;
        r->OrRow = OrganiseState::LevelRow(type);
        r->OrCol = 2;
        if (parent) {
            const OrPartVare_Cls &p = *parent->bVarObject;
            r->OrKey = OrgChartNodeKey(name, st.OrTypeWords[size_t(type)], p.OrKey);
            r->OrFatherCol = p.OrKey;
            r->OrComPos = parent->SysButtons_().Count() + 1;
            r->OrId = r->OrComPos;
            node->bVarObject = r;
            parent->SysButtons_().AddItem(node, r->OrKey);
            // Listed to reopen with its parent, as the loader lists a stored open branch.
            if (type != OrPartVare_Cls::Staff) {
                if (!p.OrSubExpand)
                    parent->bVarObject->OrSubExpand = std::make_shared<KeyedCollection<QString>>();
                p.OrSubExpand->Add(std::make_shared<QString>(r->OrKey), QString::number(r->OrId));
            }
        } else {
            r->OrKey = OrgChartNodeKey(name, st.OrTypeWords[1], QString());
            node->bVarObject = r;
        }
        return node;
    }

    OrgBenchChart()
    {
        sheet.setMaxRows(19);
        sheet.setMaxCols(10);
        sheet.setColWidth(-1, 2);
        st.OrSpreadMets.setOrSpread(&sheet);
        st.OrRootBut = add(nullptr, QStringLiteral("总公司"), OrPartVare_Cls::Company);
        for (int d = 1; d <= kDepartments; ++d) {
            auto dep = add(st.OrRootBut.get(), QStringLiteral("部门%1").arg(d), OrPartVare_Cls::Department);
            for (int p = 1; p <= kPosts; ++p) {
                auto post = add(dep.get(), QStringLiteral("岗位%1").arg(p), OrPartVare_Cls::Post);
                for (int s = 1; s <= kStaff; ++s)
                    add(post.get(), QStringLiteral("职员%1").arg(s), OrPartVare_Cls::Staff);
            }
        }
        st.RedrawCompanyPane(0);
    }
};

void BM_OpenWholeChartAndPaint(benchmark::State &state)
{
    int cols = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto chart = std::make_unique<OrgBenchChart>();
        chart->st.OrSpreadMets.SearchByIndex = state.range(0) != 0;
        state.ResumeTiming();
        chart->st.SetExpand(*chart->st.OrRootBut);
        spread::SheetView view(&chart->sheet);
        view.resize(1600, 600);
        const QPixmap shot = view.grab();
        benchmark::DoNotOptimize(shot);
        cols = chart->sheet.maxCols();
    }
    state.counters["columns"] = cols;
    state.counters["columns_needed"] = 10 + 6 * (kDepartments * kPosts * kStaff - 1);
}
BENCHMARK(BM_OpenWholeChartAndPaint)->ArgName("index")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CloseAndReopenADepartment(benchmark::State &state)
{
    OrgBenchChart chart;
    chart.st.OrSpreadMets.SearchByIndex = state.range(0) != 0;
    chart.st.SetExpand(*chart.st.OrRootBut);
    SysButton &dep = *chart.st.OrRootBut->SysButtons_().Item(kDepartments / 2);
    for (auto _ : state) {
        dep.bVarObject->OrCol = chart.st.FindColInLevel(dep.bVarObject->OrKey, OrPartVare_Cls::Department);
        chart.st.SetExpand(dep);
        chart.st.SetExpand(dep);
    }
}
BENCHMARK(BM_CloseAndReopenADepartment)->ArgName("index")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// The chart stored with every department and post open, the signed-in user the super user.
class OrgWindowDatabase : public bench::LedgerBenchDatabase
{
public:
    OrgWindowDatabase(Engine engine, qint64 rows) : LedgerBenchDatabase(engine, rows)
    {
        open(QStringLiteral("orgchart.db"), [this] { build(); });
    }

private:
    void build()
    {
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_DepartMents(), build.BuildTable_DepStas(), build.BuildTable_ComDeps(),
                           build.BuildTable_Companys()}) {
            if (!built)
                return fail("an organisation table could not be built");
        }
        m_user.uName = QStringLiteral("admin");
        gCurrUser = &m_user;
        if (!bench::orgBenchChart([](qint32 type, qint32) { return type != OrPartVare_Cls::Staff; })->OrSaveToDBAll())
            fail("the chart could not be stored");
    }
};

std::unique_ptr<OrgWindowDatabase> g_orgWindowDatabase;

void OpenOrganiseWindow(benchmark::State &state, Engine engine)
{
    OrgWindowDatabase &db = bench::databaseFor(g_orgWindowDatabase, engine, 0);
    if (!db.error().isEmpty()) {
        state.SkipWithError(db.error().toStdString().c_str());
        return;
    }
    int cols = 0;
    int entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto st = std::make_unique<OrganiseState>();
        state.ResumeTiming();
        auto window = std::make_unique<Frm_Organise>(*st, nullptr);
        window->resize(1600, 900);
        window->show();
        QApplication::processEvents();
        const QPixmap shot = window->grab();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        cols = window->fpSpread1->sheet()->maxCols();
        entries = 0;
        for (QTreeWidgetItemIterator it(window->TVRightType); *it; ++it)
            ++entries;
        window.reset();
        st.reset();
        state.ResumeTiming();
    }
    state.counters["columns"] = cols;
    state.counters["tree_entries"] = entries; // "角色列表" and the 6,631 nodes
}

void registerOrgWindowBenchmarks()
{
    for (Engine engine : bench::benchEngines())
        benchmark::RegisterBenchmark((std::string("OpenOrganiseWindow/") + bench::engineName(engine)).c_str(),
                                     OpenOrganiseWindow, engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWindowBenchmarks(argc, argv, registerOrgWindowBenchmarks, g_orgWindowDatabase);
}
