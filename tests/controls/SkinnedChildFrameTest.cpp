#include "controls/QvForm.h"

#include "support/WidgetEvents.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A workspace on the screen with child windows skinned by a QvForm dropped on their forms.
class SkinnedWorkspaceChild : public ::testing::Test
{
protected:
    SkinnedWorkspaceChild()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QvForm"), QStringLiteral("QvForm"))
            .remove(QStringLiteral("Skin"));
        area.resize(900, 700);
        area.show();
    }
    ~SkinnedWorkspaceChild() override { area.close(); }

    // A child showing `form` (a label in a layout) at 400 x 300 before the skin; the skin's frame
    // then goes around it.
    QMdiSubWindow *addSkinnedChild(QWidget *form, QvForm **control = nullptr)
    {
        auto *layout = new QVBoxLayout(form);
        layout->addWidget(new QLabel(QStringLiteral("客户名称")));
        auto *skin = new QvForm(form);
        QMdiSubWindow *sub = area.addSubWindow(form);
        sub->setGeometry(60, 50, 400, 300);
        sub->show();
        qint32 idx = 1;
        skin->LoadSkin(idx);
        if (control)
            *control = skin;
        return sub;
    }

    QMdiArea area;
};

// The frame the skin draws: the caption picture's height above, the border picture's height at
// the three other sides.
QMargins skinFrameOf(const QvForm *control)
{
    const int border = control->Pb().height();
    return QMargins(border, control->Pc().height(), border, border);
}

// A person's drag with the left button: the pointer comes to `from` (window coordinates), the
// button goes down, the pointer moves by `by` in four steps and the button comes up. The window
// that took the press gets the moves and the release, wherever the pointer is by then.
void dragFrameBy(QWidget *window, QPoint from, QPoint by)
{
    const QPoint start = window->mapToGlobal(from);
    sendMouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        sendMouse(window, QEvent::MouseMove, window->mapFromGlobal(start + by * step / 4), Qt::NoButton,
                  Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, window->mapFromGlobal(start + by), Qt::LeftButton, Qt::NoButton);
}

