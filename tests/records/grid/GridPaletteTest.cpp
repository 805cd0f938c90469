// The record window's row colour palette: where its swatches are drawn, what a click on it paints,
// and how the focus opens and closes it.

#include "FrmGridTestAccess.h"
#include "RecordWindowTest.h"

#include "controls/QvButton.h"
#include "core/Twips.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// Palette tests work on a rendered image of the palette and on mouse events sent straight to it,
// so most of them need no visible window. Points are written in twips and converted with tw() at
// the last moment. The colours painted on the rows are read back from the sheet, while the focus
// test shows the window for real.
class GridPaletteTest : public RecordWindowTest
{
protected:
    // The colour PicColor shows at a point given in twips.
    static QColor shownAt(Frm_Grid *window, int left, int top)
    {
        // grab() renders the widget even while it is hidden, which is how a fresh window has it.
        // The point is used as an image pixel, so this relies on a device pixel ratio of 1.
        return window->PicColor->grab().toImage().pixelColor(tw(left), tw(top));
    }

    // A mouse release on the palette at a point given in twips.
    static void clickPalette(Frm_Grid *window, int left, int top)
    {
        const QPointF at(tw(left), tw(top));
        // The release names the left button but reports none as still held, as Qt does after a
        // real release. No press comes before it, so the release alone has to do the painting.
        QMouseEvent release(QEvent::MouseButtonRelease, at, window->PicColor->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->PicColor, &release);
    }

    // Sheet rows count from 1, so entry 0 of the list is row 1. A row that was not painted is
    // expected as an invalid QColor().
    static QList<QColor> rowColours(Frm_Grid *window, int col)
    {
        QList<QColor> colours;
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int row = 1; row <= sheet->maxRows(); ++row)
            colours << sheet->backColor(col, row);
        return colours;
    }
};

TEST_P(GridPaletteTest, FortySwatchesInEightColumnsAndFiveRows)
{
    Frm_Grid *window = newLedgerWindow();
    EXPECT_EQ(window->PicColor->size(), QSize(tw(1905), tw(1395)));
    EXPECT_TRUE(window->PicColor->isHidden());
    const struct
    {
        // Swatches stand 230 twips apart across and 250 down, from 50, 20, and are numbered along
        // the rows. Index 17 is 2 * 8 + 1: left 50 + 230 = 280, top 20 + 2 * 250 = 520.
        int index, left, top;
        QColor colour;
    } swatches[] = {
        {0, 50, 20, QColor(255, 255, 255)},   {7, 1660, 20, QColor(255, 192, 255)},
        {8, 50, 270, QColor(224, 224, 224)},  {17, 280, 520, QColor(255, 0, 0)},
        {26, 510, 770, QColor(192, 64, 0)},   {32, 50, 1020, QColor(0, 0, 0)},
        {39, 1660, 1020, QColor(64, 0, 64)},
    };
    const QColor frame(QApplication::palette().color(QPalette::Dark).rgb()); // as drawn, 8 bits a channel
    for (const auto &s : swatches) {
        SCOPED_TRACE(s.index);
        // Two points inside the fill and two on its border are sampled. For swatch 17 the fill is
        // read at 370, 610 and 300, 680, the frame at 278, 610 and 370, 702.
        EXPECT_EQ(shownAt(window, s.left + 90, s.top + 90), s.colour);
        EXPECT_EQ(shownAt(window, s.left + 20, s.top + 160), s.colour);
        EXPECT_EQ(shownAt(window, s.left - 2, s.top + 90), frame) << "framed";
        EXPECT_EQ(shownAt(window, s.left + 90, s.top + 182), frame) << "framed";
    }
    // Nothing beyond the eighth column or the fifth row.
    EXPECT_EQ(shownAt(window, 1880, 110), QColor(Qt::white));
    // A sixth row would start at 1020 + 250 = 1270, so this point would fall inside its first
    // swatch.
    EXPECT_EQ(shownAt(window, 140, 1300), QColor(Qt::white));
}

TEST_P(GridPaletteTest, AClickPaintsTheActiveRowInTheColourUnderTheMouse)
{
    // With three rows the painted middle one has an untouched neighbour on both sides.
    insertRows(3);
    Frm_Grid *window = openLedger();
    const int lastCol = window->fpSpd_Grid->sheet()->maxCols();
    const struct
    {
        // The point between swatches lies in the gap before the second column at 280 and paints
        // white, so the colour shown there decides and not the nearest swatch.
        const char *name;
        int left, top;
        QColor colour;
    } cases[] = {
        {"a swatch", 370, 610, QColor(255, 0, 0)},
        {"between swatches", 255, 110, QColor(Qt::white)},
        {"the last swatch", 1750, 1110, QColor(64, 0, 64)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves the three cases, so a click must also replace the colour left by the
        // one before.
        window->fpSpd_Grid->setActiveCell(1, 2);
        clickPalette(window, c.left, c.top);
        for (int col : {1, lastCol})
            EXPECT_EQ(rowColours(window, col), (QList<QColor>{QColor(), c.colour, QColor()})) << col;
    }
}

TEST_P(GridPaletteTest, WithoutADataRowAClickPaintsNothing)
{
    insertRows(2);
    Frm_Grid *window = openLedger();
    // An invalid current index gives active row 0, which is no sheet row. The click then lands on
    // the same red swatch that paints in the test above.
    window->fpSpd_Grid->setCurrentIndex(QModelIndex());
    ASSERT_EQ(window->fpSpd_Grid->activeRow(), 0);
    clickPalette(window, 370, 610);
    EXPECT_EQ(rowColours(window, 1), (QList<QColor>{QColor(), QColor()}));
}

TEST_P(GridPaletteTest, TheFocusOnFunction119OpensItAndItsLossClosesIt)
{
    insertRows(1);
    Frm_Grid *window = openLedger();
    window->resize(1200, 800);
    window->show();
    window->activateWindow();
    // Qt hands out keyboard focus only inside the active window, so the window is shown and
    // activated, and the events processed, before focus is moved.
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    QvButton *button = window->QvBut_Option.first();
    button->show();
    // A pixmap's cache key changes when its content is drawn again, so an equal key at the end
    // shows that opening twice reused the picture.
    const qint64 drawn = FrmGridTestAccess::palettePicture(window).cacheKey();

    // Another function's button leaves it closed.
    button->setProperty("Tag", "56");
    button->setFocus();
    EXPECT_TRUE(window->PicColor->isHidden());

    button->setProperty("Tag", "119");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // In the first round the button still has the focus from the check above, and setFocus()
        // on a focused widget sends no focus event. Moving to the grid first makes the next call
        // count.
        window->fpSpd_Grid->setFocus();
        button->setFocus();
        ASSERT_TRUE(window->PicColor->isVisible());
        // The palette takes the focus itself on opening, so giving it back to the grid is what
        // closes it.
        EXPECT_TRUE(window->PicColor->hasFocus());
        EXPECT_EQ(window->PicColor->pos(),
                  QPoint(button->x() - window->PicColor->width() + tw(300), button->y() + tw(350)));
        window->fpSpd_Grid->setFocus();
        EXPECT_TRUE(window->PicColor->isHidden());
    }
    EXPECT_EQ(FrmGridTestAccess::palettePicture(window).cacheKey(), drawn) << "drawn once";
}

KORVANE_INSTANTIATE_ON_ENGINES(GridPaletteTest);

} // namespace
