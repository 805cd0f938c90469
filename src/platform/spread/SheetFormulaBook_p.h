#pragma once

// The formulas of one sheet: each formula cell's text, its parsed form and its last result, and
// which formulas read which cells, so that a change recalculates only what depends on it, each
// formula once, in dependency order. Results are written into the cells' values; a formula's
// result keeps its error kind for the formulas that read it.

#include "platform/spread/SheetFormula.h"
#include "platform/spread/SheetTypes.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace spread {

class SheetModelPrivate;

// Formula cells by cell key: the entries in one array (free places reused) found through an
// open-addressing index, so that a sheet of many formulas is built, searched and dropped without
// a memory block per formula cell.
template <typename Entry>
class SheetFormulaTable
{
public:
    struct Slot
    {
        quint64 key = 0;
        bool used = false;
        Entry entry;
    };

    class iterator
    {
    public:
        iterator(std::vector<Slot> *all, size_t at) : m_slots(all), m_at(at) { skip(); }
        Slot &operator*() const { return (*m_slots)[m_at]; }
        Slot *operator->() const { return &(*m_slots)[m_at]; }
        iterator &operator++()
        {
            ++m_at;
            skip();
            return *this;
        }
        bool operator!=(const iterator &o) const { return m_at != o.m_at; }

    private:
        void skip()
        {
            while (m_at < m_slots->size() && !(*m_slots)[m_at].used)
                ++m_at;
        }
        std::vector<Slot> *m_slots;
        size_t m_at;
    };

    iterator begin() { return iterator(&m_slots, 0); }
    iterator end() { return iterator(&m_slots, m_slots.size()); }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    Entry *find(quint64 key)
    {
        const size_t at = indexOf(key);
        return m_keys.empty() || m_keys[at] == kEmpty ? nullptr : &m_slots[size_t(m_places[at])].entry;
    }
    const Entry *find(quint64 key) const { return const_cast<SheetFormulaTable *>(this)->find(key); }
    bool contains(quint64 key) const { return find(key) != nullptr; }

    Entry &insert(quint64 key, Entry &&entry)
    {
        if (Entry *e = find(key)) {
            *e = std::move(entry);
            return *e;
        }
        if ((m_count + 1) * 2 > m_keys.size())
            grow();
        int place;
        if (!m_free.empty()) {
            place = m_free.back();
            m_free.pop_back();
        } else {
            place = int(m_slots.size());
            m_slots.emplace_back();
        }
        Slot &slot = m_slots[size_t(place)];
        slot.key = key;
        slot.used = true;
        slot.entry = std::move(entry);
        const size_t at = indexOf(key);
        m_keys[at] = key;
        m_places[at] = place;
        ++m_count;
        return slot.entry;
    }

    void erase(quint64 key)
    {
        if (m_keys.empty())
            return;
        size_t at = indexOf(key);
        if (m_keys[at] == kEmpty)
            return;
        Slot &slot = m_slots[size_t(m_places[at])];
        slot.used = false;
        slot.entry = Entry();
        m_free.push_back(m_places[at]);
        --m_count;
        // Backward-shift deletion keeps every key reachable from its home place.
        const size_t mask = m_keys.size() - 1;
        size_t hole = at;
        for (size_t next = (hole + 1) & mask; m_keys[next] != kEmpty; next = (next + 1) & mask) {
            const size_t home = hash(m_keys[next]) & mask;
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                m_keys[hole] = m_keys[next];
                m_places[hole] = m_places[next];
                hole = next;
            }
        }
        m_keys[hole] = kEmpty;
    }

    void reserve(size_t count)
    {
        // Growing by at least half: room asked for again and again stays amortised.
        if (count > m_slots.capacity())
            m_slots.reserve(std::max(count, m_slots.capacity() + m_slots.capacity() / 2));
        while (count * 2 > m_keys.size())
            grow();
    }

