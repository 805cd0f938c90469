/*
 * Checks that a combo box filled from a table collection gets one item per table, with the caption
 * as text and the key and picture number as item data, and that filling stops at a key already
 * present.
 */
#include "widgets/TableCombo.h"

#include "ledger/TTables_cls.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TTable_Cls> table(const QString &name, const QString &caption)
{
    auto t = std::make_shared<TTable_Cls>();
    t->TableName_str = name;
    t->setTableCaption(caption);
    return t;
}

TEST(TableCombo, OneItemPerTableUntilAKeyIsTaken)
{
    TTables_cls tables;
    tables.AddItem(table("USE1", "客户"));
    tables.AddItem(table("USE2", "订单"));
    QComboBox combo;
    ASSERT_TRUE(BoundImageCombox(tables, combo, 3));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), "订单");
    EXPECT_EQ(combo.itemData(1, TableKeyRole).toString(), "USE2");
    EXPECT_EQ(combo.itemData(1, TablePictureRole).toInt(), 3);

    QComboBox plain;
    // This key differs from USE2 only in case, which is enough for a refusal.
    plain.addItem("taken", "use2");
    EXPECT_FALSE(BoundImageCombox(tables, plain, 0));
    ASSERT_EQ(plain.count(), 2); // the first table went in before the refusal
    EXPECT_FALSE(plain.itemData(1, TablePictureRole).isValid());
}

} // namespace
