/*
 * Lays a report out as one tall sheet of rows and paints the rows that reach into the repainted
 * area. setReport() only attaches a report; start() or refresh() generates it, and buildRows()
 * then turns its bands and items into rows with running tops. Painting, scrolling and searching
 * all work from those rows, whose band numbers point into the report's layout, so the rows must be
 * built again whenever that layout changes. Sheet measures are hundredths of a centimetre and
 * become pixels only for the scroll bars, the painter and the public row and page-break positions.
 * The current match, a row and a box in its band, is set by find() and highlighted by
 * paintEvent().
 */
#include "platform/report/DisplayViewer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace report {

namespace {

constexpr int kDisplayGap = 20; // pixels of grey around the sheet

} // namespace

// An inch is 254 hundredths of a centimetre and is taken as 96 pixels, so one centimetre (100)
// gives about 37.8 pixels.
double DisplayViewer::pixelsPerHundredth()
{
    return 96.0 / 254.0;
}

// m_bar is declared before the other widgets in the class and is therefore made first, which lets
// it be their parent here. Moving its declaration below theirs would hand them an unset pointer.
DisplayViewer::DisplayViewer(QWidget *parent)
    : QAbstractScrollArea(parent), m_bar(new QWidget(this)), m_findText(new QLineEdit(m_bar)),
      m_matchCase(new QCheckBox(QStringLiteral("区分大小写"), m_bar)), m_wholeBox(new QCheckBox(QStringLiteral("全字匹配"), m_bar)),
      m_next(new QPushButton(QStringLiteral("查找下一个"), m_bar)), m_previous(new QPushButton(QStringLiteral("查找上一个"), m_bar))
{
    m_bar->setObjectName(QStringLiteral("findBar"));
    m_findText->setObjectName(QStringLiteral("findText"));
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    m_wholeBox->setObjectName(QStringLiteral("wholeBox"));
    m_next->setObjectName(QStringLiteral("findNext"));
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_bar->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_findText, 1);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_wholeBox);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    m_bar->hide();
    // The buttons and the Enter key go on from the current match and wrap round. Passing showBar
    // puts the focus back into the text field, so Enter can be pressed again for the next match.
    auto search = [this](bool backwards) {
        find(m_findText->text(), m_matchCase->isChecked(), m_wholeBox->isChecked(), backwards, true, true, true);
    };
    connect(m_next, &QPushButton::clicked, this, [search] { search(false); });
    connect(m_previous, &QPushButton::clicked, this, [search] { search(true); });
    connect(m_findText, &QLineEdit::returnPressed, this, [search] { search(false); });
    viewport()->setBackgroundRole(QPalette::Dark);
}

DisplayViewer::~DisplayViewer() = default;

void DisplayViewer::setReport(Report *report)
{
    m_report = report;
    // The old rows hold band numbers of the previous report, so they must go with it. The sheet
    // stays empty until start() or refresh() builds new ones.
    m_rows.clear();
    m_matchRow = -1;
    m_matchBox = -1;
    updateBars();
    viewport()->update();
}

