#pragma once

// Prints a sheet onto a printer or a PDF writer with a SheetPrintSettings page setup, and paints
// single pages for a preview.
//
// The pages are those of SheetPagination. Every page carries the header on top and the footer at
// the bottom (see SheetPrintSettings.h for their codes), and the column and row headers when the
// settings ask for them. Sizes are the sheet's screen sizes (96 pixels to the inch) scaled to the
// device. The pagination is kept and made again only when the sheet changes (its model's change
// signals), or the settings, the active cell or the page layout do.

#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetPagination.h"
#include "platform/spread/SheetPrintSettings.h"

#include <QMetaObject>
#include <QPageLayout>

#include <memory>

class QImage;
class QPagedPaintDevice;
class QPainter;

namespace spread {

class SheetPrinter
{
public:
    // The sheet is not owned and must outlive the printer.
    SheetPrinter(const SheetModel *sheet, const SheetPrintSettings &settings);
    ~SheetPrinter();
    SheetPrinter(const SheetPrinter &) = delete;
    SheetPrinter &operator=(const SheetPrinter &) = delete;

    const SheetPrintSettings &settings() const { return m_settings; }
    void setSettings(const SheetPrintSettings &settings);

    // The cell whose page PrintRange::CurrentPage prints (default 1,1).
    void setActiveCell(int col, int row);

    // The page layout the settings give on the device's paper.
    QPageLayout pageLayout(const QPageLayout &deviceLayout) const;

    // The pages on paper of this layout (the settings' layout already applied); kept until
    // something changes.
    const SheetPagination &pagination(const QPageLayout &layout) const;
    // How many pages a print on paper of this layout gives (the settings' range applied).
    int pageCount(const QPageLayout &layout) const;

    // Paints page `page` (its number, 1..totalPages()) of the last pagination asked for, onto a
    // painter whose origin is the top left corner of the page's printable area and whose unit is
    // a screen pixel (96 to the inch); deviceDpi is the resolution of the device painted on.
    void paintPage(QPainter *painter, int page, double deviceDpi) const;
    // The whole paper of that page as an image, `scale` image pixels to a point.
    QImage renderPage(int page, double scale) const;

    // Gives the device the settings' page layout and prints the pages. False when the device
    // refuses to print (nothing, or only part, was printed); a range holding no page prints
    // nothing and is no failure. *pagesPrinted receives the number of pages printed.
    bool print(QPagedPaintDevice *device, int *pagesPrinted = nullptr) const;

private:
    void paintPage(QPainter *painter, const SheetPagination &pages, int page, double deviceDpi) const;
    const SheetPagination &lastPagination() const;
    void invalidate() const { m_valid = false; }

    const SheetModel *m_sheet;
    SheetPrintSettings m_settings;
    int m_activeCol = 1;
    int m_activeRow = 1;
    mutable SheetPagination m_pagination;
    mutable bool m_valid = false;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace spread
