// The report viewers offscreen: the print viewer's pages, zoom and page number, the preview window,
// the continuous sheet's page-break lines, its drawing of only the rows in view, and its find.

#include "platform/report/DisplayViewer.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using report::BandKind;
using report::Report;

// A report of `rows` records "name" in one field box, rows of 1 cm, 20 rows a page.
struct ViewerReport
{
    // Builds a report that supplies its own records each time FetchRecord is emitted. The handler
    // keeps its own copy of the names, because the signal comes after the constructor has
    // returned, and it holds this, so the object must stay where it was built.
    explicit ViewerReport(QStringList names)
    {
        report.setTitle(QStringLiteral("名单"));
        report.detail().AddField(QStringLiteral("姓名"), report::rftString);
        report.insertStandardParts();
        // Heights are in hundredths of a centimetre. Header 270, titles 100, 20 rows of 100 and
        // footer 200 make 2570; the page counts expected below depend on these figures, so change
        // them together.
        report.band(BandKind::PageHeader)->height = 270;
        report.band(BandKind::ColumnTitle)->height = 100;
        report.band(BandKind::PageFooter)->height = 200;
        report.band(BandKind::Detail)->height = 100;
        // The returned reference is the box inside the band, so the sizes set here take effect in
        // the report. A height of 100 fills the row exactly.
        report::ReportBox &box = report.addFieldBox(QStringLiteral("姓名"), QString(), 0, 0, false);
        box.width = 600;
        box.height = 100;
        QObject::connect(&report, &Report::FetchRecord, [this, names] {
            for (const QString &name : names) {
                // Append opens a new record, the field is set in it, and Post completes it before
                // the next one begins.
                report.detail().Append();
                report.detail().Field(1).setAsString(name);
                report.detail().Post();
            }
        });
    }
    static QStringList numbered(int rows)
    {
        QStringList names;
        for (int n = 1; n <= rows; ++n)
            names << QStringLiteral("第%1行").arg(n);
        return names;
    }
    // The member shares its name with the namespace. Writing report::ReportBox inside the struct
    // still works, because the lookup of a name before :: ignores objects.
    Report report;
};

