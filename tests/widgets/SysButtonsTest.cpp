// The command-node tree: keys, automatic command ids, flow-line nodes and their text.

#include "widgets/SysButtons.h"

#include "core/TrappedError.h"

#include <gtest/gtest.h>

namespace {

TEST(SysButtonsTest, KeysAreTheGivenKeyOrTheNameWithoutRegardToCase)
{
    SysButtons nodes;
    const auto first = nodes.Add("DBBack", "备份", 1, "1", 84, 43);
    const auto keyed = nodes.Add("Other", "关闭", 1, "4", 74, 0, QString(), "CloseWindow");
    const auto duplicate = nodes.Add("dbback", "again", 1, "1", 85, 0);
    ASSERT_TRUE(duplicate); // returned, but not filed
    EXPECT_EQ(nodes.Count(), 2);
    EXPECT_EQ(nodes.Item("DBBACK"), first);
    EXPECT_EQ(nodes.Item("closewindow"), keyed);
    EXPECT_EQ(nodes.Item(2), keyed);
    EXPECT_EQ(first->Action_Fun(), 84);
    EXPECT_EQ(first->pPow, 43);
    EXPECT_EQ(first->bPic, "1");
    EXPECT_THROW(nodes.Item("missing"), TrappedError);

    auto loose = std::make_shared<SysButton>();
    loose->bName = "DBBack";
    EXPECT_EQ(nodes.AddItem(loose), nullptr);
    EXPECT_EQ(nodes.AddItem(loose, "Spare"), loose);
    EXPECT_EQ(nodes.Count(), 3);

    first->SysButtons_().Add("Child", "c", 1, QString(), 5, 0);
    EXPECT_TRUE(first->hasChildren());
    EXPECT_FALSE(keyed->hasChildren());
    nodes.Clear();
    EXPECT_EQ(nodes.Count(), 0);
}

TEST(SysButtonsTest, CommandIdZeroTakesTheNextAutomaticId)
{
    const qint32 next = gCommandIdCounter;
    SysButtons nodes;
    EXPECT_EQ(nodes.Add("A", "a", 11, "4", 0, 1)->Action_Fun(), next);
    EXPECT_EQ(nodes.Add("B", "b", 11, "4", 0, 1)->Action_Fun(), next + 1);
    EXPECT_EQ(nodes.Add("C", "c", 1, "4", 25, 1)->Action_Fun(), 25);
    EXPECT_EQ(gCommandIdCounter, next + 2);
}

TEST(SysButtonsTest, FlowLinesMakeTheirTextAndAreClearedAlone)
{
    SysButtons nodes;
    EXPECT_EQ(nodes.GetDrawAeeConfigStr(), QString());
    nodes.Add("Fun", "f", SysButton::FunctionItem, "1", 87, 1);
    nodes.Add("L1", "L1", SysButton::FlowLine, QString(), 0, 1, "L1", QString(), 0, 0, 0, -16777216, 2, 10, 20,
              1234567, 40, 1, 5);
    nodes.Add("Other", "o", SysButton::FunctionItem, "2", 82, 1);
    nodes.Add("L2", "L2", SysButton::FlowLine, QString(), 0, 1, "L2", QString(), 0, 0, 0, 255, 1, 0, 0, 5, 5, 0, 0);
    EXPECT_EQ(nodes.GetDrawAeeConfigStr(), "L1,-16777216,2,10,20,1234567,40,1,5-R-L2,255,1,0,0,5,5,0,0");

    nodes.ClearDrawArrSubs();
    ASSERT_EQ(nodes.Count(), 2);
    EXPECT_EQ(nodes.Item(1)->bName, "Fun");
    EXPECT_EQ(nodes.Item(2)->bName, "Other");
    EXPECT_EQ(nodes.GetDrawAeeConfigStr(), QString());
}

} // namespace
