#include "platform/spread/SheetPagination.h"
#include "platform/spread/SheetPrinter.h"
#include "platform/spread/SheetView.h"

#include "support/PdfReadBack.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

using namespace spread;

namespace {

// Rows of 100 pixels (75 points) and columns of 200 pixels: on A4 with the default half-inch
// margins and the headers (17 pixels of column header, 73 of row header) a portrait page holds
// 10 rows and 3 columns, a landscape page 6 rows and 4 columns.
constexpr double kRowPoints = 75.0;
constexpr double kColUnits = 24.8;

void fillSheet(SheetModel &m, int cols, int rows)
{
    m.reset(cols, rows);
    m.setRowHeight(-1, kRowPoints);
    m.setColWidth(-1, kColUnits);
    m.setColWidth(0, 9.0);       // 73 pixels
    m.setRowHeight(0, 12.75);    // 17 pixels
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            m.setText(c, r, QStringLiteral("R%1C%2").arg(r).arg(c));
}

TEST(SheetPrintSettings, PageLayoutFromTwipsAndOrientation)
{
    SheetPrintSettings s;
    s.marginLeft = 1440;  // an inch
    s.marginTop = 567;    // a centimetre
    s.marginRight = 0;
    s.marginBottom = -20; // counts as none
    const struct
    {
        PrintOrientation orientation;
        QPageLayout::Orientation printer;
        QPageLayout::Orientation expected;
    } cases[] = {
        {PrintOrientation::Default, QPageLayout::Landscape, QPageLayout::Landscape},
        {PrintOrientation::Portrait, QPageLayout::Landscape, QPageLayout::Portrait},
        {PrintOrientation::Landscape, QPageLayout::Portrait, QPageLayout::Landscape},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.orientation));
        s.orientation = c.orientation;
        const QPageLayout layout = s.pageLayout(QPageSize(QPageSize::A4), c.printer);
        EXPECT_EQ(layout.orientation(), c.expected);
        const QMarginsF m = layout.margins(QPageLayout::Point);
        EXPECT_DOUBLE_EQ(m.left(), 72.0);
        EXPECT_NEAR(m.top(), 28.35, 0.01);
        EXPECT_DOUBLE_EQ(m.right(), 0.0);
        EXPECT_DOUBLE_EQ(m.bottom(), 0.0);
    }
}

struct PageCase
{
    const char *what;
    int cols;
    int rows;
    void (*adjust)(SheetModel &, SheetPrintSettings &);
    int pages;
    int firstPage = 1; // the number the first printed page carries
};

// A footer of one line with the page number; one line of header or footer leaves 9 rows a page.
void pageFooter(SheetPrintSettings &s)
{
    s.footer = QStringLiteral("/rPage /p/n");
}

