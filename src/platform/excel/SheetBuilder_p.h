#pragma once

#include "WorkbookReader.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

namespace excel::detail {

// Gathers the cells of a sheet in any order and gives them as a rectangular block from A1.
class SheetBuilder
{
public:
    // The most rows and columns a sheet has.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    // The largest block read into memory: beyond it the file is refused rather than exhausting
    // memory on a sheet whose used range was stretched by a stray far-away cell.
    static constexpr qint64 kMaxCells = 20'000'000;

    // Room for about `cells` cells, so that a large sheet is not copied as it grows; capped at the
    // most cells read. Untouched room costs address space only.
    void reserve(qint64 cells);
    // False (with error) when the position lies outside a sheet.
    bool set(int row, int column, QVariant value, QString *error);
    bool finish(SheetData *out, QString *error);

private:
    struct Cell
    {
        int row;
        int column;
        QVariant value;
    };
    // Kept sparse until the block's size is known to be acceptable; values are moved, not copied.
    std::vector<Cell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace excel::detail