void DisplayViewer::start()
{
    if (!m_report)
        return;
    m_report->generate();
    buildRows();
    m_matchRow = -1;
    m_matchBox = -1;
    // Scrolled only after buildRows() has set the new ranges.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void DisplayViewer::refresh()
{
    if (!m_report)
        return;
    const int keep = verticalScrollBar()->value();
    m_report->generate();
    buildRows();
    // A match is kept by its position, not by its text: row 12 stays current while the new sheet
    // has at least 13 rows, whatever it now shows.
    if (m_matchRow >= rowCount()) {
        m_matchRow = -1;
        m_matchBox = -1;
    }
    // The scroll bar limits the value to its new range, so a sheet that became shorter ends up at
    // its end.
    verticalScrollBar()->setValue(keep);
}

// Stacks the bands from the top margin down: page header, report header and column titles once,
// then the report's items, then the page footer. Each row's top is the sum of the heights before
// it, which keeps the tops in ascending order for the binary search in paintEvent().
void DisplayViewer::buildRows()
{
    m_rows.clear();
    if (!m_report)
        return;
    const ReportLayout &layout = m_report->layout();
    int top = layout.page.top;
    auto add = [&](int band, qint32 record, int group) {
        m_rows.push_back(Row{band, record, group, top});
        top += layout.bands[size_t(band)].height;
    };
    auto indexOf = [&](BandKind kind) {
        for (size_t i = 0; i < layout.bands.size(); ++i) {
            if (layout.bands[i].kind == kind)
                return int(i);
        }
        return -1;
    };
    // The headers and the page footer belong to no item, so they are given the first record to
    // take field values from, or 0 (none) when there are no records.
    const qint32 first = m_report->detail().RecordCount() > 0 ? 1 : 0;
    for (const BandKind kind : {BandKind::PageHeader, BandKind::ReportHeader, BandKind::ColumnTitle}) {
        if (const int band = indexOf(kind); band >= 0)
            add(band, first, -1);
    }
    const auto &items = m_report->items();
    m_rows.reserve(m_rows.size() + items.size() + 1);
    for (const Report::Item &item : items)
        add(item.band, item.record, item.group);
    if (const int band = indexOf(BandKind::PageFooter); band >= 0)
        add(band, first, -1);
    updateBars();
    viewport()->update();
}

// The paper's width, or more when a box reaches past it. With a left and right margin of 200, a
// box at 1900 that is 300 wide needs 200 + 1900 + 300 + 200 = 2600, even on paper 2100 wide.
int DisplayViewer::sheetWidth() const
{
    if (!m_report)
        return 0;
    const ReportLayout &layout = m_report->layout();
    int right = layout.page.paperWidth();
    for (const ReportBand &band : layout.bands) {
        for (const ReportBox &box : band.boxes)
            right = std::max(right, layout.page.left + box.left + box.width + layout.page.right);
    }
    return right;
}

int DisplayViewer::sheetHeight() const
{
    if (!m_report || m_rows.empty())
        return 0;
    const Row &last = m_rows.back();
    return last.top + m_report->layout().bands[size_t(last.band)].height + m_report->layout().page.bottom;
}

// The pixel counterpart of a row's top, with the grey gap included: a top of 254 gives 20 + 96 =
// 116. An index outside the rows throws, as at() checks it.
int DisplayViewer::rowTop(int row) const
{
    return kDisplayGap + qRound(m_rows.at(size_t(row)).top * pixelsPerHundredth());
}

// Asks for the text of page 1, as paintEvent() does, so a search sees the same page number that is
// drawn.
QString DisplayViewer::rowBoxText(int row, int box) const
{
    const Row &r = m_rows.at(size_t(row));
    const ReportBand &band = m_report->layout().bands[size_t(r.band)];
    return m_report->boxText(band.boxes.at(size_t(box)), r.record, r.group, 1);
}

std::vector<int> DisplayViewer::pageBreakXs() const
{
    std::vector<int> xs;
    if (!m_report)
        return xs;
    const ReportPage &page = m_report->layout().page;
    const int printable = page.paperWidth() - page.left - page.right;
    if (printable <= 0)
        return xs;
    // One line for each full printable width that fits on the sheet. Paper 2100 wide with margins
    // of 200 prints 1700, so the first line is at 1900 (pixel 738); the next, at 3600, is left out
    // unless boxes widen the sheet that far.
    for (int x = page.left + printable; x <= sheetWidth(); x += printable)
        xs.push_back(kDisplayGap + qRound(x * pixelsPerHundredth()));
    return xs;
}

void DisplayViewer::setPageBreakLines(bool on)
{
    m_pageBreakLines = on;
    viewport()->update();
}

void DisplayViewer::updateBars()
{
    const int width = qRound(sheetWidth() * pixelsPerHundredth()) + 2 * kDisplayGap;
    const int height = qRound(sheetHeight() * pixelsPerHundredth()) + 2 * kDisplayGap;
    const QSize view = viewport()->size();
    // The largest value is what does not fit in the view, so the far grey edge can just be
    // reached; a sheet smaller than the view gives 0 and cannot scroll.
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(20);
}

void DisplayViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateBars();
    placeBar();
}

// The find bar is in no layout, so it has to be placed by hand along the bottom edge after each
// resize and before it is shown.
void DisplayViewer::placeBar()
{
    const int height = m_bar->sizeHint().height();
    m_bar->setGeometry(0, viewport()->height() - height, viewport()->width(), height);
}

void DisplayViewer::setNotice(const QString &text)
{
    m_notice = text;
    viewport()->update();
}

void DisplayViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    // Reset before the early return, so a paint without rows counts 0.
    m_rowsPainted = 0;
    if (m_rows.empty() && !m_notice.isEmpty()) {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(viewport()->rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, m_notice);
    }
    if (!m_report || m_rows.empty())
        return;
    const double scale = pixelsPerHundredth();
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    const QRect sheet(kDisplayGap - dx, kDisplayGap - dy, qRound(sheetWidth() * scale), qRound(sheetHeight() * scale));
    painter.fillRect(sheet, Qt::white);

    // The first row that reaches into view, by the rows' tops.
    const double viewTop = (dy - kDisplayGap + event->rect().top()) / scale;
    // The repainted pixels turned back into sheet measures. Unscrolled, pixel 0 lies in the grey
    // gap and gives about -53, above every row.
    const double viewBottom = (dy - kDisplayGap + event->rect().bottom()) / scale;
    // Finds the first row starting below viewTop; the row before it may still reach into view.
    // With tops 200, 350 and 420 and viewTop 400 it finds 420 and steps back to 350.
    auto firstRow = std::upper_bound(m_rows.begin(), m_rows.end(), viewTop,
                                     [](double y, const Row &row) { return y < row.top; });
    if (firstRow != m_rows.begin())
        --firstRow;

    // From here the painter's unit is a point measured from the paper's corner, as paintBand()
    // expects: 72 points cover 96 pixels.
    painter.translate(kDisplayGap - dx, kDisplayGap - dy);
    painter.scale(96.0 / 72.0, 96.0 / 72.0);
    const ReportLayout &layout = m_report->layout();
    for (auto row = firstRow; row != m_rows.end() && row->top <= viewBottom; ++row) {
        const ReportBand &band = layout.bands[size_t(row->band)];
        m_report->paintBand(painter, band, row->top, row->record, row->group, 1);
        ++m_rowsPainted;
        // refresh() checks only that the matched row still exists, so the box number is checked
        // here against the band the row has now.
        if (int(row - m_rows.begin()) == m_matchRow && m_matchBox >= 0 && size_t(m_matchBox) < band.boxes.size()) {
            const ReportBox &box = band.boxes[size_t(m_matchBox)];
            const double points = 72.0 / 254.0;
            // Drawn over the finished band and half transparent, so the text stays readable. The
            // left margin is added here because box.left counts from it.
            painter.fillRect(QRectF((layout.page.left + box.left) * points, (row->top + box.top) * points, box.width * points,
                                    box.height * points),
                             QColor(255, 200, 0, 90));
        }
    }
    // pageBreakXs() already gives pixels, so the lines are drawn without the scaling and only
    // shifted by the scroll position.
    painter.resetTransform();

    if (m_pageBreakLines) {
        QPen dashed(QColor(64, 64, 64), 1, Qt::DashLine);
        painter.setPen(dashed);
        for (const int x : pageBreakXs())
            painter.drawLine(x - dx, sheet.top(), x - dx, sheet.bottom());
    }
}

// Leaves the view alone when the whole row is visible. Otherwise the row's top goes a third of the
// way down: in a view 600 high, a row at 1000 scrolls to 800.
void DisplayViewer::scrollToRow(int row)
{
    const int top = rowTop(row);
    const int height = qRound(m_report->layout().bands[size_t(m_rows[size_t(row)].band)].height * pixelsPerHundredth());
    QScrollBar *bar = verticalScrollBar();
    if (top < bar->value() || top + height > bar->value() + viewport()->height())
        bar->setValue(top - viewport()->height() / 3);
}

bool DisplayViewer::find(const QString &text, bool matchCase, bool wholeBox, bool backwards, bool fromCurrent, bool wrap,
                         bool showBar)
{
    if (showBar) {
        // Setting the same text again would still move the cursor and drop the undo history.
        if (m_findText->text() != text)
            m_findText->setText(text);
        m_matchCase->setChecked(matchCase);
        m_wholeBox->setChecked(wholeBox);
        placeBar();
        m_bar->show();
        m_findText->setFocus();
    }
    // Tested after the bar is shown, so an empty text can still open it.
    if (text.isEmpty() || !m_report || m_rows.empty())
        return false;

    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const ReportLayout &layout = m_report->layout();
    auto matches = [&](int row, int box) {
        const QString shown = rowBoxText(row, box);
        return wholeBox ? shown.compare(text, cs) == 0 : shown.contains(text, cs);
    };
    auto boxesOf = [&](int row) { return int(layout.bands[size_t(m_rows[size_t(row)].band)].boxes.size()); };

    // A position is (row, box); walk from the one after (or before) the start.
    const int rows = rowCount();
    // Starts one step outside the sheet, since the loop moves before it tests: forwards from box
    // -1 to 0, backwards from the box count to the last box.
    int row = backwards ? rows - 1 : 0;
    int box = backwards ? boxesOf(row) : -1;
    if (fromCurrent && m_matchRow >= 0) {
        row = m_matchRow;
        box = m_matchBox;
    }
    bool wrapped = false;
    for (;;) {
        box += backwards ? -1 : 1;
        // Also steps over rows without boxes. Forwards from (0, 0) with rows of 1, 0 and 2 boxes,
        // it passes row 1 and stops at (2, 0). Only one wrap is allowed, so reaching the end twice
        // gives up even when no box matches.
        while (box < 0 || box >= boxesOf(row)) {
            row += backwards ? -1 : 1;
            if (row < 0 || row >= rows) {
                if (!wrap || wrapped)
                    return false;
                wrapped = true;
                row = backwards ? rows - 1 : 0;
            }
            box = backwards ? boxesOf(row) - 1 : 0;
        }
        if (matches(row, box)) {
            m_matchRow = row;
            m_matchBox = box;
            scrollToRow(row);
            viewport()->update();
            return true;
        }
        // Back at the old match after a full round. It was tested just above, so a sole match is
        // found again and counts as a success.
        if (wrapped && row == m_matchRow && box == m_matchBox)
            return false;
    }
}

} // namespace report
