// A window's command bars kept in a list: keys, positions and child lists; switching one control of a
// bar; the organisation tree's right-click bar, built afresh each time, and its error path.

#include "widgets/CommandBar_Cls.h"

#include "core/TrappedError.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include <QMainWindow>
#include <QMenu>

#include <gtest/gtest.h>

class CommandBarClsTestAccess
{
public:
    static void SetControlEnabled(CommandBar_Cls &bar, int id, bool flag) { bar.SetControlEnabled(id, flag); }
};

namespace {

// The controls of a bar as "type|id|caption".
QStringList controlsOf(const xtp::CommandBar *bar)
{
    QStringList list;
    for (const xtp::CommandControl *control : bar->Controls())
        list << QStringLiteral("%1|%2|%3").arg(control->Type()).arg(control->Id()).arg(control->Caption());
    return list;
}

TEST(CommandBarsClsTest, KeyedListInInsertionOrder)
{
    CommandBars_Cls list;
    auto shared = std::make_shared<CommandBars_Cls>();
    const auto first = list.Add(shared, QStringLiteral("Tree"));
    const auto unkeyed = list.Add(nullptr);
    const auto last = list.Add(nullptr, QStringLiteral("Grid"));
    EXPECT_THROW(list.Add(nullptr, QStringLiteral("TREE")), TrappedError); // keys ignore case
    ASSERT_EQ(list.Count(), 3);

    EXPECT_EQ(list.Item(1), first);
    EXPECT_EQ(list.Item(2), unkeyed);
    EXPECT_EQ(list.Item(QStringLiteral("grid")), last);
    EXPECT_THROW(list.Item(4), TrappedError);
    EXPECT_THROW(list.Item(QStringLiteral("Nope")), TrappedError);
    EXPECT_EQ(&first->CommandBars_Cls(), shared.get()); // the child list given is the one kept
    EXPECT_EQ(&unkeyed->CommandBars_Cls(), &unkeyed->CommandBars_Cls()); // made once, on first use
    EXPECT_EQ(unkeyed->CommandBars_Cls().Count(), 0);

    list.Remove(QStringLiteral("Tree"));
    list.Remove(1);
    QList<CommandBars_Cls::Ptr> left(list.begin(), list.end());
    EXPECT_EQ(left, QList<CommandBars_Cls::Ptr>{last});
    EXPECT_THROW(list.Remove(QStringLiteral("Tree")), TrappedError);
}

TEST(CommandBarClsTest, SwitchesOneControlOfItsOwnBar)
{
    QMainWindow window;
    auto *bars = new xtp::CommandBars(&window);
    xtp::CommandBar *popup = bars->AddPopupBar(QStringLiteral("PopuRala"));
    xtp::CommandControl *drop = popup->Add(xtp::ControlButton, 21, QStringLiteral("删除索引"));
    xtp::CommandControl *nested =
        popup->Add(xtp::ControlPopup, 30, QStringLiteral("更多"))->SubBar()->Add(xtp::ControlButton, 31, "刷新");
    CommandBar_Cls bar;
    bar.SetCommandBarC(popup);

    const struct
    {
        int id;
        bool flag;
        bool dropEnabled, nestedEnabled;
    } cases[] = {
        {21, false, false, true},
        {21, true, true, true},
        {31, false, true, true}, // an item of a popup's own bar is not the bar's control
        {99, false, true, true}, // no such control: nothing happens
    };
    for (const auto &c : cases) {
        CommandBarClsTestAccess::SetControlEnabled(bar, c.id, c.flag);
        EXPECT_EQ(drop->isEnabled(), c.dropEnabled) << c.id << c.flag;
        EXPECT_EQ(nested->isEnabled(), c.nestedEnabled) << c.id << c.flag;
    }

    bars->DeletePopupBars();
    EXPECT_EQ(bar.CommandBarC(), nullptr); // the bar is gone with its command bars
    CommandBarClsTestAccess::SetControlEnabled(bar, 21, false);
    CommandBar_Cls unset;
    CommandBarClsTestAccess::SetControlEnabled(unset, 21, false);
}

TEST(CommandBarsClsTest, OrganiseBarReplacesThePopupBars)
{
    QMainWindow window;
    auto *bars = new xtp::CommandBars(&window);
    bars->AddToolBar(QStringLiteral("Button"))->Add(xtp::ControlButton, 53, QStringLiteral("刷新"));
    QPointer<QWidget> oldPopup = bars->AddPopupBar(QStringLiteral("Popu"))->widget();
    CommandBars_Cls list;
    list.SetCommandBarsC(bars);

    xtp::CommandBar *first = list.InitOrganiseBars(xtp::BarPopup);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(oldPopup.isNull());
    EXPECT_EQ(first->Title(), QStringLiteral("Popu"));
    EXPECT_NE(qobject_cast<QMenu *>(first->widget()), nullptr);
    EXPECT_EQ(controlsOf(first), (QStringList{"1|11|设置顶层", "1|12|添加孩子"}));

    QPointer<xtp::CommandBar> firstBar = first;
    xtp::CommandBar *second = list.InitOrganiseBars(xtp::BarPopup);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(firstBar.isNull());
    EXPECT_EQ(bars->Count(), 2); // the tool bar and the new popup bar
    EXPECT_NE(bars->FindControl(53), nullptr);
    EXPECT_EQ(bars->FindControl(11), second->FindControl(11));
    EXPECT_EQ(list.Count(), 0); // the bar is handed back, not filed in the list
}

class OrganiseBarErrorTest : public GlobalsTest
{
};

TEST_P(OrganiseBarErrorTest, NoCommandBarsIsLoggedShownAndAnswersNull)
{
    const QString position = QStringLiteral("错误发生在组织机构的右键功能按钮初始化");
    for (const bool hadBars : {false, true}) {
        SCOPED_TRACE(hadBars);
        exec("DELETE FROM TSysErrlog");
        TestMessageHandler messages;
        CommandBars_Cls list;
        if (hadBars) {
            auto window = std::make_unique<QMainWindow>();
            list.SetCommandBarsC(new xtp::CommandBars(window.get()));
        } // a control that went with its window reads as none

        EXPECT_EQ(list.InitOrganiseBars(xtp::BarPopup), nullptr);

        ASSERT_EQ(messages.questions.size(), 1);
        EXPECT_TRUE(messages.questions.at(0).prompt.contains(QStringLiteral("错误码：91\r\n")));
        const QStringList rows = errorLogRows();
        ASSERT_EQ(rows.size(), 1);
        const QStringList row = rows.at(0).split(QLatin1Char('|'));
        ASSERT_GE(row.size(), 3);
        EXPECT_EQ(row.at(1), position);
        EXPECT_EQ(row.at(2), QStringLiteral("1"));
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(OrganiseBarErrorTest);

} // namespace
