/*
 * Shows a source's pages either as one tall column, where the vertical bar's value is a pixel
 * offset, or as a grid, where it is the first page's number less one. A change of source, scale or
 * mode goes through relayout(), which sets the bar ranges from the page size in pixels and the
 * viewport. Painting runs from visiblePages() to pageImage(), which asks the source to paint only
 * when no image of that page is cached. Page changes are reported through noteCurrentPage() alone,
 * which swallows repeats.
 */
#include "PageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace spread {

namespace {

constexpr int kPageGap = 10;                       // pixels between pages and around them
constexpr double kPixelsPerPoint = 96.0 / 72.0;    // a 96-dpi screen at 100%
// A 595 x 842 point page at 100% is 793 x 1123 pixels of 4 bytes, about 3.6 million bytes, so all
// twelve images fit. At 200% it takes about 14.3 million bytes and only three fit.
constexpr qsizetype kCacheBytes = 48 * 1024 * 1024; // big pages at a high zoom keep fewer images
const QColor kPageViewBackground(128, 128, 128);

} // namespace

PageView::PageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // Qt no longer clears the viewport before painting, so paintEvent() has to cover every pixel
    // it is asked for.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

PageView::~PageView() = default;

void PageView::setPageSource(const PageSource *source)
{
    m_source = source;
    m_rendered = 0;
    pagesChanged();
}

// relayout() keeps the bars from reporting, so the current page is reported here at the end. In
// the grid m_gridFirst may stay past the new last page; currentPage() clamps it, so 8 reads as 5
// when five pages are left.
void PageView::pagesChanged()
{
    dropCache();
    relayout();
    viewport()->update();
    noteCurrentPage();
}

int PageView::pageCount() const
{
    return m_source ? m_source->pageCount() : 0;
}

int PageView::currentPage() const
{
    const int count = pageCount();
    if (count == 0)
        return 0;
    if (gridMode())
        return std::clamp(m_gridFirst, 1, count);
    // With a row pitch of 590, offsets 0 to 589 give page 1 and 1180 gives page 3.
    return std::clamp(verticalScrollBar()->value() / rowPitch() + 1, 1, count);
}

void PageView::setCurrentPage(int page)
{
    const int count = pageCount();
    if (count == 0)
        return;
    page = std::clamp(page, 1, count);
    if (gridMode()) {
        m_gridFirst = page;
        // The page is already stored in m_gridFirst, so the bar follows silently; the repaint and
        // the report are done by hand.
        const QSignalBlocker block(verticalScrollBar());
        verticalScrollBar()->setValue(page - 1);
        viewport()->update();
    } else {
        verticalScrollBar()->setValue((page - 1) * rowPitch());
    }
    // In the column a moved bar has already reported through scrollContentsBy(); this call then
    // finds nothing new.
    noteCurrentPage();
}

int PageView::pagesPerScreen() const
{
    return gridMode() ? m_across * m_down : 1;
}

void PageView::setViewType(int type)
{
    if (type != WholePage && type != Percentage && type != PageWidth && type != PageHeight && type != MultiplePages)
        return;
    // Read before the type changes, since the bar's value means a pixel offset in one mode and a
    // page index in the other. It is 0 without pages, hence the lower bound on m_gridFirst.
    const int page = currentPage();
    m_viewType = type;
    m_zoomedIn = false;
    m_gridFirst = std::max(page, 1);
    relayout();
    setCurrentPage(page);
    viewport()->update();
}

void PageView::setZoomPercent(int percent)
{
    if (percent <= 0)
        return;
    // The new zoom changes the row pitch, so the page is read first and scrolled back to
    // afterwards.
    const int page = currentPage();
    m_zoomPercent = percent;
    relayout();
    setCurrentPage(page);
    viewport()->update();
}

// Only the grid's scale uses this count, and there relayout() sets the bar from m_gridFirst, so
// the current page needs no saving.
void PageView::setPagesAcross(int across)
{
    if (across <= 0)
        return;
    m_across = across;
    relayout();
    viewport()->update();
}

void PageView::setPagesDown(int down)
{
    if (down <= 0)
        return;
    m_down = down;
    relayout();
    viewport()->update();
}

void PageView::setZoomState(int state)
{
    // An unknown state keeps the present one and so ends at the next test.
    const bool in = state == ZoomedIn ? true : state == ZoomedOut ? false : state == SwitchZoom ? !m_zoomedIn : m_zoomedIn;
    if (in == m_zoomedIn)
        return;
    const int page = currentPage();
    m_zoomedIn = in;
    m_gridFirst = std::max(page, 1);
    relayout();
    setCurrentPage(page);
    viewport()->update();
}

