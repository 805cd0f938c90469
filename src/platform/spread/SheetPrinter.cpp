/*
 * Prints a sheet's pages on a printer, an image or a caller's painter. The public entry points
 * first fetch a SheetPagination, kept for one layout and made again after the sheet, settings or
 * active cell change; they then scale the painter to 96 units per inch and hand over to the
 * private paintPage. That method draws one page in layers: header and footer, backgrounds, cell
 * contents, grid lines, borders, sheet headers, frame. Later layers cover earlier ones, so their
 * order matters. Text is measured on the shared screen device, which keeps its layout equal on all
 * outputs.
 */
#include "SheetPrinter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace spread {

namespace {

constexpr double kScreenDpi = 96.0;
// Must equal the gap in SheetPagination.cpp, which is already part of the header and footer
// heights used here.
constexpr double kBlockGap = 8.0;   // between the header (footer) and the cells
constexpr double kTextInset = 2.0;  // text keeps clear of the cell's edges
const QColor kGridColor(192, 192, 192);
const QColor kHeaderShade(224, 224, 224);

// The painter draws in screen pixels scaled to the device, and the scaling applies to text as
// well: a point size is shrunk by the same factor so that it prints at its true size.
QFont fontFor(QFont font, double deviceDpi)
{
    // At 600 dpi, 12 points become 12 * 96 / 600 = 1.92, and the painter's scale of 6.25 brings
    // them back to 12. A font sized in pixels reports -1 and is left alone, as the painter's scale
    // already fits it.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * kScreenDpi / deviceDpi);
    return font;
}

// Where a single line of text of that width starts (its baseline) when aligned in the rectangle
// as QPainter::drawText(rect, align, text) aligns it.
QPointF alignedBaseline(const QRectF &rect, int align, const QFontMetricsF &metrics, double width)
{
    // Left and top apply when no other flag is set.
    double x = rect.left();
    if (align & Qt::AlignRight)
        x = rect.right() - width;
    else if (align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    // Centred in a height of 20, text of height 14 and ascent 11 has its baseline 3 + 11 = 14
    // below the top.
    double y = rect.top() + metrics.ascent();
    if (align & Qt::AlignBottom)
        y = rect.bottom() - metrics.descent();
    else if (align & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    return QPointF(x, y);
}

// Styles not listed give NoPen, which makes paintPage skip that side.
Qt::PenStyle printPenStyle(BorderStyle style)
{
    switch (style) {
    case BorderStyle::Dash: return Qt::DashLine;
    case BorderStyle::Dot: return Qt::DotLine;
    case BorderStyle::DashDot: return Qt::DashDotLine;
    case BorderStyle::DashDotDot: return Qt::DashDotDotLine;
    case BorderStyle::Solid:
    case BorderStyle::FineSolid: return Qt::SolidLine;
    default: return Qt::NoPen;
    }
}

} // namespace

// A null sheet is allowed: nothing is connected, the pagination is empty and no page is painted.
SheetPrinter::SheetPrinter(const SheetModel *sheet, const SheetPrintSettings &settings)
    : m_sheet(sheet), m_settings(settings)
{
    if (!m_sheet)
        return;
    // Any change of the sheet's content, sizes or spans may move page edges.
    const auto drop = [this] { invalidate(); };
    // These connections name no receiver object, so Qt cannot end them along with the printer; the
    // handles are kept for the destructor.
    m_connections = {
        QObject::connect(sheet, &QAbstractItemModel::dataChanged, drop),
        QObject::connect(sheet, &QAbstractItemModel::modelReset, drop),
        QObject::connect(sheet, &QAbstractItemModel::layoutChanged, drop),
        QObject::connect(sheet, &QAbstractItemModel::rowsInserted, drop),
        QObject::connect(sheet, &QAbstractItemModel::rowsRemoved, drop),
        QObject::connect(sheet, &QAbstractItemModel::columnsInserted, drop),
        QObject::connect(sheet, &QAbstractItemModel::columnsRemoved, drop),
        QObject::connect(sheet, &QAbstractItemModel::headerDataChanged, drop),
        QObject::connect(sheet, &SheetModel::spansChanged, drop),
        QObject::connect(sheet, &SheetModel::rowLayoutChanged, drop),
        QObject::connect(sheet, &SheetModel::colLayoutChanged, drop),
    };
}

SheetPrinter::~SheetPrinter()
{
    for (const QMetaObject::Connection &c : m_connections)
        QObject::disconnect(c);
}

// Equal settings return early and keep the pagination already made.
void SheetPrinter::setSettings(const SheetPrintSettings &settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    invalidate();
}

// The cell decides the page of PrintRange::CurrentPage, so a new one drops the pagination whatever
// the range.
void SheetPrinter::setActiveCell(int col, int row)
{
    if (col == m_activeCol && row == m_activeRow)
        return;
    m_activeCol = col;
    m_activeRow = row;
    invalidate();
}

// Only the paper size and orientation of the device's layout are used; the margins come from the
// settings.
QPageLayout SheetPrinter::pageLayout(const QPageLayout &deviceLayout) const
{
    return m_settings.pageLayout(deviceLayout.pageSize(), deviceLayout.orientation());
}

// One pagination is kept, so asking for a second layout replaces the first. The returned reference
// stays the same object, but its content changes with the next rebuild.
const SheetPagination &SheetPrinter::pagination(const QPageLayout &layout) const
{
    if (!m_valid || !m_pagination.pageLayout().isEquivalentTo(layout)
        || m_pagination.pageLayout().orientation() != layout.orientation()) {
        m_pagination = m_sheet ? SheetPagination(*m_sheet, m_settings, layout, m_activeCol, m_activeRow)
                               : SheetPagination();
        m_valid = true;
    }
    return m_pagination;
}

int SheetPrinter::pageCount(const QPageLayout &layout) const
{
    return pagination(layout).pageCount();
}

// Uses the layout of the latest request, rebuilding when the sheet has changed since. Callers that
// give no layout of their own, such as renderPage, thus follow the last call of pagination().
const SheetPagination &SheetPrinter::lastPagination() const
{
    // Before any layout was asked for, plain A4.
    return pagination(m_pagination.pageLayout().isValid()
                          ? m_pagination.pageLayout()
                          : pageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())));
}

