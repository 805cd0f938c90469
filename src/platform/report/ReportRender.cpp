/*
 * Turns a report's template and detail records into painted pages. generate collects the records,
 * from FetchRecord or else from the query, sorts them by group and lets paginate lay them out as a
 * list of band items cut into pages. paintPage then walks the items of one page, and paintBand,
 * paintBox, paintText and boxText draw the boxes and work out their text. Painting relies on the
 * items, groups and page starts of the last generate, and pageCount renews them when the query has
 * changed. Layout is counted in hundredths of a centimetre and drawn in points.
 */
#include "platform/report/Report.h"
#include "platform/report/ReportServices.h"

#include "core/TrappedError.h"
#include "core/VbValue.h"

#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace report {

namespace {

// Hundredths of a centimetre to points.
double renderPoints(int hundredths)
{
    // 254 hundredths of a centimetre are one inch, or 72 points; a width of 2100 gives about
    // 595.3.
    return hundredths * 72.0 / 254.0;
}

QString renderNumber(double value, const QString &format)
{
    // Just three things are read from the format: a closing percent sign, the number of characters
    // after the first dot, and whether there is a comma. "#,##0.00" shows 1234.5 as "1,234.50",
    // and "0.0%" shows 0.256 as "25.6%".
    const bool percent = format.endsWith(QLatin1Char('%'));
    const QString pattern = percent ? format.chopped(1) : format;
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(pattern.size() - dot - 1);
    QLocale locale(QLocale::C);
    // The C locale leaves out group separators unless its options are reset, so the default
    // options are what turns them on.
    locale.setNumberOptions(pattern.contains(QLatin1Char(',')) ? QLocale::DefaultNumberOptions
                                                               : QLocale::OmitGroupSeparator);
    return locale.toString(percent ? value * 100.0 : value, 'f', decimals) + (percent ? QStringLiteral("%") : QString());
}

QString renderValue(const QVariant &value, const QString &format)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        if (!format.isEmpty())
            return when.toString(format);
        // A time of exactly midnight is taken as a plain date and shown without the time.
        return when.time() == QTime(0, 0) ? when.toString(QStringLiteral("yyyy-MM-dd"))
                                          : when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        if (!format.isEmpty())
            return renderNumber(value.toDouble(), format);
        return vb::CStr(value);
    // Bytes have no text form here; picture boxes read them in paintBox instead.
    case QMetaType::QByteArray:
        return QString();
    default:
        return value.toString();
    }
}

QFont renderFont(const QString &spec, const QPaintDevice *device)
{
    // The parts are name, size and then styles, as in "SimSun,12,Bold,Italic". A missing size, or
    // one that is not above 0, becomes 9, and unknown styles are passed over.
    const QStringList parts = spec.split(QLatin1Char(','));
    QFont font(parts.value(0).isEmpty() ? QStringLiteral("宋体") : parts.value(0).trimmed());
    const double points = parts.size() > 1 && parts.at(1).toDouble() > 0 ? parts.at(1).toDouble() : 9.0;
    // The painter's unit is a point: a font of s points must be s units high whatever the
    // device's resolution.
    const int dpi = device ? device->logicalDpiY() : 72;
    // At 600 dpi a 9 point font is set to 1.08 points, which is 9 device dots; the painter's own
    // scale then enlarges it to its true size.
    font.setPointSizeF(points * 72.0 / (dpi > 0 ? dpi : 72));
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QString style = parts.at(i).trimmed().toLower();
        if (style == QLatin1String("bold"))
            font.setBold(true);
        else if (style == QLatin1String("italic"))
            font.setItalic(true);
        else if (style == QLatin1String("underline"))
            font.setUnderline(true);
    }
    return font;
}