private:
    static constexpr quint64 kEmpty = ~quint64(0);
    // Every bit of the key (row above, column below) reaches the low bits the index uses.
    static size_t hash(quint64 key)
    {
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDull;
        key ^= key >> 33;
        key *= 0xC4CEB9FE1A85EC53ull;
        key ^= key >> 33;
        return size_t(key);
    }

    // The key's place in the index, or the empty place where it would go.
    size_t indexOf(quint64 key) const
    {
        if (m_keys.empty())
            return 0;
        const size_t mask = m_keys.size() - 1;
        size_t at = hash(key) & mask;
        while (m_keys[at] != kEmpty && m_keys[at] != key)
            at = (at + 1) & mask;
        return at;
    }

    void grow()
    {
        const size_t size = m_keys.empty() ? 64 : m_keys.size() * 2;
        std::vector<quint64> keys(size, kEmpty);
        std::vector<int> places(size, -1);
        m_keys.swap(keys);
        m_places.swap(places);
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != kEmpty) {
                const size_t at = indexOf(keys[i]);
                m_keys[at] = keys[i];
                m_places[at] = places[i];
            }
    }

    std::vector<Slot> m_slots;
    std::vector<int> m_free;
    std::vector<quint64> m_keys; // power-of-two size, kEmpty where free
    std::vector<int> m_places;
    size_t m_count = 0;
};

class SheetFormulaBook : public FormulaCells
{
public:
    explicit SheetFormulaBook(SheetModelPrivate *sheet) : m_sheet(sheet) {}

    struct Entry
    {
        QString text;
        Formula formula;
        FormulaValue result;
        int visit = -1; // its place among the formulas being recalculated
    };

    static quint64 key(int col, int row) { return (quint64(quint32(row)) << 32) | quint32(col); }
    static int keyCol(quint64 k) { return int(quint32(k)); }
    static int keyRow(quint64 k) { return int(quint32(k >> 32)); }

    bool isEmpty() const { return m_entries.empty(); }
    // How many formula evaluations were made so far.
    quint64 evaluations() const { return m_evaluations; }
    size_t count() const { return m_entries.size(); }
    const Entry *find(int col, int row) const;
    // Sets (an empty text removes) the formula of a cell; no recalculation.
    void set(int col, int row, const QString &text);
    void reserve(size_t count) { m_entries.reserve(count); }
    // Removes the formulas inside the block; true when there were any.
    bool removeIn(int c1, int r1, int c2, int r2);

    // Recalculates the formulas that depend on the cells of the block (and those of the block
    // itself when `withBlock`), transitively, in dependency order.
    void recalcFrom(int c1, int r1, int c2, int r2, bool withBlock);
    void recalcAll();

    // Structure: every reference and formula cell moves like a workbook's.
    void rowsInserted(int at, int count);
    void rowsDeleted(int at, int count);
    void colsInserted(int at, int count);
    void colsDeleted(int at, int count);
    // Column `from` now stands before what was column `to`.
    void colMoved(int from, int to);
    // The formulas of the source block copied to the destination, relative references shifted.
    void copied(int c1, int r1, int c2, int r2, int destCol, int destRow);

    // FormulaCells
    FormulaValue cellValue(int col, int row) const override;
    int formulaMaxCols() const override;
    int formulaMaxRows() const override;

private:
    struct RangeDep
    {
        FormulaRef ref;
        quint64 formula;
    };

    void index(quint64 formula, const Entry &e);
    void unindex(quint64 formula, const Entry &e);
    // Formulas that read the cell (may repeat).
    void dependentsOf(int col, int row, std::vector<quint64> *out) const;
    // Evaluates the formulas of `nodes` in dependency order; cycles give #CIRC!.
    void evaluateInOrder(const std::vector<quint64> &nodes);
    void writeResult(quint64 k, Entry &e, const FormulaValue &v);
    // Rewrites every formula and moves every formula cell; then re-indexes and recalculates.
    void remap(const std::function<bool(FormulaRefText &)> &refMap, const std::function<bool(int &, int &)> &posMap);
    void reindexAll();

    SheetModelPrivate *m_sheet;
    SheetFormulaTable<Entry> m_entries;
    // Cells read by a reference or a small range -> the formulas reading them.
    std::unordered_map<quint64, std::vector<quint64>> m_cellDeps;
    // Larger ranges by (column, block of 64 rows), and those too large for that.
    std::unordered_map<quint64, std::vector<RangeDep>> m_blockDeps;
    std::vector<RangeDep> m_wideDeps;
    quint64 m_evaluations = 0;
};

} // namespace spread
