// Drags taken in by the sheet, scrolling by whole cells and the sheet's grid-line switches as drawn.

#include "platform/spread/SheetView.h"

#include "SheetUserInput.h"
#include "support/QtPrinters.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace spread;

namespace {

const QString kDropType = QStringLiteral("application/x-sheet-drop-test");

// Turns the view's two drag signals into short texts such as "over0@2,3", so that a test can
// compare a whole sequence at once. The digit is the state: 0 for entering, 1 for moving, 2 for
// leaving. The position is given as the cell under it.
class SheetDropTest : public ::testing::Test
{
protected:
    SheetDropTest() : m(*view.sheet())
    {
        m.setMaxCols(40);
        m.setMaxRows(200);
        sheet_input::showActive(view);
        view.setDropMimeType(kDropType);
        QObject::connect(&view, &SheetView::dragOver, [this](const QPoint &pos, int state, QObject *source) {
            events << QStringLiteral("over%1@%2,%3").arg(state).arg(view.cellAt(pos).col).arg(view.cellAt(pos).row);
            sources << source;
        });
        QObject::connect(&view, &SheetView::dragDrop, [this](const QPoint &pos, QObject *source) {
            events << QStringLiteral("drop@%1,%2").arg(view.cellAt(pos).col).arg(view.cellAt(pos).row);
            sources << source;
        });
    }

    // Sends a drag event of the given type at the centre of the cell to the viewport.
    bool send(QEvent::Type type, int col, int row, const QString &format = kDropType)
    {
        // The data object is shared by all calls. Without clearing it, the text/plain drag would
        // still offer the sheet's own type from an earlier call.
        data.clear();
        data.setData(format, "x");
        // The object that the view's signals should name as the source travels as a property of
        // the mime data.
        data.setProperty("source", QVariant::fromValue<QObject *>(&sourceObject));
        // Cell rectangles are in the view's coordinates, but the event goes to the viewport, which
        // begins beside the headers.
        const QPoint at = view.viewport()->mapFrom(&view, view.cellRect(col, row).center());
        // A leave has no position, so col and row are ignored. The view does not report it at
        // once, and running the pending events lets the report come out before this returns.
        if (type == QEvent::DragLeave) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(view.viewport(), &leave);
            QApplication::processEvents();
            return true;
        }
        if (type == QEvent::Drop) {
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &drop);
            return drop.isAccepted();
        }
        // The event type is passed in, so the same object serves for DragEnter and DragMove.
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier, type);
        QApplication::sendEvent(view.viewport(), &move);
        return move.isAccepted();
    }

    // Must stay declared before m, which is bound to this view's sheet; members are initialised in
    // the order of their declaration.
    SheetView view;
    SheetModel &m;
    QMimeData data;
    QObject sourceObject;
    QStringList events;
    // Grows with events but is not cleared together with it, so the loop over the sources also
    // covers the first sequence.
    QList<QObject *> sources;
};

} // namespace

