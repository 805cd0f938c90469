/*
 * These tests drive a line-drawing control through its property setters, pointer events and a
 * property bag, then read back its surface, its hit shape and the signals it raised. The fixture
 * lays the control over a plain widget, so asking the window which child a point hits shows
 * whether the control is see-through there. Coordinates given to the control are twips and those
 * read from the surface are pixels, at 15 twips to the pixel. A figure is normally set up with
 * drawing off; after drawing is switched on, the next drawing property assigned paints it. Pointer
 * tests need a drawn figure first, because a control without one lets the pointer through.
 */
#include "controls/QvPropertyBag.h"
#include "core/VbColor.h"
#include "desktop/DrawGragh.h"
#include "desktop/PublicDraw.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Red sits in the low byte and blue in the third, the reverse of Qt's 0xRRGGBB order, so this
// value would be red if handed to QColor as an rgb number.
constexpr qint32 kBlue = 0xFF0000; // &H00BBGGRR

// A pressable widget that records what reached it.
class Beneath : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    // The base handler is not called, because it would ignore the event and let it travel on to
    // the parent window.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// A window with a widget beneath a line control of 7,395 x 6,015 twips, as the flow desktop's
// canvas holds its lines. Pointer events are routed as the window routes them: to the child that
// the point hits, the pressed one keeping them until the release.
class DrawGraghTest : public ::testing::Test
{
protected:
    // The order of creation matters: siblings stack in that order, so the line control lies above
    // the other widget and is asked first at a point. Both are made before the window is shown and
    // so become visible with it; childAt passes over hidden children.
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(520, 420);
        beneath = new Beneath(host.get());
        beneath->setGeometry(0, 0, 493, 401);
        line = new DrawGragh(host.get());
        line->setGeometry(0, 0, 493, 401);
        host->show();
        QObject::connect(line, &DrawGragh::PropertyChanged, [this](const QString &name) { changed << name; });
        QObject::connect(line, &DrawGragh::Click, [this] { events << QStringLiteral("Click"); });
        QObject::connect(line, &DrawGragh::DBClick, [this] { events << QStringLiteral("DBClick"); });
        // Builds one slot for each signal. The name is captured as a pointer, which is enough
        // because the callers pass string literals. A left press at 3000, 1500 twips is stored as
        // "MouseDown 1 3000,1500".
        auto record = [this](const char *name) {
            return [this, name](short &button, short &, float &x, float &y) {
                events << QStringLiteral("%1 %2 %3,%4").arg(QLatin1String(name)).arg(button).arg(x).arg(y);
            };
        };
        QObject::connect(line, &DrawGragh::MouseDown, record("MouseDown"));
        QObject::connect(line, &DrawGragh::MouseUp, record("MouseUp"));
        QObject::connect(line, &DrawGragh::MouseMove, record("MouseMove"));
        QObject::connect(line, &DrawGragh::MouseDrop, record("MouseDrop"));
    }

    // Deleting the window deletes its child widgets too, so the raw pointers to them must not be
    // used after this. Controls that a test makes as locals have gone by then and have taken
    // themselves off the window's child list.
    void TearDown() override { host.reset(); }

    // Compares with the clear colour, so ask about points inside the control: beyond its edge
    // surfaceColor gives kInvalidColor, which says nothing about a figure.
    bool drawnAt(int x, int y) const { return line->surfaceColor(x, y) != line->clearColor(); }

    // Counts over the full control, not just the stored piece, so 0 means that no figure is left
    // anywhere on it.
    int drawnPixels() const
    {
        const QImage surface = line->surface();
        int n = 0;
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x)
                n += PublicDraw::PixelColor(surface, x, y) != line->clearColor() ? 1 : 0;
        }
        return n;
    }

    // A horizontal line from (1500, 1500) to (4500, 1500) twips: pixels 100 to 300 on row 100.
    void drawLine(qint32 kind = DrawGragh::PlainLine, qint32 width = 3)
    {
        // Drawing stays off while the values change, or half-set figures would be painted and, in
        // run state 0, would remain. Switching it back on paints nothing, so the final
        // ArrowHeadWid assignment does the drawing, even though it repeats the default 50.
        line->setWriteGraghORNot(false);
        line->setStartX(1500);
        line->setStartY(1500);
        line->setEndX(4500);
        line->setEndY(1500);
        line->setLineColor(kBlue);
        line->setDrawGType(kind);
        line->setLineWidth(width);
        line->setWriteGraghORNot(true);
        line->setArrowHeadWid(50);
    }

    // childAt respects widget masks and descends to the deepest child, so over a shown handle it
    // returns the handle's label and not the line control. It gives null where no child is hit.
    QWidget *hitAt(QPoint at) const { return host->childAt(at); }

    void send(QWidget *to, QEvent::Type type, QPoint hostPoint, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // The window must be an ancestor of the target for this mapping. sendEvent delivers before
        // it returns, so the event can live on the stack.
        const QPoint local = to->mapFrom(host.get(), hostPoint);
        QMouseEvent event(type, QPointF(local), QPointF(to->mapToGlobal(local)), button, held, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }

    // Press, optional moves and release at points of the window, as the window delivers them.
    void click(QPoint at, const QList<QPoint> &moves = {})
    {
        // The target is looked up once, at the press. Later moves go to it even when they leave
        // the figure, as with a real pointer grab.
        QWidget *target = hitAt(at);
        // A failed ASSERT leaves just this helper; the test that called it carries on.
        ASSERT_NE(target, nullptr);
        send(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        for (const QPoint &m : moves)
            send(target, QEvent::MouseMove, m, Qt::NoButton, Qt::LeftButton);
        // The release falls where the last move ended, or at the press point when there were no
        // moves.
        send(target, QEvent::MouseButtonRelease, moves.isEmpty() ? at : moves.last(), Qt::LeftButton, Qt::NoButton);
    }

    // Mouse events on a handle, at points local to where the handle is now.
    void handleEvent(int index, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // Handles are found by object name. Points are local to the handle, so once a drag has
        // moved it, the same local point means another place in the window.
        QLabel *handle = line->findChild<QLabel *>(QStringLiteral("LabEdit_%1").arg(index));
        ASSERT_NE(handle, nullptr);
        QMouseEvent event(type, QPointF(local), QPointF(handle->mapToGlobal(local)), button, held, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    }

    std::unique_ptr<QWidget> host;
    Beneath *beneath = nullptr;
    DrawGragh *line = nullptr;
    // Property names in the order in which PropertyChanged reported them; tests clear the list to
    // look at one step alone.
    QStringList changed;
    QStringList events;
};

} // namespace

TEST_F(DrawGraghTest, ANewControlDrawsNothingUntilItHasAKind)
{
    // Drawing is on from the start, so it is the kind of -1 that holds back the assignments below.
    EXPECT_EQ(line->DrawGType(), -1);
    EXPECT_EQ(line->LineWidth(), 100);
    EXPECT_EQ(line->ArrowHeadWid(), 50);
    EXPECT_TRUE(line->WriteGraghORNot());
    EXPECT_TRUE(line->LostFos());
    line->setStartX(1500);
    line->setStartY(1500);
    line->setEndX(4500);
    line->setLineWidth(3);
    EXPECT_EQ(drawnPixels(), 0);
    EXPECT_EQ(hitAt(QPoint(200, 100)), beneath);
    EXPECT_EQ(QString::fromUtf8(DrawGragh::ClassName), QStringLiteral("科瓦恩数据平台.DrawGragh"));
}

TEST_F(DrawGraghTest, AssignmentsStoreNotifyAndDrawAsTheTableSays)
{
    line->setWriteGraghORNot(false);
    line->setStartX(1500);
    line->setStartY(1500);
    line->setEndX(4500);
    line->setEndY(1500);
    line->setLineColor(kBlue);
    line->setDrawGType(DrawGragh::PlainLine);
    line->setLineWidth(3);
    line->setLostFos(false);
    line->setLostFos(true);
    line->setRun_State(0);
    // The list is exact, so it also shows that WriteGraghORNot, LostFos and Run_State raise no
    // PropertyChanged.
    EXPECT_EQ(changed, QStringList({"StartX", "StartY", "EndX", "EndY", "LineColor", "DrawGType", "LineWidth"}));
    EXPECT_EQ(drawnPixels(), 0) << "nothing is drawn while drawing is off";
    line->setWriteGraghORNot(true);
    EXPECT_EQ(drawnPixels(), 0) << "turning drawing on draws nothing by itself";

    // A zero head width is stored as 50, yet the assignment still notifies and draws. It is also
    // the first drawing assignment since drawing was switched on.
    line->setArrowHeadWid(0);
    EXPECT_EQ(line->ArrowHeadWid(), 50);
    EXPECT_EQ(changed.last(), QStringLiteral("ArrowHeadWid"));
    EXPECT_TRUE(drawnAt(200, 100));
    EXPECT_EQ(PublicDraw::PixelColor(line->surface(), 200, 100), kBlue);
    EXPECT_EQ(hitAt(QPoint(200, 100)), line);
    EXPECT_EQ(hitAt(QPoint(200, 150)), beneath);

    // Run_State 0 paints over: a second figure joins the first.
    line->setEndY(3000);
    // The second line runs from pixel (100, 100) to (300, 200) and crosses row 150 at column 200.
    // Row 100 at that column can then come only from the first line.
    EXPECT_TRUE(drawnAt(200, 100));
    EXPECT_TRUE(drawnAt(200, 150));
    // Run_State 4 clears first.
    line->setRun_State(DrawGragh::kEditing);
    line->setEndY(1500);
    EXPECT_TRUE(drawnAt(200, 100));
    EXPECT_FALSE(drawnAt(200, 150));
}

TEST_F(DrawGraghTest, OnlySolidLinesAreDrawnButTheShapeFollowsTheSurface)
{
    drawLine();
    ASSERT_TRUE(drawnAt(200, 100));
    line->setRun_State(DrawGragh::kEditing);
    // In the editing state each drawing assignment clears first. Style 1 then adds nothing, so the
    // surface ends up empty and the shape with it.
    line->setLineStype(1);
    EXPECT_EQ(drawnPixels(), 0);
    EXPECT_EQ(hitAt(QPoint(200, 100)), beneath) << "a cleared control lets the pointer through";
    line->setLineStype(0);
    EXPECT_EQ(hitAt(QPoint(200, 100)), line);
}

TEST_F(DrawGraghTest, FiguresDrawnInOneCallTakeTheShapeOnceAtItsEnd)
{
    {
        // The braces matter: the shape is brought up to date when this object is destroyed. Pixels
        // reach the surface at once, which is why the checks inside find them drawn but not yet
        // hit.
        const DrawGragh::DrawingCall batch(*line);
        drawLine();
        // With drawing left on, the new StartY would paint a slanted line from (1500, 3000) to
        // (4500, 1500). It would pass through pixel (200, 150), which must stay clear.
        line->setWriteGraghORNot(false);
        line->setStartY(3000);
        line->setWriteGraghORNot(true);
        line->setEndY(3000);
        ASSERT_TRUE(drawnAt(200, 100));
        ASSERT_TRUE(drawnAt(200, 200));
        EXPECT_EQ(hitAt(QPoint(200, 100)), beneath) << "the shape waits for the call's end";
    }
    EXPECT_EQ(hitAt(QPoint(200, 100)), line);
    EXPECT_EQ(hitAt(QPoint(200, 200)), line);
    EXPECT_EQ(hitAt(QPoint(200, 150)), beneath);
}

TEST_F(DrawGraghTest, WidthsAndKinds)
{
    struct Case
    {
        qint32 kind;
        qint32 width;
        QPoint drawn;
        QPoint clear;
    };
    // Each case names one pixel that must be painted and one that must not. For the solid arrow,
    // barbs 25 twips back and 20 aside from the tip at pixel (300, 100) end near (298.3, 101.3),
    // so (298, 101) is painted.
    const Case cases[] = {
        {DrawGragh::PlainLine, 0, {200, 100}, {200, 102}},       // a hairline and its two fringes
        {DrawGragh::PlainLine, 5, {200, 102}, {200, 106}},       // stroke 5 pixels wide
        {DrawGragh::SolidArrow, 1, {298, 101}, {200, 103}},      // barbs 20 twips aside near the tip
        {DrawGragh::HollowArrow, 1, {200, 98}, {200, 100}},      // the outline, no centre line
        {DrawGragh::RoundedRectangle, 1, {200, 100}, {97, 100}}, // a flat box: its sides, no corner arcs
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.width);
        // The editing state makes each case clear the one before it, so a pixel left by an earlier
        // figure cannot satisfy the check.
        line->setRun_State(DrawGragh::kEditing);
        drawLine(c.kind, c.width);
        EXPECT_TRUE(drawnAt(c.drawn.x(), c.drawn.y()));
        EXPECT_FALSE(drawnAt(c.clear.x(), c.clear.y()));
    }
    // Width 0 draws the line twice with opposite fringes: both neighbours are blended.
    line->setRun_State(DrawGragh::kEditing);
    drawLine(DrawGragh::PlainLine, 0);
    EXPECT_TRUE(drawnAt(200, 99));
    EXPECT_TRUE(drawnAt(200, 101));

    // Equal points: lines and arrows draw nothing.
    for (qint32 kind : {DrawGragh::PlainLine, DrawGragh::SolidArrow, DrawGragh::HollowArrow}) {
        // StartX and StartY are still 1500 from drawLine, so setting EndX and EndY to 1500 makes
        // the points equal. The EndY assignment clears the old figure, then draws nothing.
        line->setRun_State(DrawGragh::kEditing);
        line->setWriteGraghORNot(false);
        line->setDrawGType(kind);
        line->setEndX(1500);
        line->setWriteGraghORNot(true);
        line->setEndY(1500);
        EXPECT_EQ(drawnPixels(), 0) << kind;
    }
}