TEST(ReportPrintViewer, PagesZoomAndPageNumber)
{
    // 45 records at 20 a page fill two pages and put 5 rows on a third, hence "1 / 3".
    ViewerReport fed(ViewerReport::numbered(45));
    report::PrintViewer viewer;
    viewer.resize(800, 600);
    // The viewer gets a pointer to a report that belongs to fed. As fed is declared first, it is
    // destroyed last and the pointer stays valid for the viewer's whole life.
    viewer.setReport(&fed.report);
    viewer.start();
    viewer.show();
    auto *label = viewer.findChild<QLabel *>(QStringLiteral("pageLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("1 / 3"));
    viewer.pageView()->setCurrentPage(3);
    EXPECT_EQ(label->text(), QStringLiteral("3 / 3"));

    auto *zoom = viewer.findChild<QComboBox *>(QStringLiteral("zoomBox"));
    ASSERT_NE(zoom, nullptr);
    const struct
    {
        int index;
        int viewType;
        // -1 marks the fitted view types, for which no percentage is checked.
        int percent;
    } cases[] = {{1, spread::PageView::WholePage, -1}, {2, spread::PageView::Percentage, 50},
                 {6, spread::PageView::Percentage, 200}, {0, spread::PageView::PageWidth, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        // QComboBox signals only a change of index. Index 0 therefore comes last in the table,
        // where choosing it is a real change from index 6.
        zoom->setCurrentIndex(c.index);
        EXPECT_EQ(viewer.pageView()->viewType(), c.viewType);
        if (c.percent > 0) {
            EXPECT_EQ(viewer.pageView()->zoomPercent(), c.percent);
        }
    }
    // Regenerated with fewer records: the pages follow.
    viewer.close();
}

TEST(ReportPrintViewer, PreviewShowsThePagesInAWindowOfItsOwn)
{
    ViewerReport fed(ViewerReport::numbered(21));
    // With false the call returns while the window is still open, so the test can look for it
    // among the application's top-level widgets by its object name.
    fed.report.preview(false);
    QDialog *preview = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("ReportPreview") && w->isVisible())
            preview = qobject_cast<QDialog *>(w);
    }
    ASSERT_NE(preview, nullptr);
    auto *viewer = preview->findChild<report::PrintViewer *>();
    ASSERT_NE(viewer, nullptr);
    // 21 records are one more than a page holds, which makes a second page.
    EXPECT_EQ(viewer->pageView()->pageCount(), 2);
    preview->close();
}

// Grabbing paints the viewport into an image at once. The tests use it to read pixels and also
// just to make a paint happen.
QImage viewerImage(report::DisplayViewer &viewer)
{
    return viewer.viewport()->grab().toImage();
}

TEST(ReportDisplayViewer, PageBreakLinesAtEveryPrintableWidth)
{
    ViewerReport fed(ViewerReport::numbered(30));
    // A box reaching past the first page's width makes the sheet two pages wide.
    report::ReportBox wide;
    // The box ends at 2000 + 1800 = 3800, beyond both 1700 and 3400, so two page breaks are
    // expected across the sheet.
    wide.left = 2000;
    wide.width = 1800;
    wide.text = QStringLiteral("宽");
    fed.report.band(BandKind::Detail)->boxes.push_back(wide);
    report::DisplayViewer viewer;
    viewer.resize(1400, 600);
    viewer.setReport(&fed.report);
    viewer.start();
    viewer.show();

    const std::vector<int> xs = viewer.pageBreakXs();
    ASSERT_EQ(xs.size(), 2u);
    // Comparing the distance between the breaks leaves out whatever offset the sheet has on its
    // left. 1700 is the printable width in hundredths of a centimetre.
    EXPECT_EQ(xs[1] - xs[0], qRound(1700 * report::DisplayViewer::pixelsPerHundredth()));
    // A place between two boxes' rows on the line: dark with lines, white without.
    const int y = viewer.rowTop(0) + 5;
    EXPECT_EQ(viewerImage(viewer).pixel(xs[0], y), qRgb(255, 255, 255));
    viewer.setPageBreakLines(true);
    const QImage lined = viewerImage(viewer);
    bool dark = false;
    // One dark pixel among eight is enough, so the line may have gaps and need not be solid.
    for (int dy = 0; dy < 8; ++dy)
        dark = dark || qGray(lined.pixel(xs[0], y + dy)) < 100;
    EXPECT_TRUE(dark);

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // mkpath creates missing parent folders and also succeeds when the folder is already there, so
    // repeated runs work.
    QDir().mkpath(folder);
    EXPECT_TRUE(viewer.grab().save(folder + QStringLiteral("/ReportDisplayViewer.png")));
    viewer.close();
}

TEST(ReportDisplayViewer, OnlyRowsInViewAreDrawn)
{
    ViewerReport fed(ViewerReport::numbered(2000));
    report::DisplayViewer viewer;
    viewer.resize(800, 600);
    viewer.setReport(&fed.report);
    viewer.start();
    // The page header, the column titles and the page footer appear once each on the continuous
    // sheet, however many records there are.
    EXPECT_EQ(viewer.rowCount(), 2000 + 3);
    // The image itself is not needed; the grab causes the paint that rowsPainted reports on.
    viewerImage(viewer);
    EXPECT_GT(viewer.rowsPainted(), 5);
    EXPECT_LT(viewer.rowsPainted(), 30);
}

TEST(ReportDisplayViewer, RefreshGeneratesAgain)
{
    int rows = 10;
    Report r;
    r.detail().AddField(QStringLiteral("n"), report::rftInteger);
    r.addBand(BandKind::Detail, 100);
    // rows is captured by reference, so changing the variable later changes what the next
    // FetchRecord supplies.
    QObject::connect(&r, &Report::FetchRecord, [&r, &rows] {
        for (int n = 1; n <= rows; ++n) {
            r.detail().Append();
            r.detail().Field(1).setAsInteger(n);
            r.detail().Post();
        }
    });
    report::DisplayViewer viewer;
    viewer.setReport(&r);
    viewer.start();
    // Without the standard parts only the Detail band gives rows, so the count equals the number
    // of records.
    EXPECT_EQ(viewer.rowCount(), 10);
    rows = 4;
    // The handler runs again and supplies 4 records. A count of 4 rather than 14 shows that the
    // earlier ones were dropped.
    viewer.refresh();
    EXPECT_EQ(viewer.rowCount(), 4);
}

TEST(ReportDisplayViewer, FindMovesThroughMatchesAndWraps)
{
    ViewerReport fed({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("甲乙"), QStringLiteral("Ab"),
                      QStringLiteral("ab")});
    report::DisplayViewer viewer;
    viewer.resize(800, 600);
    viewer.setReport(&fed.report);
    viewer.start();
    // Sheet rows: page header, column titles, the five records, page footer.
    auto record = [&viewer] { return viewer.currentRow() - 1; };

    // After the text, the flags are: match case, whole box, backwards, go on from the current
    // match, wrap round, and open the find bar.
    EXPECT_TRUE(viewer.find(QStringLiteral("甲"), false, false, false, false, false, false));
    EXPECT_EQ(record(), 1);
    EXPECT_TRUE(viewer.find(QStringLiteral("甲"), false, false, false, true, false, false));
    EXPECT_EQ(record(), 3); // the second match
    EXPECT_EQ(viewer.rowBoxText(viewer.currentRow(), viewer.currentBox()), QStringLiteral("甲乙"));
    // Record 3 holds the last match, so going on without wrapping finds nothing; the same call
    // with wrapping returns to record 1.
    EXPECT_FALSE(viewer.find(QStringLiteral("甲"), false, false, false, true, false, false));
    EXPECT_TRUE(viewer.find(QStringLiteral("甲"), false, false, false, true, true, false));
    EXPECT_EQ(record(), 1); // wrapped to the top
    EXPECT_TRUE(viewer.find(QStringLiteral("甲"), false, false, true, true, true, false));
    EXPECT_EQ(record(), 3); // backwards, wrapped to the bottom

    const struct
    {
        const char *name;
        QString text;
        bool matchCase;
        bool wholeBox;
        int record; // 0: none
    } cases[] = {
        {"whole box", QStringLiteral("乙"), false, true, 2},
        {"case ignored", QStringLiteral("ab"), false, false, 4},
        {"case matched", QStringLiteral("ab"), true, false, 5},
        {"nothing", QStringLiteral("丙"), false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Wrapping is on, so a match is found even if it lies above the row where the previous
        // case ended. "乙" as a whole box gives record 2, since record 3 only contains it.
        EXPECT_EQ(viewer.find(c.text, c.matchCase, c.wholeBox, false, false, true, false), c.record != 0);
        if (c.record != 0) {
            EXPECT_EQ(record(), c.record);
        }
    }

    // An empty text opens the bar and finds nothing.
    EXPECT_FALSE(viewer.findBar()->isVisible());
    // A child widget counts as visible only when its window is shown, so the viewer must be shown
    // before the bar's visibility can be checked.
    viewer.show();
    EXPECT_FALSE(viewer.find(QString(), false, false, false, false, false, true));
    EXPECT_TRUE(viewer.findBar()->isVisible());
    auto *text = viewer.findBar()->findChild<QLineEdit *>(QStringLiteral("findText"));
    ASSERT_NE(text, nullptr);
    text->setText(QStringLiteral("乙"));
    // Emits the line edit's signal by name, as pressing Enter would, without needing keyboard
    // focus.
    QMetaObject::invokeMethod(text, "returnPressed");
    EXPECT_EQ(record(), 2);
    viewer.close();
}

} // namespace
