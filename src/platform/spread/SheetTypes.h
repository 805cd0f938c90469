#pragma once

// Value types shared by the sheet model and the sheet view.
//
// Addressing: columns and rows count from 1; row 0 is the column-header row and column 0 the
// row-header column. In a range, a column or row of -1 means all columns or all rows, so
// {-1, -1} is the whole sheet, {3, -1} the whole of column 3 and {-1, 5} the whole of row 5.

#include <QColor>
#include <QHash>
#include <QMetaType>
#include <QSharedData>
#include <QVarLengthArray>
#include <QVariant>

#include <algorithm>
#include <iterator>

namespace spread {

// Cell kinds. The numbers are the codes stored in sheet files and layouts; keep them.
enum class CellType : int {
    Date = 0,
    Edit = 1,       // free text (the default of every cell)
    StaticText = 5, // shown, never edited
    Button = 7,
    ComboBox = 8,   // drop-down list of fixed items
    Picture = 9,
    CheckBox = 10,
    Number = 13,
};

enum class HAlign : int { General = 0, Left = 1, Right = 2, Center = 3 };
enum class VAlign : int { Top = 0, Bottom = 1, Center = 2 };

// Characters an edit cell accepts. Digits also takes a leading sign, thousands separators, one
// decimal point and an exponent (1e20), so that every written form of a number can be typed into
// number fields laid out as edit cells.
enum class EditCharSet : int { All = 0, Alpha = 1, AlphaNumeric = 2, Digits = 3 };

// Date display forms of date cells. YearMonthDay shows "YYYY-MM-DD".
enum class DateFormat : int { YearMonthDay = 3 };

// Sides of a cell border; combine them to set several sides at once.
enum BorderSide : int { BorderLeft = 1, BorderRight = 2, BorderTop = 4, BorderBottom = 8, BorderAll = 15 };

// Border line styles (codes as stored). FineSolid is the thinnest solid line.
enum class BorderStyle : int {
    None = 0, Solid = 1, Dash = 2, Dot = 3, DashDot = 4, DashDotDot = 5, Blank = 6, FineSolid = 11
};

// How a picture cell fits its picture: flags, combined.
enum PictureFlag : int {
    PictureCenter = 1,        // centred in the cell (else at the top left)
    PictureKeepProportion = 2, // scaled to the cell keeping its aspect ratio
    PictureStretch = 4,        // stretched to fill the cell
};

// What Enter does after an edit (or on a cell not in edit).
enum class EnterAction : int { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, Next = 5 };

struct CellBorder
{
    BorderStyle style = BorderStyle::None;
    QColor color = Qt::black;
    bool operator==(const CellBorder &o) const { return style == o.style && color == o.color; }
    bool operator!=(const CellBorder &o) const { return !(*this == o); }
};

// One cell address.
struct SheetPos
{
    int col = -1;
    int row = -1;
    bool isValid() const { return col >= 0 && row >= 0; }
    bool operator==(const SheetPos &o) const { return col == o.col && row == o.row; }
};

// A cell, a block (col..col2, row..row2, inclusive) or whole rows/columns (-1, see top).
// {c, r} is one cell; {c, r, c2, r2} a block.
struct SheetRange
{
    int col = -1;
    int row = -1;
    int col2 = -2; // -2: same as col
    int row2 = -2; // -2: same as row

    SheetRange() = default;
    SheetRange(int c, int r) : col(c), row(r), col2(c), row2(r) {}
    SheetRange(int c, int r, int c2, int r2) : col(c), row(r), col2(c2), row2(r2) {}

    int lastCol() const { return col2 == -2 ? col : col2; }
    int lastRow() const { return row2 == -2 ? row : row2; }
    bool allCols() const { return col == -1; }
    bool allRows() const { return row == -1; }
    int colCount() const { return lastCol() - col + 1; }
    int rowCount() const { return lastRow() - row + 1; }
    bool contains(int c, int r) const
    {
        return (allCols() || (c >= col && c <= lastCol())) && (allRows() || (r >= row && r <= lastRow()));
    }
    bool operator==(const SheetRange &o) const
    {
        return col == o.col && row == o.row && lastCol() == o.lastCol() && lastRow() == o.lastRow();
    }
};

// The format properties of a cell (everything but its content). A style layer holds only the
// properties set on it; the effective value of a cell comes from the cell's own layer, then its
// row's, its column's and the sheet's, then the built-in default.
enum class SheetProp : int {
    CellType = 0,      // int of CellType (enums are held as int)
    Locked,            // bool
    BackColor,         // QColor
    ForeColor,         // QColor
    Font,              // QFont
    HAlign,            // int of HAlign
    VAlign,            // int of VAlign
    BorderLeft,        // CellBorder
    BorderRight,       // CellBorder
    BorderTop,         // CellBorder
    BorderBottom,      // CellBorder
    EditCharSet,       // int of EditCharSet
    EditMaxLength,     // int (0: no limit)
    EditMultiLine,     // bool
    NumberDecimals,    // int
    DateFormat,        // int of DateFormat
    ComboList,         // QStringList
    ButtonText,        // QString
    Picture,           // QPixmap
    PictureFlags,      // int of PictureFlag
    ButtonColor,       // QColor: a button cell's face (invalid: the style's)
    CheckText,         // QString: the text beside a check box
    PropCount
};

// A style layer: the properties set on it, in property order. A cell's layer holds one or two of
// them at most times, and a sheet may hold a million formatted cells, so the layer is one small
// shared block (none while empty) rather than a hash table; copies share it until one changes.
class SheetStyle
{
    struct Entry
    {
        SheetProp key;
        QVariant value;
        bool operator==(const Entry &o) const { return key == o.key && value == o.value; }
    };
    struct Data : QSharedData
    {
        QVarLengthArray<Entry, 2> entries;
    };

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QVariant;
        using difference_type = std::ptrdiff_t;
        using pointer = const QVariant *;
        using reference = const QVariant &;

