#pragma once

// Private: rows of values as the engines fetch them and the record sets keep them.

#include "platform/ado/RowView_p.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <bit>
#include <new>
#include <vector>

namespace ado::detail {

// Rows of equal width kept one after another in blocks of many rows: a row costs its values and no
// allocation of its own, which is most of the price of reading a large result row by row.
//
// A value is kept by its type rather than as a variant: numbers, booleans and dates in eight bytes,
// short texts as their characters in the block's own text store, and only other values (binary data,
// long texts, empty texts) as variants. A million rows of ten columns then fit in a fraction of the
// memory variants take, and every value reads back exactly as it was given, type included.
class RowTable
{
public:
    qsizetype size() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    qsizetype width() const { return m_width; }

    RowView operator[](qsizetype row) const
    {
        Q_ASSERT(row >= 0 && row < m_rows);
        return RowView(this, row, m_width, &RowTable::readCell);
    }
    RowView first() const { return (*this)[0]; }

    QVariant at(qsizetype row, qsizetype column) const
    {
        Q_ASSERT(row >= 0 && row < m_rows && column >= 0 && column < m_width);
        const Block &block = m_blocks[size_t(row >> kBlockShift)];
        return block.value(size_t((row & kRowMask) * m_width + column));
    }
    void setValue(qsizetype row, qsizetype column, const QVariant &value)
    {
        Q_ASSERT(row >= 0 && row < m_rows && column >= 0 && column < m_width);
        Block &block = m_blocks[size_t(row >> kBlockShift)];
        block.replace(size_t((row & kRowMask) * m_width + column), value);
    }

    // Fixes the width before the first row; appended rows take it otherwise.
    void setWidth(qsizetype width)
    {
        Q_ASSERT(m_rows == 0);
        m_width = width;
    }
    void reserve(qsizetype rows) { m_blocks.reserve(size_t(rows >> kBlockShift) + 1); }

    void append(RowView values)
    {
        if (m_rows == 0 && m_blocks.empty())
            m_width = values.size();
        Q_ASSERT(values.size() == m_width);
        for (qsizetype c = 0; c < m_width; ++c)
            appendValue(values.at(c));
        endRow();
    }
    void append(const RowValues &values) { append(RowView(values)); }
    void setRow(qsizetype row, RowView values)
    {
        Q_ASSERT(row >= 0 && row < m_rows && values.size() == m_width);
        for (qsizetype c = 0; c < m_width; ++c)
            setValue(row, c, values.at(c));
    }
    void setRow(qsizetype row, const RowValues &values) { setRow(row, RowView(values)); }

    // Filling row by row: the values of a row one after another, then endRow().
    void appendValue(const QVariant &value)
    {
        Block &block = blockForAppend();
        block.append(value);
        endBlockAppend(block);
    }
    // A text given as its UTF-16 units, kept without a string of its own on the way.
    void appendText(const char16_t *units, qsizetype size)
    {
        if (size <= 0 || size > kShortText) {
            appendValue(QVariant(QString(reinterpret_cast<const QChar *>(units), size)));
            return;
        }
        Block &block = blockForAppend();
        block.appendText(units, size);
        endBlockAppend(block);
    }
    void endRow() { ++m_rows; }

    // The value of column `column` of the row `view`, as at() gives it, except that a short text of a
    // table's row is handed out as a view of the table's own characters rather than a copy: for a
    // value used and dropped while the table stays as it is, as the parameters of one statement.
    static QVariant peek(RowView view, qsizetype column)
    {
        if (view.reader() != &RowTable::readCell)
            return view.at(column);
        const RowTable &table = *static_cast<const RowTable *>(view.table());
        const Block &block = table.m_blocks[size_t(view.row() >> kBlockShift)];
        const size_t i = size_t((view.row() & kRowMask) * table.m_width + column);
        if (block.tags[i] != Text)
            return block.value(i);
        const quint64 cell = block.cells[i];
        return QVariant(QString::fromRawData(reinterpret_cast<const QChar *>(block.text.data() + (cell >> 32)),
                                             qsizetype(cell & 0xffffffffu)));
    }

