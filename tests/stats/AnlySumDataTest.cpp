#include "stats/AnlySumData.h"

#include "support/db/EngineTest.h"
#include "support/globals/TestMessageHandler.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<AnalyzeData_Cls> statistic(const QString &name)
{
    auto item = std::make_shared<AnalyzeData_Cls>();
    item->Name = name;
    return item;
}

TEST(AnlySumData, ItemPutsSumInFrontUnlessTheKeyBeginsWithIt)
{
    AnlySumData list;
    const auto sales = statistic(QStringLiteral("Sales"));
    const auto summer = statistic(QStringLiteral("Summer")); // its name begins with "Sum"
    ASSERT_TRUE(list.AddItem(sales));
    ASSERT_TRUE(list.AddItem(summer));
    EXPECT_EQ(summer->GetIndexKey(), "SumSummer");

    EXPECT_EQ(list.Item(QStringLiteral("Sales")), sales);
    EXPECT_EQ(list.Item(QStringLiteral("SumSales")), sales);
    // The prefix counts in exact case: "sumsales" becomes "Sumsumsales".
    EXPECT_EQ(trappedErrorOf([&] { list.Item(QStringLiteral("sumsales")); }).Number, 5);
    EXPECT_EQ(list.Item(QStringLiteral("SumSummer")), summer);
    EXPECT_EQ(list.Item(2), summer);
    // The bare name of a statistic that begins with "Sum" is taken as a key as it stands.
    EXPECT_EQ(trappedErrorOf([&] { list.Item(QStringLiteral("Summer")); }).Number, 5);
    EXPECT_TRUE(list.HasName(QStringLiteral("Summer")));
    EXPECT_FALSE(list.HasName(QStringLiteral("Winter")));
}

TEST(AnlySumData, DuplicateNamesAreReportedAndRemovalFollowsTheKeyRule)
{
    AnlySumData list;
    ASSERT_TRUE(list.AddItem(statistic(QStringLiteral("Sales"))));
    ASSERT_TRUE(list.AddItem(statistic(QStringLiteral("12"))));
    TestMessageHandler messages;
    EXPECT_FALSE(list.AddItem(statistic(QStringLiteral("SALES"))));
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(list.Count(), 2);

    // A numeric text is a key without "Sum".
    EXPECT_EQ(trappedErrorOf([&] { list.Remove(QStringLiteral("12")); }).Number, 5);
    list.Remove(QStringLiteral("Sales"));
    list.Remove(QStringLiteral("Sum12"));
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
