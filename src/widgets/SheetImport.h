#pragma once

// Loading a workbook sheet into a sheet grid, the way back of the grid's Excel export.

namespace excel {
struct SheetData;
class WorkbookReader;
} // namespace excel

namespace spread {
class SheetModel;
}

namespace PublicFunction_Bas {

// Empties the sheet and fills it with the workbook sheet, cell A1 at column 1, row 1, sized to the
// data: texts as texts, numbers as the doubles they are in text cells (shown as vb::CStr shows
// them), dates as date cells, times as "hh:mm:ss", booleans "True" / "False", error values as
// their codes.
void ImportExcelSheet(spread::SheetModel &sheet, const excel::SheetData &data);
// Reads sheet `index` (from 0) of the open workbook into the sheet; false, with the sheet left as
// it was, when the workbook cannot give that sheet.
bool ImportExcelSheet(spread::SheetModel &sheet, excel::WorkbookReader &workbook, int index);

} // namespace PublicFunction_Bas
