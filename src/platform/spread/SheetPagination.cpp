/*
 * Works out which columns and rows land on which printed page. The constructor turns the printable
 * area into screen pixels, parses the header and footer code to learn their heights, and takes
 * those and the repeated row and column headers off the room for cells. It then cuts the printed
 * block into column bands and row bands, and last picks the page numbers to print, which needs the
 * bands to be ready. A page is one column band crossed with one row band, so no list of pages is
 * stored.
 */
#include "SheetPagination.h"

#include "platform/spread/SheetModel.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace spread {

namespace {

constexpr double kPaginationScreenDpi = 96.0;
constexpr double kPaginationBlockGap = 8.0; // between the header (footer) and the cells

// The gap is added once for the block, not per line: two lines of 15 pixels give 38, and no lines
// give 0 without a gap.
double headerBlockHeight(const std::vector<SheetHeaderLine> &lines)
{
    double h = 0;
    for (const SheetHeaderLine &l : lines)
        h += l.height;
    return lines.empty() ? 0 : h + kPaginationBlockGap;
}

// Cuts first..last into bands no longer than `room`; one wider than the room gets a band of its
// own. `start` receives the running offset of each one (index i - first, one past the end).
template<typename Size>
std::vector<SheetBand> cutSheetBands(int first, int last, double room, Size size, std::vector<double> &start)
{
    // Sizes 60, 50, 0 and 120 in a room of 100 give the bands 1..1, 2..3 and 4..4, with offsets 0,
    // 60, 110, 110, 230. An empty range still yields one empty band, so an empty sheet counts as
    // one page.
    std::vector<SheetBand> bands;
    start.assign(size_t(std::max(0, last - first + 1)) + 1, 0.0);
    SheetBand band{first, first - 1};
    double used = 0;
    for (int i = first; i <= last; ++i) {
        const double s = size(i);
        start[size_t(i - first) + 1] = start[size_t(i - first)] + s;
        // A hidden index has size 0 and stays in the current band. The test of `used` keeps an
        // oversized first item from leaving an empty band before it.
        if (s > 0 && used > 0 && used + s > room) {
            bands.push_back(band);
            band = SheetBand{i, i - 1};
            used = 0;
        }
        band.last = i;
        used += s;
    }
    bands.push_back(band);
    return bands;
}

// The band holding index i; -1 when none does.
int bandIndexOf(const std::vector<SheetBand> &bands, int i)
{
    // Bands are in rising order without gaps, so the candidate is the one before the first band
    // that starts after i. The check of `last` rejects indexes past the end and empty bands.
    const auto after = std::upper_bound(bands.begin(), bands.end(), i,
                                        [](int value, const SheetBand &b) { return value < b.first; });
    if (after == bands.begin())
        return -1;
    const auto band = std::prev(after);
    return i <= band->last ? int(band - bands.begin()) : -1;
}

} // namespace

// A one-pixel image shared for the program's life and owned here. Measuring on it rather than on
// the output device keeps text sizes, and so page breaks, the same on every printer.
QPaintDevice *sheetMeasureDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780); // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return &image;
}

// Walks the code once with a current font and a current part. "/cPage /p" puts the run "Page " and
// a page number run in the centre. The codes are case-sensitive.
std::vector<SheetHeaderLine> parseSheetHeaderCode(const QString &code, const QFont &base)
{
    std::vector<SheetHeaderLine> lines;
    SheetHeaderLine line;
    QFont font = base;
    int part = 0;
    const qsizetype n = code.size();
    qsizetype i = 0;
    const auto addText = [&](qsizetype from) {
        // The search starts one past `from`, so a "/" that begins no code becomes part of the
        // text: "1/2" gives the runs "1" and "/2".
        qsizetype next = code.indexOf(QLatin1Char('/'), from + 1);
        if (next < 0)
            next = n;
        line.parts[part].push_back({font, code.mid(i, next - i), false});
        i = next;
    };
    while (i < n) {
        if (code[i] != QLatin1Char('/')) {
            addText(i);
            continue;
        }
        const char key = i + 1 < n ? code[i + 1].toLatin1() : '\0';
        const char sub = i + 2 < n ? code[i + 2].toLatin1() : '\0';
        // The next line starts at the left again, but the font carries over.
        if (key == 'n') {
            line.lastFont = font;
            lines.push_back(std::move(line));
            line = SheetHeaderLine();
            part = 0;
            i += 2;
        } else if (key == 'l' || key == 'c' || key == 'r') {
            part = key == 'l' ? 0 : key == 'c' ? 1 : 2;
            i += 2;
        } else if (key == 'p') {
            line.parts[part].push_back({font, QString(), true});
            // A font code counts only with both quotes present; otherwise it falls through to
            // plain text. The closing quote is searched directly, so a name may contain "/".
            i += 2;
        } else if (key == 'f' && (sub == 'n' || sub == 'z') && i + 3 < n && code[i + 3] == QLatin1Char('"')
                   && code.indexOf(QLatin1Char('"'), i + 4) >= 0) {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 4);
            const QString arg = code.mid(i + 4, close - i - 4);
            if (sub == 'n') {
                font.setFamily(arg);
            } else {
                bool ok = false;
                const double size = arg.toDouble(&ok);
                // An unreadable or non-positive size leaves the font as it was, yet the code is
                // still consumed and not printed.
                if (ok && size > 0)
                    font.setPointSizeF(size);
            }
            i = close + 1;
        } else if (key == 'f' && (sub == 'b' || sub == 'i' || sub == 'u' || sub == 'k') && i + 3 < n) {
            const bool on = code[i + 3] != QLatin1Char('0');
            if (sub == 'b')
                font.setBold(on);
            else if (sub == 'i')
                font.setItalic(on);
            else if (sub == 'u')
                font.setUnderline(on);
            else
                font.setStrikeOut(on);
            i += 4;
        } else {
            addText(i);
        }
    }
    // Text after the last "/n" forms a line, but "Title/n" gives one line, not two.
    if (!line.isEmpty()) {
        line.lastFont = font;
        lines.push_back(std::move(line));
    }
    for (SheetHeaderLine &l : lines) {
        // The font in force at the line's end counts even when no text uses it; taller runs raise
        // the height further.
        l.height = QFontMetricsF(l.lastFont, sheetMeasureDevice()).height();
        for (const auto &runs : l.parts)
            for (const SheetHeaderRun &run : runs)
                l.height = std::max(l.height, QFontMetricsF(run.font, sheetMeasureDevice()).height());
    }
    return lines;
}