TEST_F(SheetDropTest, DragsOfItsTypeAreReportedWithTheirSource)
{
    EXPECT_TRUE(send(QEvent::DragEnter, 2, 3));
    EXPECT_TRUE(send(QEvent::DragMove, 3, 4));
    EXPECT_TRUE(send(QEvent::DragLeave, 0, 0));
    EXPECT_TRUE(send(QEvent::DragEnter, 1, 1));
    EXPECT_TRUE(send(QEvent::Drop, 2, 2));
    // The leave is reported at the last known cell 3,4 and not at the 0,0 passed to send(). A drop
    // ends the drag without a leave.
    EXPECT_EQ(events, QStringList({"over0@2,3", "over1@3,4", "over2@3,4", "over0@1,1", "drop@2,2"}));
    // From the cells onto a header and back: leaves followed by entries are no leave of the sheet.
    events.clear();
    send(QEvent::DragEnter, 2, 2);
    // Sent by hand and not through send(), which would run the pending events and so let the leave
    // be reported before the header is entered.
    QDragLeaveEvent leave;
    QApplication::sendEvent(view.viewport(), &leave);
    QMimeData headerData;
    headerData.setData(kDropType, "x");
    headerData.setProperty("source", QVariant::fromValue<QObject *>(&sourceObject));
    QWidget *header = view.verticalHeader()->viewport();
    // Column 0 is the row header, so this is the header of row 5, in the coordinates of the
    // header's own viewport.
    QDragEnterEvent enter(header->mapFrom(&view, view.cellRect(0, 5).center()), Qt::CopyAction, &headerData,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // A leave still pending from the cells would be reported here and add an entry to the events.
    QApplication::processEvents();
    send(QEvent::DragLeave, 0, 0);
    EXPECT_EQ(events, QStringList({"over0@2,2", "over0@0,5", "over2@0,5"}));
    for (QObject *source : sources) {
        EXPECT_EQ(source, &sourceObject);
    }

    // Another type, or no type set, is not taken in.
    events.clear();
    EXPECT_FALSE(send(QEvent::DragEnter, 2, 3, QStringLiteral("text/plain")));
    view.setDropMimeType(QString());
    EXPECT_FALSE(send(QEvent::DragEnter, 2, 3));
    EXPECT_FALSE(view.acceptDrops());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SheetDropTest, ScrollsByWholeCellsAndTellsTheLastCellShown)
{
    EXPECT_EQ(view.firstVisibleCol(), 1);
    EXPECT_EQ(view.firstVisibleRow(), 1);
    const SheetPos last = view.lastVisibleCell();
    EXPECT_EQ(view.cellAt(view.cellRect(last.col, last.row).topLeft() + QPoint(1, 1)), last);
    EXPECT_LT(last.col, 40);
    EXPECT_LT(last.row, 200);

    view.setFirstVisibleCol(5);
    view.setFirstVisibleRow(12);
    EXPECT_EQ(view.firstVisibleCol(), 5);
    EXPECT_EQ(view.firstVisibleRow(), 12);
    // Scrolling four columns and eleven rows moves the last cell by the same amounts, which holds
    // because all columns have one width and all rows one height here.
    EXPECT_EQ(view.lastVisibleCell().col, last.col + 4);
    EXPECT_EQ(view.lastVisibleCell().row, last.row + 11);
    view.setFirstVisibleRow(11);
    EXPECT_EQ(view.firstVisibleRow(), 11);

    // Frozen rows and columns stay; the first visible ones are the first past them.
    m.setFrozenCols(2);
    m.setFrozenRows(3);
    view.setFirstVisibleCol(7);
    view.setFirstVisibleRow(9);
    EXPECT_EQ(view.firstVisibleCol(), 7);
    EXPECT_EQ(view.firstVisibleRow(), 9);
}

// One kind of grid line alone, and dotted lines, as painted.
TEST_F(SheetDropTest, GridLinesShowByKind)
{
    m.setMaxCols(5);
    m.setMaxRows(8);
    view.setActiveCell(5, 8); // keep the focus frame away
    const QRect cell = view.cellRect(2, 2);
    // Paints the view anew on each call and gives "HV", with a dash for a kind of line that is not
    // seen. The lines lie on the last pixel row and column of the cell, and a pixel counts as line
    // if it differs from the colour at the cell's centre.
    const auto lines = [&] {
        const QImage image = view.grab().toImage();
        const QColor base = image.pixelColor(cell.center());
        const auto marked = [&](int x, int y) { return image.pixelColor(x, y) != base; };
        // A point on the line below the cell, and one on the line to its right, away from corners.
        return QStringLiteral("%1%2").arg(marked(cell.center().x(), cell.bottom()) ? "H" : "-",
                                          marked(cell.right(), cell.center().y()) ? "V" : "-");
    };
    struct Case
    {
        bool horizontal, vertical;
        const char *shown;
    };
    for (const Case &c : {Case{true, true, "HV"}, Case{true, false, "H-"}, Case{false, true, "-V"},
                          Case{false, false, "--"}}) {
        SCOPED_TRACE(c.shown);
        m.setGridHorizontal(c.horizontal);
        m.setGridVertical(c.vertical);
        EXPECT_EQ(lines(), QString::fromLatin1(c.shown));
    }
    m.setGridHorizontal(true);
    m.setGridVertical(true);
    m.setGridDotted(true);
    EXPECT_EQ(view.gridStyle(), Qt::DotLine);
    // Both kinds are still switched on here, so this shows that the general switch goes before
    // them.
    m.setGridShown(false);
    EXPECT_EQ(lines(), QStringLiteral("--"));
}
