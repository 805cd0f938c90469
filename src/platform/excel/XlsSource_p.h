#pragma once

#include "SheetBuilder_p.h"
#include "WorkbookSource_p.h"

namespace excel::detail {

// A legacy binary (BIFF) workbook, read through libfreexl.
class XlsSource : public WorkbookSource
{
public:
    // The library sets aside memory for every cell that a sheet's size records claim, when it
    // opens the file and before a cell is read. Workbooks whose sheets claim more cells in all
    // (a full sheet of 65,536 rows by 64 columns) are refused before the library sees them.
    static constexpr qint64 kMaxClaimedCells = 65536 * 64;

    XlsSource() = default;
    ~XlsSource() override;
    XlsSource(const XlsSource &) = delete;
    XlsSource &operator=(const XlsSource &) = delete;

    bool open(const QString &path, QString *error);
    QStringList sheetNames() const override;
    bool readSheet(int index, SheetData *out, QString *error) override;

private:
    const void *m_handle = nullptr;
    QStringList m_names;
};

} // namespace excel::detail
