#pragma once

// The print preview control of the sheets: a PageView over the pages a SheetPrinter prints.
//
// setSource links it to a sheet, its print settings and the page layout of the printer it will
// print on; linking again (also to the same sheet) paginates anew and redraws. A change of the
// linked sheet redraws as well. The pages shown are the printed pages of the settings' range; page
// n of the view is the range's n-th page.

#include "platform/spread/PageView.h"
#include "platform/spread/SheetPrinter.h"

#include <QMetaObject>
#include <QPageLayout>

#include <memory>
#include <vector>

namespace spread {

class SheetPageView : public PageView
{
    Q_OBJECT
public:
    explicit SheetPageView(QWidget *parent = nullptr);
    ~SheetPageView() override;

    // The sheet is not owned and must outlive the link (or be unlinked with setSource(nullptr...)).
    // The layout is the printer's paper; the settings' margins and orientation apply on it.
    void setSource(const SheetModel *sheet, const SheetPrintSettings &settings, const QPageLayout &printerLayout,
                   int activeCol = 1, int activeRow = 1);
    const SheetModel *sheet() const { return m_sheet; }
    const SheetPrinter *printer() const { return m_printer.get(); }
    // The pages shown, as printing on the linked layout gives them.
    const SheetPagination *pagination() const;

private:
    class Source;
    void sheetChanged();

    const SheetModel *m_sheet = nullptr;
    std::unique_ptr<SheetPrinter> m_printer;
    QPageLayout m_layout;
    std::unique_ptr<Source> m_source;
    std::vector<QMetaObject::Connection> m_connections;
    bool m_changePending = false;
};

} // namespace spread
