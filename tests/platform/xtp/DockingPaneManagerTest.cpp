// Docking panes by id: creation on a side, asking for a window when shown without one, attach,
// hide, select, close (keeping the attached window) and the action event.

#include "platform/xtp/DockingPaneManager.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <algorithm>

using namespace xtp;

namespace {

class DockingPaneManagerTest : public ::testing::Test
{
protected:
    DockingPaneManagerTest()
        : panes(new DockingPaneManager(&window))
    {
        window.resize(800, 600);
        window.show();
        QObject::connect(panes, &DockingPaneManager::AttachPane, panes, [this](int id) { attachAsked.push_back(id); });
        QObject::connect(panes, &DockingPaneManager::PaneAction, panes, [this](int id) { actions.push_back(id); });
    }

    QMainWindow window;
    DockingPaneManager *panes;
    std::vector<int> attachAsked;
    std::vector<int> actions;
};

TEST_F(DockingPaneManagerTest, PanesAreCreatedOnTheirSideWithTitleAndOptions)
{
    const struct
    {
        int id, width, height, side;
        QString title;
        int options;
        Qt::DockWidgetArea area;
        bool closable, floatable;
    } cases[] = {
        {7003, 200, 800, DockRight, "提醒列表", PaneNoCloseable, Qt::RightDockWidgetArea, false, true},
        {7001, 160, 800, DockLeft, "功能菜单", PaneNoCloseable, Qt::LeftDockWidgetArea, false, true},
        {7004, 200, 150, DockBottom, "批量修改", PaneNoFloatable, Qt::BottomDockWidgetArea, true, false},
        {7005, 100, 50, DockTop, "", 0, Qt::TopDockWidgetArea, true, true},
    };
    for (const auto &c : cases) {
        DockingPane *pane = panes->CreatePane(c.id, c.width, c.height, c.side);
        pane->SetTitle(c.title);
        pane->SetOptions(c.options);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        DockingPane *pane = panes->FindPane(c.id);
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(panes->Exists(c.id));
        EXPECT_EQ(pane->objectName(), QStringLiteral("Pane%1").arg(c.id));
        EXPECT_EQ(window.dockWidgetArea(pane), c.area);
        EXPECT_EQ(pane->Title(), c.title);
        EXPECT_EQ(pane->Options(), c.options);
        EXPECT_EQ(pane->features().testFlag(QDockWidget::DockWidgetClosable), c.closable);
        EXPECT_EQ(pane->features().testFlag(QDockWidget::DockWidgetFloatable), c.floatable);
        EXPECT_TRUE(pane->isVisible());
    }
    // Each pane asked for its window once, when it came up empty; creating an existing id again
    // gives the same pane.
    EXPECT_EQ(attachAsked, std::vector<int>({7003, 7001, 7004, 7005}));
    EXPECT_EQ(panes->CreatePane(7003, 10, 10, DockLeft), panes->FindPane(7003));
    EXPECT_EQ(window.dockWidgetArea(panes->FindPane(7003)), Qt::RightDockWidgetArea);
    EXPECT_FALSE(panes->Exists(7002));
    EXPECT_TRUE(actions.empty()); // placing panes is no user action
}

TEST_F(DockingPaneManagerTest, AttachHideSelectAndClose)
{
    // The program attaches the window when asked for it.
    auto *remind = new QLabel("reminders", &window);
    remind->setObjectName("FormRemind");
    QObject::connect(panes, &DockingPaneManager::AttachPane, panes, [this, remind](int id) {
        if (id == 7003)
            panes->FindPane(id)->Attach(remind);
    });
    DockingPane *pane = panes->CreatePane(7003, 200, 800, DockRight);
    EXPECT_EQ(pane->AttachedWindow(), remind);
    EXPECT_TRUE(remind->isVisible());

    pane->Hide();
    EXPECT_FALSE(pane->isVisible());
    EXPECT_TRUE(panes->Exists(7003));

    attachAsked.clear();
    pane->Select();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(attachAsked.empty()); // it has its window
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back(), 7003);

    panes->ClosePane(7003);
    EXPECT_FALSE(panes->Exists(7003));
    EXPECT_EQ(panes->FindPane(7003), nullptr);
    EXPECT_EQ(window.findChild<QDockWidget *>("Pane7003"), nullptr);
    // The window outlives its pane, ready for the next one.
    EXPECT_EQ(window.findChild<QLabel *>("FormRemind"), remind);
    EXPECT_FALSE(remind->isVisible());

    panes->ClosePane(7003); // closing a pane that is gone does nothing
    panes->ClosePane(4711);
    DockingPane *again = panes->CreatePane(7003, 200, 800, DockRight);
    EXPECT_EQ(again->AttachedWindow(), remind);
}

TEST_F(DockingPaneManagerTest, DockingAndFloatingAreActionsOnThePane)
{
    DockingPane *batch = panes->CreatePane(7004, 200, 150, DockBottom);
    DockingPane *tree = panes->CreatePane(7001, 160, 800, DockLeft);
    actions.clear();

    tree->setFloating(true);
    window.addDockWidget(Qt::RightDockWidgetArea, batch);
    EXPECT_NE(std::find(actions.begin(), actions.end(), 7001), actions.end());
    EXPECT_NE(std::find(actions.begin(), actions.end(), 7004), actions.end());

    actions.clear();
    // Activating a pane: the focus moves into the window attached to it.
    auto *centre = new QLabel(&window);
    centre->setFocusPolicy(Qt::StrongFocus);
    window.setCentralWidget(centre);
    auto *field = new QLabel(batch);
    field->setFocusPolicy(Qt::StrongFocus);
    batch->Attach(field);
    window.activateWindow();
    QApplication::processEvents();
    centre->setFocus();
    actions.clear();
    field->setFocus();
    centre->setFocus(); // leaving the panes is no action
    EXPECT_EQ(actions, std::vector<int>({7004}));
}

} // namespace

TEST_F(DockingPaneManagerTest, AWindowGivenAtCreationIsAttachedWithoutAskingAndAPaneDocksAgain)
{
    auto *label = new QLabel("batch", &window);
    DockingPane *pane = panes->CreatePane(7004, 200, 120, DockBottom, label);
    EXPECT_EQ(pane->AttachedWindow(), label);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(attachAsked.empty());

    // Moved away (floating, then another side), it docks again where it is told; no user action.
    pane->setFloating(true);
    window.addDockWidget(Qt::LeftDockWidgetArea, pane);
    actions.clear();
    panes->DockPane(pane, 200, 90, DockBottom);
    EXPECT_FALSE(pane->isFloating());
    EXPECT_EQ(window.dockWidgetArea(pane), Qt::BottomDockWidgetArea);
    EXPECT_EQ(pane->AttachedWindow(), label);
    EXPECT_TRUE(actions.empty());
}
