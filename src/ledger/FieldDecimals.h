#pragma once

#include <QtGlobal>

#include <optional>

namespace spread {
class SheetModel;
struct SheetRange;
} // namespace spread

// The decimal places with which a ledger column's numbers are shown, the same in every view of
// them (the record grid, its detail lists, the import sheet, the statistics' sums): none for
// integer and autonumber columns, two for double columns.
namespace FieldDecimals {

constexpr int kWhole = 0;    // integer and autonumber columns, counts
constexpr int kFraction = 2; // double columns, sums

// The places of a column type; none for a type whose values are no numbers.
std::optional<int> ofType(qint16 type);

// Makes the range number cells that show the column type's places; false (the range untouched)
// for a type whose values are no numbers.
bool showNumbers(spread::SheetModel &sheet, const spread::SheetRange &range, qint16 type);

} // namespace FieldDecimals
