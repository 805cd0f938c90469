// A holder's condition in the captions of its ledger, and the condition balloon.

#include "ItemRightsFixture.h"

#include "controls/QvToolTip.h"
#include "core/VbColor.h"
#include "rights/windows/ItemRightsText.h"

namespace {

using ItemRightsTextTest = ItemRightsTest;

// The rewrite matches the exact case and whole names, so use1.mc and XUSE1.MC come back as they
// were. The USE2 case catches a column replaced inside a longer one: USE2.AB must give 表二.[甲乙],
// not 表二.[甲] with a B left over.
TEST_P(ItemRightsTextTest, ConditionInCaptions)
{
    // 表二 has a column whose name begins a longer one.
    addLedger("USE2", "表二", {{"A", "甲"}, {"AB", "甲乙"}});
    // A known pair is rewritten in either form, USE1.MC or USE1.[MC], and comes out as 物品.[名称]. An
    // unknown table or an empty condition is returned unchanged.
    const struct
    {
        const char *name;
        QString table;
        QString condition;
        QString view;
    } cases[] = {
        {"empty", "USE1", "", ""},
        {"plain form", "USE1", "USE1.MC='x' AND USE1.SL>2", "物品.[名称]='x' AND 物品.[数量]>2"},
        {"bracket form", "USE1", "USE1.[MC]='x' OR USE1.[RQ] IS NULL", "物品.[名称]='x' OR 物品.[日期] IS NULL"},
        {"bracket form by the first piece only", "USE1", "USE1.MC IN ('a',USE1.[SL])", "物品.[名称] IN ('a',USE1.[SL])"},
        {"lower case kept", "USE1", "use1.mc='x' AND USE1.Sl=1", "use1.mc='x' AND USE1.Sl=1"},
        {"unknown table", "USE9", "USE9.MC='x'", "USE9.MC='x'"},
        {"a name that begins a longer one", "USE2", "USE2.AB=1 AND USE2.A=2", "表二.[甲乙]=1 AND 表二.[甲]=2"},
        {"a table name inside a longer one", "USE1", "XUSE1.MC=1", "XUSE1.MC=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(itemrights::GetViewText(c.table, c.condition), c.view);
    }
}

TEST_P(ItemRightsTextTest, BalloonTextByHolder)
{
    addUser("li");
    addUser("wang");
    // The condition is stored in plain form and the role's below in bracket form, yet both must
    // read in captions with brackets.
    addDataRight("li", "USE1", 3, "", "USE1.MC='x'");
    addDataRight("wang", "USE1", 4, "", "USE1.SL=1"); // a refused condition is not the user's own
    addRole("Role1", "会计");
    addRole("Role2", "出纳");
    addRoleDataRight("Role1", "USE1", "", "USE1.[SL]>0");
    const auto li = holderUser("li");
    const auto wang = holderUser("wang");
    const auto accountant = holderRole("Role1", "会计");
    const auto cashier = holderRole("Role2", "出纳");
    EXPECT_EQ(itemrights::ConditionTipText("USE1", "USE1", li.get(), nullptr), "物品.[名称]='x'");
    EXPECT_EQ(itemrights::ConditionTipText("USE1", "USE1", wang.get(), nullptr), "没有对用户【wang】设置任何条件。");
    EXPECT_EQ(itemrights::ConditionTipText("USE1", "USE1", nullptr, accountant.get()), "物品.[数量]>0");
    EXPECT_EQ(itemrights::ConditionTipText("USE1", "USE1", nullptr, cashier.get()), "没有对角色【出纳】设置任何条件。");
    EXPECT_TRUE(itemrights::ConditionTipText("USE1", "USE1", nullptr, nullptr).isEmpty());

    QvToolTip tip;
    // li's only condition is stored under USE1, so asking with Sel5 must give the sentence about
    // no condition and not 物品.[名称]='x'.
    itemrights::ShowConditionTip(&tip, "Sel5", li.get(), nullptr); // a query: the condition of its key
    EXPECT_EQ(tip.TipText(), "没有对用户【li】设置任何条件。");
    EXPECT_EQ(tip.TitleText(), "条件语句：");
    EXPECT_EQ(tip.TipColor(), quint32(vb::RGB(0, 255, 0)));
    EXPECT_EQ(tip.TitleColor(), quint32(vb::RGB(255, 0, 0)));
    // The marker survives only if neither call below writes to the balloon, one for an entry
    // without a table and one without a holder.
    tip.setTipText("unchanged");
    itemrights::ShowConditionTip(&tip, "CTRMailSer", li.get(), nullptr); // no table: no balloon
    itemrights::ShowConditionTip(&tip, "USE1", nullptr, nullptr);
    EXPECT_EQ(tip.TipText(), "unchanged");
}

// Without this line the parameterized tests above are defined but never run.
KORVANE_INSTANTIATE_ON_ENGINES(ItemRightsTextTest);

} // namespace
