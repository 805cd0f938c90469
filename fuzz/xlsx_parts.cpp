// The XML parts of an xlsx workbook, in a well-formed package so that the fuzzer works on the XML
// and not on the compression: the input is the sheet's <sheetData> content, the shared texts and
// the styles, separated by NUL bytes.

#include "FuzzSupport.h"
#include "ZipFiles.h"

#include "platform/excel/WorkbookReader.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::prepare();
    const QStringList parts = fuzz::textParts(data, size, 3);
    const QString path = QDir(fuzz::runFolder()).filePath(QStringLiteral("input.xlsx"));
    if (!ziptest::writeZip(path, ziptest::workbookPackage(parts.at(0).toUtf8(), parts.at(1).toUtf8(),
                                                          parts.at(2).toUtf8())))
        return 0;
    excel::WorkbookReader reader;
    excel::SheetData sheet;
    if (reader.open(path))
        reader.readSheet(0, &sheet);
    return 0;
}