SheetPagination::SheetPagination(const SheetModel &sheet, const SheetPrintSettings &settings,
                                 const QPageLayout &layout, int activeCol, int activeRow)
    : m_layout(layout)
{
    // Points to screen pixels: a printable width of 540 points gives 720.
    m_body = layout.paintRect(QPageLayout::Point).size() * (kPaginationScreenDpi / 72.0);
    const QFont baseFont = SheetModel::defaultProperty(SheetProp::Font).value<QFont>();
    m_header = parseSheetHeaderCode(settings.header, baseFont);
    m_footer = parseSheetHeaderCode(settings.footer, baseFont);
    m_headerHeight = headerBlockHeight(m_header);
    m_footerHeight = headerBlockHeight(m_footer);
    // Column 0 and row 0 of the sheet are its headers. A hidden one keeps its size at 0 and so
    // takes no room.
    if (settings.rowHeaders && !sheet.isColHidden(0))
        m_rowHeaderWidth = SheetModel::pixelsFromColWidth(sheet.colWidth(0));
    if (settings.colHeaders && !sheet.isRowHidden(0))
        m_colHeaderHeight = SheetModel::pixelsFromRowHeight(sheet.rowHeight(0));

    // The printed block.
    m_col2 = settings.useDataMax ? sheet.lastDataCol() : sheet.maxCols();
    m_row2 = settings.useDataMax ? sheet.lastDataRow() : sheet.maxRows();
    if (settings.range == PrintRange::CellRange) {
        // The corners may come in either order and are kept within the sheet: 5 and 2 give 2..5.
        // The upper limit here is the sheet's size, not its last data.
        if (settings.blockCol1 != -1 && settings.blockCol2 != -1) {
            m_col1 = std::max(1, std::min(settings.blockCol1, settings.blockCol2));
            m_col2 = std::min(sheet.maxCols(), std::max(settings.blockCol1, settings.blockCol2));
        }
        if (settings.blockRow1 != -1 && settings.blockRow2 != -1) {
            m_row1 = std::max(1, std::min(settings.blockRow1, settings.blockRow2));
            m_row2 = std::min(sheet.maxRows(), std::max(settings.blockRow1, settings.blockRow2));
        }
    }

    // A hidden column gives 0 instead of being skipped, so that offsets stay indexed by column
    // number.
    const auto colWidth = [&sheet](int c) {
        return sheet.isColHidden(c) ? 0.0 : double(SheetModel::pixelsFromColWidth(sheet.colWidth(c)));
    };
    const auto rowHeight = [&sheet](int r) {
        return sheet.isRowHidden(r) ? 0.0 : double(SheetModel::pixelsFromRowHeight(sheet.rowHeight(r)));
    };
    m_colBands = cutSheetBands(m_col1, m_col2, m_body.width() - m_rowHeaderWidth, colWidth, m_colStart);
    m_rowBands = cutSheetBands(m_row1, m_row2, m_body.height() - m_headerHeight - m_footerHeight - m_colHeaderHeight,
                               rowHeight, m_rowStart);

    m_firstPrinted = 1;
    m_lastPrinted = totalPages();
    // A cell outside the block is on no page, and page 1 is printed instead.
    if (settings.range == PrintRange::CurrentPage) {
        const int page = pageOfCell(activeCol, activeRow);
        m_firstPrinted = m_lastPrinted = page > 0 ? page : 1;
    } else if (settings.range == PrintRange::PageRange) {
        // With 5 pages in all, 3..99 becomes 3..5, while 7..9 becomes 7..5, which pageCount()
        // reports as 0.
        m_firstPrinted = std::max(1, settings.pageFirst);
        m_lastPrinted = std::min(totalPages(), settings.pageLast);
    }
}

int SheetPagination::pageOfCell(int col, int row) const
{
    const int colBand = bandIndexOf(m_colBands, col);
    const int rowBand = bandIndexOf(m_rowBands, row);
    if (colBand < 0 || rowBand < 0)
        return 0;
    // The inverse of colBand() and rowBand(): with 3 row bands, column band 1 and row band 2 give
    // 1 * 3 + 2 + 1 = 6, and page 6 leads back through 5 / 3 = 1 and 5 % 3 = 2.
    return colBand * int(m_rowBands.size()) + rowBand + 1;
}

} // namespace spread
