// The command-node tree: keys, automatic command ids, flow-line nodes and their text.

#include "widgets/SysButtons.h"

#include "core/TrappedError.h"
#include "widgets/OrPartVare_Cls.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// Runs the callable and turns a TrappedError into its Number. The result 0 means that no such
// error came, so it can't tell success from an error numbered 0. Exceptions of other types pass
// through and fail the calling test.
template <typename F>
qint32 trappedNumber(F &&f)
{
    try {
        f();
    } catch (const TrappedError &e) {
        return e.Number;
    }
    return 0;
}

TEST(SysButtonsTest, KeysAreTheGivenKeyOrTheNameWithoutRegardToCase)
{
    SysButtons nodes;
    const auto first = nodes.Add("DBBack", "备份", 1, "1", 84, 43);
    // The last argument is an explicit key and replaces the name, so this node is found as
    // CloseWindow. The node above gives none and is filed under its name.
    const auto keyed = nodes.Add("Other", "关闭", 1, "4", 74, 0, QString(), "CloseWindow");
    const auto duplicate = nodes.Add("dbback", "again", 1, "1", 85, 0);
    ASSERT_TRUE(duplicate); // returned, but not filed
    EXPECT_EQ(nodes.Count(), 2);
    EXPECT_EQ(nodes.Item("DBBACK"), first);
    EXPECT_EQ(nodes.Item("closewindow"), keyed);
    // Positions count from 1 in the order of filing. The refused duplicate took no position, so 2
    // is still the second node.
    EXPECT_EQ(nodes.Item(2), keyed);
    EXPECT_EQ(first->Action_Fun(), 84);
    EXPECT_EQ(first->pPow, 43);
    EXPECT_EQ(first->bPic, "1");
    EXPECT_THROW(nodes.Item("missing"), TrappedError);

    auto loose = std::make_shared<SysButton>();
    loose->bName = "DBBack";
    // AddItem reports a taken key by returning null, while Add above still hands back a node. With
    // a free key given, the same node goes in, although its bName still matches the first one.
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
    // The counter is global and outlives each test, so it is set here before any id is drawn and
    // put back at the end.
    gCommandIdCounter = 8000; // as start-up leaves it
    SysButtons nodes;
    EXPECT_EQ(nodes.Add("A", "a", 11, "4", 0, 1)->Action_Fun(), 8000);
    EXPECT_EQ(nodes.Add("B", "b", 11, "4", 0, 1)->Action_Fun(), 8001);
    // An id other than 0 is kept and uses up nothing: after 8000 and 8001 the counter stands at
    // 8002, not 8003.
    EXPECT_EQ(nodes.Add("C", "c", 1, "4", 25, 1)->Action_Fun(), 25);
    EXPECT_EQ(gCommandIdCounter, 8002);

    // A long run that rebuilt its trees many times goes on past 32767 without wrapping round.
    gCommandIdCounter = 32767;
    auto node = std::make_shared<SysButton>();
    node->setAction_Fun(0);
    EXPECT_EQ(node->Action_Fun(), 32767);
    // Setting 0 again draws a fresh id even though the node already has one.
    node->setAction_Fun(0);
    EXPECT_EQ(node->Action_Fun(), 32768);
    gCommandIdCounter = 8000;
}

std::shared_ptr<SysButton> orgNode(const QString &name, const QString &orKey, const QString &orName = QString())
{
    auto node = std::make_shared<SysButton>();
    node->bName = name;
    node->bVarObject = std::make_shared<OrPartVare_Cls>();
    node->bVarObject->OrKey = orKey;
    node->bVarObject->OrName = orName;
    return node;
}

TEST(SysButtonsTest, AnOrganisationNodeWhoseKeyIsTakenGoesInUnderTheKeyAndTwo)
{
    SysButtons posts;
    const auto first = orgNode("P,岗位,D,部门,C,公司", "P,岗位,D,部门,C,公司");
    EXPECT_EQ(posts.AddItem(first), first);

    const auto repeated = orgNode("P,岗位,D,部门,C,公司", "P,岗位,D,部门,C,公司");
    // The first node holds the plain key, so this one is filed with "2" appended and its OrKey is
    // changed to match. The node filed earlier keeps its own.
    EXPECT_EQ(posts.AddItem(repeated), repeated);
    EXPECT_EQ(repeated->bVarObject->OrKey, "P,岗位,D,部门,C,公司2");
    EXPECT_EQ(posts.Item("p,岗位,d,部门,c,公司2"), repeated);
    EXPECT_EQ(first->bVarObject->OrKey, "P,岗位,D,部门,C,公司");

    const auto noKey = orgNode("Q", QString());
    // This node takes the key Q first, so noKey, though created earlier, is the one that meets a
    // taken key.
    posts.AddItem(orgNode("Q", "x"));
    EXPECT_EQ(posts.AddItem(noKey), noKey);
    EXPECT_EQ(noKey->bVarObject->OrKey, QString()); // an empty OrKey stays empty

    // The third of one key: the collection's error, and the record keeps its key.
    const auto third = orgNode("P,岗位,D,部门,C,公司", "third");
    // The key comes from bName: the OrKey "third" is unique, yet the call fails because both the
    // plain key and its "2" form are in use. No "3" is tried, and the count stays at two posts
    // plus two Q nodes.
    EXPECT_EQ(trappedNumber([&] { posts.AddItem(third); }), 457);
    EXPECT_EQ(third->bVarObject->OrKey, "third");
    EXPECT_EQ(posts.Count(), 4);
}

