/*
 * Feeds the base page view with the printed pages of one sheet. setSource builds a SheetPrinter
 * for the sheet and fixes the page layout; the nested Source then answers the base's questions
 * about page count, size and painting from that printer's pagination. With no printer the
 * pagination is null and Source reports no pages. Signals of the sheet go through sheetChanged,
 * which drops cached pages at once and announces the new pages a moment later.
 */
#include "SheetPageView.h"

#include <QPainter>
#include <QTimer>

namespace spread {

namespace {
constexpr double kSheetPreviewDpi = 96.0;
} // namespace

// Holds no page data of its own: each call asks the view for its current pagination, so one Source
// object serves all links.
class SheetPageView::Source : public PageSource
{
public:
    explicit Source(SheetPageView &view) : m_view(view) {}

    int pageCount() const override
    {
        const SheetPagination *p = m_view.pagination();
        return p ? p->pageCount() : 0;
    }
    QSizeF pageSize() const override
    {
        const SheetPagination *p = m_view.pagination();
        return p ? p->pageLayout().fullRectPoints().size() : QSizeF();
    }
    void paintPage(int index, QPainter &painter) const override
    {
        const SheetPagination *p = m_view.pagination();
        if (!p)
            return;
        // The incoming painter is in points from the paper's corner. The margin is moved in points
        // first, then 72 / 96 = 0.75 turns points into screen pixels; swapping the two steps would
        // shrink the margin.
        painter.save();
        painter.translate(p->pageLayout().paintRectPoints().topLeft());
        painter.scale(72.0 / kSheetPreviewDpi, 72.0 / kSheetPreviewDpi);
        // The painter is in screen pixels of a 96-dpi page, whatever its zoom.
        m_view.m_printer->paintPage(&painter, p->printedPage(index + 1), kSheetPreviewDpi);
        painter.restore();
    }

private:
    SheetPageView &m_view;
};

SheetPageView::SheetPageView(QWidget *parent) : PageView(parent), m_source(std::make_unique<Source>(*this))
{
}

// The slots use members that are gone before the QObject base would drop its connections, so they
// are cut here first.
SheetPageView::~SheetPageView()
{
    for (const QMetaObject::Connection &c : m_connections)
        QObject::disconnect(c);
}

void SheetPageView::setSource(const SheetModel *sheet, const SheetPrintSettings &settings,
                              const QPageLayout &printerLayout, int activeCol, int activeRow)
{
    for (const QMetaObject::Connection &c : m_connections)
        QObject::disconnect(c);
    m_connections.clear();
    m_sheet = sheet;
    m_printer.reset();
    if (sheet) {
        // The printer is made before the connections below because slots run in the order they
        // were connected: its pagination is invalid by the time sheetChanged runs.
        m_printer = std::make_unique<SheetPrinter>(sheet, settings);
        m_printer->setActiveCell(activeCol, activeRow);
        m_layout = m_printer->pageLayout(printerLayout);
        // Many changes in a row (a fill, a reload) repaginate once, when the program is idle again.
        const auto changed = [this] { sheetChanged(); };
        m_connections = {
            connect(sheet, &QAbstractItemModel::dataChanged, this, changed),
            connect(sheet, &QAbstractItemModel::modelReset, this, changed),
            connect(sheet, &QAbstractItemModel::layoutChanged, this, changed),
            connect(sheet, &QAbstractItemModel::rowsInserted, this, changed),
            connect(sheet, &QAbstractItemModel::rowsRemoved, this, changed),
            connect(sheet, &QAbstractItemModel::columnsInserted, this, changed),
            connect(sheet, &QAbstractItemModel::columnsRemoved, this, changed),
            connect(sheet, &QAbstractItemModel::headerDataChanged, this, changed),
            connect(sheet, &SheetModel::spansChanged, this, changed),
            connect(sheet, &SheetModel::rowLayoutChanged, this, changed),
            connect(sheet, &SheetModel::colLayoutChanged, this, changed),
            connect(sheet, &QObject::destroyed, this, [this] {
                // The sheet is being destroyed, so its pointer and printer go first; the source
                // handed over after that reports zero pages.
                m_sheet = nullptr;
                m_printer.reset();
                m_connections.clear();
                setPageSource(m_source.get());
            }),
        };
    }
    setPageSource(m_source.get());
    if (!sheet)
        releasePageImages(); // unlinked: the page images are not kept
}

const SheetPagination *SheetPageView::pagination() const
{
    return m_printer ? &m_printer->pagination(m_layout) : nullptr;
}

void SheetPageView::sheetChanged()
{
    dropCachedPages();
    if (m_changePending)
        return;
    // A fill that sends 500 signals drops cached pages 500 times but queues one call of
    // pagesChanged.
    m_changePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before pagesChanged, so that a change arriving during that call can queue
        // another.
        m_changePending = false;
        pagesChanged();
    });
}

} // namespace spread
