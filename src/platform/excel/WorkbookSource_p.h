#pragma once

#include "WorkbookReader.h"

#include <QString>
#include <QStringList>

namespace excel::detail {

// One kind of workbook file behind WorkbookReader.
class WorkbookSource
{
public:
    virtual ~WorkbookSource() = default;
    virtual QStringList sheetNames() const = 0;
    // index is a valid position in sheetNames().
    virtual bool readSheet(int index, SheetData *out, QString *error) = 0;
};

} // namespace excel::detail
