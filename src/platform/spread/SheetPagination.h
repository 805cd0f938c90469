#pragma once

// How a sheet falls into printed pages on paper of one page layout.
//
// The printed block (the whole sheet, its data, a cell block) is cut into bands of columns and
// bands of rows; pages go down the rows of the first column band, then down the next band, and are
// numbered in that order from 1, also when only some of them are printed. Sizes are the sheet's
// screen sizes (96 pixels to the inch). Made in one pass over the block's rows and columns; it keeps
// prefix sums of their sizes and the bands, so a page's bands and the page of a cell are found
// without walking the pages.

#include "platform/spread/SheetPrintSettings.h"

#include <QFont>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <vector>

class QPaintDevice;

namespace spread {

class SheetModel;

// A run of columns (rows) printed on one page: first..last, inclusive (last < first: none).
struct SheetBand
{
    int first = 1;
    int last = 0;
};

// One piece of a header or footer line: text in a font, or the page number.
struct SheetHeaderRun
{
    QFont font;
    QString text;
    bool pageNumber = false;
};

struct SheetHeaderLine
{
    std::vector<SheetHeaderRun> parts[3]; // left, centre, right
    QFont lastFont;                       // gives an empty line its height
    double height = 0;                    // screen pixels
    bool isEmpty() const { return parts[0].empty() && parts[1].empty() && parts[2].empty(); }
};

// Reads the header code of SheetPrintSettings.h into lines. A "/" that starts no code is text.
std::vector<SheetHeaderLine> parseSheetHeaderCode(const QString &code, const QFont &base);

class SheetPagination
{
public:
    // Nothing: no page.
    SheetPagination() = default;
    // The active cell gives the page of PrintRange::CurrentPage.
    SheetPagination(const SheetModel &sheet, const SheetPrintSettings &settings, const QPageLayout &layout,
                    int activeCol = 1, int activeRow = 1);

    const QPageLayout &pageLayout() const { return m_layout; }

    // Pages of the whole block, whatever the range.
    int totalPages() const { return int(m_colBands.size() * m_rowBands.size()); }
    // Pages the settings' range prints: page numbers firstPrinted()..firstPrinted()+pageCount()-1.
    int pageCount() const { return m_lastPrinted >= m_firstPrinted ? m_lastPrinted - m_firstPrinted + 1 : 0; }
    int firstPrinted() const { return m_firstPrinted; }
    // The page number of the n-th printed page (from 1).
    int printedPage(int n) const { return m_firstPrinted + n - 1; }

    // The bands of page `page` (1..totalPages()).
    SheetBand colBand(int page) const { return m_colBands[size_t(page - 1) / m_rowBands.size()]; }
    SheetBand rowBand(int page) const { return m_rowBands[size_t(page - 1) % m_rowBands.size()]; }
    // The page that prints the cell; 0 when the cell is outside the block.
    int pageOfCell(int col, int row) const;

    // The printed block.
    int col1() const { return m_col1; }
    int col2() const { return m_col2; }
    int row1() const { return m_row1; }
    int row2() const { return m_row2; }

    // Where a column (row) of a band starts on its page, in screen pixels from the page body's
    // left (top) edge, the row or column headers included. col may be the band's last + 1.
    double x(int col, const SheetBand &band) const
    {
        return m_rowHeaderWidth + m_colStart[size_t(col - m_col1)] - m_colStart[size_t(band.first - m_col1)];
    }
    double y(int row, const SheetBand &band) const
    {
        return m_colHeaderHeight + m_rowStart[size_t(row - m_row1)] - m_rowStart[size_t(band.first - m_row1)];
    }
    bool colShown(int col) const { return m_colStart[size_t(col - m_col1) + 1] > m_colStart[size_t(col - m_col1)]; }
    bool rowShown(int row) const { return m_rowStart[size_t(row - m_row1) + 1] > m_rowStart[size_t(row - m_row1)]; }

    QSizeF body() const { return m_body; } // the paper's printable area, screen pixels
    const std::vector<SheetHeaderLine> &header() const { return m_header; }
    const std::vector<SheetHeaderLine> &footer() const { return m_footer; }
    double headerHeight() const { return m_headerHeight; }
    double footerHeight() const { return m_footerHeight; }
    double rowHeaderWidth() const { return m_rowHeaderWidth; }
    double colHeaderHeight() const { return m_colHeaderHeight; }

private:
    QPageLayout m_layout;
    QSizeF m_body;
    std::vector<SheetHeaderLine> m_header;
    std::vector<SheetHeaderLine> m_footer;
    double m_headerHeight = 0;
    double m_footerHeight = 0;
    double m_rowHeaderWidth = 0;
    double m_colHeaderHeight = 0;
    int m_col1 = 1, m_col2 = 0, m_row1 = 1, m_row2 = 0;
    std::vector<double> m_colStart{0.0}; // offset of column col1 + i; one past the end
    std::vector<double> m_rowStart{0.0};
    std::vector<SheetBand> m_colBands{SheetBand{}};
    std::vector<SheetBand> m_rowBands{SheetBand{}};
    int m_firstPrinted = 1;
    int m_lastPrinted = 0;
};

// The device that sheet text is measured on: screen resolution (96 dots per inch), as the sheet's
// sizes are given.
QPaintDevice *sheetMeasureDevice();

} // namespace spread