    // Whether column `column` of the rows `a` and `b`, each a row of some table, plainly holds the
    // same value: the same number, text, boolean, date or Null, told from the cells without making a
    // value of either. False where that takes more than a look (other kinds of value, rows of lists,
    // a number that is not one): the caller then compares the values.
    static bool sameCell(RowView a, RowView b, qsizetype column)
    {
        if (a.reader() != &RowTable::readCell || b.reader() != &RowTable::readCell)
            return false;
        const RowTable &ta = *static_cast<const RowTable *>(a.table());
        const RowTable &tb = *static_cast<const RowTable *>(b.table());
        if (column < 0 || column >= ta.m_width || column >= tb.m_width)
            return false;
        const Block &ba = ta.m_blocks[size_t(a.row() >> kBlockShift)];
        const Block &bb = tb.m_blocks[size_t(b.row() >> kBlockShift)];
        const size_t ia = size_t((a.row() & kRowMask) * ta.m_width + column);
        const size_t ib = size_t((b.row() & kRowMask) * tb.m_width + column);
        const quint8 tag = ba.tags[ia];
        if (tag != bb.tags[ib])
            return false;
        switch (tag) {
        case Null:
            return true;
        case Int32:
        case Int64:
        case Bool:
            return ba.cells[ia] == bb.cells[ib];
        case Double: {
            const double x = std::bit_cast<double>(ba.cells[ia]);
            return x == x && ba.cells[ia] == bb.cells[ib]; // NaN is never the same, as == has it
        }
        case Text: {
            const quint64 x = ba.cells[ia], y = bb.cells[ib];
            const size_t length = size_t(x & 0xffffffffu);
            return length == size_t(y & 0xffffffffu)
                   && std::equal(ba.text.data() + (x >> 32), ba.text.data() + (x >> 32) + length,
                                 bb.text.data() + (y >> 32));
        }
        case DateTime: {
            const QDateTime &x = ba.date(ia);
            const QDateTime &y = bb.date(ib);
            return x.timeSpec() == y.timeSpec() && (x.timeSpec() == Qt::LocalTime || x.timeSpec() == Qt::UTC)
                   && x == y;
        }
        default:
            return false;
        }
    }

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
    // Longer texts stay shared variants: reading them copies no characters.
    static constexpr qsizetype kShortText = 256;

    static_assert(sizeof(QDateTime) == sizeof(quint64) && alignof(QDateTime) <= alignof(quint64));

    enum Tag : quint8 { Null, Int32, Int64, Double, Bool, Text, DateTime, Other };

    // The cells of kBlockRows rows: per cell a tag and eight bytes, which hold the number, the
    // boolean, the date itself (a date object lives in its cell), a text's place in `text`
    // (start << 32 | length) or a value's place in `others`.
    struct Block
    {
        std::vector<quint64> cells;
        std::vector<quint8> tags;
        std::vector<char16_t> text;
        QList<QVariant> others;

        Block() = default;
        Block(const Block &other) : cells(other.cells), tags(other.tags), text(other.text), others(other.others)
        {
            for (size_t i = 0; i < tags.size(); ++i) {
                if (tags[i] == DateTime)
                    new (&cells[i]) QDateTime(other.date(i));
            }
        }
        Block(Block &&other) noexcept = default; // moved cells keep their dates; the source has none
        Block &operator=(Block other) noexcept
        {
            swap(other);
            return *this;
        }
        ~Block()
        {
            for (size_t i = 0; i < tags.size(); ++i) {
                if (tags[i] == DateTime)
                    dateSlot(i)->~QDateTime();
            }
        }
        void swap(Block &other) noexcept
        {
            cells.swap(other.cells);
            tags.swap(other.tags);
            text.swap(other.text);
            others.swap(other.others);
        }

        void reserve(size_t count)
        {
            cells.reserve(count);
            tags.reserve(count);
        }
        QDateTime *dateSlot(size_t i) { return std::launder(reinterpret_cast<QDateTime *>(&cells[i])); }
        const QDateTime &date(size_t i) const
        {
            return *std::launder(reinterpret_cast<const QDateTime *>(&cells[i]));
        }

