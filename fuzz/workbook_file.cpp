// Workbook files from outside, of either kind (the reader tells them apart by their content):
// opened, and every sheet read.

#include "FuzzSupport.h"

#include "platform/excel/WorkbookReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::prepare();
    excel::WorkbookReader reader;
    if (!reader.open(fuzz::writeFile(QStringLiteral("input.xls"), fuzz::bytes(data, size))))
        return 0;
    for (int i = 0; i < reader.sheetNames().size(); ++i) {
        excel::SheetData sheet;
        if (reader.readSheet(i, &sheet)) {
            for (int row = 0; row < sheet.rowCount(); ++row)
                sheet.value(row, sheet.columnCount() - 1);
        }
    }
    return 0;
}
