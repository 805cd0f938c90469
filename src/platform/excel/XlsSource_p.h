#pragma once

#include "SheetBuilder_p.h"
#include "WorkbookSource_p.h"

namespace excel::detail {

// A legacy binary (BIFF) workbook, read through libfreexl.
class XlsSource : public WorkbookSource
{
public:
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
