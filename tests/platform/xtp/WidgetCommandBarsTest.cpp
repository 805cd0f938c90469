// Command bars over a plain widget (a strip of a child window): tool bars inside the widget,
// popups parented to it, deleting bars and a bar's controls, and the execute event that hands over
// the control.

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

using namespace xtp;

namespace {

class WidgetCommandBarsTest : public ::testing::Test
{
protected:
    WidgetCommandBarsTest()
        : bars(new CommandBars(&strip))
    {
        QObject::connect(bars, &CommandBars::Executed, bars, [this](CommandControl *control) {
            chosen.push_back(control);
        });
    }

    QWidget strip;
    CommandBars *bars;
    std::vector<QPointer<CommandControl>> chosen;
};

TEST_F(WidgetCommandBarsTest, BarsLiveInsideTheWidget)
{
    EXPECT_EQ(bars->window(), nullptr);
    EXPECT_EQ(bars->host(), &strip);
    EXPECT_EQ(bars->ActiveMenuBar(), nullptr);
    EXPECT_EQ(bars->GetStatusBar(), nullptr);
    EXPECT_EQ(bars->ShowTabWorkspace(), nullptr);

    CommandBar *button = bars->AddToolBar("Button");
    auto *toolBar = qobject_cast<QToolBar *>(button->widget());
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->parentWidget(), &strip);
    EXPECT_EQ(toolBar->objectName(), "Button");

    CommandBar *popup = bars->AddPopupBar("Popu");
    auto *menu = qobject_cast<QMenu *>(popup->widget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), &strip);
    CommandControl *sub = popup->Add(ControlPopup, 7, "更多");
    EXPECT_EQ(sub->SubBar()->widget()->parentWidget(), &strip);
    EXPECT_EQ(bars->Count(), 2);
}

TEST_F(WidgetCommandBarsTest, DeleteAllRemovesEveryBarAndItsWidget)
{
    QPointer<QWidget> toolBar = bars->AddToolBar("Button")->widget();
    QPointer<QWidget> first = bars->AddPopupBar("PopuRala")->widget();
    QPointer<QWidget> second = bars->AddPopupBar("PopuRala")->widget();
    ASSERT_EQ(bars->Count(), 3);
    EXPECT_NE(first, second); // a second bar of the same title is another bar

    bars->DeleteAll();

    EXPECT_EQ(bars->Count(), 0);
    EXPECT_TRUE(toolBar.isNull());
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(bars->FindControl(1), nullptr);
}

TEST_F(WidgetCommandBarsTest, ExecutedHandsOverTheChosenButton)
{
    CommandControl *refresh = bars->AddToolBar("Button")->Add(ControlButton, 53, "刷新(&R)");
    refresh->SetParameter("RequeryRecords");
    CommandBar *popup = bars->AddPopupBar("Popu");
    CommandControl *user = popup->Add(ControlButton, 131, "审核");
    user->SetParameter("O12");
    CommandControl *more = popup->Add(ControlPopup, 9, "更多");

    for (CommandControl *control : {refresh, user, more})
        control->trigger();

    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0], refresh);
    EXPECT_EQ(chosen[1], user);
    EXPECT_EQ(chosen[1]->Parameter(), "O12");
}

// A command chosen on a bar may rebuild that bar: its own control goes only after its event.
TEST_F(WidgetCommandBarsTest, DeleteControlsEmptiesTheBarAndDefersTheDeletion)
{
    CommandBar *bar = bars->AddToolBar("Button");
    CommandControl *first = bar->Add(ControlButton, 53, "刷新(&R)");
    first->SetBeginGroup(true);
    CommandControl *manager = bar->Add(ControlButton, 130, "管理按钮");
    manager->SetBeginGroup(true);
    QPointer<CommandControl> watched = manager;
    QObject::connect(bars, &CommandBars::Executed, bar, [bar](CommandControl *control) {
        bar->DeleteControls();
        EXPECT_EQ(control->Id(), 130); // still whole inside its own event
        bar->Add(ControlButton, 53, "刷新(&R)")->SetBeginGroup(true);
    });

    manager->trigger();

    ASSERT_EQ(bar->Controls().size(), 1);
    EXPECT_EQ(bar->widget()->actions().size(), 2); // the new control and its group line only
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

} // namespace