// The text is centred vertically in each case. Any other word, or none, means left.
int renderAlignment(const QString &align)
{
    if (align.compare(QLatin1String("Center"), Qt::CaseInsensitive) == 0)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (align.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

bool isGroupBand(BandKind kind)
{
    return kind == BandKind::GroupHeader || kind == BandKind::GroupFooter;
}

} // namespace

// The field a box names: by its name, else by the column it reads (without regard to case); 0
// when none.
static qint32 renderFieldPosition(const ReportRecordset &detail, const QString &name)
{
    // An empty name would otherwise match a field whose column name is empty, such as "X[]".
    if (name.isEmpty())
        return 0;
    // A match by name wins over a match by column, even when the column belongs to an earlier
    // field.
    if (const qint32 position = detail.FieldPosition(name))
        return position;
    for (qint32 f = 1; f <= detail.FieldCount(); ++f) {
        if (ReportRecordset::columnNameOf(detail.Field(f)).compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return 0;
}

bool Report::generate()
{
    m_error.clear();
    // Summaries are kept by field, function and record range, not by the records' contents, so
    // they must go before new records come in.
    m_summaries.clear();
    m_detail.ClearRecords();
    // Handlers connected directly run before this returns and can post the records themselves; the
    // query is read only when there are still none.
    emit FetchRecord();
    bool ok = true;
    if (m_detail.RecordCount() == 0 && !m_detail.querySql().isEmpty()) {
        try {
            readQuery();
        } catch (const TrappedError &error) {
            // Rows read before the error are dropped, so the report never shows part of a result.
            // It is still paginated and marked as generated, with the reason in m_error and false
            // as the result.
            m_detail.ClearRecords();
            m_error = error.Description;
            ok = false;
        }
    }
    // A group gathers every record of its value: the records are taken in the order of the
    // group's field, as they came within each group.
    for (const BandKind kind : {BandKind::GroupHeader, BandKind::GroupFooter}) {
        const ReportBand *group = band(kind);
        if (!group)
            continue;
        // The header's field is tried first and the footer's only if that one is not found.
        // paginate chooses in the same order, so its groups break on the field sorted here.
        if (const qint32 field = renderFieldPosition(m_detail, group->by)) {
            m_detail.SortRecordsBy(field);
            break;
        }
    }
    // The items refer to records by number, so pages can be laid out only after the sort.
    paginate();
    // Set with the query before the signal goes out: a handler that asks for pageCount would
    // otherwise start generate again.
    m_generated = true;
    m_generatedSql = m_detail.querySql();
    emit generated();
    return ok;
}

void Report::readQuery()
{
    DataSource *source = dataSource();
    // The error is caught in generate and becomes the report's error text.
    if (!source)
        throw TrappedError::runtime(3709, QStringLiteral("报表没有可用的数据源。"));
    const ado::RecordsetPtr rows = source->open(m_detail.connection(), m_detail.querySql());

    // Each field reads the first column of its column name.
    std::vector<std::pair<qint32, int>> pairs;
    ado::Fields columns = rows->Fields();
    // The columns are matched once, ahead of the rows. A field without a matching column gets no
    // pair and stays empty in the records, since Append clears it.
    for (qint32 f = 1; f <= m_detail.FieldCount(); ++f) {
        const QString name = ReportRecordset::columnNameOf(m_detail.Field(f));
        for (int c = 0; c < columns.Count(); ++c) {
            if (columns.Item(c).Name().compare(name, Qt::CaseInsensitive) == 0) {
                pairs.emplace_back(f, c);
                break;
            }
        }
    }
    // Both ends at once mean that there are no rows, and so no first row to move to.
    if (rows->Bof() && rows->Eof())
        return;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        m_detail.Append();
        // A value that does not fit its field's type raises an error here, which ends the reading;
        // generate then drops the rows read so far.
        for (const auto &[field, column] : pairs)
            m_detail.Field(field).setTyped(rows->currentValue(column));
        m_detail.Post();
    }
}

// Works in two passes: the first lists the bands in printing order, each with its record and
// group, and the second adds up their heights to find the item that starts each page. Page
// headers, column titles and page footers are not items; only their heights count here.
void Report::paginate()
{
    m_items.clear();
    m_pageStarts.clear();
    m_groups.clear();

    const int groupHeader = bandIndex(BandKind::GroupHeader);
    const int groupFooter = bandIndex(BandKind::GroupFooter);
    const int detailBand = bandIndex(BandKind::Detail);
    const int reportFooter = bandIndex(BandKind::ReportFooter);
    qint32 groupField = 0;
    if (groupHeader >= 0)
        groupField = renderFieldPosition(m_detail, m_layout.bands[size_t(groupHeader)].by);
    if (groupField == 0 && groupFooter >= 0)
        groupField = renderFieldPosition(m_detail, m_layout.bands[size_t(groupFooter)].by);
    // A group band whose field is not found still counts: all records then form one group.
    const bool grouped = groupHeader >= 0 || groupFooter >= 0;

    const qint32 records = m_detail.RecordCount();
    m_items.reserve(size_t(records) + 2);
    for (qint32 r = 1; r <= records; ++r) {
        int group = -1;
        if (grouped) {
            // Record r is at index r - 1 and the one before it at r - 2; the test for r == 1 comes
            // first so that no index falls below 0.
            const bool starts = r == 1 || (groupField > 0
                                           && m_detail.valueAt(r - 1, groupField - 1) != m_detail.valueAt(r - 2, groupField - 1));
            if (starts) {
                m_groups.push_back(Group{r, r});
                if (groupHeader >= 0)
                    m_items.push_back(Item{groupHeader, r, int(m_groups.size()) - 1});
            }
            group = int(m_groups.size()) - 1;
            // The end is one past the group's last record. Values A, A, B give the groups 1 to 3
            // and 3 to 4, the second number not included.
            m_groups.back().end = r + 1;
        }
        if (detailBand >= 0)
            m_items.push_back(Item{detailBand, r, group});
        if (grouped) {
            // The last record closes its group without looking at a next one, which would lie past
            // the end of the list.
            const bool ends = r == records || (groupField > 0
                                               && m_detail.valueAt(r, groupField - 1) != m_detail.valueAt(r - 1, groupField - 1));
            if (ends && groupFooter >= 0)
                m_items.push_back(Item{groupFooter, m_groups.back().first, group});
        }
    }
    if (reportFooter >= 0)
        m_items.push_back(Item{reportFooter, 0, -1});

    const ReportPage &page = m_layout.page;
    auto heightOf = [this](BandKind kind) {
        const ReportBand *found = band(kind);
        return found ? found->height : 0;
    };
    // The room for the page header and column titles is taken on each page, that for the report
    // header on the first page only.
    const int pageTop = page.top + heightOf(BandKind::PageHeader) + heightOf(BandKind::ColumnTitle);
    const int bodyBottom = page.paperHeight() - page.bottom - heightOf(BandKind::PageFooter);

    // There is a first page even without any items, so an empty report still shows its headers and
    // footers.
    m_pageStarts.push_back(0);
    int y = pageTop + heightOf(BandKind::ReportHeader);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int h = m_layout.bands[size_t(m_items[i].band)].height;
        // With a body from 400 to 2600 and bands of 700, three bands end at 2500 and the fourth
        // starts a new page. The second test matters for the first item: if it is too high,
        // breaking before it would leave page 1 empty.
        if (y + h > bodyBottom && i != m_pageStarts.back()) {
            m_pageStarts.push_back(i);
            y = pageTop;
        }
        y += h;
    }
}

int Report::pageCount()
{
    // Records read by a query that has changed since are read again: a report given a new
    // condition never prints or shows the rows of the last one.
    if (!m_generated || m_generatedSql != m_detail.querySql())
        generate();
    return int(m_pageStarts.size());
}

QSizeF Report::pageSizePoints() const
{
    return QSizeF(renderPoints(m_layout.page.paperWidth()), renderPoints(m_layout.page.paperHeight()));
}

void Report::paintPage(int n, QPainter &painter)
{
    // Asked first because it may generate the report again, which replaces the items and page
    // starts read below.
    const int pages = pageCount();
    if (n < 1 || n > pages)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(QPointF(0, 0), pageSizePoints()), Qt::white);

    const size_t first = m_pageStarts[size_t(n - 1)];
    // A page runs up to the start of the next one, and the last page to the end of the items.
    const size_t end = size_t(n) < m_pageStarts.size() ? m_pageStarts[size_t(n)] : m_items.size();
    // The page header and column titles show the page's first record.
    qint32 firstRecord = 0;
    // Items with record 0 are skipped. A page that holds just the report footer keeps 0, and its
    // header fields stay blank.
    for (size_t i = first; i < end && firstRecord == 0; ++i)
        firstRecord = m_items[i].record;

    int y = m_layout.page.top;
    for (const BandKind kind : {BandKind::PageHeader, BandKind::ReportHeader, BandKind::ColumnTitle}) {
        const ReportBand *b = band(kind);
        // The report header stands between page header and column titles on page 1. The heights
        // added here must agree with those in paginate, or bands would run into the page footer.
        if (!b || (kind == BandKind::ReportHeader && n != 1))
            continue;
        paintBand(painter, *b, y, firstRecord, -1, n);
        y += b->height;
    }
    for (size_t i = first; i < end; ++i) {
        const Item &item = m_items[i];
        const ReportBand &b = m_layout.bands[size_t(item.band)];
        paintBand(painter, b, y, item.record, item.group, n);
        y += b.height;
    }
    if (const ReportBand *footer = band(BandKind::PageFooter)) {
        // The page footer is placed up from the bottom margin, however far the body reached.
        paintBand(painter, *footer, m_layout.page.paperHeight() - m_layout.page.bottom - footer->height, firstRecord, -1,
                  n);
    }
    painter.restore();
}

