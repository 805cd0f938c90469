#pragma once

// A person ticking the check box of a tree item: a click on the box drawn at the start of the item.

#include "support/WidgetEvents.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

// Clicks the item's box (column 0) until it shows `ticked`.
inline void tickTreeItem(QTreeWidget *tree, QTreeWidgetItem *item, bool ticked)
{
    ASSERT_NE(item, nullptr);
    for (int tries = 0; tries < 2 && (item->checkState(0) == Qt::Checked) != ticked; ++tries)
        clickItemCheck(tree, tree->indexFromItem(item));
    EXPECT_EQ(item->checkState(0) == Qt::Checked, ticked) << "a click on the box does not tick it";
}
