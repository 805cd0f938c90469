#pragma once

// A person's clicks on the check box of a tree or list entry, through the helpers of
// support/WidgetEvents.h.

#include "support/WidgetEvents.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <gtest/gtest.h>

// A click on the check box of the entry at `index` (which, as any click on it, makes it the
// current entry).
inline bool clickCheckAt(QAbstractItemView *view, const QModelIndex &index)
{
    if (!index.isValid()) {
        ADD_FAILURE() << "no such entry";
        return false;
    }
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    return clickAt(view->viewport(), box.center());
}

inline bool clickCheckOf(QTreeWidget *tree, QTreeWidgetItem *entry)
{
    return clickCheckAt(tree, entry ? tree->indexFromItem(entry) : QModelIndex());
}

inline bool clickCheckOf(QListWidget *list, QListWidgetItem *entry)
{
    return clickCheckAt(list, entry ? list->indexFromItem(entry) : QModelIndex());
}

// Clicks the entry's check box when it does not show `state`; fails the test when it then still does not.
inline bool tickEntryTo(QTreeWidget *tree, QTreeWidgetItem *entry, Qt::CheckState state)
{
    if (entry && entry->checkState(0) == state)
        return true;
    if (!clickCheckOf(tree, entry))
        return false;
    if (entry->checkState(0) != state) {
        ADD_FAILURE() << "a click does not give the entry " << entry->text(0).toStdString() << " that state";
        return false;
    }
    return true;
}
