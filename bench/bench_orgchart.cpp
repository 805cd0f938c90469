// The organisation chart on the sheet: a company of 30 departments, 20 posts each and 10 staff per
// post, built in memory with every branch listed to reopen, opened from the company (every branch
// restored) and painted once offscreen; then one department of 20 open posts closed and reopened.
// Prints the sheet's column count against the count the open chart needs. Each runs with boxes
// found through the sheet's tag index (index:1) and by reading every tag of the row (index:0).
//
//   build/bench/bench_orgchart [--benchmark_repetitions=N]

#include "organisation/windows/OrgChartTag.h"
#include "organisation/windows/OrganiseState.h"
#include "OffscreenBenchMain.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kDepartments = 30;
constexpr int kPosts = 20;
constexpr int kStaff = 10;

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

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
