// The sheet grid at the size the program fills it: 4,000 rows x 30 columns shown in a sheet view.
// Filling measures the program's writes through the model (numbers, dates and text) up to the
// view's repaint; scrolling measures moving through the filled sheet a screen at a time, each
// step painted. A statistic's cross table of 50,000 rows x 14 columns (one group column, the
// data as the texts a cross table holds) gets its total column and row written and first computed
// (target under 1 s); then one changed data cell is followed by reading the corner total (target
// under 50 ms).
//
//   build/bench/bench_spread [--benchmark_repetitions=N]

#include "OffscreenBenchMain.h"
#include "platform/spread/SheetView.h"
#include "stats/AnalyzeData_Cls.h"

#include <QApplication>
#include <QDate>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kRows = 4000;
constexpr int kCols = 30;

void fill(spread::SheetModel &sheet)
{
    sheet.beginUpdate();
    sheet.reset(kCols, kRows);
    sheet.setCellType(spread::SheetRange(2, -1), spread::CellType::Number);
    sheet.setCellType(spread::SheetRange(3, -1), spread::CellType::Date);
    const QDate start(2020, 1, 1);
    for (int r = 1; r <= kRows; ++r) {
        sheet.setValue(1, r, r);
        sheet.setValue(2, r, r * 1.25);
        sheet.setValue(3, r, start.addDays(r));
        for (int c = 4; c <= kCols; ++c)
            sheet.setText(c, r, QStringLiteral("Row %1 col %2").arg(r).arg(c));
    }
    sheet.endUpdate();
}

void showView(spread::SheetView &view)
{
    view.resize(1280, 800);
    view.show();
    QApplication::processEvents();
}

void BM_FillSheet(benchmark::State &state)
{
    spread::SheetView view;
    showView(view);
    for (auto _ : state) {
        fill(*view.sheet());
        view.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_FillSheet)->Unit(benchmark::kMillisecond);

void BM_ScrollSheet(benchmark::State &state)
{
    spread::SheetView view;
    fill(*view.sheet());
    showView(view);
    QScrollBar *bar = view.verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        position = position >= bar->maximum() ? 0 : std::min(bar->maximum(), position + bar->pageStep());
        bar->setValue(position);
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollSheet)->Unit(benchmark::kMicrosecond);

constexpr int kCrossRows = 50000;
constexpr int kCrossCols = 14;

void fillCrossTable(spread::SheetView &view, AnalyzeData_Cls &statistic)
{
    spread::SheetModel &sheet = *view.sheet();
    sheet.beginUpdate();
    sheet.reset(kCrossCols, kCrossRows);
    for (int r = 1; r <= kCrossRows; ++r) {
        sheet.setText(1, r, QStringLiteral("类别%1").arg(r));
        for (int c = 2; c <= kCrossCols; ++c)
            sheet.setText(c, r, QString::number((r * 7 + c) % 100));
    }
    sheet.endUpdate();
    statistic.GroupColNames = QStringLiteral("USE1.LB");
    statistic.DAMaxCOl = kCrossCols;
    statistic.DAMaxRow = kCrossRows;
}

void BM_CrossTableTotals(benchmark::State &state)
{
    spread::SheetView view;
    AnalyzeData_Cls statistic;
    for (auto _ : state) {
        state.PauseTiming();
        fillCrossTable(view, statistic);
        state.ResumeTiming();
        statistic.SetViewSum(view, 113);
        benchmark::DoNotOptimize(view.sheet()->text(kCrossCols + 1, kCrossRows + 1));
    }
}
BENCHMARK(BM_CrossTableTotals)->Unit(benchmark::kMillisecond);

void BM_CrossTableCellChange(benchmark::State &state)
{
    spread::SheetView view;
    AnalyzeData_Cls statistic;
    fillCrossTable(view, statistic);
    statistic.SetViewSum(view, 113);
    int value = 0;
    for (auto _ : state) {
        view.sheet()->setValue(5, kCrossRows / 2, double(++value % 100));
        benchmark::DoNotOptimize(view.sheet()->text(kCrossCols + 1, kCrossRows + 1));
    }
}
BENCHMARK(BM_CrossTableCellChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
