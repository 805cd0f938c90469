#include "desktop/FlowPlacement.h"

#include <gtest/gtest.h>

using FlowPlacement::Slot;

namespace {

const QRectF kFrame(50, 0, 7395, 6015);
const QSizeF kButton(1330, 1030);

// The template, then `count` visible buttons at 0, 0 (as a selection fills them), with the stored
// places given for the first ones.
QVector<Slot> buttonsAtOrigin(int count, const QVector<QPointF> &stored = {})
{
    QVector<Slot> buttons(count + 1);
    buttons[0].place = QRectF(QPointF(0, 0), kButton);
    for (int n = 1; n <= count; ++n) {
        buttons[n].visible = true;
        buttons[n].place = QRectF(QPointF(0, 0), kButton);
        if (n - 1 < stored.size()) {
            buttons[n].stored = true;
            buttons[n].storedPlace = stored[n - 1];
        }
    }
    return buttons;
}

} // namespace

TEST(FlowPlacementTest, TheDefaultArrangementFillsRowsFromTheBottomRight)
{
    QVector<Slot> buttons = buttonsAtOrigin(7);
    FlowPlacement::PlaceFunctionButtons(kFrame, buttons);
    EXPECT_EQ(buttons[0].place.top(), 4785) << "the template marks the first row";
    const QPointF expected[] = {{5915, 4785}, {4465, 4785}, {3015, 4785}, {1565, 4785}, {115, 4785},
                                {5915, 3665}, {4465, 3665}};
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(buttons[n].place.topLeft(), expected[n - 1]) << n;

    // Rows go on above the frame: 26 buttons need six rows, the last at -815.
    QVector<Slot> many = buttonsAtOrigin(26);
    FlowPlacement::PlaceFunctionButtons(kFrame, many);
    EXPECT_EQ(many[26].place.topLeft(), QPointF(5915, -815));
}

TEST(FlowPlacementTest, StoredPlacesArePulledIntoTheFrameAndMovedOffTakenOnes)
{
    struct Case
    {
        const char *name;
        QVector<QPointF> stored;
        QVector<QPointF> placed; // buttons 1.. in order
    };
    const Case cases[] = {
        {"inside the frame", {{1000, 1000}}, {{1000, 1000}}},
        {"left of and above the frame", {{-300, -20}}, {{50, 0}}},
        {"past the right and bottom sides", {{7000, 5800}}, {{6115, 4985}}},
        // The later one moves left of the first by its width + 90.
        {"two on one place", {{3000, 2000}, {3000, 2000}}, {{3000, 2000}, {1580, 2000}}},
        // Left of the first lies at or left of the frame's side: one row above, at the row's right end.
        {"two on one place at the left side", {{1200, 3000}, {1200, 3000}}, {{1200, 3000}, {5915, 1880}}},
        // One row above would be above the frame: back to the bottom right corner.
        {"two on one place at the top left", {{1200, 500}, {1200, 500}}, {{1200, 500}, {5915, 4785}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVector<Slot> buttons = buttonsAtOrigin(int(c.stored.size()), c.stored);
        // A button that was not placed yet stands at 0, 0, which is a taken place too: keep the
        // stored ones clear of it by placing them in turn from away.
        for (int n = 1; n < buttons.size(); ++n)
            buttons[n].place.moveTopLeft(QPointF(-5000 * n, -5000));
        FlowPlacement::PlaceFunctionButtons(kFrame, buttons);
        for (int n = 1; n < buttons.size(); ++n) {
            EXPECT_EQ(buttons[n].place.topLeft(), c.placed[n - 1]) << n;
            EXPECT_EQ(buttons[n].storedPlace, c.placed[n - 1]) << "the node takes the place it got";
        }
    }
}

TEST(FlowPlacementTest, AFullFrameEndsTheSearch)
{
    // Every slot of a small frame taken: the search comes round and the button takes its last
    // proposal instead of searching for ever.
    const QRectF frame(50, 0, 3000, 2400);
    QVector<Slot> buttons = buttonsAtOrigin(12);
    FlowPlacement::PlaceFunctionButtons(frame, buttons);
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(buttons[n].place.isValid()) << n;

    QVector<Slot> stored = buttonsAtOrigin(6, QVector<QPointF>(6, QPointF(300, 300)));
    FlowPlacement::PlaceFunctionButtons(frame, stored);
    EXPECT_TRUE(stored[6].place.isValid());
}

TEST(FlowPlacementTest, HiddenButtonsNeitherMoveNorTakePlaces)
{
    QVector<Slot> buttons = buttonsAtOrigin(3);
    buttons[2].visible = false;
    buttons[2].place.moveTopLeft(QPointF(5915, 4785));
    FlowPlacement::PlaceFunctionButtons(kFrame, buttons);
    EXPECT_EQ(buttons[1].place.topLeft(), QPointF(5915, 4785));
    EXPECT_EQ(buttons[2].place.topLeft(), QPointF(5915, 4785));
    EXPECT_EQ(buttons[3].place.topLeft(), QPointF(4465, 4785));
}
