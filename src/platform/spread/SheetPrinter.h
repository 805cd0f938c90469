#pragma once

// Prints a sheet onto a printer or a PDF writer with a SheetPrintSettings page setup.
//
// The printed block (the whole sheet, its data, a cell block) is cut into pages by columns and by
// rows: pages go down the rows of the first band of columns, then down the next band. Pages are
// numbered in that order from 1, also when only some of them are printed. Every page carries the
// header on top and the footer at the bottom (see SheetPrintSettings.h for their codes), and the
// column and row headers when the settings ask for them. Sizes are the sheet's screen sizes
// (96 pixels to the inch) scaled to the device.

#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetPrintSettings.h"

#include <QPageLayout>

class QPagedPaintDevice;
class QPainter;

namespace spread {

class SheetPrinter
{
public:
    // Neither is owned; the sheet must outlive the printer.
    SheetPrinter(const SheetModel *sheet, const SheetPrintSettings &settings);

    // The cell whose page PrintRange::CurrentPage prints (default 1,1).
    void setActiveCell(int col, int row);

    // The page layout the settings give on the device's paper.
    QPageLayout pageLayout(const QPageLayout &deviceLayout) const;

    // How many pages a print on paper of this layout gives (the settings' range applied).
    int pageCount(const QPageLayout &layout) const;

    // Gives the device the settings' page layout and prints the pages. False when the device
    // refuses to print (nothing, or only part, was printed); a range holding no page prints
    // nothing and is no failure. *pagesPrinted receives the number of pages printed.
    bool print(QPagedPaintDevice *device, int *pagesPrinted = nullptr) const;

private:
    struct Pages;
    Pages paginate(const QPageLayout &layout) const;
    void paintPage(QPainter *painter, const Pages &pages, int index, double deviceDpi) const;

    const SheetModel *m_sheet;
    SheetPrintSettings m_settings;
    int m_activeCol = 1;
    int m_activeRow = 1;
};

} // namespace spread