// `page` counts over the whole block, not over the printed range, and a number outside it paints
// nothing. The caller has to place the painter at the printable area's corner, in screen pixels.
void SheetPrinter::paintPage(QPainter *painter, int page, double deviceDpi) const
{
    // Called for its effect: it brings m_pagination up to date before the page number is checked
    // against it.
    lastPagination();
    if (!m_sheet || page < 1 || page > m_pagination.totalPages())
        return;
    paintPage(painter, m_pagination, page, deviceDpi);
}

// `scale` is image pixels per point: A4 is 595 x 842 points, so a scale of 2 gives 1190 x 1684
// pixels.
QImage SheetPrinter::renderPage(int page, double scale) const
{
    const QPageLayout layout = lastPagination().pageLayout();
    const QSizeF paper = layout.fullRectPoints().size() * scale;
    QImage image(std::max(1, qRound(paper.width())), std::max(1, qRound(paper.height())), QImage::Format_RGB32);
    // Point sizes are resolved at 96 dpi whatever the scale, which matches the kScreenDpi passed
    // to paintPage below; the painter's transform does the enlarging.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    // The margin is in points, so it is applied between the two scalings.
    painter.translate(layout.paintRectPoints().topLeft());
    painter.scale(72.0 / kScreenDpi, 72.0 / kScreenDpi);
    paintPage(&painter, page, kScreenDpi);
    return image;
}

// Returns true when there is nothing to print. On failure `pagesPrinted` still tells how many
// pages were finished.
bool SheetPrinter::print(QPagedPaintDevice *device, int *pagesPrinted) const
{
    if (pagesPrinted)
        *pagesPrinted = 0;
    // A printer that cannot take the margins keeps its own (the pages follow them), but still
    // turns the paper as asked.
    const QPageLayout wanted = pageLayout(device->pageLayout());
    if (!device->setPageLayout(wanted))
        device->setPageOrientation(wanted.orientation());
    // The layout is read back from the device because it may have refused the wanted one.
    const SheetPagination &pages = pagination(device->pageLayout());
    if (pages.pageCount() == 0)
        return true;

    QPainter painter;
    if (!painter.begin(device))
        return false;
    const double dpi = device->logicalDpiY();
    for (int n = 1; n <= pages.pageCount(); ++n) {
        // Starting the painter has already opened the first page, so a new one is asked for from
        // the second on.
        if (n > 1 && !device->newPage())
            return false;
        // Without save and restore the scale would multiply from page to page. The margins are not
        // added here, as they are in renderPage, because the device's painter starts at the
        // printable area.
        painter.save();
        painter.scale(device->logicalDpiX() / kScreenDpi, dpi / kScreenDpi);
        paintPage(&painter, pages, pages.printedPage(n), dpi);
        painter.restore();
        if (pagesPrinted)
            ++*pagesPrinted;
    }
    // Ending the painter can still fail, and the result passes that on.
    return painter.end();
}

