#pragma once

// Grid and record-set exports: a sheet grid to an HTML, text, XML or Excel file, and a record set
// to an Excel workbook with a captioned header row. "*.xls" exports are written as xlsx workbooks.
//
// What a grid export holds: the cells from row 1, column 1 to the last row and column that hold
// data, leaving out hidden rows and columns.
//   HTML   one table (UTF-8), spans kept, texts escaped
//   text   the cell texts joined by "," (nothing around them), every row ended by a carriage return
//          (code 13), in the ANSI code page (GBK)
//   XML    <Sheet><Row number="r"><Cell column="c">text</Cell>...</Row>...</Sheet> (UTF-8)
//   Excel  one sheet named after the grid's sheet number; a header row of the column headings when
//          the grid shows column headers with texts of their own (the captions of a ledger's
//          columns, a statistic's headings), on the same fill as a record set's header row; number,
//          date and check-box cells as typed values, other cells that hold a number or a date (a
//          value read from a record) as that, the rest as their texts

#include "platform/ado/Connection.h"

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;
class TTable_Cls;

namespace spread {
class SheetView;
}

namespace PublicFunction_Bas {

// The export kinds of ExportSpreadToFile.
enum GridExportKind : qint16 {
    GridExportHtml = 2,  // ".htm"
    GridExportText = 3,  // ".txt"
    GridExportXml = 4,   // ".XML"
    GridExportExcel = 5, // ".xlsx"
};

// Exports the grid to a file of the kind. The path is trimmed; an empty one becomes the temporary
// folder; a folder path (ending with a separator) gets the 14-digit time stamp as its name; a path
// without an extension (judged from its first ".") gets the kind's. The final path is written back
// into path and returned; on failure, or for another kind, the message "导出文件出错." is shown and
// the empty text returned. With a log file, one line (time, path, "OK" or the failure) is appended
// to it.
QString ExportSpreadToFile(const spread::SheetView &grid, qint16 kind, QString &path,
                           const QString &logFile = QString());

// Writes the record set to a workbook (sheet "Sheet1"): a header row on the classic palette's
// colour 24 with the field names, or with the captions of the table's fields of those names when
// a table is given, then every record. The record set's current position is kept. True when the
// workbook was saved. A value the workbook refuses shows "数据格式有误..." and gives false; any
// other error is logged at "in [ExportExcelErr]" and gives false (a field the table lacks too).
bool ExportToExcel(const ado::RecordsetPtr &recordSet, const QString &fileName, const TTable_Cls *table = nullptr);

// What a window's "export to file" command works on: the grid it shows and the records behind it
// (with the table whose captions head an Excel export).
struct RecordsExportSource
{
    QWidget *owner = nullptr;
    const spread::SheetView *grid = nullptr;
    ado::RecordsetPtr records;
    const TTable_Cls *table = nullptr;
    // The text export's log: beside the exported file, or else in the working folder.
    bool logBesideFile = true;
    // The Excel kind writes the grid as shown (ExportSpreadToFile) instead of the records.
    bool excelFromGrid = false;
    // A window that shows one page of its rows: the Excel kind writes the rows this reads instead
    // (null: the export fails), and `written` follows the write; the grid kinds, which write the
    // page shown, first tell the person this note and stop unless it is confirmed.
    std::function<ado::RecordsetPtr()> everyRecord;
    std::function<void()> written;
    QString gridPageNote;
};

// Asks for a file (Excel, HTML, text or XML) and writes the records (Excel) or the grid to it under
// the wait cursor; "导出文件出错." when that fails, else offers to open the file. Cancelling and any
// other failure end it silently.
void ExportRecordsToFile(const RecordsExportSource &source);

// Asks for an Excel file name in the dialog, exports the grid to it (logging to log.txt in the
// program folder) and offers to open the file. Failures end it silently.
void ExportSheetToExcelFile(QFileDialog &dialog, const spread::SheetView &grid);

} // namespace PublicFunction_Bas
