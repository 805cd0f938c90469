#pragma once

// A report as one continuous sheet on screen: the page header once, the report header, the column
// titles, then groups and rows, the footers at the end. Only the rows in view are drawn. Optional
// dashed lines mark where each printed page's width ends; a find bar searches the boxes' texts.

#include "platform/report/Report.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace report {

class DisplayViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit DisplayViewer(QWidget *parent = nullptr);
    ~DisplayViewer() override;

    // The report shown (not owned).
    void setReport(Report *report);
    Report *report() const { return m_report; }
    // Generates the report and shows it from the top.
    void start();
    // Generates it again (after its query changed), keeping the place when it still exists.
    void refresh();

    // A text drawn in the middle of the viewer while the report shows no row at all (a template
    // with no band), to say why the viewer is empty; empty: none.
    QString notice() const { return m_notice; }
    void setNotice(const QString &text);

    bool pageBreakLines() const { return m_pageBreakLines; }
    void setPageBreakLines(bool on);
    // The x (pixels in the sheet, unscrolled) of each page-break line.
    std::vector<int> pageBreakXs() const;

    // Finds the next box whose text holds `text` (wholeBox: equals it), from the current match when
    // fromCurrent (else from the first or, backwards, the last row), round to the other end when
    // wrap. The found box becomes current and is scrolled into view. An empty text only opens the
    // bar (with showBar). False when nothing was found.
    bool find(const QString &text, bool matchCase, bool wholeBox, bool backwards, bool fromCurrent, bool wrap,
              bool showBar);
    QWidget *findBar() const { return m_bar; }
    // The current match: the sheet row (from 0) and the box in its band (-1: none).
    int currentRow() const { return m_matchRow; }
    int currentBox() const { return m_matchBox; }
    // Sheet rows, their tops in pixels (unscrolled) and the text a box shows in a row.
    int rowCount() const { return int(m_rows.size()); }
    int rowTop(int row) const;
    QString rowBoxText(int row, int box) const;
    // Rows drawn by the last paint.
    int rowsPainted() const { return m_rowsPainted; }
    // Pixels to a hundredth of a centimetre.
    static double pixelsPerHundredth();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Row
    {
        int band;
        qint32 record;
        int group;
        int top; // hundredths of a centimetre in the sheet
    };

    void buildRows();
    void updateBars();
    int sheetWidth() const;   // hundredths
    int sheetHeight() const;  // hundredths
    void scrollToRow(int row);
    void placeBar();

    QPointer<Report> m_report;
    std::vector<Row> m_rows;
    bool m_pageBreakLines = false;
    QString m_notice;
    int m_matchRow = -1;
    int m_matchBox = -1;
    int m_rowsPainted = 0;
    QWidget *m_bar;
    QLineEdit *m_findText;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeBox;
    QPushButton *m_next;
    QPushButton *m_previous;
};

} // namespace report
