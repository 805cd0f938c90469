/*
 * Checks the page preview of a sheet: which pages each view type shows and at what size, how
 * scrolling and page changes move through them, and when page images are drawn or taken from the
 * cache. The fixture links a view to a sheet of 9 pages; the tests set view type, zoom or page and
 * read the visible pages as pairs of page number and rectangle. Tests on drawing call paint()
 * before they read the count of rendered pages, because painting is what moves it.
 */
#include "platform/spread/SheetPageView.h"

#include <QApplication>
#include <QScrollBar>
#include <QSet>
#include <gtest/gtest.h>

using namespace spread;

namespace {

// 7 x 25 cells of 200 x 100 pixels print on 9 A4 pages (three column bands, three row bands).
void fillPreviewSheet(SheetModel &m, int cols, int rows)
{
    m.reset(cols, rows);
    m.setRowHeight(-1, 75.0);
    m.setColWidth(-1, 24.8);
    m.setColWidth(0, 9.0);
    m.setRowHeight(0, 12.75);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            m.setText(c, r, QStringLiteral("R%1C%2").arg(r).arg(c));
}

QPageLayout a4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

class SheetPageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fillPreviewSheet(sheet, 7, 25);
        view.resize(820, 620);
        view.show();
        view.setSource(&sheet, SheetPrintSettings(), a4());
    }
    void TearDown() override { view.close(); }

    // Paints the view as the screen would.
    void paint() { (void)view.grab(); }

    // Declared before the view, which is linked to it by address, so that the view is destroyed
    // first.
    SheetModel sheet;
    SheetPageView view;
};

// Takes the QRect getter as an argument so that left edges give the columns of a screen and top
// edges its rows; a full two by two screen has two of each.
QSet<int> distinct(const QList<QPair<int, QRect>> &pages, int (QRect::*coordinate)() const)
{
    QSet<int> values;
    for (const auto &page : pages)
        values.insert((page.second.*coordinate)());
    return values;
}

TEST_F(SheetPageViewTest, EveryViewTypeShowsThePagesItShould)
{
    const QSize room = view.viewport()->size();
    const struct
    {
        const char *what;
        int viewType;
        int percent;
        int across;
        int down;
        int startPage;
        // Pages in one full screen of the layout, not those visible: 10% shows five pages with a
        // value of 1, and the last case shows three of a possible six.
        int perScreen;
        QList<int> shown;
        int columns; // distinct left edges of the pages shown
        int rows;
    } cases[] = {
        {"whole page", 0, 0, 1, 1, 3, 1, {3}, 1, 1},
        {"100%", 2, 100, 1, 1, 2, 1, {2}, 1, 1},
        {"10%", 2, 10, 1, 1, 1, 1, {1, 2, 3, 4, 5}, 1, 5},
        {"page width", 3, 0, 1, 1, 9, 1, {9}, 1, 1},
        {"page height", 4, 0, 1, 1, 4, 1, {4}, 1, 1},
        {"two pages", 5, 0, 2, 1, 1, 2, {1, 2}, 2, 1},
        {"three pages", 5, 0, 3, 1, 4, 3, {4, 5, 6}, 3, 1},
        {"four pages", 5, 0, 2, 2, 5, 4, {5, 6, 7, 8}, 2, 2},
        {"six pages, the last screen short", 5, 0, 3, 2, 7, 6, {7, 8, 9}, 3, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        view.setViewType(c.viewType);
        if (c.percent > 0)
            view.setZoomPercent(c.percent);
        view.setPagesAcross(c.across);
        view.setPagesDown(c.down);
        view.setCurrentPage(c.startPage);
        EXPECT_EQ(view.currentPage(), c.startPage);
        EXPECT_EQ(view.pagesPerScreen(), c.perScreen);
        const auto pages = view.visiblePages();
        QList<int> numbers;
        for (const auto &page : pages) {
            numbers << page.first;
            EXPECT_TRUE(page.second.intersects(QRect(QPoint(0, 0), room)));
        }
        EXPECT_EQ(numbers, c.shown);
        EXPECT_EQ(distinct(pages, &QRect::left).size(), c.columns);
        EXPECT_EQ(distinct(pages, &QRect::top).size(), c.rows);
        const QRect first = pages.first().second;
        switch (c.viewType) {
        case 0:
            EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(first));
            break;
        case 2:
            // An A4 page is 595 points wide, at 96 dots per inch 793.3 pixels for 100% and 79.3
            // for 10%; the tolerance of 1 takes up the rounding.
            EXPECT_NEAR(first.width(), 595 * 96 / 72.0 * c.percent / 100, 1);
            break;
        case 3:
            EXPECT_EQ(first.width(), room.width() - 20);
            break;
        case 4:
            EXPECT_EQ(first.height(), room.height() - 20);
            break;
        default:
            for (const auto &page : pages)
                EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(page.second));
        }
    }
}

