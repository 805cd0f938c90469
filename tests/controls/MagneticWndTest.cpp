/*
 * Checks how windows snap to each other and to the work area, and how a child window stays glued
 * to its parent. The first tests feed plain rectangles to the geometry functions, with the work
 * area first in the list, and compare the shifts or edges they return. The later ones use real
 * widgets through a fixture: windows are registered with MagneticWnd, moved or sized, and
 * exitSizeMove() then ends the drag. Their positions are read from the window frames, since those
 * are what must meet.
 */
#include "controls/MagneticGeometry.h"
#include "controls/MagneticWnd.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using MagneticGeometry::SnapRect;

namespace {

// The members are left, top, right and bottom, with right and bottom one past the last pixel: a
// window ending at 300 meets one that starts at 300.
const SnapRect kWorkArea{0, 0, 800, 800};
const SnapRect kWindowA{100, 100, 300, 250};

TEST(MagneticGeometry, TouchingMeansMeetingOrOverlappingWithAnEdgeLineShared)
{
    // Two things are needed: the rectangles meet or overlap, and they share an edge line. The last
    // case shares the lines at 0 and 100 but lies 50 px lower, so it fails the first.
    struct Case
    {
        SnapRect b;
        bool touching;
    };
    const SnapRect a{0, 0, 100, 100};
    const Case cases[] = {
        {{100, 0, 200, 100}, true},   // side by side
        {{101, 0, 200, 100}, false},  // one pixel apart
        {{0, 100, 100, 200}, true},   // stacked
        {{100, 100, 200, 200}, true}, // corner to corner
        {{50, 50, 150, 150}, false},  // overlapping, no edge line shared
        {{0, 20, 50, 80}, true},      // inside, on the left edge
        {{20, 20, 80, 80}, false},    // inside, no edge shared
        {{0, 150, 100, 250}, false},  // same columns, apart
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.left << "," << c.b.top);
        EXPECT_EQ(MagneticGeometry::touching(a, c.b), c.touching);
        // The relation must hold both ways round, so each pair is also asked in reverse.
        EXPECT_EQ(MagneticGeometry::touching(c.b, a), c.touching);
    }
}

TEST(MagneticGeometry, SiblingsTouchingAGluedSiblingAreGluedThroughTheChain)
{
    // 1: the parent; 2..4 its children in a chain, listed from the far end; 5: a child of
    // another window (not registered, so it is glued to the work area); 6: a child of 5 touching 2.
    const std::vector<SnapRect> rects = {
        kWorkArea,
        {100, 100, 200, 200},
        {400, 100, 500, 200}, // touches 3 only
        {300, 100, 400, 200}, // touches 4 only
        {200, 100, 300, 200}, // touches the parent
        {0, 300, 100, 400},   // on the work area's left edge
        {500, 100, 600, 200}, // touches 2, but has another parent
    };
    // The index is the parent's place in rects, with 0 when it has none there. The id tells the
    // two cases apart: entry 5 has index 0 but id 99, so it has a parent that is not in the list.
    const std::vector<int> parentIndex = {0, 0, 1, 1, 1, 0, 5};
    const std::vector<quintptr> parentId = {0, 0, 11, 11, 11, 99, 55};
    // The chain is listed from its far end: 4 touches the parent, 3 touches 4, and 2 touches 3. A
    // single pass in list order would find 4 but not 2 and 3, so the search has to go on until
    // nothing changes.
    const std::vector<bool> glued = MagneticGeometry::glueing(rects, parentIndex, parentId);
    EXPECT_EQ(glued, std::vector<bool>({false, false, true, true, true, true, false}));

    std::vector<SnapRect> apart = rects;
    // Entry 4 now starts 10 px off the parent. It still touches 3, but the group no longer reaches
    // the parent, so all three come loose.
    apart[4] = {210, 100, 300, 200}; // the link to the parent is broken
    EXPECT_EQ(MagneticGeometry::glueing(apart, parentIndex, parentId),
              std::vector<bool>({false, false, false, false, false, true, false}));
}

TEST(MagneticGeometry, AMoveSnapsWithinSnapWidthToWindowsAndTheWorkArea)
{
    struct Case
    {
        const char *what;
        SnapRect proposed;
        // The shift is what must be added to the proposed place, worked out for each axis on its
        // own. In the last case the left edge is 106 - 100 = 6 too far and the top 258 - 250 = 8,
        // giving (-6, -8).
        QPoint shift;
    };
    const Case cases[] = {
        {"9 px right of A", {309, 100, 509, 250}, {-9, 0}},
        {"10 px right of A", {310, 100, 510, 250}, {0, 0}},
        {"9 px left of A", {-109, 120, 91, 270}, {9, 0}},
        {"beside A but far below it", {305, 400, 505, 550}, {0, 0}},
        {"5 px from the work area's left", {5, 400, 205, 550}, {-5, 0}},
        {"5 px above the work area's bottom", {400, 645, 600, 795}, {0, 5}},
        {"8 px under A, 6 px right of its left", {106, 258, 306, 408}, {-6, -8}},
    };
    // Entry 2 is the moving window at its place before the move, and the 2 passed to snapMove
    // names it.
    const std::vector<SnapRect> rects = {kWorkArea, kWindowA, {500, 500, 700, 650}};
    const std::vector<bool> none(rects.size(), false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MagneticGeometry::snapMove(c.proposed, 2, rects, none, none, {}, 10), c.shift);
    }
}

