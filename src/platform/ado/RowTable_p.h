#pragma once

// Private: rows of values as the engines fetch them and the record sets keep them.

#include <QList>
#include <QVariant>

#include <algorithm>
#include <span>

namespace ado::detail {

using RowValues = QList<QVariant>;

// The values of one row of a RowTable; valid until the table grows or goes.
class RowView : public std::span<const QVariant>
{
public:
    using std::span<const QVariant>::span;
    RowView(const RowValues &values) : std::span<const QVariant>(values.constData(), size_t(values.size())) {}

    const QVariant &at(qsizetype column) const
    {
        Q_ASSERT(column >= 0 && column < qsizetype(size()));
        return (*this)[size_t(column)];
    }
    RowValues toList() const { return RowValues(begin(), end()); }
    // A copy of its own where a list is kept or handed on (an edit's snapshot, a row to write).
    operator RowValues() const { return toList(); }
};

// Rows of equal width kept one after another in blocks of many rows: a row costs its values and no
// allocation of its own, which is most of the price of reading a large result row by row. Blocks of
// a fixed size spare a large result the copies and fresh pages of one ever-growing array.
class RowTable
{
public:
    qsizetype size() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    qsizetype width() const { return m_width; }

    RowView operator[](qsizetype row) const
    {
        Q_ASSERT(row >= 0 && row < m_rows);
        if (m_width == 0)
            return RowView();
        return RowView(m_blocks[row >> kBlockShift].constData() + (row & kRowMask) * m_width, size_t(m_width));
    }
    RowView first() const { return (*this)[0]; }
    QVariant &value(qsizetype row, qsizetype column)
    {
        Q_ASSERT(row >= 0 && row < m_rows && column >= 0 && column < m_width);
        return m_blocks[row >> kBlockShift][(row & kRowMask) * m_width + column];
    }

    // Fixes the width before the first row; appended rows take it otherwise.
    void setWidth(qsizetype width)
    {
        Q_ASSERT(m_rows == 0);
        m_width = width;
    }
    void reserve(qsizetype rows) { m_blocks.reserve((rows >> kBlockShift) + 1); }

    void append(const RowValues &values)
    {
        if (m_rows == 0 && m_blocks.isEmpty())
            m_width = values.size();
        Q_ASSERT(values.size() == m_width);
        for (const QVariant &v : values)
            appendValue(QVariant(v));
        endRow();
    }
    void setRow(qsizetype row, const RowValues &values)
    {
        Q_ASSERT(row >= 0 && row < m_rows && values.size() == m_width);
        for (qsizetype c = 0; c < m_width; ++c)
            value(row, c) = values[c];
    }

    // Filling row by row: the values of a row one after another, then endRow().
    void appendValue(QVariant &&value)
    {
        const qsizetype full = kBlockRows * m_width;
        if (m_blocks.isEmpty() || m_blocks.last().size() == full) {
            m_blocks.append(QList<QVariant>());
            if (m_blocks.size() > 1) // a large result: the next block fills as well
                m_blocks.last().reserve(full);
        }
        QList<QVariant> &block = m_blocks.last();
        if (block.size() == block.capacity()) // a small result stays small
            block.reserve(std::min(std::max(block.capacity() * 2, m_width * 8), full));
        block.append(std::move(value));
    }
    void endRow() { ++m_rows; }

    QList<RowValues> toList() const
    {
        QList<RowValues> rows;
        rows.reserve(m_rows);
        for (qsizetype r = 0; r < m_rows; ++r)
            rows.append((*this)[r].toList());
        return rows;
    }

private:
    static constexpr int kBlockShift = 6;
    static constexpr qsizetype kBlockRows = qsizetype(1) << kBlockShift;
    static constexpr qsizetype kRowMask = kBlockRows - 1;

    QList<QList<QVariant>> m_blocks; // row after row, kBlockRows rows a block
    qsizetype m_width = 0;
    qsizetype m_rows = 0;
};

} // namespace ado::detail
