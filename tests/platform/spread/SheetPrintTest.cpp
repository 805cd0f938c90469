#include "platform/spread/SheetPrintPreview.h"
#include "platform/spread/SheetPrinter.h"

#include <QFile>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>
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

int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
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
};

const PageCase kPageCases[] = {
    {"one page", 3, 10, [](SheetModel &, SheetPrintSettings &) {}, 1},
    {"one row over", 3, 11, [](SheetModel &, SheetPrintSettings &) {}, 2},
    {"down and across", 7, 25, [](SheetModel &, SheetPrintSettings &) {}, 9},
    {"landscape", 7, 25, [](SheetModel &, SheetPrintSettings &s) { s.orientation = PrintOrientation::Landscape; }, 10},
    {"a header line takes room", 3, 10,
     [](SheetModel &, SheetPrintSettings &s) { s.header = QStringLiteral("/c/fz\"12\"/fb1Title/n"); }, 2},
    {"hidden rows and columns", 6, 20,
     [](SheetModel &m, SheetPrintSettings &) {
         for (int r = 11; r <= 20; ++r)
             m.setRowHidden(r, true);
         for (int c = 4; c <= 6; ++c)
             m.setColHidden(c, true);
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
     },
     2},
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
     },
     3},
    {"page range past the end", 7, 25,
     [](SheetModel &, SheetPrintSettings &s) {
         s.range = PrintRange::PageRange;
         s.pageFirst = 8;
         s.pageLast = 20;
     },
     2},
    {"current page", 7, 25, [](SheetModel &, SheetPrintSettings &s) { s.range = PrintRange::CurrentPage; }, 1},
    {"empty range", 3, 10,
     [](SheetModel &, SheetPrintSettings &s) {
         s.range = PrintRange::PageRange;
         s.pageFirst = 3;
         s.pageLast = 2;
     },
     0},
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
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        EXPECT_EQ(printer.pageCount(printer.pageLayout(pdf.pageLayout())), c.pages);
        ASSERT_TRUE(printer.print(&pdf, &printed));
        EXPECT_EQ(pdf.pageLayout().orientation(), settings.orientation == PrintOrientation::Landscape
                                                      ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
    }
    EXPECT_EQ(printed, c.pages);
    if (c.pages > 0) {
        EXPECT_EQ(pdfPageCount(path), c.pages);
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

TEST(SheetPrintPreview, ShowsPagesAndCloses)
{
    SheetModel sheet;
    fillSheet(sheet, 7, 25);
    SheetPrintSettings settings;
    settings.header = QStringLiteral("/l/fn\"宋体\"/fz\"10.5\"报表/r/p/n");
    settings.footer = QStringLiteral("/cPage /p/n");
    SheetPrintPreview preview(&sheet, settings);
    preview.show();
    ASSERT_EQ(preview.pageCount(), 9);
    EXPECT_EQ(preview.currentPage(), 1);

    auto *pageLabel = preview.findChild<QLabel *>(QStringLiteral("pageLabel"));
    auto *next = preview.findChild<QPushButton *>(QStringLiteral("next"));
    auto *previous = preview.findChild<QPushButton *>(QStringLiteral("previous"));
    ASSERT_TRUE(pageLabel && next && previous);
    EXPECT_FALSE(previous->isEnabled());
    next->click();
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(pageLabel->text(), QStringLiteral("第 2 页，共 9 页"));
    EXPECT_TRUE(previous->isEnabled());

    preview.findChild<QPushButton *>(QStringLiteral("close"))->click();
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.result(), QDialog::Rejected);
}

} // namespace
