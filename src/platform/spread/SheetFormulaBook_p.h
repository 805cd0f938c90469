#pragma once

// The formulas of one sheet: each formula cell's text, its parsed form and its last result, and
// which formulas read which cells, so that a change recalculates only what depends on it, each
// formula once, in dependency order. Results are written into the cells' values; a formula's
// result keeps its error kind for the formulas that read it.

#include "platform/spread/SheetFormula.h"
#include "platform/spread/SheetTypes.h"

#include <unordered_map>
#include <vector>

namespace spread {

class SheetModelPrivate;

class SheetFormulaBook : public FormulaCells
{
public:
    explicit SheetFormulaBook(SheetModelPrivate *sheet) : m_sheet(sheet) {}

    struct Entry
    {
        QString text;
        Formula formula;
        FormulaValue result;
    };

    static quint64 key(int col, int row) { return (quint64(quint32(row)) << 32) | quint32(col); }
    static int keyCol(quint64 k) { return int(quint32(k)); }
    static int keyRow(quint64 k) { return int(quint32(k >> 32)); }

    bool isEmpty() const { return m_entries.empty(); }
    size_t count() const { return m_entries.size(); }
    const Entry *find(int col, int row) const;
    // Sets (an empty text removes) the formula of a cell; no recalculation.
    void set(int col, int row, const QString &text);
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
    std::unordered_map<quint64, Entry> m_entries;
    // Cells read by a reference or a small range -> the formulas reading them.
    std::unordered_map<quint64, std::vector<quint64>> m_cellDeps;
    // Larger ranges by (column, block of 64 rows), and those too large for that.
    std::unordered_map<quint64, std::vector<RangeDep>> m_blockDeps;
    std::vector<RangeDep> m_wideDeps;
};

} // namespace spread
