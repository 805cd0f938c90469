#pragma once

// The report's pages in a page view: a bar with the zoom (page width, whole page, 50% to 200%),
// the page "n / m" and a print button above the pages.

#include "platform/report/Report.h"
#include "platform/spread/PageView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QToolButton;

namespace report {

// A report's pages for a page view (pages from 0 there). The report is generated on first use.
class ReportPageSource : public spread::PageSource
{
public:
    explicit ReportPageSource(Report *report) : m_report(report) {}
    int pageCount() const override;
    QSizeF pageSize() const override;
    void paintPage(int index, QPainter &painter) const override;

private:
    Report *m_report;
};

class PrintViewer : public QWidget
{
    Q_OBJECT
public:
    explicit PrintViewer(QWidget *parent = nullptr);
    ~PrintViewer() override;

    // The report shown (not owned).
    void setReport(Report *report);
    Report *report() const { return m_report; }
    // Generates the report and shows its first page.
    void start();

    spread::PageView *pageView() const { return m_view; }
    // The zoom choices, in the zoom box's order: 0 page width, 1 whole page, then 50, 75, 100,
    // 150 and 200 percent.
    void setZoomChoice(int index);
    QString pageText() const;

private:
    void showPageNumber();

    QPointer<Report> m_report;
    std::unique_ptr<ReportPageSource> m_source;
    spread::PageView *m_view;
    QComboBox *m_zoom;
    QLabel *m_page;
    QToolButton *m_print;
};

} // namespace report
