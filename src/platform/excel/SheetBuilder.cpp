/*
 * Gathers cells in any order as a sparse list, then lays them out as a full grid. Setting a cell
 * widens the used extent, and finishing sizes the grid from it and empties the builder.
 */
#include "SheetBuilder_p.h"

#include <algorithm>

namespace excel::detail {

namespace {

QString tooLarge(qint64 rows, qint64 columns)
{
    return QStringLiteral("the sheet is too large to read (%1 rows x %2 columns)").arg(rows).arg(columns);
}

} // namespace

void SheetBuilder::reserve(qint64 cells)
{
    m_cells.reserve(size_t(std::clamp<qint64>(cells, 0, kMaxCells)));
}

bool SheetBuilder::set(int row, int column, QVariant value, QString *error)
{
    if (row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns) {
        *error = QStringLiteral("a cell lies outside the sheet (row %1, column %2)").arg(row + 1).arg(column + 1);
        return false;
    }
    // An empty value takes no space and doesn't widen the sheet.
    if (value.isNull())
        return true;
    if (qint64(m_cells.size()) >= kMaxCells) {
        *error = tooLarge(m_rows, m_columns);
        return false;
    }
    m_cells.push_back({row, column, std::move(value)});
    m_rows = std::max(m_rows, row + 1);
    m_columns = std::max(m_columns, column + 1);
    return true;
}

bool SheetBuilder::finish(SheetData *out, QString *error)
{
    // Few cells can still span a huge grid, so the area is checked before allocating, in 64 bits
    // to avoid overflow.
    if (qint64(m_rows) * m_columns > kMaxCells) {
        *error = tooLarge(m_rows, m_columns);
        return false;
    }
    out->rows = QList<QVariantList>(m_rows, QVariantList(m_columns));
    // When a position was set twice, the later value wins.
    for (Cell &cell : m_cells)
        out->rows[cell.row][cell.column] = std::move(cell.value);
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_rows = m_columns = 0;
    return true;
}

} // namespace excel::detail
