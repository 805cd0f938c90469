#pragma once

// The record window's image list (Imglist): our own small pictures, indexed by image number.

#include <QIcon>
#include <QList>

namespace GridPictures {

enum Number : int {
    ViewModeBrowse = 1, // the view-mode buttons
    ViewModeEdit = 2,
    ViewModeSelect = 3,
    GroupClosed = 5,
    GroupOpen = 6,
    TreeRoot = 7,        // the index tree's root: all the data
    TreeValue = 8,       // a value node of the index tree; the drop-down setting button
    TreeField = 9,       // a field in the index-tree picker
    ColumnProperty = 10, // the column-property button
    ParentTable = 11,    // a related-table button for the parent ledger
    ChildTable = 14,     // a related-table button for a child ledger
    VirtualItem = 36,    // index-tree nodes of virtual classification fields
    VirtualValue = 38,
    VirtualField = 39,   // a virtual classification field in the index-tree picker
    ColumnEvent = 40,    // the event-command button
    Count = 41
};

// The list, element n holding image n (empty icons where the window uses no number).
QList<QIcon> imageList();

} // namespace GridPictures
