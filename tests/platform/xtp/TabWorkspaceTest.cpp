// The tabbed workspace: tabs carry their child's tag, select, the active child, closing it, and
// the new-tab, right-click and selection events.

#include "platform/xtp/TabWorkspace.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace xtp;

namespace {

// Drives a TabWorkspace inside a real, shown main window, so that tabs have a geometry the mouse
// can hit. The fixture's constructor connects NewItem and SelectedChanged before any child exists,
// and the two lists therefore record every such signal in order. Tests add labelled children
// through addChild, act through the workspace or its tab bar, and compare the active child, the
// tags and the recorded lists. Closing is finished only when the deferred deletions have been
// delivered, which the closing test does by hand.
class TabWorkspaceTest : public ::testing::Test
{
protected:
    TabWorkspaceTest()
        : workspace(new TabWorkspace(&window))
    {
        window.setCentralWidget(workspace);
        window.resize(800, 600);
        window.show();
        QObject::connect(workspace, &TabWorkspace::NewItem, workspace,
                         [this](QWidget *child) { newItems.push_back(child); });
        QObject::connect(workspace, &TabWorkspace::SelectedChanged, workspace,
                         [this](int index) { selected.push_back(index); });
    }

    QWidget *addChild(const QString &title, const QVariant &tag)
    {
        auto *child = new QLabel(title);
        child->setWindowTitle(title);
        // Closing such a child also deletes it, by way of a deferred delete event. The closing
        // test watches for that deletion.
        child->setAttribute(Qt::WA_DeleteOnClose);
        // An invalid tag leaves the property unset, which gives the test a child whose tab has no
        // tag. The property is set before AddChild so that it is in place when the workspace takes
        // the child.
        if (tag.isValid())
            child->setProperty("tag", tag);
        workspace->AddChild(child);
        return child;
    }

    QTabBar *tabBar() const { return workspace->findChild<QTabBar *>(); }

    // Declared before the workspace because the constructor's initializer list passes its address
    // as the parent. As parent it also deletes the workspace.
    QMainWindow window;
    TabWorkspace *workspace;
    std::vector<QWidget *> newItems;
    std::vector<int> selected;
};

// Selection is reached both by Select and by a mouse click, and both must move the active child
// and raise one signal each.
TEST_F(TabWorkspaceTest, TabsCarryTheirChildsTagAndFollowSelection)
{
    QWidget *ledger = addChild("台帐", "USE1");
    QWidget *query = addChild("查询", "SEL2");
    QWidget *untagged = addChild("无", QVariant());

    EXPECT_EQ(newItems, std::vector<QWidget *>({ledger, query, untagged}));
    ASSERT_EQ(workspace->Count(), 3);
    ASSERT_NE(tabBar(), nullptr);
    EXPECT_EQ(tabBar()->count(), 3);
    // Three tabs make 0 to 2 the valid indexes. Index 3, just past the end, and -1 must answer an
    // invalid variant, the same as a tab without a tag.
    const struct
    {
        int index;
        QVariant tag;
    } tags[] = {{0, "USE1"}, {1, "SEL2"}, {2, QVariant()}, {3, QVariant()}, {-1, QVariant()}};
    for (const auto &c : tags)
        EXPECT_EQ(workspace->Tag(c.index), c.tag) << c.index;

    EXPECT_EQ(workspace->ActiveChild(), untagged);
    // Adding children moves the selection as well, the last one being active here, so the record
    // is emptied to count only what follows.
    selected.clear();
    workspace->Select(0);
    EXPECT_EQ(workspace->ActiveChild(), ledger);
    EXPECT_EQ(workspace->SelectedIndex(), 0);
    EXPECT_EQ(tabBar()->currentIndex(), 0);
    EXPECT_EQ(selected, std::vector<int>({0}));

    // Choosing a tab with the mouse is a selection too.
    clickAt(tabBar(), tabBar()->tabRect(1).center());
    EXPECT_EQ(workspace->ActiveChild(), query);
    EXPECT_EQ(selected, std::vector<int>({0, 1}));

    workspace->Select(7); // out of range: nothing changes
    EXPECT_EQ(workspace->ActiveChild(), query);
}

TEST_F(TabWorkspaceTest, ClosingTheActiveChildRemovesItsTab)
{
    // A QPointer turns null when its widget is destroyed, so the test can ask about the child
    // after it is gone.
    QPointer<QWidget> first = addChild("一", "A");
    QPointer<QWidget> second = addChild("二", "B");
    workspace->Select(0);

    EXPECT_TRUE(workspace->CloseActiveChild());
    // No event loop runs in the test, so the deferred deletion is delivered here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(workspace->Count(), 1);
    // The remaining tab moves from index 1 to 0 and must bring its tag along.
    EXPECT_EQ(workspace->Tag(0), "B");
    EXPECT_EQ(workspace->ActiveChild(), second);

    EXPECT_TRUE(workspace->CloseActiveChild());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(workspace->Count(), 0);
    EXPECT_EQ(workspace->ActiveChild(), nullptr);
    EXPECT_FALSE(workspace->CloseActiveChild());
}

TEST_F(TabWorkspaceTest, RightClickNamesTheTabUnderThePointer)
{
    addChild("一", "A");
    addChild("二", "B");
    QTabBar *tabs = tabBar();
    ASSERT_NE(tabs, nullptr);
    std::vector<std::pair<int, QPoint>> clicks;
    QObject::connect(workspace, &TabWorkspace::RClick, workspace,
                     [&clicks](int index, const QPoint &at) { clicks.emplace_back(index, at); });

    // The last point lies two pixels from the right edge of the bar, past both short tabs, where
    // the index must be -1.
    const struct
    {
        QPoint at;
        int index;
    } cases[] = {{tabs->tabRect(1).center(), 1}, {tabs->tabRect(0).center(), 0},
                 {QPoint(tabs->width() - 2, tabs->height() / 2), -1}};
    for (const auto &c : cases)
        clickAt(tabs, c.at, Qt::RightButton);
    // Asserted before the loop, since the same index is used on both lists.
    ASSERT_EQ(clicks.size(), std::size(cases));
    for (size_t i = 0; i < clicks.size(); ++i) {
        EXPECT_EQ(clicks[i].first, cases[i].index);
        EXPECT_EQ(clicks[i].second, tabs->mapToGlobal(cases[i].at));
    }
}

} // namespace
