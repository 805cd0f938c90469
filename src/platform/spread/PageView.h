#pragma once

// A view of printed pages: one page at a time at a zoom, or several pages across and down, with
// page navigation. It paints only the pages on screen, from a small cache of page images, and asks
// its PageSource for a page only when the page comes into view; nothing walks every page.
//
// View types: 0 the whole page, 2 a percentage (100: the paper's true size on a 96-dpi screen),
// 3 the page's width, 4 the page's height, 5 pagesAcross x pagesDown pages at once. In types 0 to
// 4 the pages lie one under the other and scrolling moves down through them; the current page is
// the one at the top of the view. In type 5 the view shows the pages from the current page on, and
// scrolling moves the current page by a row of pages.

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSizeF>

#include <list>
#include <vector>

class QPainter;

namespace spread {

// What a page view shows. Pages are numbered from 0 here; sizes are in points (72 to the inch).
class PageSource
{
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    virtual QSizeF pageSize() const = 0;
    // Paints the whole paper of page `index` onto a painter whose unit is a point.
    virtual void paintPage(int index, QPainter &painter) const = 0;
};

class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum ViewType { WholePage = 0, Percentage = 2, PageWidth = 3, PageHeight = 4, MultiplePages = 5 };
    // Zoom states: 1 zoomed in (one page at its true size), 2 zoomed out (the view type), 3 switch.
    enum ZoomState { ZoomedIn = 1, ZoomedOut = 2, SwitchZoom = 3 };
    static constexpr int kCachedPages = 12;

    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;

    // The pages shown (not owned; null: none). Setting it, even the same one again, drops every
    // cached page and redraws.
    void setPageSource(const PageSource *source);
    const PageSource *pageSource() const { return m_source; }
    // The source's pages changed: drops the cache, keeps the current page when it still exists.
    void pagesChanged();

    int pageCount() const;
    // The first page shown, from 1 (0 without pages).
    int currentPage() const;
    // Shows page `page` first; clamped to 1..pageCount().
    void setCurrentPage(int page);
    // How many pages the view shows at once: 1, or across x down in type 5 when zoomed out.
    int pagesPerScreen() const;

    int viewType() const { return m_viewType; }
    void setViewType(int type);
    int zoomPercent() const { return m_zoomPercent; }
    void setZoomPercent(int percent);
    int pagesAcross() const { return m_across; }
    void setPagesAcross(int across);
    int pagesDown() const { return m_down; }
    void setPagesDown(int down);
    bool isZoomedIn() const { return m_zoomedIn; }
    void setZoomState(int state);

    // Image pixels to a point at which pages are shown now.
    double scale() const;
    // The pages on screen (numbers from 1) and their rectangles in viewport coordinates.
    QList<QPair<int, QRect>> visiblePages() const;
    // Page images held now, spare ones included (at most kCachedPages).
    int cachedPages() const { return int(m_cache.size() + m_spare.size()); }
    // How many page images were painted since the source was set (the cache's misses).
    int pagesRendered() const { return m_rendered; }

signals:
    // The current page changed (by scrolling, paging or a new source).
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Forgets the page images and repaints (the pages' content changed, not their number).
    void dropCachedPages();
    // Frees every page image, the spare ones too (nothing more to show for a while).
    void releasePageImages();

private:
    struct CachedPage
    {
        int index;
        QImage image;
    };

    bool gridMode() const { return m_viewType == MultiplePages && !m_zoomedIn; }
    QSize pagePixels() const;
    int rowPitch() const;
    void relayout();
    void dropCache();
    const QImage &pageImage(int index);
    void noteCurrentPage();

    const PageSource *m_source = nullptr;
    int m_viewType = WholePage;
    int m_zoomPercent = 100;
    int m_across = 1;
    int m_down = 1;
    bool m_zoomedIn = false;
    int m_gridFirst = 1; // the current page in type 5
    int m_lastReported = 0;
    bool m_layingOut = false;
    std::list<CachedPage> m_cache; // most recently used first
    std::vector<QImage> m_spare;   // images of dropped pages, to paint other pages into
    double m_cacheScale = 0;
    int m_rendered = 0;
};

} // namespace spread
