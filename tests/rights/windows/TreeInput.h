#pragma once

// A person's clicks on the check box of a tree or list entry, through the helpers of
// support/WidgetEvents.h.

#include "support/WidgetEvents.h"

#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

inline bool clickCheckOf(QTreeWidget *tree, QTreeWidgetItem *entry)
{
    return clickItemCheck(tree, entry ? tree->indexFromItem(entry) : QModelIndex());
}

inline bool clickCheckOf(QListWidget *list, QListWidgetItem *entry)
{
    return clickItemCheck(list, entry ? list->indexFromItem(entry) : QModelIndex());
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