TEST(MagneticGeometry, AGluedChildSnapsForItsMovingParent)
{
    // 2 moves down by 200 with its glued child 3; the child comes 8 px short of window 4.
    const std::vector<SnapRect> rects = {kWorkArea, kWindowA, {400, 100, 600, 250}, {600, 100, 700, 250},
                                         {708, 300, 790, 450}};
    const std::vector<bool> gluedChild = {false, false, false, true, false};
    // The child's proposed place is its old one plus (0, 200), so its right edge is at 700 with
    // window 4 starting at 708. Nothing is within reach of the parent's own edges, so the shift of
    // 8 comes from the child alone.
    EXPECT_EQ(MagneticGeometry::snapMove({400, 300, 600, 450}, 2, rects, gluedChild, gluedChild, {0, 200}, 10),
              QPoint(8, 0));
}

TEST(MagneticGeometry, SizingSnapsOnlyTheDraggedEdges)
{
    struct Case
    {
        const char *what;
        // The edge names the side under the mouse, and a corner names two. With the right edge
        // dragged, a left edge 5 px from the work area stays at 5 while the right one goes from 95
        // to 100.
        int edge;
        SnapRect proposed, snapped;
    };
    using namespace MagneticGeometry;
    const Case cases[] = {
        {"left edge 7 px right of A", EdgeLeft, {307, 120, 500, 200}, {300, 120, 500, 200}},
        {"left edge 10 px right of A", EdgeLeft, {310, 120, 500, 200}, {310, 120, 500, 200}},
        {"left edge beside A but below it", EdgeLeft, {307, 400, 500, 500}, {307, 400, 500, 500}},
        {"right edge near A, left edge near the work area", EdgeRight, {5, 120, 95, 200}, {5, 120, 100, 200}},
        {"right edge dragged: top and bottom stay", EdgeRight, {400, 5, 500, 795}, {400, 5, 500, 795}},
        {"top edge 8 px under A", EdgeTop, {120, 258, 280, 400}, {120, 250, 280, 400}},
        {"bottom edge near the work area", EdgeBottom, {120, 260, 280, 795}, {120, 260, 280, 800}},
        {"bottom-right corner", EdgeBottomRight, {400, 100, 795, 795}, {400, 100, 800, 800}},
        {"top-left corner", EdgeTopLeft, {304, 255, 500, 500}, {300, 250, 500, 500}},
    };
    // Entry 2 merely holds the place of the window being sized; its real bounds come in as the
    // proposed rectangle.
    const std::vector<SnapRect> rects = {kWorkArea, kWindowA, {0, 0, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(snapSizing(c.proposed, c.edge, rects, 2, 10), c.snapped);
    }
    // The dragged side is found by comparing the old and new rectangles. In the third check the
    // top goes from 10 to 5 and the right from 50 to 55, which makes the top-right corner.
    EXPECT_EQ(sizingEdge({10, 10, 50, 50}, {5, 10, 50, 50}), EdgeLeft);
    EXPECT_EQ(sizingEdge({10, 10, 50, 50}, {10, 10, 50, 60}), EdgeBottom);
    EXPECT_EQ(sizingEdge({10, 10, 50, 50}, {10, 5, 55, 50}), EdgeTopRight);
}

// Top-level windows on the offscreen screen, placed by their frames.
class MagneticWindows : public ::testing::Test
{
protected:
    // resize() sets the inner area but move() places the outer frame, so sizes and edges are to be
    // read back from frameGeometry(). The fixture keeps ownership; the returned pointer is for use
    // only.
    QWidget *window(int left, int top, int width, int height)
    {
        windows.push_back(std::make_unique<QWidget>());
        QWidget *w = windows.back().get();
        w->resize(width, height);
        w->show();
        w->move(left, top);
        return w;
    }
    // A parent and a child against its right edge, registered together and glued.
    std::pair<QWidget *, QWidget *> gluedPair()
    {
        QWidget *parent = window(100, 100, 200, 150);
        QWidget *child = window(0, 0, 100, 100);
        // right() is the last column inside the frame, so one more makes the two frames meet
        // without a gap.
        child->move(parent->frameGeometry().right() + 1, 100);
        EXPECT_TRUE(magnetic.AddWindow(parent));
        EXPECT_TRUE(magnetic.AddWindow(child, parent));
        EXPECT_TRUE(magnetic.isGlued(child));
        return {parent, child};
    }
    static QPoint at(const QWidget *w) { return w->frameGeometry().topLeft(); }
    // The user drags a window there and lets go.
    void drag(QWidget *w, int left, int top)
    {
        // The move alone is a drag in progress. Snapping and the following of children are
        // expected once exitSizeMove() has ended it.
        w->move(left, top);
        magnetic.exitSizeMove();
    }

    std::vector<std::unique_ptr<QWidget>> windows;
    // Declared after the windows, so it is destroyed first, while the widgets it was given still
    // exist.
    MagneticWnd magnetic;
};

TEST_F(MagneticWindows, AGluedChildFollowsItsParentUntilMovedAwayFromIt)
{
    const auto [parent, child] = gluedPair();
    // A window already registered is refused.
    EXPECT_FALSE(magnetic.AddWindow(child));
    // The offset is measured rather than written as a number, so the test does not depend on the
    // size of the frame.
    const QPoint offset = at(child) - at(parent);

    drag(parent, 150, 120);
    EXPECT_EQ(at(child), QPoint(150, 120) + offset);
    EXPECT_TRUE(magnetic.isGlued(child));

    drag(child, 500, 500);
    EXPECT_FALSE(magnetic.isGlued(child));
    drag(parent, 100, 100);
    EXPECT_EQ(at(child), QPoint(500, 500));
}

TEST_F(MagneticWindows, MinimisingOrRestoringChecksTheGlueing)
{
    const auto [parent, child] = gluedPair();
    child->move(500, 500); // still being dragged: glued until the drag ends
    EXPECT_TRUE(magnetic.isGlued(child));
    parent->showMinimized();
    EXPECT_FALSE(magnetic.isGlued(child));

    // The child is back against its parent, but touching is not enough: the state changes when the
    // next check runs, here on restoring.
    child->move(parent->frameGeometry().right() + 1, parent->frameGeometry().top());
    EXPECT_FALSE(magnetic.isGlued(child));
    parent->showNormal();
    EXPECT_TRUE(magnetic.isGlued(child));
}

TEST_F(MagneticWindows, AMovedWindowSnapsAt9PixelsNotAt10)
{
    QWidget *a = window(100, 100, 200, 150);
    QWidget *b = window(500, 300, 200, 150);
    magnetic.AddWindow(a);
    magnetic.AddWindow(b);
    const int edge = a->frameGeometry().right() + 1;
    // The top at 120 is 20 px from the other window's top, beyond the snap width, so the shift is
    // purely sideways.
    drag(b, edge + 9, 120);
    EXPECT_EQ(at(b), QPoint(edge, 120));
    drag(b, edge + 10, 120);
    EXPECT_EQ(at(b), QPoint(edge + 10, 120));
    // The work area is a neighbour too.
    drag(b, 6, 300);
    EXPECT_EQ(at(b), QPoint(0, 300));
}

TEST_F(MagneticWindows, SizingMovesOnlyTheDraggedEdge)
{
    QWidget *a = window(100, 100, 200, 150);
    QWidget *b = window(400, 100, 200, 150);
    magnetic.AddWindow(a);
    magnetic.AddWindow(b);
    const QRect start = b->frameGeometry();
    const int edge = a->frameGeometry().right() + 1;
    // The left edge dragged to 6 px right of a: the right edge stays where it was.
    b->setGeometry(b->geometry().adjusted(edge + 6 - start.left(), 0, 0, 0));
    magnetic.exitSizeMove();
    EXPECT_EQ(b->frameGeometry().left(), edge);
    EXPECT_EQ(b->frameGeometry().right(), start.right());
    EXPECT_EQ(b->frameGeometry().top(), start.top());
}

TEST_F(MagneticWindows, RemovingAParentFreesItsChildren)
{
    const auto [parent, child] = gluedPair();
    const QPoint childAt = at(child);

    EXPECT_TRUE(magnetic.RemoveWindow(parent));
    EXPECT_FALSE(magnetic.RemoveWindow(parent));
    EXPECT_FALSE(magnetic.isGlued(child));
    drag(parent, 150, 300);
    EXPECT_EQ(at(child), childAt);
    // Registered again, it has no children any more.
    EXPECT_TRUE(magnetic.AddWindow(parent));
    // This puts the parent back against the child, so the two touch again. The next drag shows
    // that touching does not make a child: it has to be registered with its parent.
    drag(parent, 100, 100);
    drag(parent, 150, 400);
    EXPECT_EQ(at(child), childAt);
}

TEST_F(MagneticWindows, AParentThatEndsLeavesItsChildrenFree)
{
    const auto [parent, child] = gluedPair();
    // The parent was created first, so it is the front entry. Destroying the widget must take it
    // off the register, which is why RemoveWindow then returns false.
    windows.front().reset();
    EXPECT_FALSE(magnetic.RemoveWindow(parent));
    magnetic.CheckGlueing();
    EXPECT_FALSE(magnetic.isGlued(child));
    drag(child, 300, 300);
    EXPECT_EQ(at(child), QPoint(300, 300));
}

} // namespace