        QVariant value(size_t i) const
        {
            switch (tags[i]) {
            case Null:
                return QVariant();
            case Int32:
                return QVariant(qint32(qint64(cells[i])));
            case Int64:
                return QVariant(qlonglong(cells[i]));
            case Double:
                return QVariant(std::bit_cast<double>(cells[i]));
            case Bool:
                return QVariant(cells[i] != 0);
            case Text:
                return QVariant(QString(reinterpret_cast<const QChar *>(text.data() + (cells[i] >> 32)),
                                        qsizetype(cells[i] & 0xffffffffu)));
            case DateTime:
                return QVariant(date(i));
            default:
                return others[qsizetype(cells[i])];
            }
        }

        void append(const QVariant &value)
        {
            cells.push_back(0);
            tags.push_back(Null);
            put(cells.size() - 1, value, -1);
        }
        void appendText(const char16_t *units, qsizetype size)
        {
            if (text.size() + size_t(size) > 0xffffffffu) {
                append(QVariant(QString(reinterpret_cast<const QChar *>(units), size)));
                return;
            }
            cells.push_back(quint64(text.size()) << 32 | quint64(size));
            tags.push_back(Text);
            text.insert(text.end(), units, units + size);
        }
        void replace(size_t i, const QVariant &value)
        {
            qsizetype reuse = -1;
            if (tags[i] == DateTime) {
                dateSlot(i)->~QDateTime();
            } else if (tags[i] == Other) {
                reuse = qsizetype(cells[i]);
                others[reuse] = QVariant();
            }
            tags[i] = Null;
            cells[i] = 0;
            put(i, value, reuse);
        }

        // Fills the empty cell `i`; a value kept as a variant goes to `others` at `reuse` if given.
        void put(size_t i, const QVariant &value, qsizetype reuse)
        {
            switch (value.typeId()) {
            case QMetaType::UnknownType:
                return;
            case QMetaType::Int:
                cells[i] = quint64(qint64(*static_cast<const int *>(value.constData())));
                tags[i] = Int32;
                return;
            case QMetaType::LongLong:
                cells[i] = quint64(*static_cast<const qlonglong *>(value.constData()));
                tags[i] = Int64;
                return;
            case QMetaType::Double:
                cells[i] = std::bit_cast<quint64>(*static_cast<const double *>(value.constData()));
                tags[i] = Double;
                return;
            case QMetaType::Bool:
                cells[i] = *static_cast<const bool *>(value.constData()) ? 1 : 0;
                tags[i] = Bool;
                return;
            case QMetaType::QDateTime:
                new (&cells[i]) QDateTime(*static_cast<const QDateTime *>(value.constData()));
                tags[i] = DateTime;
                return;
            case QMetaType::QString: {
                const QString &s = *static_cast<const QString *>(value.constData());
                if (!s.isEmpty() && s.size() <= kShortText && text.size() + size_t(s.size()) <= 0xffffffffu) {
                    const quint64 start = text.size();
                    text.insert(text.end(), s.utf16(), s.utf16() + s.size());
                    cells[i] = start << 32 | quint64(s.size());
                    tags[i] = Text;
                    return;
                }
                break; // a null or empty text keeps what it is; a long one stays shared
            }
            default:
                break;
            }
            if (reuse >= 0) {
                others[reuse] = value;
            } else {
                reuse = others.size();
                others.append(value);
            }
            cells[i] = quint64(reuse);
            tags[i] = Other;
        }
    };

    Block &blockForAppend()
    {
        const size_t full = size_t(kBlockRows * m_width);
        if (m_blocks.empty() || m_blocks.back().tags.size() == full) {
            m_blocks.emplace_back();
            if (m_blocks.size() > 1) // a large result: the next block fills as well
                m_blocks.back().reserve(full);
        }
        return m_blocks.back();
    }
    void endBlockAppend(Block &block)
    {
        if (block.tags.size() == size_t(kBlockRows * m_width))
            block.text.shrink_to_fit(); // a full block keeps no spare room
    }

    static QVariant readCell(const void *table, qsizetype row, qsizetype column)
    {
        return static_cast<const RowTable *>(table)->at(row, column);
    }

    std::vector<Block> m_blocks; // row after row, kBlockRows rows a block
    qsizetype m_width = 0;
    qsizetype m_rows = 0;
};

} // namespace ado::detail