        const_iterator() = default;
        SheetProp key() const { return m_entry->key; }
        const QVariant &value() const { return m_entry->value; }
        const QVariant &operator*() const { return m_entry->value; }
        const QVariant *operator->() const { return &m_entry->value; }
        const_iterator &operator++()
        {
            ++m_entry;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_entry == o.m_entry; }

    private:
        friend class SheetStyle;
        explicit const_iterator(const Entry *entry) : m_entry(entry) {}
        const Entry *m_entry = nullptr;
    };

    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QVariant;
        using difference_type = std::ptrdiff_t;
        using pointer = QVariant *;
        using reference = QVariant &;

        iterator() = default;
        SheetProp key() const { return m_entry->key; }
        QVariant &value() const { return m_entry->value; }
        QVariant &operator*() const { return m_entry->value; }
        QVariant *operator->() const { return &m_entry->value; }
        iterator &operator++()
        {
            ++m_entry;
            return *this;
        }
        bool operator==(const iterator &o) const { return m_entry == o.m_entry; }

    private:
        friend class SheetStyle;
        explicit iterator(Entry *entry) : m_entry(entry) {}
        Entry *m_entry = nullptr;
    };

    bool isEmpty() const { return !d || d->entries.isEmpty(); }
    // Whether both are copies of one block (so equal without comparing entries).
    bool sharesBlockWith(const SheetStyle &o) const { return d == o.d; }
    // For long runs of cells that take one format: `style`, a copy of the block of `from`, becomes
    // a copy of the block of `to` without counting; settleCopies then counts `moved` such changes
    // at once. `from` and `to` are held until then, so no block goes while its count is behind.
    static void copyUncounted(SheetStyle &style, const SheetStyle &to)
    {
        style.d.take();
        style.d = QSharedDataPointer<Data>(const_cast<Data *>(to.d.constData()), QAdoptSharedDataTag{});
    }
    static void settleCopies(const SheetStyle &from, const SheetStyle &to, int moved)
    {
        if (moved == 0)
            return;
        if (from.d)
            from.d->ref.fetchAndSubRelaxed(moved);
        if (to.d)
            to.d->ref.fetchAndAddRelaxed(moved);
    }
    qsizetype size() const { return d ? d->entries.size() : 0; }
    void clear() { d.reset(); }

    const_iterator cbegin() const { return const_iterator(d ? d->entries.cbegin() : nullptr); }
    const_iterator cend() const { return const_iterator(d ? d->entries.cend() : nullptr); }
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }
    const_iterator constBegin() const { return cbegin(); }
    const_iterator constEnd() const { return cend(); }
    iterator begin() { return iterator(d ? d->entries.begin() : nullptr); }
    iterator end() { return iterator(d ? d->entries.end() : nullptr); }

    const_iterator constFind(SheetProp key) const
    {
        const Entry *e = lowerBound(key);
        return e && e != d->entries.cend() && e->key == key ? const_iterator(e) : cend();
    }
    const_iterator find(SheetProp key) const { return constFind(key); }
    iterator find(SheetProp key)
    {
        if (!d)
            return end();
        const qsizetype at = lowerBound(key) - std::as_const(d)->entries.cbegin();
        Entry *e = d->entries.begin() + at; // detaches
        return e != d->entries.end() && e->key == key ? iterator(e) : end();
    }
    bool contains(SheetProp key) const { return constFind(key) != cend(); }
    QVariant value(SheetProp key, const QVariant &fallback = QVariant()) const
    {
        const const_iterator it = constFind(key);
        return it != cend() ? *it : fallback;
    }

    iterator insert(SheetProp key, const QVariant &value)
    {
        if (!d)
            d.reset(new Data);
        const qsizetype at = lowerBound(key) - std::as_const(d)->entries.cbegin();
        auto &entries = d->entries;
        if (at < entries.size() && entries[at].key == key)
            entries[at].value = value;
        else
            entries.insert(entries.begin() + at, Entry{key, value});
        return iterator(entries.begin() + at);
    }
    iterator erase(iterator it)
    {
        const qsizetype at = it.m_entry - d->entries.begin();
        d->entries.erase(d->entries.begin() + at);
        return iterator(d->entries.begin() + at);
    }
    qsizetype remove(SheetProp key)
    {
        const iterator it = find(key);
        if (it == end())
            return 0;
        erase(it);
        return 1;
    }

    bool operator==(const SheetStyle &o) const
    {
        if (isEmpty() || o.isEmpty())
            return isEmpty() == o.isEmpty();
        return d == o.d || d->entries == o.d->entries;
    }

private:
    const Entry *lowerBound(SheetProp key) const
    {
        if (!d)
            return nullptr;
        const Data &data = *d;
        return std::lower_bound(data.entries.cbegin(), data.entries.cend(), key,
                                [](const Entry &e, SheetProp k) { return int(e.key) < int(k); });
    }

    QSharedDataPointer<Data> d;
};

inline size_t qHash(SheetProp p, size_t seed = 0) noexcept { return ::qHash(int(p), seed); }

} // namespace spread

Q_DECLARE_METATYPE(spread::CellBorder)