void Report::paintBand(QPainter &painter, const ReportBand &band, double top, qint32 record, int group, int page)
{
    for (const ReportBox &box : band.boxes) {
        // A box reaching out of its band is clipped at the band's top and bottom only: on the
        // continuous sheet a box may reach past the page's width.
        const bool outside = box.top < 0 || box.top + box.height > band.height;
        if (outside) {
            painter.save();
            painter.setClipRect(QRectF(0, renderPoints(int(top)), 1e6, renderPoints(band.height)), Qt::IntersectClip);
        }
        // Only group bands pass their group on; a summary box in a detail band therefore covers
        // the whole report.
        paintBox(painter, box, m_layout.page.left, top, record, isGroupBand(band.kind) ? group : -1, page);
        if (outside)
            painter.restore();
    }
}

const Report::FontCache &Report::fontFor(const QString &spec, const QPaintDevice *device)
{
    const int dpi = device ? device->logicalDpiY() : 72;
    // The resolution is part of the key, because the same description gives a different font size
    // and different metrics on screen and on a printer.
    const QString key = spec + QLatin1Char('@') + QString::number(dpi);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) {
        const QFont font = renderFont(spec, device);
        found = m_fonts.insert(key, std::make_shared<FontCache>(FontCache{font, QFontMetricsF(font, const_cast<QPaintDevice *>(device))}));
    }
    return **found;
}

