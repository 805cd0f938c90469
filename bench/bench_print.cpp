// The print preview and the sheet printer on a sheet of 100,000 rows x 10 mixed columns with a
// header and a page-number footer on A4 paper (and the same at 10,000 rows): the page count, the
// preview from SetViewData to its first page painted offscreen, a step to the next page and a jump
// to page 1,000 (each painted), "Six Pages" painted, the preview's added peak memory, and printing
// every page to a PDF file in pages a second. Times are medians of five rounds.
//
//   build/bench/bench_print

#include "PairedRun.h"

#include "platform/runtime/ProcessSetup.h"
#include "platform/spread/SheetPageView.h"
#include "platform/spread/SheetPrinter.h"
#include "platform/spread/SheetView.h"
#include "widgets/Frm_GridPrint.h"
#include "widgets/GridPrintSettings.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kCols = 10;
constexpr int kRounds = 5;

void fillPrintSheet(spread::SheetModel &sheet, int rows)
{
    sheet.beginUpdate();
    sheet.reset(kCols, rows);
    sheet.setCellType(spread::SheetRange(2, -1), spread::CellType::Number);
    sheet.setCellType(spread::SheetRange(3, -1), spread::CellType::Date);
    const QDate start(2020, 1, 1);
    for (int r = 1; r <= rows; ++r) {
        sheet.setValue(1, r, r);
        sheet.setValue(2, r, r * 1.25);
        sheet.setValue(3, r, start.addDays(r % 3650));
        for (int c = 4; c <= kCols; ++c)
            sheet.setText(c, r, QStringLiteral("物品 %1-%2").arg(r).arg(c));
    }
    sheet.endUpdate();
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double medianOf(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        prepare();
        times.push_back(millisecondsOf(work));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Starts the peak of resident memory afresh (Linux: writing 5 to clear_refs resets VmHWM).
void resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// Paints the preview's screen as a paint event does, into one surface kept for every call.
void paint(spread::SheetPageView *view)
{
    static QImage surface;
    if (surface.size() != view->viewport()->size())
        surface = QImage(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view->viewport()->render(&surface);
}

void report(const char *what, double value, const char *unit, double target, bool lowerIsBetter = true)
{
    const bool met = lowerIsBetter ? value < target : value >= target;
    std::printf("  %-44s %10.1f %-8s (target %s %.0f: %s)\n", what, value, unit, lowerIsBetter ? "under" : "at least",
                target, met ? "met" : "MISSED");
}

void run(int rows)
{
    spread::SheetView grid;
    fillPrintSheet(*grid.sheet(), rows);
    spread::SheetPrintSettings settings;
    settings.header = QStringLiteral("/c/fb1/fz\"12\"物品清单/n");
    settings.footer = QStringLiteral("/rPage /p/n");
    PublicFunction_Bas::SetGridPrintOptions(grid, settings);
    QPrinter &printer = PublicFunction_Bas::GridPrinter(grid);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);

    std::printf("%d rows x %d columns\n", rows, kCols);
    int pages = 0;
    const double count = medianOf([] {}, [&] {
        spread::SheetPrinter sheetPrinter(grid.sheet(), settings);
        pages = sheetPrinter.pageCount(sheetPrinter.pageLayout(printer.pageLayout()));
    });
    std::printf("  %d pages\n", pages);
    report("page count", count, "ms", 100);

    Frm_GridPrint *window = Frm_GridPrint::instance();
    window->resize(1280, 900);
    window->show();
    gPrintZoom = 0;
    const qint64 before = bench::residentBytes();
    resetPeakMemory();
    const double open = medianOf([&] { window->SetViewData(nullptr, QString()); }, [&] {
        window->SetViewData(&grid, QString());
        paint(window->fpSpPreview);
    });
    report("SetViewData to the first page painted", open, "ms", 200);

    // Each round starts elsewhere, so that no page painted comes from the cache.
    int from = 1;
    const double next = medianOf(
        [&] {
            from += 20;
            window->fpSpPreview->setCurrentPage(from);
            paint(window->fpSpPreview);
        },
        [&] {
            window->ActionByID(105);
            paint(window->fpSpPreview);
        });
    report("next page, painted", next, "ms", 30);
    int target = std::min(1000, pages - 5 * kRounds);
    const QByteArray jumpText = QStringLiteral("jump to page %1, painted").arg(target).toUtf8();
    const double jump = medianOf(
        [&] {
            window->fpSpPreview->setCurrentPage(1);
            paint(window->fpSpPreview);
        },
        [&] {
            window->fpSpPreview->setCurrentPage(target);
            paint(window->fpSpPreview);
            target += 5;
        });
    report(jumpText.constData(), jump, "ms", 30);
    int sixFrom = 1;
    const double six = medianOf([&] { window->GetZoom(3); paint(window->fpSpPreview); }, [&] {
        window->GetZoom(13);
        window->fpSpPreview->setCurrentPage(sixFrom);
        paint(window->fpSpPreview);
        sixFrom += 6;
    });
    report("\"Six Pages\" painted", six, "ms", 150);
    const double added = double(bench::peakResidentBytes() - before) / (1024.0 * 1024.0);
    report("added peak memory of the preview", added, "MB", 64);
    window->ActionByID(107);

    QTemporaryDir dir;
    printer.setOutputFileName(dir.filePath(QStringLiteral("sheet.pdf")));
    spread::SheetPrinter sheetPrinter(grid.sheet(), settings);
    int printed = 0;
    const double printing = millisecondsOf([&] { sheetPrinter.print(&printer, &printed); });
    std::printf("  printed %d pages to a PDF file in %.1f s\n", printed, printing / 1000.0);
    report("printing to a PDF file", printed / (printing / 1000.0), "pages/s", 100, false);
    printer.setOutputFileName(QString());
}

} // namespace

int main(int argc, char **argv)
{
    platform::prepareProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int rows : {10000, 100000})
        run(rows);
    return 0;
}
