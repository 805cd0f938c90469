// The sheet grid at the size the program fills it: 4,000 rows x 30 columns shown in a sheet view.
// Filling measures the program's writes through the model (numbers, dates and text) up to the
// view's repaint; scrolling measures moving through the filled sheet a screen at a time, each
// step painted.
//
//   build/bench/bench_spread [--benchmark_repetitions=N]

#include "OffscreenBenchMain.h"
#include "platform/spread/SheetView.h"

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

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
