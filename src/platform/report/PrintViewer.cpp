/*
 * Shows a report page by page, by handing a page view a ReportPageSource that passes each question
 * on to the report. setReport() makes the source but leaves the view empty; start() generates the
 * report and only then attaches the source. The view holds a plain pointer to the source, so it is
 * detached before the source is replaced or destroyed. The zoom box and setZoomChoice() drive each
 * other and end in the same place.
 */
#include "platform/report/PrintViewer.h"

#include "platform/report/Report.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

int ReportPageSource::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

QSizeF ReportPageSource::pageSize() const
{
    return m_report ? m_report->pageSizePoints() : QSizeF();
}

// The view counts pages from 0 and the report from 1: index 0 draws page 1.
void ReportPageSource::paintPage(int index, QPainter &painter) const
{
    if (m_report)
        m_report->paintPage(index + 1, painter);
}

PrintViewer::PrintViewer(QWidget *parent)
    : QWidget(parent), m_view(new spread::PageView(this)), m_zoom(new QComboBox(this)), m_page(new QLabel(this)),
      m_print(new QToolButton(this))
{
    m_view->setObjectName(QStringLiteral("pageView"));
    m_zoom->setObjectName(QStringLiteral("zoomBox"));
    m_page->setObjectName(QStringLiteral("pageLabel"));
    m_print->setObjectName(QStringLiteral("printButton"));
    m_zoom->addItems({QStringLiteral("页宽"), QStringLiteral("整页"), QStringLiteral("50%"), QStringLiteral("75%"),
                      QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    m_print->setText(QStringLiteral("打印"));

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(m_print);
    bar->addWidget(m_zoom);
    bar->addWidget(m_page);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    // Matches the zoom box, which selects its first entry when filled. The signal is connected
    // afterwards, so filling the box does not call setZoomChoice().
    m_view->setViewType(spread::PageView::PageWidth);
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &PrintViewer::setZoomChoice);
    connect(m_view, &spread::PageView::pageChanged, this, &PrintViewer::showPageNumber);
    connect(m_print, &QToolButton::clicked, this, [this] {
        if (m_report)
            m_report->print(3, true);
    });
}

PrintViewer::~PrintViewer()
{
    // m_source is destroyed before the child widgets are, so the view would otherwise outlive the
    // source it points to.
    m_view->setPageSource(nullptr);
}

void PrintViewer::setReport(Report *report)
{
    // Must come first: the assignment to m_source below destroys the source the view still uses.
    m_view->setPageSource(nullptr);
    m_report = report;
    m_source = std::make_unique<ReportPageSource>(report);
}

void PrintViewer::start()
{
    if (!m_report)
        return;
    m_report->generate();
    m_view->setPageSource(m_source.get());
    m_view->setCurrentPage(1);
    // Written directly, so the label is right even when the page number did not change.
    showPageNumber();
}

void PrintViewer::setZoomChoice(int index)
{
    static constexpr int kPercents[] = {50, 75, 100, 150, 200};
    // A choice made from code first moves the box, whose change signal calls this again with the
    // index now equal; that second call sets the view.
    if (m_zoom->currentIndex() != index) {
        m_zoom->setCurrentIndex(index);
        return;
    }
    if (index == 0) {
        m_view->setViewType(spread::PageView::PageWidth);
    } else if (index == 1) {
        m_view->setViewType(spread::PageView::WholePage);
    } else if (index >= 2 && index < 7) {
        // The percentages start at the third entry: index 4 takes kPercents[2], 100.
        m_view->setZoomPercent(kPercents[index - 2]);
        m_view->setViewType(spread::PageView::Percentage);
    }
}

QString PrintViewer::pageText() const
{
    return m_page->text();
}

void PrintViewer::showPageNumber()
{
    m_page->setText(QStringLiteral("%1 / %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

} // namespace report