TEST_F(DrawGraghTest, TheSurfaceStoresOnlyThePieceThatHoldsTheFigure)
{
    EXPECT_TRUE(line->storedSurfaceRect().isEmpty());
    drawLine();
    const QRect piece = line->storedSurfaceRect();
    EXPECT_TRUE(piece.contains(QRect(QPoint(100, 99), QPoint(300, 101)))) << "the stroke and its fringes";
    // The line covers 201 columns, so the limits leave room for a small margin but not for the
    // control's full 493 by 401 pixels.
    EXPECT_LE(piece.width(), 220);
    EXPECT_LE(piece.height(), 20);

    // Figures painted over one another grow the piece; what was drawn stays.
    line->setEndY(3000);
    EXPECT_TRUE(line->storedSurfaceRect().contains(QPoint(300, 200)));
    EXPECT_TRUE(drawnAt(200, 100));
    EXPECT_EQ(hitAt(QPoint(200, 100)), line);

    // A figure running past the control's edge keeps the piece inside it.
    line->setRun_State(DrawGragh::kEditing);
    // 20000 twips is pixel 1333, far beyond the 493 columns. The line climbs from row 100 to row
    // 200 over that length and leaves the control near row 132; the loop searches the range so as
    // not to depend on the exact row.
    line->setEndX(20000);
    EXPECT_TRUE(line->rect().contains(line->storedSurfaceRect()));
    bool atTheEdge = false;
    for (int y = 100; y <= 200; ++y)
        atTheEdge = atTheEdge || drawnAt(492, y);
    EXPECT_TRUE(atTheEdge) << "drawn up to the last column";

    const QRect drawn = line->storedSurfaceRect();
    line->Cls_DG();
    EXPECT_EQ(drawnPixels(), 0);
    EXPECT_EQ(line->storedSurfaceRect(), drawn) << "a clear keeps the piece for the next figure";
    EXPECT_EQ(line->surfaceColor(0, 0), line->clearColor());
    // The columns run from 0 to 492, so 493 is the first one outside.
    EXPECT_EQ(line->surfaceColor(493, 0), PublicDraw::kInvalidColor);

    // Shrinking the control loses what lies beyond its new edge, as a smaller surface would.
    drawLine();
    // Narrowing to 200 pixels keeps columns 0 to 199. Widening again brings back clear pixels,
    // since a resize does not redraw the figure.
    line->resize(200, 401);
    line->resize(493, 401);
    EXPECT_TRUE(drawnAt(199, 100));
    EXPECT_FALSE(drawnAt(250, 100));
}

