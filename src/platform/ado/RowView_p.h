#pragma once

// Private: the values of one row, wherever a record set keeps them.

#include <QList>
#include <QVariant>

#include <span>

namespace ado::detail {

using RowValues = QList<QVariant>;

// The values of one row: a list of values, or a row of a table that makes each value as it is read.
// Valid while what it reads stays as it is.
class RowView
{
public:
    using Reader = QVariant (*)(const void *table, qsizetype row, qsizetype column);

    RowView() = default;
    RowView(const RowValues &values) : m_list(values.constData()), m_size(values.size()) {}
    RowView(std::span<const QVariant> values) : m_list(values.data()), m_size(qsizetype(values.size())) {}
    RowView(const void *table, qsizetype row, qsizetype size, Reader read)
        : m_table(table), m_read(read), m_row(row), m_size(size)
    {
    }

    qsizetype size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    QVariant at(qsizetype column) const
    {
        Q_ASSERT(column >= 0 && column < m_size);
        return m_list ? m_list[column] : m_read(m_table, m_row, column);
    }
    QVariant operator[](qsizetype column) const { return at(column); }

    RowValues toList() const
    {
        if (m_list)
            return RowValues(m_list, m_list + m_size);
        RowValues values;
        values.reserve(m_size);
        for (qsizetype c = 0; c < m_size; ++c)
            values.append(m_read(m_table, m_row, c));
        return values;
    }
    // A copy of its own where a list is kept or handed on (an edit's snapshot, a row to write).
    operator RowValues() const { return toList(); }

    // Where a row of a table is read from: its table, row and reader (null for a list).
    const void *table() const { return m_list ? nullptr : m_table; }
    qsizetype row() const { return m_row; }
    Reader reader() const { return m_list ? nullptr : m_read; }

private:
    const QVariant *m_list = nullptr;
    const void *m_table = nullptr;
    Reader m_read = nullptr;
    qsizetype m_row = 0;
    qsizetype m_size = 0;
};

} // namespace ado::detail
