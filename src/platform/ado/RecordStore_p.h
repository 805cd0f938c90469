#pragma once

// Private: the rows of a record set, shared by the set and its clones.

#include "platform/ado/Engine_p.h"

#include <QBitArray>
#include <QHash>

namespace ado::detail {

// What a row carries once it differs from what was read, taken out of the store as a whole (to put
// it back when writing the row fails).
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

// The edits of a set's rows, kept by kind rather than row by row: a status per row, the values
// before a change in rows of their own, the assigned columns of new rows as bits. A batch of many
// thousand edits then costs a few arrays, not an allocation (and its release) per row.
class RowEdits
{
public:
    // The width of every row; set before the first edit.
    void setWidth(qsizetype width)
    {
        clear();
        m_width = width;
    }

    bool isEmpty() const { return m_count == 0; }
    qsizetype size() const { return m_count; } // rows with an edit
    bool contains(int row) const { return row >= 0 && row < m_status.size() && m_status[row] != kNoEdit; }
    qint32 status(int row) const { return contains(row) ? m_status[row] : qint32(adRecUnmodified); }
    // Gives the row an edit if it has none (its status adRecUnmodified until set).
    void setStatus(int row, qint32 status)
    {
        touch(row);
        m_status[row] = status;
    }

    // The rows with an edit, ascending: `f(row, status)`.
    template <typename F>
    void forEach(F &&f) const
    {
        for (int row = 0, end = int(m_status.size()); row < end && m_count > 0; ++row) {
            if (m_status[row] != kNoEdit)
                f(row, m_status[row]);
        }
    }

    bool hasOriginal(int row) const { return contains(row) && m_originalAt[row] >= 0; }
    RowView original(int row) const { return m_originals[m_originalAt[row]]; }
    void setOriginalValue(int row, qsizetype column, const QVariant &value)
    {
        m_originals.setValue(m_originalAt[row], column, value);
    }
    void setOriginal(int row, RowView values)
    {
        touch(row);
        qint32 &slot = m_originalAt[row];
        if (slot < 0) {
            if (!m_freeOriginals.isEmpty()) {
                slot = m_freeOriginals.takeLast();
            } else {
                if (m_originals.isEmpty())
                    m_originals.setWidth(m_width);
                for (qsizetype c = 0; c < values.size(); ++c)
                    m_originals.appendValue(values.at(c));
                m_originals.endRow();
                slot = qint32(m_originals.size() - 1);
                return;
            }
        }
        for (qsizetype c = 0; c < m_width; ++c)
            m_originals.setValue(slot, c, values.at(c));
    }

    bool hasUnderlying(int row) const { return contains(row) && m_underlying.contains(row); }
    RowView underlying(int row) const { return m_underlying.find(row).value(); }
    void setUnderlyingValue(int row, qsizetype column, const QVariant &value) { m_underlying[row][column] = value; }
    void setUnderlying(int row, RowValues values)
    {
        touch(row);
        m_underlying.insert(row, std::move(values));
    }

    // New rows: whether `column` was given a value.
    bool isAssigned(int row, qsizetype column) const
    {
        const qsizetype bit = assignedBit(row, column);
        return bit >= 0 && bit < m_assigned.size() && m_assigned.testBit(bit);
    }
    void assign(int row, qsizetype column)
    {
        touch(row);
        if (m_assigned.isEmpty() || row < m_assignedFrom)
            rebaseAssigned(row);
        const qsizetype bit = assignedBit(row, column);
        if (bit >= m_assigned.size())
            m_assigned.resize(std::max(bit + 1, m_assigned.size() * 2));
        m_assigned.setBit(bit);
    }
    QBitArray assignedColumns(int row) const
    {
        QBitArray bits(m_width);
        for (qsizetype c = 0; c < m_width; ++c)
            bits.setBit(c, isAssigned(row, c));
        return bits;
    }