TEST(SysButtonsTest, HasUsrNameFindsTheFirstRecordOfTheExactName)
{
    SysButtons staff;
    EXPECT_EQ(staff.HasUsrName("li"), QString());
    staff.AddItem(orgNode("a", "Li,职员,P", "Li"));
    auto plain = std::make_shared<SysButton>(); // no record: passed over
    plain->bName = "plain";
    staff.AddItem(plain);
    staff.AddItem(orgNode("b", "li,职员,P", "li"));
    // Two records now carry the OrName "li". The one filed first wins, and its OrKey is the
    // result. Unlike the collection's keys, names must match in case, so "LI" gives an empty
    // string.
    staff.AddItem(orgNode("c", "li2,职员,P", "li"));
    EXPECT_EQ(staff.HasUsrName("li"), "li,职员,P");
    EXPECT_EQ(staff.HasUsrName("Li"), "Li,职员,P");
    EXPECT_EQ(staff.HasUsrName("LI"), QString());
}

// "key|caption|image|selected image" per tree item, depth first.
QStringList treeItems(QTreeWidget &tree)
{
    QStringList items;
    // The iterator visits a parent before its children and yields null past the last item, which
    // ends the loop. The expected lists rely on this order.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        items << QStringList{(*it)->data(0, SysButtons::TreeKeyRole).toString(), (*it)->text(0),
                             (*it)->data(0, SysButtons::TreeImageRole).toString(),
                             (*it)->data(0, SysButtons::TreeSelectedImageRole).toString()}
                     .join('|');
    }
    return items;
}

TEST(SysButtonsTest, BindTreeAddsOneLevelWithoutFlowLines)
{
    QTreeWidget tree;
    SysButtons top;
    const auto menu = top.Add("MEN3", "查询信息", SysButton::MainMenu, "4", 0, 1);
    top.Add("L0", "L0", SysButton::FlowLine, QString(), 0, 1);
    menu->SysButtons_().Add("Sel12", "查询", SysButton::FunctionItem, "2", 82, 1);
    menu->SysButtons_().Add("L1", "L1", SysButton::FlowLine, QString(), 0, 1);
    menu->SysButtons_().Add("USE1", "台帐", SysButton::FunctionItem, "1", 87, 1);

    // An empty parent key puts the items at the top level. The last two numbers end up in the
    // image and selected-image roles.
    EXPECT_TRUE(top.BindTree(&tree, QString(), 1, 2));
    EXPECT_EQ(treeItems(tree), QStringList{"MEN3|查询信息|1|2"}); // the children wait for their own call
    // The parent must already be in the tree, so the top level is bound first. A child's key is
    // the parent key, a comma and its own: MEN3 and Sel12 give "MEN3,Sel12".
    EXPECT_TRUE(menu->SysButtons_().BindTree(&tree, "MEN3", 3, 4));
    EXPECT_EQ(treeItems(tree), QStringList({"MEN3|查询信息|1|2", "MEN3,Sel12|查询|3|4", "MEN3,USE1|台帐|3|4"}));
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);

    EXPECT_EQ(trappedNumber([&] { menu->SysButtons_().BindTree(&tree, "MEN9", 3, 4); }), 35601);
    // "men3" does not fail like the absent MEN9 but with another number, as the children are
    // already bound under MEN3. Neither failed call leaves an extra item.
    EXPECT_EQ(trappedNumber([&] { menu->SysButtons_().BindTree(&tree, "men3", 3, 4); }), 35602);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);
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
    // Each flow line gives its name and its last eight arguments, joined by commas, with "-R-"
    // only between lines. The function node between L1 and L2 leaves no gap.
    EXPECT_EQ(nodes.GetDrawAeeConfigStr(), "L1,-16777216,2,10,20,1234567,40,1,5-R-L2,255,1,0,0,5,5,0,0");

    // Only flow lines go; the rest keep their order and close up, so Other moves from position 3
    // to 2.
    nodes.ClearDrawArrSubs();
    ASSERT_EQ(nodes.Count(), 2);
    EXPECT_EQ(nodes.Item(1)->bName, "Fun");
    EXPECT_EQ(nodes.Item(2)->bName, "Other");
    EXPECT_EQ(nodes.GetDrawAeeConfigStr(), QString());
}

} // namespace
