#include "script/WorkUnit_Cls.h"

#include <gtest/gtest.h>

namespace {

QStringList describe(const KeyedCollection<WorkNode_Cls> &nodes)
{
    QStringList found;
    for (const auto &node : nodes)
        found << node->FatherKey() + QLatin1Char('=') + node->Value.toString() + QLatin1Char('@') +
                     QString::number(node->Ver);
    return found;
}

TEST(WorkUnit, VersionsOfAFieldAndTheNewestOfEachField)
{
    WorkUnit_Cls field;
    field.NodeKey = QStringLiteral("R1.MC");
    ASSERT_TRUE(field.AddNewChange(QStringLiteral("b"), 6, QString(), 1, QStringLiteral("a")));
    EXPECT_EQ(field.Count(), 2); // the value before the change, then the change
    ASSERT_TRUE(field.AddNewChange(QStringLiteral("c"), 6, QString(), 1, QStringLiteral("dropped")));
    EXPECT_EQ(field.Count(), 3);
    EXPECT_EQ(field.LastVer, 2);
    const auto last = field.GetLastNode();
    EXPECT_EQ(last->Value, QVariant(QStringLiteral("c")));
    EXPECT_EQ(last->OptionType, 6);
    EXPECT_EQ(last->IndexKey(), "R1.MC");

    WorkUnit_Cls row;
    EXPECT_EQ(row.GetItemLastNodes().Count(), 0);
    EXPECT_EQ(row.GetLastNode(), nullptr);
    row.AddNewChangeInItem(QStringLiteral("R1.MC"), QStringLiteral("x"), 6, 1, QStringLiteral("old"));
    row.AddNewChangeInItem(QStringLiteral("R1.SL"), 3, 6, 1, 1);
    row.AddNewChangeInItem(QStringLiteral("r1.mc"), QStringLiteral("y"), 6, 1, QStringLiteral("ignored"));
    EXPECT_EQ(describe(row.GetItemLastNodes()), QStringList({"R1.MC=y@2", "R1.SL=3@1"}));
    EXPECT_EQ(row.Count(), 0);

    WorkNode_Cls node;
    node.setFatherKey(QStringLiteral("A.B"));
    EXPECT_EQ(node.IndexKey(), "A.B");
    node.setIndexKey(QStringLiteral("C.D"));
    EXPECT_EQ(node.FatherKey(), "C.D");
}

} // namespace