const PageCase kPageCases[] = {
    {"rows exactly filling a page", 3, 10, [](SheetModel &, SheetPrintSettings &) {}, 1},
    {"one row over", 3, 11, [](SheetModel &, SheetPrintSettings &) {}, 2},
    {"down and across", 7, 25, [](SheetModel &, SheetPrintSettings &) {}, 9},
    {"landscape", 7, 25, [](SheetModel &, SheetPrintSettings &s) { s.orientation = PrintOrientation::Landscape; }, 10},
    {"a header line takes room", 3, 10,
     [](SheetModel &, SheetPrintSettings &s) { s.header = QStringLiteral("/c/fz\"12\"/fb1Title/n"); }, 2},
    {"header and footer lines shrink the body", 3, 25,
     [](SheetModel &, SheetPrintSettings &s) {
         s.header = QStringLiteral("/l/fn\"WenQuanYi Micro Hei\"报表头 Sales/n");
         pageFooter(s);
     },
     3},
    {"hidden rows and columns", 6, 20,
     [](SheetModel &m, SheetPrintSettings &) {
         for (int r = 11; r <= 20; ++r)
             m.setRowHidden(r, true);
         for (int c = 4; c <= 6; ++c)
             m.setColHidden(c, true);
     },
     1},
    {"a column wider than the page", 3, 10,
     [](SheetModel &m, SheetPrintSettings &s) {
         m.setColWidth(2, SheetModel::colWidthFromPixels(1000));
         pageFooter(s); // 9 rows a page
     },
     6},
    {"row and column headers take room", 3, 10,
     [](SheetModel &m, SheetPrintSettings &) { m.setColWidth(-1, SheetModel::colWidthFromPixels(232)); }, 2},
    {"without row and column headers", 3, 10,
     [](SheetModel &m, SheetPrintSettings &s) {
         m.setColWidth(-1, SheetModel::colWidthFromPixels(232));
         s.rowHeaders = s.colHeaders = false;
     },
     1},
    {"data only", 3, 5,
     [](SheetModel &m, SheetPrintSettings &) {
         m.setMaxRows(30);
         m.setRowHeight(-1, kRowPoints);
     },
     1},
    {"whole sheet", 3, 5,
     [](SheetModel &m, SheetPrintSettings &s) {
         m.setMaxRows(30);
         m.setRowHeight(-1, kRowPoints);
         s.useDataMax = false;
     },
     3},
    {"cell block", 7, 25,
     [](SheetModel &, SheetPrintSettings &s) {
         s.range = PrintRange::CellRange;
         s.blockCol1 = 5;
         s.blockCol2 = 2;
         s.blockRow1 = 11;
         s.blockRow2 = 20;
         pageFooter(s);
     },
     4},
    {"whole columns of a block", 7, 25,
     [](SheetModel &, SheetPrintSettings &s) {
         s.range = PrintRange::CellRange;
         s.blockCol1 = 1;
         s.blockCol2 = 3;
     },
     3},
    {"page range", 7, 25,
     [](SheetModel &, SheetPrintSettings &s) {
         s.range = PrintRange::PageRange;
         s.pageFirst = 2;
         s.pageLast = 4;
         pageFooter(s);
     },
     3, 2},
    {"page range past the end", 7, 25,
     [](SheetModel &, SheetPrintSettings &s) {
         s.range = PrintRange::PageRange;
         s.pageFirst = 8;
         s.pageLast = 20;
         pageFooter(s);
     },
     2, 8},
    {"page range wholly past the end", 7, 25,
     [](SheetModel &, SheetPrintSettings &s) {
         s.range = PrintRange::PageRange;
         s.pageFirst = 12;
         s.pageLast = 20;
     },
     0},
    {"page of the active cell", 7, 25,
     [](SheetModel &, SheetPrintSettings &s) {
         s.range = PrintRange::CurrentPage;
         pageFooter(s);
     },
     1, 5},
    {"empty range", 3, 10,
     [](SheetModel &, SheetPrintSettings &s) {
         s.range = PrintRange::PageRange;
         s.pageFirst = 3;
         s.pageLast = 2;
     },
     0},
    {"a span across a page edge", 3, 11,
     [](SheetModel &m, SheetPrintSettings &s) {
         m.addSpan(1, 8, 2, 4); // rows 8 to 11: the page edge falls after row 9
         pageFooter(s);
     },
     2},
};