TEST_F(SheetPageViewTest, ScrollingMovesThroughThePagesAndReportsThem)
{
    QList<int> changed;
    QObject::connect(&view, &PageView::pageChanged, &view, [&changed](int page) { changed << page; });
    view.setViewType(PageView::Percentage);
    view.setZoomPercent(50);
    // The distance between the tops of two pages, one below the other. It needs two visible pages,
    // which 50% gives: a page is then about 561 pixels high in a window of 620.
    const int pitch = view.visiblePages().at(1).second.top() - view.visiblePages().at(0).second.top();
    // Three and a half pages down, the top of the viewport lies in page 4.
    view.verticalScrollBar()->setValue(pitch * 3 + pitch / 2);
    EXPECT_EQ(view.currentPage(), 4);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last(), 4);

    // Several pages: a scroll step is a row of pages.
    view.setViewType(PageView::MultiplePages);
    view.setPagesAcross(2);
    view.setPagesDown(2);
    view.setCurrentPage(1);
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.currentPage(), 3);
    // A page step is a whole screen of two by two pages, so page 3 is followed by 7.
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.currentPage(), 7);
    EXPECT_EQ(changed.last(), 7);

    // Pages are kept within the document.
    view.setCurrentPage(40);
    EXPECT_EQ(view.currentPage(), 9);
    view.setCurrentPage(-2);
    EXPECT_EQ(view.currentPage(), 1);
}

TEST_F(SheetPageViewTest, TheZoomStateSwitchesWithoutChangingTheViewType)
{
    view.setViewType(PageView::MultiplePages);
    view.setPagesAcross(3);
    view.setPagesDown(2);
    view.setCurrentPage(4);
    // SwitchZoom toggles: the first call shows one page at 100%, the second returns to the six of
    // the layout, and both keep page 4 as the current one.
    view.setZoomState(PageView::SwitchZoom);
    EXPECT_TRUE(view.isZoomedIn());
    EXPECT_EQ(view.pagesPerScreen(), 1);
    EXPECT_EQ(view.currentPage(), 4);
    EXPECT_NEAR(view.visiblePages().first().second.width(), 595 * 96 / 72.0, 1);
    EXPECT_EQ(view.viewType(), 5);
    view.setZoomState(PageView::SwitchZoom);
    EXPECT_FALSE(view.isZoomedIn());
    EXPECT_EQ(view.pagesPerScreen(), 6);
    EXPECT_EQ(view.currentPage(), 4);
}

TEST_F(SheetPageViewTest, PaintsOnlyThePagesOnScreenFromABoundedCache)
{
    fillPreviewSheet(sheet, 3, 400); // 40 pages
    view.setSource(&sheet, SheetPrintSettings(), a4());
    // Three columns fit into one band and ten rows onto a page, so 400 rows make 40 pages.
    ASSERT_EQ(view.pageCount(), 40);
    view.setViewType(PageView::Percentage);
    view.setZoomPercent(100);
    paint();
    EXPECT_EQ(view.pagesRendered(), 1);
    view.setCurrentPage(30);
    paint();
    EXPECT_EQ(view.pagesRendered(), 2);
    paint(); // again from the cache
    EXPECT_EQ(view.pagesRendered(), 2);
    for (int page = 1; page <= 40; ++page) {
        view.setCurrentPage(page);
        paint();
    }
    EXPECT_LE(view.cachedPages(), PageView::kCachedPages);
    view.setViewType(PageView::MultiplePages);
    view.setPagesAcross(3);
    view.setPagesDown(2);
    view.setCurrentPage(13);
    const int before = view.pagesRendered();
    paint();
    // A three by two screen from page 13 shows pages 13 to 18, each drawn once.
    EXPECT_EQ(view.pagesRendered() - before, 6);

    EXPECT_GT(view.cachedPages(), 0);

    // Unlinked, the view keeps no page image.
    view.setSource(nullptr, SheetPrintSettings(), a4());
    EXPECT_EQ(view.cachedPages(), 0);
    EXPECT_EQ(view.pageCount(), 0);
    EXPECT_EQ(view.currentPage(), 0);
    // Painting without a sheet has no result to compare; it only has to return.
    paint();
}

TEST_F(SheetPageViewTest, AChangeOfTheSheetOrTheSettingsRedraws)
{
    paint();
    const int rendered = view.pagesRendered();
    sheet.setText(1, 1, QStringLiteral("changed"));
    // Lets the view handle the change before it is painted; the page drawn above must then be
    // drawn anew, not taken from the cache.
    QApplication::processEvents();
    paint();
    EXPECT_EQ(view.pagesRendered(), rendered + 1);

    sheet.setMaxRows(40);
    sheet.setRowHeight(-1, 75.0);
    sheet.setText(1, 40, QStringLiteral("last"));
    QApplication::processEvents();
    // Three column bands times four row bands of ten rows.
    EXPECT_EQ(view.pageCount(), 12);

    SheetPrintSettings landscape;
    landscape.orientation = PrintOrientation::Landscape;
    view.setSource(&sheet, landscape, a4());
    EXPECT_EQ(view.pageCount(), 14); // 4 column bands of 7 rows
    paint();
    // The orientation in the print settings wins over the portrait page layout passed with them.
    EXPECT_GT(view.visiblePages().first().second.width(), view.visiblePages().first().second.height());
}

} // namespace
