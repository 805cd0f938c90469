#pragma once

// The page setup a sheet prints with: what the sheet's print settings dialog edits and the stored
// print setting text carries. SheetPrinter reads it; nothing here talks to a printer.
//
// Units are the sheet's own: margins in twips (567 to the centimetre, 1440 to the inch), rows,
// columns and pages numbered from 1. The header and footer are text in the sheet's header code:
//   /l /c /r          the text that follows goes to the left, centre or right of the line
//   /p                the number of the page being printed
//   /n                ends a line
//   /fn"name"         font name of what follows        /fz"size"   font size in points (10.5)
//   /fb1 /fi1 /fu1 /fk1 bold, italic, underline, strike-out on ("0" turns each off)
// Any other text up to the next "/" is printed as it is.

#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace spread {

// What part of the sheet is printed (the stored codes).
enum class PrintRange {
    All = 0,         // the whole sheet (up to the last cell with data when useDataMax is set)
    CellRange = 1,   // the block blockCol1..blockCol2 x blockRow1..blockRow2
    CurrentPage = 2, // the page that holds the active cell
    PageRange = 3,   // pages pageFirst..pageLast
};

// Page orientation (the stored codes); Default leaves the printer's own.
enum class PrintOrientation {
    Default = 0,
    Portrait = 1,
    Landscape = 2,
};

struct SheetPrintSettings
{
    QString header;
    QString footer;

    bool colHeaders = true;  // column header row on top of every page
    bool rowHeaders = true;  // row header column at the left of every page
    bool border = true;      // a frame around the printed cells
    bool color = true;       // colours as shown; otherwise in shades of grey
    bool gridLines = true;
    bool shadows = true;     // headers drawn shaded, as on screen; otherwise plain
    bool useDataMax = true;  // print up to the last row and column that hold data, not the sheet's size

    PrintRange range = PrintRange::All;
    // The block of PrintRange::CellRange; -1 as a column (row) means every column (row).
    int blockCol1 = -1;
    int blockRow1 = -1;
    int blockCol2 = -1;
    int blockRow2 = -1;
    // The pages of PrintRange::PageRange.
    int pageFirst = 1;
    int pageLast = 1;

    double marginTop = 720.0; // twips
    double marginBottom = 720.0;
    double marginLeft = 720.0;
    double marginRight = 720.0;

    PrintOrientation orientation = PrintOrientation::Default;

    friend bool operator==(const SheetPrintSettings &, const SheetPrintSettings &) = default;

    // The page layout these settings give on a page of the given size. The printer's own
    // orientation stays when orientation is Default.
    QPageLayout pageLayout(const QPageSize &size,
                           QPageLayout::Orientation printerOrientation = QPageLayout::Portrait) const;
};

} // namespace spread