// The fitting types divide the room left after the gaps by the page's size in points. For a 595 x
// 842 page in an 800 x 600 viewport, the whole page gets the smaller of 780 / 595 = 1.31 and 580 /
// 842 = 0.69, which makes it 410 x 580 pixels.
double PageView::scale() const
{
    const QSizeF page = m_source ? m_source->pageSize() : QSizeF(595, 842);
    if (page.isEmpty())
        return kPixelsPerPoint;
    const QSize room = viewport()->size();
    double s = kPixelsPerPoint;
    if (m_zoomedIn) {
        s = kPixelsPerPoint;
    } else if (m_viewType == Percentage) {
        s = m_zoomPercent / 100.0 * kPixelsPerPoint;
    } else if (m_viewType == PageWidth) {
        s = (room.width() - 2 * kPageGap) / page.width();
    } else if (m_viewType == PageHeight) {
        s = (room.height() - 2 * kPageGap) / page.height();
    } else if (m_viewType == MultiplePages) {
        s = std::min((room.width() - (m_across + 1) * kPageGap) / (m_across * page.width()),
                     (room.height() - (m_down + 1) * kPageGap) / (m_down * page.height()));
    } else {
        s = std::min((room.width() - 2 * kPageGap) / page.width(), (room.height() - 2 * kPageGap) / page.height());
    }
    // A viewport smaller than its gaps gives a zero or negative scale; the floor keeps it
    // positive.
    return std::max(s, 0.01);
}

QSize PageView::pagePixels() const
{
    const QSizeF page = m_source ? m_source->pageSize() : QSizeF(595, 842);
    const double s = scale();
    // At least one pixel each way, so rowPitch() is never zero and can be divided by.
    return QSize(std::max(1, int(std::lround(page.width() * s))), std::max(1, int(std::lround(page.height() * s))));
}

int PageView::rowPitch() const
{
    return pagePixels().height() + kPageGap;
}

void PageView::relayout()
{
    const int count = pageCount();
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    const QSize room = viewport()->size();
    // Changing a range may move the bar's value and call scrollContentsBy(); the flag keeps such a
    // move from overwriting m_gridFirst or reporting a page.
    m_layingOut = true;
    if (gridMode()) {
        h->setRange(0, 0);
        v->setRange(0, std::max(0, count - 1));
        // The value counts pages, so a single step moves by one row of the grid and a page step by
        // a full screen.
        v->setSingleStep(m_across);
        v->setPageStep(m_across * m_down);
        const QSignalBlocker block(v);
        v->setValue(std::clamp(m_gridFirst, 1, std::max(count, 1)) - 1);
    } else {
        const QSize page = pagePixels();
        const int pitch = page.height() + kPageGap;
        const int contentHeight = count * pitch + kPageGap;
        // The last page must be able to reach the top of the view even when it is shorter than the
        // view. Three pages with a pitch of 571 in a room 900 high need only 823 to show
        // everything, but 1142 to make page 3 current.
        v->setRange(0, std::max({0, (count - 1) * pitch, contentHeight - room.height()}));
        v->setSingleStep(std::max(1, pitch / 20));
        v->setPageStep(std::max(1, room.height()));
        h->setRange(0, std::max(0, page.width() + 2 * kPageGap - room.width()));
        h->setSingleStep(20);
        h->setPageStep(std::max(1, room.width()));
    }
    m_layingOut = false;
}

// Unlike dropCache(), this gives the memory back, the vector's own storage included. It asks for
// no repaint; a later paint renders what it needs again.
void PageView::releasePageImages()
{
    m_cache.clear();
    m_spare.clear();
    m_spare.shrink_to_fit();
}

void PageView::dropCachedPages()
{
    dropCache();
    viewport()->update();
}

void PageView::dropCache()
{
    // The images stay for the next pages of the same size; cache and spares hold kCachedPages
    // images at most.
    for (CachedPage &page : m_cache) {
        if (m_spare.size() < size_t(kCachedPages))
            m_spare.push_back(std::move(page.image));
    }
    m_cache.clear();
}