qint32 Report::fieldPositionOf(const QString &name)
{
    // Positions are remembered because a lookup goes through the fields and is needed for each box
    // painted. A name that is not found is remembered too, as 0. A changed number of fields
    // empties the cache.
    if (m_fieldCountCached != m_detail.FieldCount()) {
        m_fieldPositions.clear();
        m_fieldCountCached = m_detail.FieldCount();
    }
    auto found = m_fieldPositions.constFind(name);
    if (found == m_fieldPositions.constEnd())
        found = m_fieldPositions.insert(name, renderFieldPosition(m_detail, name));
    return *found;
}

void Report::paintBox(QPainter &painter, const ReportBox &box, double left, double top, qint32 record, int group, int page)
{
    // A box's position counts from the page's left margin and the top of its band.
    const QRectF rect(renderPoints(int(left) + box.left), renderPoints(int(top) + box.top), renderPoints(box.width),
                      renderPoints(box.height));
    switch (box.kind) {
    case bkLine:
    case bkRectangle:
    case bkPicture:
    case bkSubReport:
        break;
    // Kinds that show text leave here; the rest of the method draws lines, rectangles, pictures
    // and sub-reports.
    default:
        paintText(painter, box, rect, boxText(box, record, group, page));
        return;
    }
    const QColor colour = box.color.isEmpty() ? QColor(Qt::black) : QColor(box.color);
    painter.save();
    // The clip is half a point wider on each side, so that a line drawn along the box's edge keeps
    // its full thickness.
    painter.setClipRect(rect.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::IntersectClip);
    painter.setPen(QPen(colour, 0.5));
    painter.setBrush(Qt::NoBrush);
    switch (box.kind) {
    case bkLine:
        // The line runs from corner to corner: a box without height gives a horizontal line, one
        // without width a vertical one.
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        break;
    case bkRectangle:
        painter.drawRect(rect);
        break;
    case bkPicture: {
        const qint32 field = fieldPositionOf(box.field);
        if (field > 0 && record > 0) {
            // Bytes that cannot be read as an image draw nothing. A picture is stretched to fill
            // the box, whatever its proportions.
            const QImage image = QImage::fromData(m_detail.valueAt(record - 1, field - 1).toByteArray());
            if (!image.isNull())
                painter.drawImage(rect, image);
        }
        break;
    }
    case bkSubReport: {
        // A template that names itself, or its parent, as a sub-report stops at a fixed depth.
        if (m_depth >= kMaxSubReportDepth)
            break;
        // Each file is loaded once and its report kept for later boxes and pages that name it.
        std::shared_ptr<Report> &sub = m_subReports[box.ReportFile];
        if (!sub) {
            sub = std::make_shared<Report>();
            // Each level counts one deeper than its parent, which is what brings nested templates
            // to the limit above.
            sub->m_depth = m_depth + 1;
            if (sub->loadFromFile(box.ReportFile))
                sub->generate();
        }
        const QSizeF paper = sub->pageSizePoints();
        painter.translate(rect.topLeft());
        // Just the first page of the sub-report is shown, shrunk or stretched to the box. Width
        // and height scale separately: a 600 x 800 page in a 300 x 200 box is drawn at 0.5 across
        // and 0.25 down.
        painter.scale(rect.width() / paper.width(), rect.height() / paper.height());
        sub->paintPage(1, painter);
        break;
    }
    default:
        break;
    }
    if (box.border != 0 && box.kind != bkRectangle && box.kind != bkLine)
        painter.drawRect(rect);
    painter.restore();
}

