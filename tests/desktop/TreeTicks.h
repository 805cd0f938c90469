#pragma once

// A person ticking the check box of a tree item: a click on the box drawn at the start of the item.

#include "support/WidgetEvents.h"

#include <QStyle>
#include <QTreeWidget>

#include <gtest/gtest.h>

// Clicks the item's box (column 0) until it shows `ticked`.
inline void tickTreeItem(QTreeWidget *tree, QTreeWidgetItem *item, bool ticked)
{
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    // The box stands at the start of the item, past the focus frame's margin.
    const QRect place = tree->visualItemRect(item);
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    const int box = tree->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, tree);
    const QPoint at(place.left() + margin + box / 2, place.center().y());
    for (int tries = 0; tries < 2 && (item->checkState(0) == Qt::Checked) != ticked; ++tries)
        clickAt(tree->viewport(), at);
    EXPECT_EQ(item->checkState(0) == Qt::Checked, ticked) << "a click on the box does not tick it";
}
