/*
 * Copies a workbook sheet into a grid cell by cell, choosing how each value is stored from the
 * type it arrives with. The overload taking a reader fetches the data and hands it to the other
 * one, which resizes the grid and fills it. The whole fill runs between one beginUpdate and
 * endUpdate pair, so a new exit from the loops must still reach endUpdate.
 */
#include "widgets/SheetImport.h"

#include "core/VbValue.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/spread/SheetModel.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace PublicFunction_Bas {

void ImportExcelSheet(spread::SheetModel &sheet, const excel::SheetData &data)
{
    const int rows = data.rowCount();
    const int cols = data.columnCount();
    sheet.beginUpdate();
    sheet.reset(cols, rows);
    for (int r = 0; r < rows; ++r) {
        const QVariantList &row = data.rows.at(r);
        // Runs to this row's own length, so a short row leaves its remaining cells empty. Indexes
        // r = 0, c = 2 land in column 3, row 1.
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &value = row.at(c);
            if (value.isNull())
                continue;
            switch (value.typeId()) {
            case QMetaType::QString:
                sheet.setValue(c + 1, r + 1, value);
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime:
                sheet.setCellType(c + 1, r + 1, spread::CellType::Date);
                sheet.setValue(c + 1, r + 1, value);
                break;
            case QMetaType::QTime:
                // Milliseconds are dropped: 14:05:09.500 becomes the text "14:05:09".
                sheet.setValue(c + 1, r + 1, value.toTime().toString(QStringLiteral("hh:mm:ss")));
                break;
            default:
                // CellError gets its type number at run time, so it cannot be a case label above.
                if (value.userType() == qMetaTypeId<excel::CellError>())
                    sheet.setValue(c + 1, r + 1, value.value<excel::CellError>().code);
                else if (vb::IsNumberVariant(value))
                    sheet.setValue(c + 1, r + 1, value); // shown as its text, kept exact
                else
                    sheet.setValue(c + 1, r + 1, vb::CStr(value));
                break;
            }
        }
    }
    sheet.endUpdate();
}

bool ImportExcelSheet(spread::SheetModel &sheet, excel::WorkbookReader &workbook, int index)
{
    excel::SheetData data;
    // Read into a local first, so a failed read returns before the grid is reset.
    if (!workbook.readSheet(index, &data))
        return false;
    ImportExcelSheet(sheet, data);
    return true;
}

} // namespace PublicFunction_Bas
