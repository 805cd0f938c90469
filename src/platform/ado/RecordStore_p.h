#pragma once

// Private: the rows of a record set, shared by the set and its clones.

#include "platform/ado/Engine_p.h"

#include <QHash>

namespace ado::detail {

// What a row carries once it differs from what was read: its values before the change, the
// database's values when they were re-read, and its record status.
struct RowEdit
{
    RowValues original;   // empty: equal to the row's values
    RowValues underlying; // empty: equal to `original`
    qint32 status = adRecUnmodified;
};

struct RecordStore
{
    QList<ColumnInfo> columns;
    QHash<QString, int> columnIndex; // lower-case name -> position of its first column
    // A row keeps its position for life: bookmarks are positions. Most rows are never edited, so
    // edits are kept apart and the rows stay exactly as the engine fetched them.
    QList<RowValues> rows;
    QHash<int, RowEdit> edits;

    void setColumns(QList<ColumnInfo> cols)
    {
        columns = std::move(cols);
        columnIndex.clear();
        for (int i = int(columns.size()) - 1; i >= 0; --i)
            columnIndex.insert(columns[i].name.toLower(), i);
    }

    qint32 status(int row) const
    {
        const auto it = edits.constFind(row);
        return it == edits.cend() ? qint32(adRecUnmodified) : it->status;
    }
    const RowValues &originalValues(int row) const
    {
        const auto it = edits.constFind(row);
        return (it == edits.cend() || it->original.isEmpty()) ? rows[row] : it->original;
    }
    const RowValues &underlyingValues(int row) const
    {
        const auto it = edits.constFind(row);
        return (it == edits.cend() || it->underlying.isEmpty()) ? originalValues(row) : it->underlying;
    }
};

} // namespace ado::detail
