#include "SheetPrinter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <vector>

namespace spread {

namespace {

constexpr double kScreenDpi = 96.0;
constexpr double kBlockGap = 8.0;   // between the header (footer) and the cells
constexpr double kTextInset = 2.0;  // text keeps clear of the cell's edges
const QColor kGridColor(192, 192, 192);
const QColor kHeaderShade(224, 224, 224);

// Text is measured at screen resolution, as the sheet's sizes are given; see fontFor().
QPaintDevice *measureDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780); // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return &image;
}

// The painter draws in screen pixels scaled to the device, and the scaling applies to text as
// well: a point size is shrunk by the same factor so that it prints at its true size.
QFont fontFor(QFont font, double deviceDpi)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * kScreenDpi / deviceDpi);
    return font;
}

// --- header and footer code ---

struct HeaderRun
{
    QFont font;
    QString text;
    bool pageNumber = false;
};

struct HeaderLine
{
    std::vector<HeaderRun> parts[3]; // left, centre, right
    QFont lastFont;                  // gives an empty line its height
    double height = 0;
    bool isEmpty() const { return parts[0].empty() && parts[1].empty() && parts[2].empty(); }
};

// Reads the header code of SheetPrintSettings.h. A "/" that starts no code is printed as text.
std::vector<HeaderLine> parseHeaderCode(const QString &code, const QFont &base)
{
    std::vector<HeaderLine> lines;
    HeaderLine line;
    QFont font = base;
    int part = 0;
    const qsizetype n = code.size();
    qsizetype i = 0;
    const auto addText = [&](qsizetype from) {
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
        if (key == 'n') {
            line.lastFont = font;
            lines.push_back(std::move(line));
            line = HeaderLine();
            part = 0;
            i += 2;
        } else if (key == 'l' || key == 'c' || key == 'r') {
            part = key == 'l' ? 0 : key == 'c' ? 1 : 2;
            i += 2;
        } else if (key == 'p') {
            line.parts[part].push_back({font, QString(), true});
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
    if (!line.isEmpty()) {
        line.lastFont = font;
        lines.push_back(std::move(line));
    }
    for (HeaderLine &l : lines) {
        l.height = QFontMetricsF(l.lastFont, measureDevice()).height();
        for (const auto &runs : l.parts)
            for (const HeaderRun &run : runs)
                l.height = std::max(l.height, QFontMetricsF(run.font, measureDevice()).height());
    }
    return lines;
}

double blockHeight(const std::vector<HeaderLine> &lines)
{
    double h = 0;
    for (const HeaderLine &l : lines)
        h += l.height;
    return lines.empty() ? 0 : h + kBlockGap;
}

// A run of columns (rows) printed on one page: first..last, inclusive (last < first: none).
struct Band
{
    int first = 1;
    int last = 0;
};

// Cuts first..last into bands no wider than `room`; a column wider than the room gets a band of
// its own. `start` receives the running offset of each one (index i - first, one past the end).
std::vector<Band> cutBands(int first, int last, double room, const std::function<double(int)> &size,
                           std::vector<double> *start)
{
    std::vector<Band> bands;
    start->assign(size_t(std::max(0, last - first + 1)) + 1, 0.0);
    Band band{first, first - 1};
    double used = 0;
    for (int i = first; i <= last; ++i) {
        const double s = size(i);
        (*start)[size_t(i - first) + 1] = (*start)[size_t(i - first)] + s;
        if (s > 0 && used > 0 && used + s > room) {
            bands.push_back(band);
            band = Band{i, i - 1};
            used = 0;
        }
        band.last = i;
        used += s;
    }
    bands.push_back(band);
    return bands;
}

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

struct SheetPrinter::Pages
{
    QSizeF body; // screen pixels
    std::vector<HeaderLine> header;
    std::vector<HeaderLine> footer;
    double headerHeight = 0;
    double footerHeight = 0;
    double rowHeaderWidth = 0;
    double colHeaderHeight = 0;
    int col1 = 1, col2 = 0, row1 = 1, row2 = 0; // the printed block
    std::vector<double> colStart;               // offset of column col1 + i
    std::vector<double> rowStart;
    std::vector<Band> colBands;
    std::vector<Band> rowBands;
    std::vector<int> printed; // page numbers (from 1) to print, in order

    int total() const { return int(colBands.size() * rowBands.size()); }
    // Pages go down the rows, then across the columns.
    Band colBand(int page) const { return colBands[size_t(page - 1) / rowBands.size()]; }
    Band rowBand(int page) const { return rowBands[size_t(page - 1) % rowBands.size()]; }
    double x(int col, const Band &band) const
    {
        return rowHeaderWidth + colStart[size_t(col - col1)] - colStart[size_t(band.first - col1)];
    }
    double y(int row, const Band &band) const
    {
        return colHeaderHeight + rowStart[size_t(row - row1)] - rowStart[size_t(band.first - row1)];
    }
};

SheetPrinter::SheetPrinter(const SheetModel *sheet, const SheetPrintSettings &settings)
    : m_sheet(sheet), m_settings(settings)
{
}

void SheetPrinter::setActiveCell(int col, int row)
{
    m_activeCol = col;
    m_activeRow = row;
}

QPageLayout SheetPrinter::pageLayout(const QPageLayout &deviceLayout) const
{
    return m_settings.pageLayout(deviceLayout.pageSize(), deviceLayout.orientation());
}

int SheetPrinter::pageCount(const QPageLayout &layout) const
{
    return int(paginate(layout).printed.size());
}

SheetPrinter::Pages SheetPrinter::paginate(const QPageLayout &layout) const
{
    Pages p;
    p.body = layout.paintRect(QPageLayout::Point).size() * (kScreenDpi / 72.0);
    const QFont baseFont = SheetModel::defaultProperty(SheetProp::Font).value<QFont>();
    p.header = parseHeaderCode(m_settings.header, baseFont);
    p.footer = parseHeaderCode(m_settings.footer, baseFont);
    p.headerHeight = blockHeight(p.header);
    p.footerHeight = blockHeight(p.footer);
    if (m_settings.rowHeaders && !m_sheet->isColHidden(0))
        p.rowHeaderWidth = SheetModel::pixelsFromColWidth(m_sheet->colWidth(0));
    if (m_settings.colHeaders && !m_sheet->isRowHidden(0))
        p.colHeaderHeight = SheetModel::pixelsFromRowHeight(m_sheet->rowHeight(0));

    // The printed block.
    p.col2 = m_settings.useDataMax ? m_sheet->lastDataCol() : m_sheet->maxCols();
    p.row2 = m_settings.useDataMax ? m_sheet->lastDataRow() : m_sheet->maxRows();
    if (m_settings.range == PrintRange::CellRange) {
        if (m_settings.blockCol1 != -1 && m_settings.blockCol2 != -1) {
            p.col1 = std::max(1, std::min(m_settings.blockCol1, m_settings.blockCol2));
            p.col2 = std::min(m_sheet->maxCols(), std::max(m_settings.blockCol1, m_settings.blockCol2));
        }
        if (m_settings.blockRow1 != -1 && m_settings.blockRow2 != -1) {
            p.row1 = std::max(1, std::min(m_settings.blockRow1, m_settings.blockRow2));
            p.row2 = std::min(m_sheet->maxRows(), std::max(m_settings.blockRow1, m_settings.blockRow2));
        }
    }

    const auto colWidth = [this](int c) {
        return m_sheet->isColHidden(c) ? 0.0 : double(SheetModel::pixelsFromColWidth(m_sheet->colWidth(c)));
    };
    const auto rowHeight = [this](int r) {
        return m_sheet->isRowHidden(r) ? 0.0 : double(SheetModel::pixelsFromRowHeight(m_sheet->rowHeight(r)));
    };
    p.colBands = cutBands(p.col1, p.col2, p.body.width() - p.rowHeaderWidth, colWidth, &p.colStart);
    p.rowBands = cutBands(p.row1, p.row2, p.body.height() - p.headerHeight - p.footerHeight - p.colHeaderHeight,
                          rowHeight, &p.rowStart);

    int first = 1, last = p.total();
    if (m_settings.range == PrintRange::CurrentPage) {
        first = last = 1;
        for (int page = 1; page <= p.total(); ++page) {
            const Band cb = p.colBand(page), rb = p.rowBand(page);
            if (m_activeCol >= cb.first && m_activeCol <= cb.last && m_activeRow >= rb.first && m_activeRow <= rb.last)
                first = last = page;
        }
    } else if (m_settings.range == PrintRange::PageRange) {
        first = std::max(1, m_settings.pageFirst);
        last = std::min(p.total(), m_settings.pageLast);
    }
    for (int page = first; page <= last; ++page)
        p.printed.push_back(page);
    return p;
}

bool SheetPrinter::print(QPagedPaintDevice *device, int *pagesPrinted) const
{
    if (pagesPrinted)
        *pagesPrinted = 0;
    // A printer that cannot take the margins keeps its own (the pages follow them), but still
    // turns the paper as asked.
    const QPageLayout wanted = pageLayout(device->pageLayout());
    if (!device->setPageLayout(wanted))
        device->setPageOrientation(wanted.orientation());
    const Pages pages = paginate(device->pageLayout());
    if (pages.printed.empty())
        return true;

    QPainter painter;
    if (!painter.begin(device))
        return false;
    const double dpi = device->logicalDpiY();
    for (size_t i = 0; i < pages.printed.size(); ++i) {
        if (i > 0 && !device->newPage())
            return false;
        painter.save();
        painter.scale(device->logicalDpiX() / kScreenDpi, dpi / kScreenDpi);
        paintPage(&painter, pages, pages.printed[i], dpi);
        painter.restore();
        if (pagesPrinted)
            ++*pagesPrinted;
    }
    return painter.end();
}

void SheetPrinter::paintPage(QPainter *painter, const Pages &pages, int page, double deviceDpi) const
{
    const auto ink = [this](const QColor &c) {
        if (m_settings.color || !c.isValid())
            return c;
        const int g = qGray(c.rgb());
        return QColor(g, g, g, c.alpha());
    };

    // Header and footer.
    const auto drawLines = [&](const std::vector<HeaderLine> &lines, double top) {
        for (const HeaderLine &line : lines) {
            for (int part = 0; part < 3; ++part) {
                const auto text = [page](const HeaderRun &run) {
                    return run.pageNumber ? QString::number(page) : run.text;
                };
                double width = 0;
                for (const HeaderRun &run : line.parts[part])
                    width += QFontMetricsF(run.font, measureDevice()).horizontalAdvance(text(run));
                double x = part == 0 ? 0.0 : part == 1 ? (pages.body.width() - width) / 2 : pages.body.width() - width;
                for (const HeaderRun &run : line.parts[part]) {
                    const QFontMetricsF fm(run.font, measureDevice());
                    painter->setFont(fontFor(run.font, deviceDpi));
                    painter->setPen(Qt::black);
                    painter->drawText(QPointF(x, top + line.height - fm.descent()), text(run));
                    x += fm.horizontalAdvance(text(run));
                }
            }
            top += line.height;
        }
    };
    drawLines(pages.header, 0);
    drawLines(pages.footer, pages.body.height() - pages.footerHeight + kBlockGap);

    const Band cb = pages.colBand(page);
    const Band rb = pages.rowBand(page);
    const double right = pages.x(cb.last + 1, cb);
    const double bottom = pages.y(rb.last + 1, rb);
    const QRectF region(0, 0, right, bottom);

    painter->save();
    painter->translate(0, pages.headerHeight);
    painter->setClipRect(region);

    // The cells of the page; a span is drawn whole, once, from its anchor cell.
    struct Box
    {
        int col;
        int row;
        QRectF rect;
    };
    std::vector<Box> boxes;
    std::vector<SheetRange> spansDone;
    for (int r = rb.first; r <= rb.last; ++r) {
        if (pages.rowStart[size_t(r - pages.row1) + 1] == pages.rowStart[size_t(r - pages.row1)])
            continue; // hidden
        for (int c = cb.first; c <= cb.last; ++c) {
            if (pages.colStart[size_t(c - pages.col1) + 1] == pages.colStart[size_t(c - pages.col1)])
                continue;
            const SheetRange span = m_sheet->spanAt(c, r);
            if (span.colCount() > 1 || span.rowCount() > 1) {
                if (std::find(spansDone.begin(), spansDone.end(), span) != spansDone.end())
                    continue;
                spansDone.push_back(span);
                const int c1 = std::max(span.col, pages.col1), c2 = std::min(span.lastCol(), pages.col2);
                const int r1 = std::max(span.row, pages.row1), r2 = std::min(span.lastRow(), pages.row2);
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

    for (const Box &b : boxes) {
        const QColor back = ink(m_sheet->backColor(b.col, b.row));
        if (back.isValid())
            painter->fillRect(b.rect, back);
    }

    for (const Box &b : boxes) {
        const int c = b.col, r = b.row;
        const QRectF inner = b.rect.adjusted(kTextInset, 0, -kTextInset, 0);
        painter->save();
        painter->setClipRect(b.rect, Qt::IntersectClip);
        const QColor fore = ink(m_sheet->foreColor(c, r));
        painter->setPen(fore.isValid() ? fore : QColor(Qt::black));
        painter->setFont(fontFor(m_sheet->font(c, r), deviceDpi));
        switch (m_sheet->cellType(c, r)) {
        case CellType::CheckBox: {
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
            if (pixmap.isNull())
                break;
            if (!m_settings.color)
                pixmap = QPixmap::fromImage(pixmap.toImage().convertToFormat(QImage::Format_Grayscale8));
            const int flags = m_sheet->pictureFlags(c, r);
            QRectF target(b.rect.topLeft(), QSizeF(pixmap.size()));
            if (flags & PictureStretch) {
                target = b.rect;
            } else if (flags & PictureKeepProportion) {
                target.setSize(QSizeF(pixmap.size()).scaled(b.rect.size(), Qt::KeepAspectRatio));
            }
            if (flags & PictureCenter)
                target.moveCenter(b.rect.center());
            painter->drawPixmap(target, pixmap, QRectF(pixmap.rect()));
            break;
        }
        default: {
            const int align = m_sheet->data(m_sheet->index(r - 1, c - 1), Qt::TextAlignmentRole).toInt();
            const bool wrap = m_sheet->cellType(c, r) == CellType::Edit && m_sheet->isEditMultiLine(c, r);
            painter->drawText(inner, align | (wrap ? int(Qt::TextWordWrap) : 0), m_sheet->text(c, r));
            break;
        }
        }
        painter->restore();
    }

    if (m_settings.gridLines) {
        painter->setPen(QPen(ink(kGridColor), 0));
        for (const Box &b : boxes) {
            painter->drawLine(b.rect.topRight(), b.rect.bottomRight());
            painter->drawLine(b.rect.bottomLeft(), b.rect.bottomRight());
        }
        painter->drawLine(QPointF(pages.rowHeaderWidth, pages.colHeaderHeight), QPointF(right, pages.colHeaderHeight));
        painter->drawLine(QPointF(pages.rowHeaderWidth, pages.colHeaderHeight), QPointF(pages.rowHeaderWidth, bottom));
    }

    for (const Box &b : boxes) {
        const struct
        {
            BorderSide side;
            QLineF line;
        } sides[] = {
            {BorderLeft, QLineF(b.rect.topLeft(), b.rect.bottomLeft())},
            {BorderRight, QLineF(b.rect.topRight(), b.rect.bottomRight())},
            {BorderTop, QLineF(b.rect.topLeft(), b.rect.topRight())},
            {BorderBottom, QLineF(b.rect.bottomLeft(), b.rect.bottomRight())},
        };
        for (const auto &s : sides) {
            const CellBorder border = m_sheet->border(b.col, b.row, s.side);
            const Qt::PenStyle style = printPenStyle(border.style);
            if (style == Qt::NoPen)
                continue;
            painter->setPen(QPen(ink(border.color), border.style == BorderStyle::FineSolid ? 0.5 : 1.0, style));
            painter->drawLine(s.line);
        }
    }

    // Column and row headers.
    const auto drawHeader = [&](int c, int r, const QRectF &rect) {
        QColor back = ink(m_sheet->backColor(c, r));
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
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
        painter->drawText(rect.adjusted(kTextInset, 0, -kTextInset, 0), align, text);
        painter->restore();
    };
    if (pages.colHeaderHeight > 0) {
        for (int c = cb.first; c <= cb.last; ++c)
            if (pages.x(c + 1, cb) > pages.x(c, cb))
                drawHeader(c, 0, QRectF(QPointF(pages.x(c, cb), 0), QPointF(pages.x(c + 1, cb), pages.colHeaderHeight)));
    }
    if (pages.rowHeaderWidth > 0) {
        for (int r = rb.first; r <= rb.last; ++r)
            if (pages.y(r + 1, rb) > pages.y(r, rb))
                drawHeader(0, r, QRectF(QPointF(0, pages.y(r, rb)), QPointF(pages.rowHeaderWidth, pages.y(r + 1, rb))));
    }
    if (pages.colHeaderHeight > 0 && pages.rowHeaderWidth > 0)
        drawHeader(0, 0, QRectF(0, 0, pages.rowHeaderWidth, pages.colHeaderHeight));

    if (m_settings.border) {
        painter->setPen(QPen(ink(Qt::black), 0));
        painter->setClipping(false);
        painter->drawRect(region);
    }
    painter->restore();
}

} // namespace spread
