#pragma once

// Storage of SheetModel. Rows hold their cells densely up to the last used column; row 0 is the
// column-header row and cell 0 of each row its row header.

#include "platform/spread/SheetModel.h"

#include <functional>
#include <vector>

namespace spread {

struct SheetCellData
{
    QVariant value;
    QString tag;
    QString note;
    SheetStyle style;
    bool isEmpty() const { return value.isNull() && tag.isEmpty() && note.isEmpty() && style.isEmpty(); }
};

struct SheetRowData
{
    std::vector<SheetCellData> cells;
    SheetStyle style;
    double height = -1; // < 0: the sheet's default
    bool hidden = false;
    qint64 itemData = 0;
};

struct SheetColData
{
    SheetStyle style;
    double width = -1; // < 0: the sheet's default
    bool hidden = false;
    QString dataField;
};

class SheetModelPrivate
{
public:
    explicit SheetModelPrivate(SheetModel *q) : q(q) {}

    SheetModel *q;
    std::vector<SheetRowData> rows{1}; // index = sheet row
    std::vector<SheetColData> cols{1}; // index = sheet column
    SheetStyle sheet;
    QList<SheetRange> spans;
    SheetSettings settings;
    bool changed = false;
    int updateDepth = 0;
    bool pendingData = false;
    bool pendingSpans = false;
    bool pendingRowLayout = false;
    bool pendingColLayout = false;

    int maxRows() const { return int(rows.size()) - 1; }
    int maxCols() const { return int(cols.size()) - 1; }

    const SheetCellData *cell(int col, int row) const;
    SheetCellData &cellRef(int col, int row);

    // The block a range addresses, clipped to the sheet; false when it holds no cell.
    bool resolve(const SheetRange &range, int *c1, int *r1, int *c2, int *r2) const;
    void forEachCell(const SheetRange &range, const std::function<void(int col, int row)> &f) const;

    QVariant effective(int col, int row, SheetProp prop) const;
    QVariant layerEffective(const SheetStyle *layer, SheetProp prop) const;
    // Sets a property from fn(current effective value) on the range's layer or cells. With
    // `replace` the lower layers drop their own value; otherwise fn is applied to them too.
    void applyProp(const SheetRange &range, SheetProp prop,
                   const std::function<QVariant(const QVariant &)> &fn, bool replace);

    QVariant normalized(int col, int row, const QVariant &value) const;
    QString displayText(int col, int row) const;

    void notifyRange(const SheetRange &range);
    void notifyAll();
    void notifySpans();
    void notifyRowLayout(int row);
    void notifyColLayout(int col);

    // Shifting spans when rows/columns move: `horizontal` for columns.
    void shiftSpans(bool horizontal, int at, int delta);
};

} // namespace spread