class SheetPrinterPages : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(SheetPrinterPages, CountAndPrintAgree)
{
    const PageCase &c = GetParam();
    SheetModel sheet;
    fillSheet(sheet, c.cols, c.rows);
    SheetPrintSettings settings;
    c.adjust(sheet, settings);
    SheetPrinter printer(&sheet, settings);
    printer.setActiveCell(5, 17);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    int printed = -1;
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        EXPECT_EQ(printer.pageCount(printer.pageLayout(pdf.pageLayout())), c.pages);
        ASSERT_TRUE(printer.print(&pdf, &printed));
        EXPECT_EQ(pdf.pageLayout().orientation(), settings.orientation == PrintOrientation::Landscape
                                                      ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
    }
    EXPECT_EQ(printed, c.pages);
    if (c.pages == 0)
        return;
    const std::optional<PdfReadBack> back = readPdf(path);
    if (!back)
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are needed to read the PDF back";
    ASSERT_EQ(back->pages, c.pages);
    ASSERT_GE(back->pageTexts.size(), c.pages);
    const QString headerText = settings.header.contains(QStringLiteral("报表头")) ? QStringLiteral("报表头 Sales") : QString();
    for (int n = 0; n < c.pages; ++n) {
        SCOPED_TRACE(n + 1);
        const QString text = back->pageTexts.at(n);
        if (!headerText.isEmpty()) {
            EXPECT_TRUE(text.contains(headerText)) << text.toStdString();
        }
        if (!settings.footer.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(c.firstPage + n))) << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SheetPrinterPages, ::testing::ValuesIn(kPageCases),
                         [](const ::testing::TestParamInfo<PageCase> &info) {
                             std::string name = info.param.what;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Pages and the page of a cell, as the printer's pagination answers them: 7 x 25 cells fall into
// three column bands (1-3, 4-6, 7) and three row bands (1-10, 11-20, 21-25), pages going down first.
TEST(SheetPagination, BandsAndThePageOfACell)
{
    SheetModel sheet;
    fillSheet(sheet, 7, 25);
    SheetPrinter printer(&sheet, SheetPrintSettings());
    const SheetPagination &p = printer.pagination(printer.pageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                                                                  QPageLayout::Portrait, QMarginsF())));
    ASSERT_EQ(p.totalPages(), 9);
    const struct
    {
        int col, row, page;
    } cells[] = {
        {1, 1, 1}, {3, 10, 1}, {1, 11, 2}, {3, 25, 3}, {4, 1, 4}, {5, 17, 5}, {7, 25, 9}, {8, 1, 0}, {1, 26, 0}, {0, 1, 0},
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        EXPECT_EQ(p.pageOfCell(c.col, c.row), c.page);
    }
    EXPECT_EQ(p.colBand(5).first, 4);
    EXPECT_EQ(p.colBand(5).last, 6);
    EXPECT_EQ(p.rowBand(5).first, 11);
    EXPECT_EQ(p.rowBand(5).last, 20);

    // The pagination is kept until the sheet changes.
    const SheetPagination *kept = &p;
    EXPECT_EQ(&printer.pagination(p.pageLayout()), kept);
    EXPECT_EQ(printer.pageCount(p.pageLayout()), 9);
    sheet.setMaxRows(31);
    sheet.setRowHeight(-1, kRowPoints);
    sheet.setText(1, 31, QStringLiteral("more"));
    EXPECT_EQ(printer.pageCount(p.pageLayout()), 12);
    for (int c = 1; c <= 7; ++c)
        sheet.setColWidth(c, SheetModel::colWidthFromPixels(300)); // two columns a page
    EXPECT_EQ(printer.pageCount(p.pageLayout()), 16);
}

// A printer that refuses to print is reported as such.
TEST(SheetPrinter, ARefusingDeviceIsNoPrint)
{
    SheetModel sheet;
    fillSheet(sheet, 3, 3);
    SheetPrinter printer(&sheet, SheetPrintSettings());
    QPrinter refusing(QPrinter::HighResolution);
    refusing.setOutputFormat(QPrinter::PdfFormat);
    refusing.setOutputFileName(QStringLiteral("/nonexistent-folder/sheet.pdf"));
    int printed = -1;
    EXPECT_FALSE(printer.print(&refusing, &printed));
    EXPECT_EQ(printed, 0);
}

