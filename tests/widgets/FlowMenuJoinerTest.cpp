/*
 * Checks that start page function ids go to the one joiner installed at the time.
 */
#include "widgets/StartPages.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(FlowMenuJoiner, DoesNothingUntilInstalledAndHandsBackTheOneBefore)
{
    JoinFunctionToStartPage("7"); // nothing installed: nothing happens
    QStringList first;
    QStringList second;
    // Installing returns the joiner it replaces, empty at first. The caller can still call that
    // one, as "14" shows.
    EXPECT_FALSE(SetStartPageFunctionJoiner([&first](const QString &id) { first << id; }));
    JoinFunctionToStartPage("12");
    StartPageFunctionJoiner before = SetStartPageFunctionJoiner([&second](const QString &id) { second << id; });
    ASSERT_TRUE(before);
    JoinFunctionToStartPage("13");
    before("14");
    EXPECT_EQ(first, QStringList({"12", "14"}));
    EXPECT_EQ(second, QStringList{"13"});
    SetStartPageFunctionJoiner(nullptr);
    JoinFunctionToStartPage("15");
    EXPECT_EQ(second, QStringList{"13"});
}