// The cursor a person sees with the pointer resting at `at`.
Qt::CursorShape cursorOver(QWidget *window, QPoint at)
{
    sendMouse(window, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    return window->cursor().shape();
}

TEST_F(SkinnedWorkspaceChild, FrameEdgesAndCornersSizeTheChildDownToItsMinimum)
{
    auto *form = new QWidget;
    form->setWindowTitle(QStringLiteral("客户资料"));
    form->setMinimumSize(200, 120);
    QvForm *control = nullptr;
    QMdiSubWindow *sub = addSkinnedChild(form, &control);
    ASSERT_TRUE(sub->property("NCImplementation").isValid()) << "the child is skinned, not the workspace's window";
    EXPECT_FALSE(area.property("NCImplementation").isValid());
    const QMargins frame = skinFrameOf(control);
    ASSERT_EQ(frame, QMargins(10, 50, 10, 10));
    const QRect start(60, 50, 400 + frame.left() + frame.right(), 300 + frame.top() + frame.bottom());
    ASSERT_EQ(sub->geometry(), start);
    const int W = start.width(), H = start.height();
    // The smallest child: the form's minimum inside the frame.
    const int minW = 200 + frame.left() + frame.right(), minH = 120 + frame.top() + frame.bottom();

    struct Case
    {
        const char *name;
        QPoint from;
        QPoint by;
        Qt::CursorShape cursor;
        QRect expected;
    };
    const Case cases[] = {
        {"right edge", {W - 3, 180}, {40, 0}, Qt::SizeHorCursor, {60, 50, W + 40, H}},
        {"left edge", {2, 180}, {-25, 0}, Qt::SizeHorCursor, {35, 50, W + 25, H}},
        {"bottom edge", {210, H - 3}, {0, 30}, Qt::SizeVerCursor, {60, 50, W, H + 30}},
        {"top edge", {210, 3}, {7, 20}, Qt::SizeVerCursor, {60, 70, W, H - 20}},
        {"bottom-left corner", {2, H - 2}, {-30, 25}, Qt::SizeBDiagCursor, {30, 50, W + 30, H + 25}},
        {"top-right corner", {W - 2, 2}, {15, -10}, Qt::SizeBDiagCursor, {60, 40, W + 15, H + 10}},
        {"bottom-right corner", {W - 2, H - 2}, {-50, -40}, Qt::SizeFDiagCursor, {60, 50, W - 50, H - 40}},
        {"top-left corner", {2, 2}, {20, 30}, Qt::SizeFDiagCursor, {80, 80, W - 20, H - 30}},
        // Past the minimum the pointer goes on alone; the opposite edges stay where they were.
        {"right edge past the minimum", {W - 3, 180}, {-400, 0}, Qt::SizeHorCursor, {60, 50, minW, H}},
        {"left edge past the minimum", {2, 180}, {400, 0}, Qt::SizeHorCursor, {60 + W - minW, 50, minW, H}},
        {"top edge past the minimum", {210, 3}, {0, 400}, Qt::SizeVerCursor, {60, 50 + H - minH, W, minH}},
        {"bottom-left corner past the minimum", {2, H - 2}, {500, -500}, Qt::SizeBDiagCursor,
         {60 + W - minW, 50, minW, minH}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sub->setGeometry(start);
        ASSERT_EQ(whyUnreachable(sub, c.from), QString());
        EXPECT_EQ(cursorOver(sub, c.from), c.cursor);
        dragFrameBy(sub, c.from, c.by);
        EXPECT_EQ(sub->geometry(), c.expected);
        EXPECT_EQ(form->geometry(), QRect(c.expected).marginsRemoved(frame).translated(-c.expected.topLeft()))
            << "the form fills the frame";
        // Moving on after the release sizes nothing.
        sendMouse(sub, QEvent::MouseMove, QPoint(150, 150), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(sub->geometry(), c.expected);
    }

    // The caption still moves the child, at its size, with the ordinary pointer.
    sub->setGeometry(start);
    const QPoint caption(200, frame.bottom() + 12);
    EXPECT_EQ(cursorOver(sub, caption), Qt::ArrowCursor);
    dragFrameBy(sub, caption, QPoint(30, 40));
    EXPECT_EQ(sub->geometry(), start.translated(30, 40));
}

TEST_F(SkinnedWorkspaceChild, ChildWithoutMinimumKeepsItsFrameWhenShrunk)
{
    QvForm *control = nullptr;
    QMdiSubWindow *sub = addSkinnedChild(new QWidget, &control);
    const QMargins frame = skinFrameOf(control);
    const QRect start = sub->geometry();
    dragFrameBy(sub, QPoint(start.width() - 2, start.height() - 2), QPoint(-1000, -1000));
    EXPECT_EQ(sub->pos(), start.topLeft());
    EXPECT_GT(sub->width(), frame.left() + frame.right() + 40) << "room is left for the caption";
    EXPECT_GT(sub->height(), frame.top() + frame.bottom());
    EXPECT_LT(sub->width(), start.width());
}

TEST_F(SkinnedWorkspaceChild, FixedBorderChildIsNotSizedButStillMoves)
{
    struct Case
    {
        const char *name;
        void (*fix)(QWidget *form);
    };
    const Case cases[] = {
        {"fixed size", [](QWidget *form) { form->setFixedSize(300, 200); }},
        {"fixed border", [](QWidget *form) { form->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *form = new QWidget;
        c.fix(form);
        QMdiSubWindow *sub = addSkinnedChild(form);
        ASSERT_TRUE(sub->property("NCImplementation").isValid());
        const QRect start = sub->geometry();
        const int W = start.width(), H = start.height();
        for (QPoint from : {QPoint(W - 3, H / 2), QPoint(2, H - 2), QPoint(W / 2, 3)}) {
            SCOPED_TRACE(testing::Message() << from.x() << "," << from.y());
            EXPECT_EQ(cursorOver(sub, from), Qt::ArrowCursor);
            dragFrameBy(sub, from, QPoint(40, 30));
            EXPECT_EQ(sub->geometry(), start);
        }
        dragFrameBy(sub, QPoint(W / 2, 25), QPoint(-20, 15));
        EXPECT_EQ(sub->geometry(), start.translated(-20, 15));
        delete sub;
    }
}

TEST(SkinnedTopLevelFrame, RightEdgeSizesTheWindowWhereTheWindowSystemDoesNot)
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QvForm"), QStringLiteral("QvForm"))
        .remove(QStringLiteral("Skin"));
    QWidget form;
    form.setWindowTitle(QStringLiteral("客户资料"));
    form.resize(400, 300);
    auto *control = new QvForm(&form);
    form.show();
    qint32 idx = 1;
    control->LoadSkin(idx);
    const QRect start = form.geometry();
    dragFrameBy(&form, QPoint(start.width() - 3, 150), QPoint(40, 0));
    EXPECT_EQ(form.geometry(), QRect(start.topLeft(), start.size() + QSize(40, 0)));
    form.close();
}

} // namespace