// A page rendered for a preview shows the paper at the scale asked for, with the cells on it.
TEST(SheetPrinter, RendersAPageAsAnImage)
{
    SheetModel sheet;
    fillSheet(sheet, 3, 3);
    sheet.setBackColor(1, 1, Qt::red);
    SheetPrinter printer(&sheet, SheetPrintSettings());
    const QPageLayout layout = printer.pageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    printer.pagination(layout);
    const QImage image = printer.renderPage(1, 1.0);
    EXPECT_EQ(image.size(), QSize(595, 842));
    // Cell 1,1 lies right of the row header (73 px) and below the column header (17 px), inside the
    // half-inch margins: 36 points in, 3/4 of a point to a pixel.
    EXPECT_EQ(image.pixelColor(36 + (73 + 100) * 3 / 4, 36 + (17 + 50) * 3 / 4), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
}

// A span cut by the page edge is painted up to the edge and no further.
TEST(SheetPrinter, ASpanStopsAtThePageEdge)
{
    SheetModel sheet;
    fillSheet(sheet, 3, 11);
    sheet.addSpan(1, 8, 2, 4);
    sheet.setBackColor(1, 8, Qt::red);
    SheetPrintSettings settings;
    settings.footer = QStringLiteral("/rPage /p/n"); // 9 rows a page: the edge falls after row 9
    SheetPrinter printer(&sheet, settings);
    const QPageLayout layout = printer.pageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    ASSERT_EQ(printer.pageCount(layout), 2);
    const QImage first = printer.renderPage(1, 1.0);
    const auto at = [&first](double xPixels, double yPixels) {
        return first.pixelColor(int(36 + xPixels * 0.75), int(36 + yPixels * 0.75));
    };
    EXPECT_EQ(at(173, 17 + 850), QColor(Qt::red));   // row 9, inside the span
    EXPECT_EQ(at(173, 17 + 930), QColor(Qt::white)); // below the last row of the page
    const QImage second = printer.renderPage(2, 1.0);
    EXPECT_EQ(second.pixelColor(int(36 + 173 * 0.75), int(36 + (17 + 50) * 0.75)), QColor(Qt::red)); // row 10
}

// The box of the dark pixels of an image (the text drawn on white), empty when there are none.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Text given a larger font in a row of the default height is drawn whole on screen and on the printed
// page at every scale: its row grows to hold the font's line, and the drawn text is as tall as the
// font's glyphs, inside its cell.
TEST(SheetPrinter, TextOfALargerFontIsDrawnWholeOnScreenAndInPrint)
{
    const QString caption = QStringLiteral("入库单");
    for (int points : {14, 20, 28}) {
        SCOPED_TRACE(points);
        SheetView view;
        SheetModel &sheet = *view.sheet();
        sheet.reset(4, 4);
        sheet.setColWidth(2, 40.0);
        sheet.setGridShown(false);
        sheet.setText(2, 2, caption);
        QFont font = sheet.font(2, 2);
        font.setPointSize(points);
        sheet.setFont(2, 2, font);
        const double glyphs = QFontMetricsF(font, sheetMeasureDevice()).tightBoundingRect(caption).height();

        view.resize(600, 300);
        view.show();
        view.setActiveCell(4, 4);
        const QRect cell = view.visualRect(sheet.index(1, 1));
        // The cell's column from the top of the sheet to its bottom: the text is the only ink there.
        const QRect column(cell.left(), 0, cell.width(), view.viewport()->height());
        const QRect shownInk = inkBox(view.viewport()->grab(column).toImage());
        EXPECT_GE(shownInk.top(), cell.top());
        EXPECT_LE(shownInk.bottom(), cell.bottom());
        EXPECT_GE(shownInk.height(), glyphs - 2);

        SheetPrintSettings settings;
        settings.colHeaders = settings.rowHeaders = settings.gridLines = settings.border = false;
        SheetPrinter printer(&sheet, settings);
        const QPageLayout layout = printer.pageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        const SheetPagination &pages = printer.pagination(layout);
        const double top = pages.y(2, pages.rowBand(1)), bottom = pages.y(3, pages.rowBand(1));
        for (double scale : {0.5, 1.0, 2.0, 4.0}) {
            SCOPED_TRACE(scale);
            const QRect ink = inkBox(printer.renderPage(1, scale));
            // Page pixels: the half-inch margin, then 3/4 of a point to a sheet pixel.
            EXPECT_GT(ink.top(), (36 + top * 0.75) * scale);
            EXPECT_LT(ink.bottom(), (36 + bottom * 0.75) * scale);
            EXPECT_GE(ink.height(), glyphs * 0.75 * scale * 0.8 - 1);
        }
    }
}

} // namespace
