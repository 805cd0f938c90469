#pragma once

// Private: the rows of a record set, shared by the set and its clones.

#include "platform/ado/Engine_p.h"

#include <QBitArray>
#include <QHash>

namespace ado::detail {

// What a row carries once it differs from what was read: its values before the change, the
// database's values when they were re-read, and its record status.
struct RowEdit
{
    RowValues original;   // empty: equal to the row's values
    RowValues underlying; // empty: equal to `original`
    // adRecUnmodified, or the pending change: adRecNew, adRecModified, adRecDeleted; a row that
    // is gone for good (written as deleted, or a cancelled new row) is adRecDBDeleted.
    qint32 status = adRecUnmodified;
    QBitArray assigned;   // new rows: the columns given a value, the ones an insert writes
};

constexpr qint32 kPendingStatus = adRecNew | adRecModified | adRecDeleted;

struct RecordStore
{
    QList<ColumnInfo> columns;
    QHash<QString, int> columnIndex; // lower-case name -> position of its first column
    // A row keeps its position for life: bookmarks are positions. Most rows are never edited, so
    // edits are kept apart and the rows stay exactly as the engine fetched them.
    RowTable rows;
    QHash<int, RowEdit> edits;

    void setColumns(QList<ColumnInfo> cols)
    {
        columns = std::move(cols);
        columnIndex.clear();
        for (int i = int(columns.size()) - 1; i >= 0; --i)
            columnIndex.insert(columns[i].name.toLower(), i);
    }

    bool isGone(int row) const { return status(row) & adRecDBDeleted; }
    bool isPending(int row) const { return status(row) & kPendingStatus; }

    qint32 status(int row) const
    {
        const auto it = edits.constFind(row);
        return it == edits.cend() ? qint32(adRecUnmodified) : it->status;
    }
    RowView originalValues(int row) const
    {
        const auto it = edits.constFind(row);
        return (it == edits.cend() || it->original.isEmpty()) ? rows[row] : RowView(it->original);
    }
    RowView underlyingValues(int row) const
    {
        const auto it = edits.constFind(row);
        return (it == edits.cend() || it->underlying.isEmpty()) ? originalValues(row) : RowView(it->underlying);
    }
};

} // namespace ado::detail