    // The row's edit as a whole, and back; `remove` drops it.
    RowEdit take(int row) const
    {
        RowEdit edit;
        if (!contains(row))
            return edit;
        edit.status = m_status[row];
        if (hasOriginal(row))
            edit.original = original(row).toList();
        if (hasUnderlying(row))
            edit.underlying = m_underlying.value(row);
        if (m_assignedFrom >= 0 && row >= m_assignedFrom)
            edit.assigned = assignedColumns(row);
        return edit;
    }
    void put(int row, const RowEdit &edit)
    {
        remove(row);
        setStatus(row, edit.status);
        if (!edit.original.isEmpty())
            setOriginal(row, edit.original);
        if (!edit.underlying.isEmpty())
            setUnderlying(row, edit.underlying);
        for (qsizetype c = 0; c < edit.assigned.size() && c < m_width; ++c) {
            if (edit.assigned.testBit(c))
                assign(row, c);
        }
    }
    // The row is gone for good: nothing of its edit stays but that mark.
    void markGone(int row)
    {
        remove(row);
        setStatus(row, adRecDBDeleted);
    }
    void remove(int row)
    {
        if (!contains(row))
            return;
        if (--m_count == 0) {
            clear();
            return;
        }
        m_status[row] = kNoEdit;
        if (qint32 &slot = m_originalAt[row]; slot >= 0) {
            for (qsizetype c = 0; c < m_width; ++c)
                m_originals.setValue(slot, c, QVariant());
            m_freeOriginals.append(slot);
            slot = -1;
        }
        m_underlying.remove(row);
        if (m_assignedFrom >= 0 && row >= m_assignedFrom) {
            for (qsizetype c = 0; c < m_width; ++c) {
                const qsizetype bit = assignedBit(row, c);
                if (bit < m_assigned.size())
                    m_assigned.clearBit(bit);
            }
        }
    }
    void clear()
    {
        m_status = {};
        m_originalAt = {};
        m_originals = RowTable();
        m_freeOriginals = {};
        m_underlying = {};
        m_assigned = {};
        m_assignedFrom = -1;
        m_count = 0;
    }

private:
    static constexpr qint32 kNoEdit = 0; // no status a row is given

    void touch(int row)
    {
        Q_ASSERT(row >= 0);
        if (row >= m_status.size()) {
            // Grown in steps, as a batch adds new rows one by one.
            const qsizetype size = std::max<qsizetype>(row + 1, m_status.size() + m_status.size() / 2);
            m_status.resize(size, kNoEdit);
            m_originalAt.resize(size, -1);
        }
        if (m_status[row] == kNoEdit) {
            m_status[row] = adRecUnmodified;
            ++m_count;
        }
    }
    qsizetype assignedBit(int row, qsizetype column) const
    {
        return m_assignedFrom < 0 || row < m_assignedFrom ? -1 : (row - m_assignedFrom) * m_width + column;
    }
    // New rows come at the end: the bits start at the first row that has any.
    void rebaseAssigned(int row)
    {
        QBitArray bits;
        const int from = m_assigned.isEmpty() ? row : std::min(row, m_assignedFrom);
        if (!m_assigned.isEmpty()) {
            const qsizetype shift = (m_assignedFrom - from) * m_width;
            bits.resize(m_assigned.size() + shift);
            for (qsizetype b = 0; b < m_assigned.size(); ++b)
                bits.setBit(b + shift, m_assigned.testBit(b));
        }
        m_assigned = bits;
        m_assignedFrom = from;
    }

    qsizetype m_width = 0;
    qsizetype m_count = 0;
    QList<qint32> m_status;      // by row; kNoEdit for a row without an edit
    QList<qint32> m_originalAt;  // by row: its row in m_originals, or -1
    RowTable m_originals;
    QList<qint32> m_freeOriginals;
    QHash<int, RowValues> m_underlying; // only after a re-read: few
    QBitArray m_assigned;        // (row - m_assignedFrom) * width + column
    int m_assignedFrom = -1;
};

struct RecordStore
{
    QList<ColumnInfo> columns;
    QHash<QString, int> columnIndex; // lower-case name -> position of its first column
    // A row keeps its position for life: bookmarks are positions. Most rows are never edited, so
    // edits are kept apart and the rows stay exactly as the engine fetched them.
    RowTable rows;
    RowEdits edits;

    void setColumns(QList<ColumnInfo> cols)
    {
        columns = std::move(cols);
        columnIndex.clear();
        for (int i = int(columns.size()) - 1; i >= 0; --i)
            columnIndex.insert(columns[i].name.toLower(), i);
        edits.setWidth(columns.size());
    }

    bool isGone(int row) const { return status(row) & adRecDBDeleted; }
    bool isPending(int row) const { return status(row) & kPendingStatus; }

    qint32 status(int row) const { return edits.status(row); }
    RowView originalValues(int row) const { return edits.hasOriginal(row) ? edits.original(row) : rows[row]; }
    RowView underlyingValues(int row) const
    {
        return edits.hasUnderlying(row) ? edits.underlying(row) : originalValues(row);
    }
};

} // namespace ado::detail