TEST_F(DrawGraghTest, FringesBlendWithThePictureUnderTheirOwnPlace)
{
    // A picture whose every pixel differs from its neighbours, so that a fringe read from the wrong
    // place shows.
    QImage picture(520, 420, QImage::Format_RGB32);
    // The steps are odd and wrap at 256, so a shift along one axis repeats the colours only after
    // 256 pixels; a smaller misplacement changes what a fringe blends with.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * 11 + y * 3) % 256, (x * 5 + y * 17) % 256));
    }
    // The background is set before the figure is painted, because fringes take their colour from
    // it. The figure slopes from pixel (100, 100) to (300, 220), so its edges have fringes, and
    // the last EndY assignment paints it.
    auto drawFigure = [&](DrawGragh &control, qint32 kind) {
        control.setWriteGraghORNot(false);
        control.setBackColorHandle(&picture);
        control.setLineColor(kBlue);
        control.setLineWidth(5);
        control.setDrawGType(kind);
        control.setStartX(1500);
        control.setStartY(1500);
        control.setEndX(4500);
        control.setWriteGraghORNot(true);
        control.setEndY(3300);
    };
    for (qint32 kind : {DrawGragh::PlainLine, DrawGragh::SolidArrow, DrawGragh::HollowArrow}) {
        SCOPED_TRACE(kind);
        // Alone, the figure's piece starts near it; after a stroke in the top left corner the piece
        // starts at the control's first pixel, as a whole surface does.
        DrawGragh alone(host.get());
        alone.setGeometry(0, 0, 493, 401);
        drawFigure(alone, kind);
        DrawGragh cornered(host.get());
        cornered.setGeometry(0, 0, 493, 401);
        cornered.setWriteGraghORNot(false);
        cornered.setDrawGType(DrawGragh::PlainLine);
        cornered.setLineWidth(1);
        cornered.setStartX(15);
        // 15 twips is pixel 1, so with its margin the stroke pulls the piece's corner to (0, 0).
        // The run state is still 0, so the figure drawn later joins this stroke and the piece
        // keeps that corner.
        cornered.setStartY(15);
        cornered.setEndX(300);
        cornered.setWriteGraghORNot(true);
        cornered.setEndY(15);
        ASSERT_EQ(cornered.storedSurfaceRect().topLeft(), QPoint(0, 0));
        drawFigure(cornered, kind);
        // Without different starting corners, the comparison below would prove nothing about
        // offsets.
        ASSERT_NE(alone.storedSurfaceRect().topLeft(), QPoint(0, 0));

        // The crop covers columns 60 to 359 and rows 60 to 259, which holds the figure and leaves
        // out the corner stroke. The shape of the control drawn alone is not cropped, so it must
        // lie wholly inside that region.
        const QImage expected = cornered.surface().copy(60, 60, 300, 200);
        EXPECT_EQ(alone.surface().copy(60, 60, 300, 200), expected);
        EXPECT_EQ(alone.visibleShape(), cornered.visibleShape() & QRegion(60, 60, 300, 200));
    }
}

