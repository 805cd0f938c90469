/*
 * Maps a column type to its decimal places and applies them to a range of sheet cells.
 */
#include "ledger/FieldDecimals.h"

#include "platform/spread/SheetModel.h"

namespace FieldDecimals {

std::optional<int> ofType(qint16 type)
{
    switch (type) {
    case 0:  // integer
    case -6: // autonumber
        return kWhole;
    case -1: // double
        return kFraction;
    default:
        return std::nullopt;
    }
}

bool showNumbers(spread::SheetModel &sheet, const spread::SheetRange &range, qint16 type)
{
    // The type is checked before the sheet is touched: type -1 gives number cells with 2 places,
    // type 0 with none.
    const std::optional<int> places = ofType(type);
    if (!places)
        return false;
    sheet.setCellType(range, spread::CellType::Number);
    sheet.setNumberDecimals(range, *places);
    return true;
}

} // namespace FieldDecimals