void Report::paintText(QPainter &painter, const ReportBox &box, const QRectF &rect, const QString &text)
{
    if (box.border != 0 || !box.color.isEmpty())
        painter.setPen(QPen(box.color.isEmpty() ? QColor(Qt::black) : QColor(box.color), 0.5));
    else
        painter.setPen(QPen(Qt::black, 0.5));
    // The border is drawn before the test for empty text, so an empty cell still shows its frame.
    if (box.border != 0) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
    if (text.isEmpty())
        return;
    const FontCache &cached = fontFor(box.font, painter.device());
    painter.setFont(cached.font);
    const QRectF inner = rect.adjusted(1.5, 0, -1.5, 0);
    const double width = cached.metrics.horizontalAdvance(text);
    // Text is placed by hand (quicker than laid out in a rectangle) and clipped only when it
    // overflows its box.
    const bool overflows = width > inner.width() || cached.metrics.height() > rect.height();
    double x = inner.left();
    const int align = renderAlignment(box.align);
    if (align & Qt::AlignHCenter)
        x = inner.left() + (inner.width() - width) / 2;
    else if (align & Qt::AlignRight)
        x = inner.right() - width;
    // This is the baseline that centres the text: with an ascent of 8 and a descent of 2 it lies 3
    // below the middle, and the text reaches 5 above and 5 below it.
    const double y = inner.center().y() + (cached.metrics.ascent() - cached.metrics.descent()) / 2;
    if (overflows) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        // Centred or right-aligned text that is too wide would begin left of the box; starting at
        // the inner edge keeps its beginning and cuts its end.
        painter.drawText(QPointF(std::max(x, inner.left()), y), text);
        painter.restore();
    } else {
        painter.drawText(QPointF(x, y), text);
    }
}