// All coordinates are screen pixels from the printable area's corner; deviceDpi serves only to
// correct font sizes.
void SheetPrinter::paintPage(QPainter *painter, const SheetPagination &pages, int page, double deviceDpi) const
{
    // An invalid colour means none is set and passes through, as callers test for it. Without
    // colour, pure red (255, 0, 0) becomes grey 87, with its alpha kept.
    const auto ink = [this](const QColor &c) {
        if (m_settings.color || !c.isValid())
            return c;
        const int g = qGray(c.rgb());
        return QColor(g, g, g, c.alpha());
    };

    // Header and footer.
    const auto drawLines = [&](const std::vector<SheetHeaderLine> &lines, double top) {
        for (const SheetHeaderLine &line : lines) {
            for (int part = 0; part < 3; ++part) {
                // The number is the page's place in the whole block: printing pages 3..5 starts
                // with "3".
                const auto text = [page](const SheetHeaderRun &run) {
                    return run.pageNumber ? QString::number(page) : run.text;
                };
                // The whole width is needed before the first run can be placed: 100 pixels of text
                // in a body of 700 start at 300 when centred and at 600 on the right.
                double width = 0;
                for (const SheetHeaderRun &run : line.parts[part])
                    width += QFontMetricsF(run.font, sheetMeasureDevice()).horizontalAdvance(text(run));
                double x = part == 0 ? 0.0 : part == 1 ? (pages.body().width() - width) / 2 : pages.body().width() - width;
                for (const SheetHeaderRun &run : line.parts[part]) {
                    const QFontMetricsF fm(run.font, sheetMeasureDevice());
                    painter->setFont(fontFor(run.font, deviceDpi));
                    painter->setPen(Qt::black);
                    // Each run rests its own descent on the line's bottom, so large and small
                    // fonts share a lower edge.
                    painter->drawText(QPointF(x, top + line.height - fm.descent()), text(run));
                    x += fm.horizontalAdvance(text(run));
                }
            }
            top += line.height;
        }
    };
    drawLines(pages.header(), 0);
    // The footer height includes the gap above it. In a body of 1000 with 30 pixels of lines it is
    // 38, so the text starts at 1000 - 38 + 8 = 970 and ends at the body's edge.
    drawLines(pages.footer(), pages.body().height() - pages.footerHeight() + kBlockGap);

    const SheetBand cb = pages.colBand(page);
    const SheetBand rb = pages.rowBand(page);
    // One past the last column is that column's right edge. For an empty band this is just the
    // width of the row headers.
    const double right = pages.x(cb.last + 1, cb);
    const double bottom = pages.y(rb.last + 1, rb);
    const QRectF region(0, 0, right, bottom);

    // No clip for the whole page: on a PDF page a clip is written out again at every change of
    // pen or font. What could reach past the page's cells (a span cut by the page edge, text
    // wider than its cell) gets a clip of its own.
    painter->save();
    // From here y starts below the header block, which is what the pagination's y() expects.
    painter->translate(0, pages.headerHeight());

    // The cells of the page; a span is drawn whole, once, from its anchor cell.
    struct Box
    {
        int col;
        int row;
        // The full cell or span within the printed block; it may reach past the page on any side.
        QRectF rect;
        QRectF shown = QRectF(); // the part on this page
        bool cut = false;
    };
    std::vector<Box> boxes;
    std::vector<SheetRange> spansDone;
    for (int r = rb.first; r <= rb.last; ++r) {
        if (!pages.rowShown(r))
            continue; // hidden
        for (int c = cb.first; c <= cb.last; ++c) {
            if (!pages.colShown(c))
                continue;
            // The first visible cell of a span on this page adds its box, even when the anchor
            // itself lies on an earlier page or is hidden.
            const SheetRange span = m_sheet->spanAt(c, r);
            if (span.colCount() > 1 || span.rowCount() > 1) {
                if (std::find(spansDone.begin(), spansDone.end(), span) != spansDone.end())
                    continue;
                spansDone.push_back(span);
                // Offsets exist only for the printed block, so the span is limited to it before
                // they are looked up. Columns before the band get positions left of the page: with
                // columns 100 wide and row headers of 40, a span from column 2 on a page starting
                // at column 4 begins at 40 + 100 - 300 = -160.
                const int c1 = std::max(span.col, pages.col1()), c2 = std::min(span.lastCol(), pages.col2());
                const int r1 = std::max(span.row, pages.row1()), r2 = std::min(span.lastRow(), pages.row2());
                boxes.push_back({span.col, span.row,
                                 QRectF(QPointF(pages.x(c1, cb), pages.y(r1, rb)),
                                        QPointF(pages.x(c2 + 1, cb), pages.y(r2 + 1, rb)))});
            } else {
                boxes.push_back({c, r,
                                 QRectF(QPointF(pages.x(c, cb), pages.y(r, rb)),
                                        QPointF(pages.x(c + 1, cb), pages.y(r + 1, rb)))});
            }
        }
    }

    for (Box &b : boxes) {
        // Fills and lines use the part on the page, while text and pictures are laid out in the
        // full rectangle, so that the pieces of a span on several pages fit together.
        b.shown = b.rect.intersected(region);
        b.cut = b.shown != b.rect;
    }

    for (const Box &b : boxes) {
        const QColor back = ink(m_sheet->backColor(b.col, b.row));
        if (back.isValid())
            painter->fillRect(b.shown, back);
    }

    // Plain text that fits its cell is drawn without a clip of its own: on a PDF page every clip
    // and saved state is written out, and most cells need none.
    QFont lastFont;
    bool haveFont = false;
    const auto useFont = [&](const QFont &font) {
        // The unscaled fonts are compared. `haveFont` must be reset wherever the painter's font
        // changes behind this cache.
        if (haveFont && font == lastFont)
            return;
        lastFont = font;
        haveFont = true;
        painter->setFont(fontFor(font, deviceDpi));
    };
    for (const Box &b : boxes) {
        const int c = b.col, r = b.row;
        const QRectF inner = b.rect.adjusted(kTextInset, 0, -kTextInset, 0);
        const CellType type = m_sheet->cellType(c, r);
        const QColor fore = ink(m_sheet->foreColor(c, r));
        const QColor pen = fore.isValid() ? fore : QColor(Qt::black);
        const QFont font = m_sheet->font(c, r);
        if (type != CellType::CheckBox && type != CellType::Button && type != CellType::Picture) {
            const QString text = m_sheet->text(c, r);
            if (text.isEmpty())
                continue;
            // The model counts rows and columns from 0, the sheet's own calls from 1.
            const int align = m_sheet->data(m_sheet->index(r - 1, c - 1), Qt::TextAlignmentRole).toInt();
            const bool wrap = type == CellType::Edit && m_sheet->isEditMultiLine(c, r);
            const QFontMetricsF metrics(font, sheetMeasureDevice());
            // The short way needs one unwrapped line, wholly inside its cell and not cut by the
            // page edge.
            const bool fits = !wrap && !b.cut && metrics.horizontalAdvance(text) <= inner.width()
                              && metrics.height() <= inner.height() && !text.contains(QLatin1Char('\n'));
            if (!fits) {
                painter->save();
                painter->setClipRect(b.shown);
            }
            painter->setPen(pen);
            useFont(font);
            if (fits) // placed here: laying a single line out in a rectangle costs more than drawing it
                painter->drawText(alignedBaseline(inner, align, metrics, metrics.horizontalAdvance(text)), text);
            else
                painter->drawText(inner, align | (wrap ? int(Qt::TextWordWrap) : 0), text);
            if (!fits) {
                painter->restore();
                // restore() brought back the font from before save(), so `lastFont` no longer
                // describes the painter.
                haveFont = false;
            }
            continue;
        }
        painter->save();
        painter->setClipRect(b.shown);
        painter->setPen(pen);
        painter->setFont(fontFor(font, deviceDpi));
        switch (type) {
        case CellType::CheckBox: {
            // The box keeps its size of 12 pixels, an eighth of an inch, in the middle of the
            // cell; a non-zero value adds the tick.
            const double side = 12;
            const QRectF box(b.rect.center().x() - side / 2, b.rect.center().y() - side / 2, side, side);
            painter->drawRect(box);
            if (m_sheet->value(c, r).toInt() != 0) {
                QPainterPath tick;
                tick.moveTo(box.left() + 2.5, box.center().y());
                tick.lineTo(box.left() + 5, box.bottom() - 3);
                tick.lineTo(box.right() - 2.5, box.top() + 3);
                painter->drawPath(tick);
            }
            break;
        }
        case CellType::Button: {
            const QRectF face = b.rect.adjusted(1, 1, -1, -1);
            painter->fillRect(face, ink(kHeaderShade));
            painter->drawRect(face);
            painter->drawText(face, Qt::AlignCenter, m_sheet->buttonText(c, r));
            break;
        }
        case CellType::Picture: {
            QPixmap pixmap = m_sheet->picture(c, r);
            // Leaves the switch, not the loop, so the restore below still runs.
            if (pixmap.isNull())
                break;
            if (!m_settings.color)
                pixmap = QPixmap::fromImage(pixmap.toImage().convertToFormat(QImage::Format_Grayscale8));
            const int flags = m_sheet->pictureFlags(c, r);
            // Without flags the picture keeps one image pixel per screen pixel from the cell's top
            // left corner, and the clip cuts off the rest.
            QRectF target(b.rect.topLeft(), QSizeF(pixmap.size()));
            // Stretching wins over keeping the proportions. With the latter, a picture of 200 x
            // 100 in a cell of 50 x 50 becomes 50 x 25.
            if (flags & PictureStretch) {
                target = b.rect;
            } else if (flags & PictureKeepProportion) {
                target.setSize(QSizeF(pixmap.size()).scaled(b.rect.size(), Qt::KeepAspectRatio));
            }
            // Done after sizing, since the centre depends on the final size; a stretched picture
            // does not move.
            if (flags & PictureCenter)
                target.moveCenter(b.rect.center());
            painter->drawPixmap(target, pixmap, QRectF(pixmap.rect()));
            break;
        }
        default:
            break;
        }
        painter->restore();
        haveFont = false;
    }

    if (m_settings.gridLines) {
        // Width 0 is a cosmetic pen, one device pixel wide whatever the scale.
        painter->setPen(QPen(ink(kGridColor), 0));
        // One stroke for all of them.
        std::vector<QLineF> lines;
        // Each box gives its right and bottom edge, so neighbours do not draw a shared edge twice;
        // the two extra lines close the top and left. Three boxes make 8 lines. A span is one box
        // and so gets no lines inside.
        lines.reserve(boxes.size() * 2 + 2);
        for (const Box &b : boxes) {
            lines.emplace_back(b.shown.topRight(), b.shown.bottomRight());
            lines.emplace_back(b.shown.bottomLeft(), b.shown.bottomRight());
        }
        lines.emplace_back(QPointF(pages.rowHeaderWidth(), pages.colHeaderHeight()), QPointF(right, pages.colHeaderHeight()));
        lines.emplace_back(QPointF(pages.rowHeaderWidth(), pages.colHeaderHeight()), QPointF(pages.rowHeaderWidth(), bottom));
        painter->drawLines(lines.data(), int(lines.size()));
    }

    for (const Box &b : boxes) {
        const struct
        {
            BorderSide side;
            QLineF line;
        } sides[] = {
            {BorderLeft, QLineF(b.shown.topLeft(), b.shown.bottomLeft())},
            {BorderRight, QLineF(b.shown.topRight(), b.shown.bottomRight())},
            {BorderTop, QLineF(b.shown.topLeft(), b.shown.topRight())},
            {BorderBottom, QLineF(b.shown.bottomLeft(), b.shown.bottomRight())},
        };
        // In the same order as `sides`, since the loop finds its entry by the position of `s` in
        // that array.
        const bool cutAt[] = {b.shown.left() != b.rect.left(), b.shown.right() != b.rect.right(),
                              b.shown.top() != b.rect.top(), b.shown.bottom() != b.rect.bottom()};
        for (const auto &s : sides) {
            if (cutAt[&s - sides]) // a span goes on across the page edge: no border there
                continue;
            const CellBorder border = m_sheet->border(b.col, b.row, s.side);
            const Qt::PenStyle style = printPenStyle(border.style);
            if (style == Qt::NoPen)
                continue;
            // These widths are in screen pixels and grow with the painter's scale, unlike the
            // grid's: 1.0 prints as 1/96 inch.
            painter->setPen(QPen(ink(border.color), border.style == BorderStyle::FineSolid ? 0.5 : 1.0, style));
            painter->drawLine(s.line);
        }
    }

    // Column and row headers.
    const auto drawHeader = [&](int c, int r, const QRectF &rect) {
        QColor back = ink(m_sheet->backColor(c, r));
        // A colour set for the header wins over the shade; with neither, the background stays
        // unpainted.
        if (!back.isValid() && m_settings.shadows)
            back = ink(kHeaderShade);
        if (back.isValid())
            painter->fillRect(rect, back);
        painter->setPen(QPen(ink(kGridColor.darker(150)), 0));
        painter->drawRect(rect);
        QString text;
        int align = Qt::AlignCenter;
        QFont font = m_sheet->font(c, r);
        if (c == 0 && r == 0) {
            text = m_sheet->text(0, 0);
        } else {
            const Qt::Orientation o = r == 0 ? Qt::Horizontal : Qt::Vertical;
            // Header sections count from 0, so column 3 is section 2. The alignment and font found
            // there replace the defaults above when present.
            const int section = r == 0 ? c - 1 : r - 1;
            text = m_sheet->headerData(section, o, Qt::DisplayRole).toString();
            const QVariant a = m_sheet->headerData(section, o, Qt::TextAlignmentRole);
            if (a.isValid())
                align = a.toInt();
            const QVariant f = m_sheet->headerData(section, o, Qt::FontRole);
            if (f.isValid())
                font = f.value<QFont>();
        }
        const QColor fore = ink(m_sheet->foreColor(c, r));
        painter->setPen(fore.isValid() ? fore : QColor(Qt::black));
        painter->setFont(fontFor(font, deviceDpi));
        const QRectF inner = rect.adjusted(kTextInset, 0, -kTextInset, 0);
        const QFontMetricsF metrics(font, sheetMeasureDevice());
        // Only text too large for its header needs a clip.
        if (metrics.horizontalAdvance(text) <= inner.width() && metrics.height() <= inner.height()) {
            painter->drawText(inner, align, text);
            return;
        }
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
        painter->drawText(inner, align, text);
        painter->restore();
    };
    // The headers are repeated on each page for its own columns and rows; hidden ones have no
    // extent and are skipped.
    if (pages.colHeaderHeight() > 0) {
        for (int c = cb.first; c <= cb.last; ++c)
            if (pages.x(c + 1, cb) > pages.x(c, cb))
                drawHeader(c, 0, QRectF(QPointF(pages.x(c, cb), 0), QPointF(pages.x(c + 1, cb), pages.colHeaderHeight())));
    }
    if (pages.rowHeaderWidth() > 0) {
        for (int r = rb.first; r <= rb.last; ++r)
            if (pages.y(r + 1, rb) > pages.y(r, rb))
                drawHeader(0, r, QRectF(QPointF(0, pages.y(r, rb)), QPointF(pages.rowHeaderWidth(), pages.y(r + 1, rb))));
    }
    if (pages.colHeaderHeight() > 0 && pages.rowHeaderWidth() > 0)
        drawHeader(0, 0, QRectF(0, 0, pages.rowHeaderWidth(), pages.colHeaderHeight()));

    if (m_settings.border) {
        // Drawn last so that no header covers it; the frame encloses the headers as well as the
        // cells.
        painter->setPen(QPen(ink(Qt::black), 0));
        painter->drawRect(region);
    }
    painter->restore();
}

} // namespace spread
