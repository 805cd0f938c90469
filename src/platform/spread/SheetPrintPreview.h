#pragma once

// A print preview of a sheet: the pages exactly as SheetPrinter prints them, paging, a zoom
// switch between the whole page and the page width, printing and closing.

#include "platform/spread/SheetPrinter.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

namespace spread {

class SheetPrintPreview : public QDialog
{
    Q_OBJECT
public:
    // The sheet is not owned and must outlive the dialog.
    SheetPrintPreview(const SheetModel *sheet, const SheetPrintSettings &settings, QWidget *parent = nullptr);
    ~SheetPrintPreview() override;

    // The cell whose page a "current page" print shows.
    void setActiveCell(int col, int row);

    QPrintPreviewWidget *previewWidget() const;
    int pageCount() const;
    int currentPage() const;

private:
    void updatePageLabel();
    void printSheet();

    SheetPrinter m_printer;
    std::unique_ptr<QPrinter> m_device;
    QPrintPreviewWidget *m_preview = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    bool m_zoomedIn = false;
};

} // namespace spread