QVariant Report::summaryOf(const ReportBox &box, qint32 first, qint32 end)
{
    // The separator keeps the parts from running together, so that two different summaries cannot
    // share a key.
    const QString key = box.field + QLatin1Char('\x1f') + box.summary + QLatin1Char('\x1f') + QString::number(first)
                        + QLatin1Char('\x1f') + QString::number(end);
    const auto cached = m_summaries.constFind(key);
    if (cached != m_summaries.constEnd())
        return *cached;

    const qint32 field = fieldPositionOf(box.field);
    const QString function = box.summary.toLower();
    double sum = 0;
    qint32 count = 0;
    QVariant low;
    QVariant high;
    // The range counts from 1 and leaves out its end. With an unknown field nothing is added up.
    for (qint32 r = first; r < end && field > 0; ++r) {
        const QVariant &value = m_detail.valueAt(r - 1, field - 1);
        // Empty values do not count: the average of 10, empty and 20 is 15.
        if (value.isNull())
            continue;
        ++count;
        if (function == QLatin1String("min") || function == QLatin1String("max")) {
            if (low.isNull() || QVariant::compare(value, low) == QPartialOrdering::Less)
                low = value;
            if (high.isNull() || QVariant::compare(value, high) == QPartialOrdering::Greater)
                high = value;
        } else if (function != QLatin1String("count")) {
            // Only sums and averages turn values into numbers, so count, min and max also work on
            // text and dates.
            sum += vb::CDbl(value);
        }
    }
    QVariant result;
    if (function == QLatin1String("count"))
        result = count;
    else if (function == QLatin1String("avg"))
        result = count > 0 ? QVariant(sum / count) : QVariant();
    else if (function == QLatin1String("min"))
        result = low;
    else if (function == QLatin1String("max"))
        result = high;
    else
        result = sum;
    m_summaries.insert(key, result);
    return result;
}

QString Report::boxText(const ReportBox &box, qint32 record, int group, int page)
{
    switch (box.kind) {
    case bkField: {
        const qint32 field = fieldPositionOf(box.field);
        // Record 0, as in the report footer, ends here with no text.
        if (field == 0 || record < 1 || record > m_detail.RecordCount())
            return QString();
        // The box's own format goes before the field's.
        const QString format = box.format.isEmpty() ? m_detail.Field(field).Format() : box.format;
        return renderValue(m_detail.valueAt(record - 1, field - 1), format);
    }
    case bkParameter: {
        const ReportParameter *found = parameter(box.parameter);
        return found ? renderValue(found->value, box.format) : QString();
    }
    case bkSummary: {
        // Outside a group there is no range to take, so the summary falls back to the whole
        // report.
        const bool wholeReport = box.scope.compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0 || group < 0
                                 || size_t(group) >= m_groups.size();
        const qint32 first = wholeReport ? 1 : m_groups[size_t(group)].first;
        // The end is one past the last record: 5 records give the range 1 to 6.
        const qint32 end = wholeReport ? m_detail.RecordCount() + 1 : m_groups[size_t(group)].end;
        return renderValue(summaryOf(box, first, end), box.format);
    }
    case bkSystem: {
        const QString kind = box.system.toLower();
        if (kind == QLatin1String("pagenumber"))
            return QString::number(page);
        if (kind == QLatin1String("pagecount"))
            return QString::number(pageCount());
        if (kind == QLatin1String("date"))
            return QDate::currentDate().toString(box.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : box.format);
        // Any other system name shows page and count together, as in "2 / 7".
        return QStringLiteral("%1 / %2").arg(page).arg(pageCount());
    }
    default:
        return box.text;
    }
}

} // namespace report