TEST_F(DrawGraghTest, PressesOnTheFigureRaiseItsEventsAndPlaceTheHandles)
{
    drawLine();
    click(QPoint(150, 150));
    EXPECT_EQ(beneath->presses, 1) << "a see-through pixel lets the press through";
    EXPECT_TRUE(events.isEmpty());

    // Moves with a button held are reported as MouseDrop, and Click follows the release. Pixel
    // (210, 100) becomes 3150, 1500 twips.
    click(QPoint(200, 100), {QPoint(210, 100), QPoint(230, 120)});
    EXPECT_EQ(events, QStringList({"MouseDown 1 3000,1500", "MouseDrop 1 3150,1500", "MouseDrop 1 3450,1800",
                                   "MouseUp 1 3450,1800", "Click"}));
    // Handle 0 centred on the first point, 1 on the second, 2 between them.
    EXPECT_EQ(line->LabEdit(0)->geometry(), QRect(96, 96, 7, 7));
    EXPECT_EQ(line->LabEdit(1)->geometry(), QRect(296, 96, 7, 7));
    EXPECT_EQ(line->LabEdit(2)->pos(), QPoint(196, 96));
    EXPECT_TRUE(line->LabEdit(0)->isHidden()) << "placing does not show them";

    events.clear();
    send(line, QEvent::MouseMove, QPoint(200, 100), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(events, QStringList({"MouseMove 0 3000,1500"}));

    events.clear();
    click(QPoint(200, 100));
    // The second press of a double click arrives as its own event type: it raises Click and
    // DBClick but no MouseDown, and its release raises MouseUp without another Click.
    send(line, QEvent::MouseButtonDblClick, QPoint(200, 100), Qt::LeftButton, Qt::LeftButton);
    send(line, QEvent::MouseButtonRelease, QPoint(200, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(events, QStringList({"MouseDown 1 3000,1500", "MouseUp 1 3000,1500", "Click", "Click", "DBClick",
                                   "MouseUp 1 3000,1500"}));
}

TEST_F(DrawGraghTest, DraggingAHandleRedrawsOnOneMoveInFour)
{
    drawLine();
    line->setRun_State(DrawGragh::kEditing);
    // The press on the figure places the handles; LostFos false then makes them visible.
    click(QPoint(200, 100));
    line->setLostFos(false);
    EXPECT_EQ(hitAt(QPoint(99, 99)), line->LabEdit(0)) << "visible handles belong to the control";
    events.clear();
    changed.clear();

    handleEvent(0, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
    handleEvent(0, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::LeftButton); // inside +-30 twips
    // With the small move above not counted, these are the first three of a round of four; the
    // next one is acted on.
    for (int i = 0; i < 3; ++i)
        handleEvent(0, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(line->StartX(), 1500.f) << "three moves change nothing";
    EXPECT_TRUE(drawnAt(100, 100));
    handleEvent(0, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    // The point lands at the handle's old left edge, plus half its width, plus the pointer's local
    // position: 1440 + 52.5 + 150 = 1642.5 twips.
    EXPECT_FLOAT_EQ(line->StartX(), 96 * 15 + 52.5f + 150);
    EXPECT_FLOAT_EQ(line->StartY(), 96 * 15 + 52.5f + 150);
    EXPECT_FALSE(drawnAt(100, 100)) << "the figure was cleared and drawn anew";
    EXPECT_TRUE(drawnAt(115, 110));
    EXPECT_EQ(line->LabEdit(0)->pos(), QPoint(106, 106));
    // The middle handle follows the new midpoint: (1642.5 + 4500) / 2 - 52.5 = 3018.75 twips, or
    // pixel 201.
    EXPECT_EQ(line->LabEdit(2)->pos(), QPoint(201, 101));
    handleEvent(0, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(events.isEmpty()) << "the handles raise none of the figure's events";

    // The middle handle carries the whole figure by the pointer's travel since the press.
    const float startX = line->StartX();
    const float endX = line->EndX();
    const float endY = line->EndY();
    // From (3, 3) to (13, 8) is 10 by 5 pixels, so 150 by 75 twips. One of the four moves is acted
    // on, so the shift is applied once.
    handleEvent(2, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
    for (int i = 0; i < 4; ++i)
        handleEvent(2, QEvent::MouseMove, QPoint(13, 8), Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(line->StartX(), startX + 150);
    EXPECT_FLOAT_EQ(line->EndX(), endX + 150);
    EXPECT_FLOAT_EQ(line->EndY(), endY + 75);
    EXPECT_TRUE(changed.contains(QStringLiteral("EndX")));

    // A right button, or no button, moves nothing.
    const float before = line->EndX();
    handleEvent(1, QEvent::MouseButtonPress, QPoint(3, 3), Qt::RightButton, Qt::RightButton);
    // Eight moves make two full rounds of four, so the skipping of moves cannot be what keeps the
    // point still.
    for (int i = 0; i < 8; ++i)
        handleEvent(1, QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(line->EndX(), before);
}

TEST_F(DrawGraghTest, ClearingLeavesOnlyVisibleHandles)
{
    drawLine();
    click(QPoint(200, 100));
    line->setLostFos(false);
    line->Cls_DG();
    EXPECT_EQ(drawnPixels(), 0);
    // Pixel (250, 100) lies on the cleared line between the middle and the second handle, so
    // neither the figure nor a handle holds it.
    EXPECT_EQ(hitAt(QPoint(250, 100)), beneath);
    EXPECT_EQ(hitAt(QPoint(99, 99)), line->LabEdit(0));
    // Hiding the handles must shrink the shape by itself, since nothing is drawn after this.
    line->setLostFos(true);
    EXPECT_EQ(hitAt(QPoint(99, 99)), beneath);
}

TEST_F(DrawGraghTest, TheFormEntryWindowsMarkingBox)
{
    line->Cls_DG();
    line->setWriteGraghORNot(false);
    line->setLineColor(kBlue);
    line->setLineWidth(0);
    line->setLineStype(0);
    line->setDrawGType(DrawGragh::RoundedRectangle);
    float ax = 1500;
    float ay = 1500;
    float bx = 4500;
    float by = 3000;
    qint32 style = 1;
    qint32 width = 2;
    qint32 colour = 0; // the stored colour
    bool box = true;
    // The box is drawn although WriteGraghORNot is off. The colour argument is taken by reference:
    // 0 selects the stored colour, which is also written back to the variable.
    line->WirteLineByApi(ax, ay, bx, by, style, width, colour, box);
    EXPECT_EQ(colour, kBlue);
    EXPECT_EQ(hitAt(QPoint(200, 150)), beneath) << "inside the box is see-through";
    int onEdge = 0;
    for (int x = 100; x <= 300; ++x)
        onEdge += drawnAt(x, 100) ? 1 : 0;
    // The loop looks at 201 columns, so between 51 and 199 hits means dashes with gaps between
    // them.
    EXPECT_GT(onEdge, 50);
    EXPECT_LT(onEdge, 200) << "dashed";
    int onLeftSide = 0;
    // A row counts once if any of three neighbouring columns is painted, so the check does not
    // depend on which column the edge falls in.
    for (int y = 100; y <= 200; ++y)
        onLeftSide += drawnAt(99, y) || drawnAt(100, y) || drawnAt(101, y) ? 1 : 0;
    EXPECT_GT(onLeftSide, 25);
}

TEST_F(DrawGraghTest, SavedProperties)
{
    QvPropertyBag empty;
    line->readProperties(empty);
    EXPECT_EQ(line->LineWidth(), 100);
    EXPECT_EQ(line->DrawGType(), -1);
    EXPECT_EQ(line->ArrowHeadWid(), 50);
    QvPropertyBag defaults;
    line->writeProperties(defaults);
    // Values equal to their defaults are left out of the bag, so an untouched control writes
    // nothing.
    EXPECT_TRUE(defaults.isEmpty()) << defaults.keys().join(',').toStdString();

    line->setWriteGraghORNot(false);
    line->setLineWidth(3);
    line->setLineColor(kBlue);
    line->setDrawGType(DrawGragh::HollowArrow);
    line->setStartX(1500.5f);
    line->setEndY(3000);
    line->setArrowHeadWid(80);
    QvPropertyBag bag;
    line->writeProperties(bag);
    // Keys come in the order in which the control writes them, not in which they were set. StartY
    // and EndX were never assigned and are missing.
    EXPECT_EQ(bag.keys(), QStringList({"LineWidth", "DrawGType", "LineColor", "StartX", "EndY", "ArrowHeadWid"}));

    DrawGragh restored(host.get());
    restored.setGeometry(0, 0, 493, 401);
    // The bag holds no drawing switch, so this control still has its default of drawing on. It now
    // also has a kind and two points, yet reading them must not paint.
    restored.readProperties(bag);
    EXPECT_EQ(restored.LineWidth(), 3);
    EXPECT_EQ(restored.LineColor(), kBlue);
    EXPECT_EQ(restored.DrawGType(), DrawGragh::HollowArrow);
    EXPECT_FLOAT_EQ(restored.StartX(), 1500.5f);
    EXPECT_FLOAT_EQ(restored.EndY(), 3000);
    EXPECT_EQ(restored.ArrowHeadWid(), 80);
    const QImage surface = restored.surface();
    for (int y = 0; y < surface.height(); y += 7) {
        for (int x = 0; x < surface.width(); x += 7)
            ASSERT_EQ(PublicDraw::PixelColor(surface, x, y), restored.clearColor()) << "restoring draws nothing";
    }
}

TEST_F(DrawGraghTest, Screenshot)
{
    // A background picture under four columns of figures at widths 0, 1, 3 and 5.
    QImage background(520, 420, QImage::Format_RGB32);
    {
        // The painter has its own scope so that it finishes before the image is copied into a
        // pixmap or read by the controls.
        QPainter painter(&background);
        QLinearGradient gradient(0, 0, 520, 420);
        gradient.setColorAt(0, QColor(0xE8, 0xF0, 0xFA));
        gradient.setColorAt(1, QColor(0xB8, 0xCC, 0xE4));
        painter.fillRect(background.rect(), gradient);
    }
    auto *picture = new QLabel(host.get());
    picture->setPixmap(QPixmap::fromImage(background));
    picture->setGeometry(0, 0, 520, 420);
    // The label is made last and would cover the other children, so it goes to the bottom. It also
    // needs its own show, because the window is already visible.
    picture->lower();
    picture->show();
    beneath->hide();

    const qint32 widths[] = {0, 1, 3, 5};
    const qint32 kinds[] = {DrawGragh::PlainLine, DrawGragh::SolidArrow, DrawGragh::HollowArrow,
                            DrawGragh::RoundedRectangle};
    const qint32 colours[] = {0x000000, 0x0000C0, 0xC06000, 0x008000};
    DrawGragh *selected = nullptr;
    for (int column = 0; column < 4; ++column) {
        auto *figures = new DrawGragh(host.get());
        figures->setGeometry(10 + column * 125, 10, 120, 400);
        figures->setBackColorHandle(&background);
        figures->Cls_DG();
        // The run state stays 0, so the four figures of a column gather on one surface. Rows start
        // 1450 twips apart; the rectangle in the last row is 900 twips high and ends at 5550,
        // inside the 6000 of the control.
        for (int row = 0; row < 4; ++row) {
            figures->setWriteGraghORNot(false);
            figures->setLineWidth(widths[column]);
            figures->setLineColor(colours[row]);
            figures->setDrawGType(kinds[row]);
            figures->setStartX(150);
            figures->setStartY(float(300 + row * 1450));
            figures->setEndX(1650);
            figures->setWriteGraghORNot(true);
            // This is the one drawing assignment made with drawing on, so each row is painted
            // once, with its values complete.
            figures->setEndY(float(row == 3 ? 1200 + row * 1450 : 600 + row * 1450));
        }
        figures->show();
        selected = figures;
    }
    // The last column's rectangle selected, with its handles.
    auto *editing = new DrawGragh(host.get());
    editing->setGeometry(selected->geometry());
    editing->setBackColorHandle(&background);
    editing->setRun_State(DrawGragh::kEditing);
    editing->setWriteGraghORNot(false);
    editing->setLineWidth(2);
    editing->setLineColor(0x0000FF);
    editing->setDrawGType(DrawGragh::PlainLine);
    editing->setStartX(200);
    editing->setStartY(150);
    editing->setEndX(1600);
    editing->setWriteGraghORNot(true);
    editing->setEndY(5600);
    editing->show();
    // Pixel (13, 10) is 195, 150 twips, beside the line's start at 200, 150. The events go
    // straight to the control without a hit test, and the press places the handles that LostFos
    // false then shows.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(13, 10), QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(13, 10), QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editing, &press);
    QApplication::sendEvent(editing, &release);
    editing->setLostFos(false);

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QPixmap shot = host->grab();
    // The test checks just that the picture could be saved; how the figures look is left to
    // whoever opens it.
    ASSERT_TRUE(shot.save(folder + QStringLiteral("/DrawGragh.png")));
}
