#include "widgets/StartPages.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(FlowMenuJoiner, DoesNothingUntilInstalledAndHandsBackTheOneBefore)
{
    JoinFunctionToFlowMenu("7"); // nothing installed: nothing happens
    QStringList first;
    QStringList second;
    EXPECT_FALSE(SetFlowMenuFunctionJoiner([&first](const QString &id) { first << id; }));
    JoinFunctionToFlowMenu("12");
    FlowMenuFunctionJoiner before = SetFlowMenuFunctionJoiner([&second](const QString &id) { second << id; });
    ASSERT_TRUE(before);
    JoinFunctionToFlowMenu("13");
    before("14");
    EXPECT_EQ(first, QStringList({"12", "14"}));
    EXPECT_EQ(second, QStringList{"13"});
    SetFlowMenuFunctionJoiner(nullptr);
    JoinFunctionToFlowMenu("15");
    EXPECT_EQ(second, QStringList{"13"});
}
