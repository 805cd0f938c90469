/*
 * Checks which date placeholders are appended to a combo box.
 */
#include "widgets/FormConst_Bas.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

TEST(FormConst, DatePlaceholdersFollowTheItemsTheListHolds)
{
    QComboBox list;
    list.addItem(QStringLiteral("0"));
    // Already present, yet added again: existing entries are neither removed nor checked for
    // duplicates.
    list.addItem(QStringLiteral("[当天]"));
    FormConst_Bas::FillDatePlaceholders(list);
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    EXPECT_EQ(items, (QStringList{"0", "[当天]", "[当天]", "[当月]", "[本年]", "[本年当月]", "[当前用户]"}));
}

} // namespace