// The reference points into the front of the cache and holds only until the next call or until the
// cache is dropped. The index counts from 0, and a source must be set.
const QImage &PageView::pageImage(int index)
{
    const double s = scale();
    // Images are valid for one scale only, and the cache keeps a single scale for all of them.
    if (s != m_cacheScale) {
        dropCache();
        m_cacheScale = s;
    }
    while (m_cache.size() + m_spare.size() > size_t(kCachedPages) && !m_spare.empty())
        m_spare.pop_back();
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->index == index) {
            // Moves the list node to the front without copying the image, so the back stays the
            // least recently used page.
            m_cache.splice(m_cache.begin(), m_cache, it);
            return m_cache.front().image;
        }
    }
    // Page images are reused, from the images of pages dropped earlier or from the oldest one
    // of a full cache: fresh memory costs more to fault in than a page costs to paint.
    QImage image;
    const QSize size = pagePixels();
    // A spare of another size cannot be painted into and is let go while searching.
    while (!m_spare.empty() && m_spare.back().size() != size)
        m_spare.pop_back();
    if (!m_spare.empty()) {
        image = std::move(m_spare.back());
        m_spare.pop_back();
    } else if (m_cache.size() >= size_t(kCachedPages) && m_cache.back().image.size() == size) {
        image = std::move(m_cache.back().image);
        m_cache.pop_back();
    } else {
        image = QImage(size, QImage::Format_RGB32);
    }
    // A reused image still holds its former page.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The source paints in points; this turns them into pixels.
        painter.scale(s, s);
        m_source->paintPage(index, painter);
    }
    ++m_rendered;
    m_cache.push_front({index, std::move(image)});
    qsizetype bytes = 0;
    for (const CachedPage &page : m_cache)
        bytes += page.image.sizeInBytes();
    for (const QImage &spare : m_spare)
        bytes += spare.sizeInBytes();
    // Spares go first because they show no page. The second loop then drops the oldest pages but
    // keeps one, so the image just painted survives even if it alone exceeds the byte limit.
    while (!m_spare.empty() && (m_cache.size() + m_spare.size() > size_t(kCachedPages) || bytes > kCacheBytes)) {
        bytes -= m_spare.back().sizeInBytes();
        m_spare.pop_back();
    }
    while (m_cache.size() > 1 && (m_cache.size() > size_t(kCachedPages) || bytes > kCacheBytes)) {
        bytes -= m_cache.back().image.sizeInBytes();
        m_cache.pop_back();
    }
    return m_cache.front().image;
}

QList<QPair<int, QRect>> PageView::visiblePages() const
{
    QList<QPair<int, QRect>> pages;
    const int count = pageCount();
    if (count == 0)
        return pages;
    const QSize page = pagePixels();
    const QSize room = viewport()->size();
    if (gridMode()) {
        const int gridWidth = m_across * page.width() + (m_across + 1) * kPageGap;
        const int gridHeight = m_down * page.height() + (m_down + 1) * kPageGap;
        // A grid smaller than the viewport is centred.
        const int left = std::max(0, (room.width() - gridWidth) / 2) + kPageGap;
        const int top = std::max(0, (room.height() - gridHeight) / 2) + kPageGap;
        const int first = currentPage();
        for (int k = 0; k < m_across * m_down && first + k <= count; ++k) {
            const int col = k % m_across, row = k / m_across;
            pages.append({first + k, QRect(QPoint(left + col * (page.width() + kPageGap),
                                                  top + row * (page.height() + kPageGap)),
                                           page)});
        }
        return pages;
    }
    const int pitch = page.height() + kPageGap;
    const int y0 = verticalScrollBar()->value();
    const int contentWidth = page.width() + 2 * kPageGap;
    // A page wider than the view follows the horizontal bar; a narrower one is centred.
    const int left = contentWidth > room.width() ? kPageGap - horizontalScrollBar()->value()
                                                 : (room.width() - page.width()) / 2;
    // The index range is a cheap estimate that may take in a page just out of sight at either end,
    // and the rectangle test below removes it. With a pitch of 590, offset 595 still gives index
    // 0, whose page ends at pixel 589.
    const int first = std::max(0, (y0 - kPageGap) / pitch);
    const int last = std::min(count - 1, (y0 + room.height()) / pitch);
    for (int i = first; i <= last; ++i) {
        const QRect rect(QPoint(left, i * pitch + kPageGap - y0), page);
        if (rect.bottom() >= 0 && rect.top() < room.height())
            pages.append({i + 1, rect});
    }
    return pages;
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), kPageViewBackground);
    if (!m_source)
        return;
    for (const auto &[page, rect] : visiblePages()) {
        if (!rect.intersects(event->rect()))
            continue;
        // The shadow goes first, so the page covers all but a strip of three pixels at its right
        // and bottom.
        painter.fillRect(rect.translated(3, 3), QColor(64, 64, 64));
        painter.drawImage(rect.topLeft(), pageImage(page - 1));
        painter.setPen(Qt::black);
        // A one-pixel outline reaches one pixel beyond its rectangle to the right and below, hence
        // the smaller one.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    const int page = currentPage();
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    if (page > 0)
        setCurrentPage(page);
}

void PageView::scrollContentsBy(int, int)
{
    // A move made by the user sets the grid's first page; the value counts from 0.
    if (gridMode() && !m_layingOut)
        m_gridFirst = verticalScrollBar()->value() + 1;
    viewport()->update();
    if (!m_layingOut)
        noteCurrentPage();
}

void PageView::noteCurrentPage()
{
    const int page = currentPage();
    if (page == m_lastReported)
        return;
    m_lastReported = page;
    emit pageChanged(page);
}

} // namespace spread
