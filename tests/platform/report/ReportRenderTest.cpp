/*
 * Follows a report from its records to its pages, its printed PDF and its Excel file. A shared
 * layout is fed either by a FetchRecord handler or by a query through an installed data source;
 * generating collects and groups the records, and page counts, box texts and drawn pages are then
 * checked against that result. Lengths are hundredths of a centimetre, records and pages count
 * from one, and groups count from zero with -1 for none. The printer factory, PDF asker, URL
 * opener and data source are process-wide hooks, so a test that replaces one puts the previous one
 * back.
 */
#include "platform/report/Report.h"
#include "platform/report/ReportServices.h"

#include "platform/excel/WorkbookReader.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetPrinterTarget.h"

#include "support/PdfReadBack.h"
#include "support/db/EngineTest.h"

#include <QImage>
#include <QPrinterInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using report::BandKind;
using report::Report;
using report::ReportBox;

// A4 portrait, 2 cm margins: a page header of 2.7 cm, column titles of 1 cm and a page footer of 2
// cm leave 20 cm for the body, 20 detail rows of 1 cm.
ReportBox renderBox(int kind, int left, int width)
{
    ReportBox box;
    box.kind = kind;
    box.left = left;
    box.width = width;
    // One centimetre, the height of a detail row. Callers that need a taller box overwrite it
    // afterwards, and the top keeps its default.
    box.height = 100;
    return box;
}

void buildRenderLayout(Report &r)
{
    // The title is set before the header box copies it as plain text, so a later setTitle would
    // not change the box.
    r.setTitle(QStringLiteral("销售明细"));
    // The order of these calls fixes the positions that appendRenderRows writes to: 1 name, 2
    // quantity, 3 day, 4 department. The department has no box of its own and serves grouping.
    r.detail().AddField(QStringLiteral("名称[Name]"), report::rftString);
    r.detail().AddField(QStringLiteral("数量[Qty]"), report::rftInteger);
    r.detail().AddField(QStringLiteral("日期[Day]"), report::rftDateTime);
    r.detail().AddField(QStringLiteral("Dept"), report::rftString);

    ReportBox title = renderBox(report::bkText, 0, 1700);
    title.text = r.title();
    r.addBand(BandKind::PageHeader, 270).boxes.push_back(title);
    // Each band's boxes are filled before the next band is added, so no reference into one band is
    // held across another addBand.
    auto &titles = r.addBand(BandKind::ColumnTitle, 100).boxes;
    const QString captions[] = {QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("日期")};
    for (int c = 0; c < 3; ++c) {
        ReportBox caption = renderBox(report::bkText, c * 400, 400);
        caption.text = captions[c];
        titles.push_back(caption);
    }
    auto &detail = r.addBand(BandKind::Detail, 100).boxes;
    // Two boxes give the full field name, and the middle one gives just the bracketed part in
    // another case. "qty" therefore has to find "数量[Qty]".
    const QString fields[] = {QStringLiteral("名称[Name]"), QStringLiteral("qty"), QStringLiteral("日期[Day]")};
    for (int c = 0; c < 3; ++c) {
        ReportBox field = renderBox(report::bkField, c * 400, 400);
        field.field = fields[c];
        detail.push_back(field);
    }
    ReportBox number = renderBox(report::bkSystem, 0, 1700);
    number.system = QStringLiteral("PageOfCount");
    r.addBand(BandKind::PageFooter, 200).boxes.push_back(number);
}

// Records "第n行", n, 2024-01-n, in departments of `perDept` records.
void appendRenderRows(Report &r, int rows, int perDept)
{
    for (int n = 1; n <= rows; ++n) {
        r.detail().Append();
        r.detail().Field(1).setAsString(QStringLiteral("第%1行").arg(n));
        r.detail().Field(2).setAsInteger(n);
        // The day runs on past the month's end: record 31 is 2024-01-31 and record 45 is
        // 2024-02-14. An invalid QTime beside a valid date gives midnight.
        r.detail().Field(3).setAsDateTime(QDateTime(QDate(2024, 1, 1).addDays(n - 1), QTime()));
        // Integer division numbers the departments from one: with perDept 4, records 1 to 4 give
        // (n - 1) / 4 + 1 = 1 and record 5 gives 2.
        r.detail().Field(4).setAsString(QStringLiteral("部%1").arg((n - 1) / perDept + 1));
        r.detail().Post();
    }
}

// Feeds `rows` records on every generation.
struct FedReport
{
    // The default of 1000 keeps all records of the smaller tests in one department. The layout is
    // built first because the handler writes to fields that must already exist. The handler holds
    // this object's address, so a FedReport has to stay where it was built; the connection ends
    // with the report member.
    explicit FedReport(int rows, int perDept = 1000)
    {
        buildRenderLayout(report);
        QObject::connect(&report, &Report::FetchRecord, [this, rows, perDept] { appendRenderRows(report, rows, perDept); });
    }
    Report report;
};

TEST(ReportRenderPages, PagesFollowTheBandHeights)
{
    // Each case adds up one-centimetre units against the 20 that fit a page. With a report header
    // page 1 holds 19 rows, so the twentieth moves on; 19 rows and a footer make exactly 20, while
    // 20 rows and a footer make 21. Two groups of 6 + 2 units take 16, and a third would bring
    // them to 24. With no records there is still one page.
    const struct
    {
        const char *name;
        int rows;
        int perDept;
        int reportHeader; // hundredths of a cm, 0: none
        int reportFooter;
        bool groups;      // a group header and footer of 1 cm each
        int pages;
    } cases[] = {
        {"no records", 0, 1000, 0, 0, false, 1},
        {"a page filled exactly", 20, 1000, 0, 0, false, 1},
        {"one more", 21, 1000, 0, 0, false, 2},
        {"two pages exactly", 40, 1000, 0, 0, false, 2},
        {"a report header takes a row from page 1", 20, 1000, 100, 0, false, 2},
        {"a report footer fitting", 19, 1000, 0, 100, false, 1},
        {"a report footer to its own page", 20, 1000, 0, 100, false, 2},
        {"groups of 6 with header and footer: 8 units each", 12, 6, 0, 0, true, 1},
        {"groups of 6: the third group breaks", 18, 6, 0, 0, true, 2},
        {"no records with groups", 0, 6, 0, 0, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FedReport fed(c.rows, c.perDept);
        Report &r = fed.report;
        if (c.reportHeader > 0)
            r.addBand(BandKind::ReportHeader, c.reportHeader);
        if (c.reportFooter > 0)
            r.addBand(BandKind::ReportFooter, c.reportFooter);
        if (c.groups) {
            // The field is declared as "Dept", so the lower-case name also checks that grouping
            // ignores case.
            r.addBand(BandKind::GroupHeader, 100).by = QStringLiteral("dept");
            r.addBand(BandKind::GroupFooter, 100).by = QStringLiteral("dept");
        }
        ASSERT_TRUE(r.generate());
        // Generating must neither lose nor add records, also when groups are formed.
        EXPECT_EQ(r.detail().RecordCount(), c.rows);
        EXPECT_EQ(r.pageCount(), c.pages);
        if (c.groups) {
            // Rounds up to whole departments: 18 records of 6 give 23 / 6 = 3, and no records give
            // 5 / 6 = 0, so an empty report has no groups.
            EXPECT_EQ(int(r.groups().size()), (c.rows + c.perDept - 1) / c.perDept);
        }
    }
}

TEST(ReportRenderPages, SummariesOverGroupsAndTheReport)
{
    FedReport fed(10, 4); // departments of 1-4, 5-8, 9-10
    Report &r = fed.report;
    r.addBand(BandKind::GroupHeader, 100).by = QStringLiteral("Dept");
    // This footer names no field; the groups come from the header's field alone.
    r.addBand(BandKind::GroupFooter, 100);
    ASSERT_TRUE(r.generate());
    ASSERT_EQ(r.groups().size(), 3u);
    // A group is a half-open range of record numbers: the second department holds records 5 to 8,
    // so end is 9, one past its last.
    EXPECT_EQ(r.groups()[1].first, 5);
    EXPECT_EQ(r.groups()[1].end, 9);

    // The quantity equals the record number, so the results can be worked out by hand: 1 + 2 + 3 +
    // 4 = 10 for group 0, 5 + 6 + 7 + 8 = 26 for group 1, and (9 + 10) / 2 = 9.5 for group 2. The
    // "Report" scope overrides the group and sums 1 to 10, which is 55.
    const struct
    {
        const char *function;
        QString scope;
        int group;
        QString text;
    } cases[] = {
        {"Sum", QString(), 0, QStringLiteral("10")},
        {"Sum", QString(), 1, QStringLiteral("26")},
        {"Count", QString(), 2, QStringLiteral("2")},
        {"Avg", QString(), 2, QStringLiteral("9.5")},
        {"Min", QString(), 1, QStringLiteral("5")},
        {"Max", QString(), 1, QStringLiteral("8")},
        {"Sum", QStringLiteral("Report"), 1, QStringLiteral("55")},
        {"Max", QString(), -1, QStringLiteral("10")}, // outside a group band: the whole report
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.group));
        ReportBox box = renderBox(report::bkSummary, 0, 400);
        box.field = QStringLiteral("Qty");
        box.summary = QLatin1String(c.function);
        box.scope = c.scope;
        // The arguments after the box are record, group and page. A summary takes its records from
        // the group or the whole report, so record 0 will do here.
        EXPECT_EQ(r.boxText(box, 0, c.group, 1), c.text);
    }
    ReportBox dates = renderBox(report::bkSummary, 0, 400);
    dates.field = QStringLiteral("Day");
    dates.summary = QStringLiteral("Max");
    // Group 0 ends with record 4, dated 2024-01-04. A summary of dates stays a date and is written
    // without the time.
    EXPECT_EQ(r.boxText(dates, 0, 0, 1), QStringLiteral("2024-01-04"));
}

TEST(ReportRenderPages, AGroupGathersEveryRecordOfItsValueWhateverTheirOrder)
{
    // Departments in turn, as rows come from a query in the order they were entered.
    Report r;
    buildRenderLayout(r);
    QObject::connect(&r, &Report::FetchRecord, [&r] {
        for (int n = 1; n <= 9; ++n) {
            r.detail().Append();
            r.detail().Field(1).setAsString(QStringLiteral("第%1行").arg(n));
            r.detail().Field(2).setAsInteger(n);
            // The remainder deals the departments out in turn, so neighbouring records never share
            // one and a group cannot be found just by watching for a change of value.
            r.detail().Field(4).setAsString(QStringLiteral("部%1").arg((n - 1) % 3 + 1));
            r.detail().Post();
        }
    });
    r.addBand(BandKind::GroupHeader, 100).by = QStringLiteral("Dept");
    r.addBand(BandKind::GroupFooter, 100);
    ASSERT_TRUE(r.generate());
    ASSERT_EQ(r.groups().size(), 3u);
    ReportBox total = renderBox(report::bkSummary, 0, 400);
    // No summary function is named, and the expected texts show that the box then sums: 1 + 4 + 7
    // = 12 for the first department.
    total.field = QStringLiteral("Qty");
    ReportBox dept = renderBox(report::bkField, 0, 400);
    dept.field = QStringLiteral("Dept");
    // 部1: rows 1, 4, 7; 部2: 2, 5, 8; 部3: 3, 6, 9, each in the order it came.
    const QStringList depts{QStringLiteral("部1"), QStringLiteral("部2"), QStringLiteral("部3")};
    const QStringList sums{QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("18")};
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(r.groups()[size_t(g)].end - r.groups()[size_t(g)].first, 3);
        EXPECT_EQ(r.boxText(dept, r.groups()[size_t(g)].first, g, 1), depts[g]);
        EXPECT_EQ(r.boxText(total, 0, g, 1), sums[g]);
    }
    // The records themselves are rearranged, not just the group ranges: the first department's
    // rows 1, 4 and 7 become records 1 to 3 and keep their relative order.
    EXPECT_EQ(r.detail().Value(1, 1), QVariant(QStringLiteral("第1行")));
    EXPECT_EQ(r.detail().Value(2, 1), QVariant(QStringLiteral("第4行")));
    EXPECT_EQ(r.detail().Value(3, 1), QVariant(QStringLiteral("第7行")));

    // Without a group the records keep the order they came in.
    Report plain;
    buildRenderLayout(plain);
    // These rows are added by hand before generating and must be gone afterwards; if they stayed,
    // record 1 would read "第1行" instead of the first name fed below.
    appendRenderRows(plain, 3, 1);
    QObject::connect(&plain, &Report::FetchRecord, [&plain] {
        for (const char *name : {"乙", "甲"}) {
            plain.detail().Append();
            plain.detail().Field(1).setAsString(QString::fromUtf8(name));
            plain.detail().Post();
        }
    });
    ASSERT_TRUE(plain.generate());
    EXPECT_EQ(plain.detail().Value(1, 1), QVariant(QStringLiteral("乙")));
}

TEST(ReportRenderPages, PageNumbersAndCounts)
{
    FedReport fed(45);
    Report &r = fed.report;
    // Nothing has called generate yet, so asking for the page count has to fetch and lay out the
    // records itself: 45 rows at 20 a page give 20 + 20 + 5.
    ASSERT_EQ(r.pageCount(), 3);
    const struct
    {
        const char *system;
        QString text;
    } cases[] = {
        {"PageNumber", QStringLiteral("2")},
        {"PageCount", QStringLiteral("3")},
        {"PageOfCount", QStringLiteral("2 / 3")},
        {"Date", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.system);
        ReportBox box = renderBox(report::bkSystem, 0, 400);
        box.system = QLatin1String(c.system);
        // Page 2 of 3 is passed with group -1. The number comes from the argument, while the count
        // comes from the generated report.
        EXPECT_EQ(r.boxText(box, 0, -1, 2), c.text);
    }
}

// Page n drawn at 4 pixels a point.
QImage renderPageImage(Report &r, int n)
{
    const QSizeF size = r.pageSizePoints() * 4;
    QImage image(size.toSize(), QImage::Format_RGB32);
    // The grey ground shows whether paintPage paints the paper: an untouched pixel would stay
    // grey, not white. It is also lighter than the limit in renderInkIn, so unpainted areas do not
    // count as ink.
    image.fill(Qt::gray);
    QPainter painter(&image);
    painter.scale(4, 4);
    r.paintPage(n, painter);
    return image;
}

// Whether any pixel in the rectangle (hundredths of a cm on the paper) is darker than mid grey.
bool renderInkIn(const QImage &image, int left, int top, int width, int height)
{
    // An inch is 254 hundredths of a centimetre and 72 points, drawn at 4 pixels a point, so a
    // hundredth is about 1.134 pixels and a one-centimetre row about 113.
    const double perHundredth = 4 * 72.0 / 254.0;
    const QRect area(qRound(left * perHundredth), qRound(top * perHundredth), qRound(width * perHundredth),
                     qRound(height * perHundredth));
    // QRect's bottom and right are the last row and column inside it, hence the inclusive loops.
    // Nothing is clipped, so the rectangle must lie on the image.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

TEST(ReportRenderPages, PageImagesAtKnownPoints)
{
    FedReport fed(25);
    Report &r = fed.report;
    // The frame starts at 1300, to the right of the three field boxes, which end at 1200. Red has
    // a grey value below the limit in renderInkIn, so the text checks below stay left of it.
    ReportBox frame = renderBox(report::bkRectangle, 1300, 300);
    frame.color = QStringLiteral("#ff0000");
    r.band(BandKind::Detail)->boxes.push_back(frame);
    ASSERT_EQ(r.pageCount(), 2);

    const QImage first = renderPageImage(r, 1);
    const QImage last = renderPageImage(r, 2);
    // The paper is white outside the boxes: margins are painted.
    EXPECT_EQ(first.pixel(4, 4), qRgb(255, 255, 255));
    // Row 20 is the last of page 1 (body from 2 + 2.7 + 1 cm, rows of 1 cm); page 2 holds 5 rows.
    const int row20 = 200 + 270 + 100 + 19 * 100;
    EXPECT_TRUE(renderInkIn(first, 210, row20 + 20, 300, 60));
    EXPECT_FALSE(renderInkIn(last, 210, row20 + 20, 300, 60));
    EXPECT_TRUE(renderInkIn(last, 210, 200 + 270 + 100 + 4 * 100 + 20, 300, 60));
    // The frame's left edge in red on every row.
    const double perHundredth = 4 * 72.0 / 254.0;
    // The box's left counts from the margin, so its edge lies 200 + 1300 from the paper's edge; 50
    // down is the middle of the row.
    const QRgb edge = first.pixel(qRound((200 + 1300) * perHundredth), qRound((row20 + 50) * perHundredth));
    EXPECT_GT(qRed(edge), 200);
    EXPECT_LT(qGreen(edge), 100);
    // The footer's "n / m" sits at the page foot.
    EXPECT_TRUE(renderInkIn(first, 200, 2970 - 200 - 200 + 20, 1700, 60));
    // Nothing below the footer, in the bottom margin.
    EXPECT_FALSE(renderInkIn(first, 0, 2970 - 190, 2100, 180));
}

TEST(ReportRenderPages, ASubReportDrawsItsFirstPageInItsBox)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("子表.GrF"));
    {
        Report sub;
        // Without margins the block below, as large as an A4 page, starts at the corner of the
        // sub-report's page, and its large solid characters leave ink that is easy to find.
        sub.page().left = 0;
        sub.page().top = 0;
        ReportBox block = renderBox(report::bkText, 0, 2100);
        block.height = 2970;
        block.text = QStringLiteral("█████");
        block.font = QStringLiteral("宋体,200");
        sub.addBand(BandKind::PageHeader, 2970).boxes.push_back(block);
        ASSERT_TRUE(sub.saveToFile(path));
    }
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present);
        Report r;
        ReportBox box = renderBox(report::bkSubReport, 0, 1000);
        box.height = 1400;
        // The second round names a file that was never saved: the box must stay blank while the
        // page around it is still drawn.
        box.ReportFile = present ? path : dir.filePath(QStringLiteral("无.GrF"));
        r.addBand(BandKind::ReportHeader, 1500).boxes.push_back(box);
        // A report with no fields, query or handler still makes one page, which is what carries
        // the header band.
        ASSERT_EQ(r.pageCount(), 1);
        const QImage page = renderPageImage(r, 1);
        EXPECT_EQ(renderInkIn(page, 200, 200, 1000, 1400), present);
        // The box covers 200 to 1200 from the paper's left edge, so ink from 1300 on would mean
        // that the sub-report spills out of it.
        EXPECT_FALSE(renderInkIn(page, 1300, 200, 500, 1400));
    }
}

TEST(ReportRenderPages, SubReportsNamingThemselvesOrNoFileStop)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("自身.GrF"));
    Report r;
    ReportBox box = renderBox(report::bkSubReport, 0, 1000);
    box.height = 1400;
    box.ReportFile = path;
    r.addBand(BandKind::ReportHeader, 1500).boxes.push_back(box);
    // Saved under the very path its box names, the template contains itself, so drawing it would
    // load it again at each level.
    ASSERT_TRUE(r.saveToFile(path));
    const QImage page = renderPageImage(r, 1); // returns: the nesting stops
    EXPECT_EQ(page.pixel(4, 4), qRgb(255, 255, 255));

    // A device or a folder is no template file.
    EXPECT_FALSE(Report().loadFromFile(QStringLiteral("/dev/zero")));
    EXPECT_FALSE(Report().loadFromFile(dir.path()));
}

TEST(ReportRenderOutput, PrintedPdfPagesAndTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const auto before = report::setPrinterFactory([path] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    });
    FedReport fed(45);
    EXPECT_TRUE(fed.report.print(3, false));
    report::setPrinterFactory(before);

    const auto back = readPdf(path);
    // Without the tools the contents go unread, but the success of the print has already been
    // checked above.
    if (!back)
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are needed to read the PDF back";
    EXPECT_EQ(back->pages, 3);
    ASSERT_GE(back->pageTexts.size(), 3);
    EXPECT_TRUE(back->pageTexts.first().contains(QStringLiteral("销售明细")));
    EXPECT_TRUE(back->pageTexts.first().contains(QStringLiteral("第1行")));
    // The tools drop the narrow spaces around the slash.
    EXPECT_TRUE(back->pageTexts.first().contains(QStringLiteral("1/3")));
    // Page 1 ends with row 20, so row 21 must not be on it. Page 3 holds rows 41 to 45, the last
    // one dated 2024-02-14.
    EXPECT_FALSE(back->pageTexts.first().contains(QStringLiteral("第21行")));
    EXPECT_TRUE(back->pageTexts.at(2).contains(QStringLiteral("第45行")));
    EXPECT_TRUE(back->pageTexts.at(2).contains(QStringLiteral("2024-02-14")));
    EXPECT_TRUE(back->pageTexts.at(2).contains(QStringLiteral("3/3")));
}

// With no printer on the machine a direct print asks for the PDF file: cancelled, nothing prints and
// nothing is said; a name without suffix gets ".pdf"; a file that cannot be written is said, and the
// print is no success.
TEST(ReportRenderOutput, WithNoPrinterTheDirectPrintAsksForThePdfFile)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed on this machine";
    QTemporaryDir dir;
    int asked = 0;
    QString answer; // cancelled
    // The asker captures by reference: changing answer below changes what the next print is told.
    // It therefore has to be replaced before these locals go out of scope.
    const auto before = spread::setPdfFileAsker([&](QWidget *) {
        ++asked;
        return answer;
    });
    MessageBoxService::clear();
    FedReport fed(45);

    EXPECT_FALSE(fed.report.print(3, false));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    answer = dir.filePath(QStringLiteral("明细"));
    EXPECT_TRUE(fed.report.print(3, false));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    // With the PDF tools the pages are counted and the last row is looked for; without them the
    // test settles for the file existing under the name with the added suffix.
    if (const auto back = readPdf(dir.filePath(QStringLiteral("明细.pdf")))) {
        EXPECT_EQ(back->pages, 3);
        EXPECT_TRUE(back->pageTexts.join(QString()).contains(QStringLiteral("第45行")));
    } else {
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("明细.pdf"))));
    }

    answer = QStringLiteral("/nonexistent-folder/明细.pdf");
    // The answer is queued before the print because the failure message is raised inside the call.
    // The two prints before left no requests, so exactly one is expected.
    MessageBoxService::queueAnswer(1);
    EXPECT_FALSE(fed.report.print(3, false));
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, QStringLiteral("报表未能打印。"));
    spread::setPdfFileAsker(before);
    MessageBoxService::clear();
}

TEST(ReportRenderOutput, ExcelExportReadsBackTyped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("明细.xlsx"));
    QList<QUrl> opened;
    // Replacing the opener keeps the test from starting a program for the file and records which
    // address would have been opened.
    const auto before = report::setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    FedReport fed(3);
    EXPECT_TRUE(fed.report.exportTo(1, path, true, true));
    report::setUrlOpener(before);
    // Comparing the whole list also shows that the file is opened just once.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(path)});

    excel::WorkbookReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.errorString().toStdString();
    excel::SheetData sheet;
    ASSERT_TRUE(reader.readSheet(0, &sheet));
    // One row of column captions and three records: the page header's title is not exported, so
    // row 0 starts with the first caption.
    ASSERT_EQ(sheet.rowCount(), 4);
    EXPECT_EQ(sheet.value(0, 0), QVariant(QStringLiteral("名称")));
    EXPECT_EQ(sheet.value(0, 2), QVariant(QStringLiteral("日期")));
    EXPECT_EQ(sheet.value(3, 0), QVariant(QStringLiteral("第3行")));
    // The quantity comes back as a number, not as text, and the reader gives it as a double.
    EXPECT_EQ(sheet.value(3, 1), QVariant(3.0));
    EXPECT_EQ(sheet.value(3, 2).toDate(), QDate(2024, 1, 3));
}

TEST(ReportRenderOutput, ExportFailureIsToldOnlyWhenAsked)
{
    QTemporaryDir dir;
    // The folders in between do not exist, so the workbook cannot be written.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x.xlsx"));
    FedReport fed(2);
    MessageBoxService::clear();
    EXPECT_FALSE(fed.report.exportTo(1, path, false, false));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_FALSE(fed.report.exportTo(1, path, true, true));
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_TRUE(MessageBoxService::requests().first().prompt.startsWith(QStringLiteral("导出Excel文件失败")));
    // The path is writable this time, so it is the first argument, 2 instead of 1, that makes the
    // export fail.
    EXPECT_FALSE(fed.report.exportTo(2, dir.filePath(QStringLiteral("x.xlsx")), false, false));
    MessageBoxService::clear();
}

// The test's own data source over the engine's connection.
class RenderEngineSource : public report::DataSource
{
public:
    explicit RenderEngineSource(ado::ConnectionPtr conn) : m_conn(std::move(conn)) {}
    ado::RecordsetPtr open(const QString &name, const QString &sql) override
    {
        // Noted before the query is opened, so a query that fails is counted too. Tests use the
        // list to see how often a report went to the database.
        names << name;
        ado::RecordsetPtr rows = ado::Recordset::create();
        // An error raised by Open is not caught here; it passes on to the caller.
        rows->Open(sql, m_conn, ado::adOpenStatic, ado::adLockReadOnly);
        return rows;
    }
    QStringList names;

private:
    ado::ConnectionPtr m_conn;
};

class ReportRenderQuery : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base class leaves only that function, so this one has to check for it
        // before touching the database.
        if (IsSkipped())
            return;
        // The column names differ in case from the report's bracketed names, and dept is left null
        // in each row to check how nulls arrive.
        exec(QStringLiteral("CREATE TABLE sales (NAME VARCHAR(20), qty INTEGER, day TIMESTAMP, dept VARCHAR(10))"));
        for (int n = 1; n <= 23; ++n) {
            // The first arg fills both places of %1, the row text and the quantity; the second
            // pads the day to two digits, so row 3 gets 2024-03-03. With 23 rows the day stays
            // within March, and the rows fill one page of 20 and 3 of the next.
            exec(QStringLiteral("INSERT INTO sales VALUES ('第%1行', %1, '2024-03-%2 00:00:00', NULL)")
                     .arg(n)
                     .arg(n, 2, 10, QLatin1Char('0')));
        }
        m_source = std::make_shared<RenderEngineSource>(conn);
        m_before = report::setDataSource(m_source);
    }
    void TearDown() override
    {
        // Restoring here also covers a test that has itself removed the source.
        report::setDataSource(m_before);
        EngineTest::TearDown();
    }

    std::shared_ptr<RenderEngineSource> m_source;
    std::shared_ptr<report::DataSource> m_before;
};

TEST_P(ReportRenderQuery, RecordsAreReadByTheQueryWhenNoneAreFed)
{
    Report r;
    buildRenderLayout(r);
    r.detail().setQuerySql(QStringLiteral("SELECT * FROM sales ORDER BY qty"));
    ASSERT_TRUE(r.generate()) << r.errorString().toStdString();
    // One generation opens one recordset, under the name "program".
    EXPECT_EQ(m_source->names, QStringList{QStringLiteral("program")});
    ASSERT_EQ(r.detail().RecordCount(), 23);
    EXPECT_EQ(r.pageCount(), 2);
    // Caption-named fields read their columns without regard to case; a null stays empty.
    EXPECT_EQ(r.detail().Value(23, 1), QVariant(QStringLiteral("第23行")));
    EXPECT_EQ(r.detail().Value(23, 2), QVariant(23));
    EXPECT_EQ(r.detail().Value(2, 3).toDateTime(), QDateTime(QDate(2024, 3, 2), QTime()));
    EXPECT_TRUE(r.detail().Value(1, 4).isNull());

    // Generating again reads them again, not twice over.
    ASSERT_TRUE(r.generate());
    EXPECT_EQ(r.detail().RecordCount(), 23);

    // Records fed by FetchRecord win over the query.
    QObject::connect(&r, &Report::FetchRecord, [&r] { appendRenderRows(r, 2, 10); });
    ASSERT_TRUE(r.generate());
    EXPECT_EQ(r.detail().RecordCount(), 2);
    // Still two, from the first two generations: asking for the page count reused the records, and
    // the fed generation did not run the query at all.
    EXPECT_EQ(m_source->names.size(), 2);
}

TEST_P(ReportRenderQuery, APrintAfterTheQueryChangedPrintsTheRowsOfTheNewQuery)
{
    // As a report's definition prints one record: shown first with every row, then given the
    // record's condition and printed without being shown again.
    QTemporaryDir dir;
    const auto before = spread::setPdfFileAsker([&dir](QWidget *) { return dir.filePath(QStringLiteral("记录.pdf")); });
    Report r;
    buildRenderLayout(r);
    r.detail().setQuerySql(QStringLiteral("SELECT * FROM sales ORDER BY qty"));
    ASSERT_TRUE(r.generate());
    EXPECT_EQ(r.pageCount(), 2);
    r.detail().setQuerySql(QStringLiteral("SELECT * FROM sales WHERE qty = 5"));
    // No generate call stands between the new query and this one: changing the query makes the old
    // pages stale, and asking for the count reads the records again.
    EXPECT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.detail().RecordCount(), 1);
    // Here the print comes directly after the change, so print itself has to notice it; otherwise
    // row 5 would appear on paper.
    r.detail().setQuerySql(QStringLiteral("SELECT * FROM sales WHERE qty = 7"));
    const bool printed = r.print(3, false);
    // Put back before the assertion, which leaves the test at once on failure and would otherwise
    // leave an asker that refers to the local folder.
    spread::setPdfFileAsker(before);
    ASSERT_TRUE(printed);
    if (const auto back = readPdf(dir.filePath(QStringLiteral("记录.pdf")))) {
        EXPECT_EQ(back->pages, 1);
        const QString text = back->pageTexts.join(QString());
        EXPECT_TRUE(text.contains(QStringLiteral("第7行"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("第5行"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("第8行"))) << text.toStdString();
    } else {
        EXPECT_EQ(r.detail().RecordCount(), 1);
    }
}

TEST_P(ReportRenderQuery, AFailingQueryGivesAnEmptyReport)
{
    Report r;
    buildRenderLayout(r);
    r.detail().setQuerySql(QStringLiteral("SELECT * FROM no_such_table"));
    EXPECT_FALSE(r.generate());
    EXPECT_FALSE(r.errorString().isEmpty());
    EXPECT_EQ(r.detail().RecordCount(), 0);
    // A failed generation leaves a usable empty report: no records, but one page.
    EXPECT_EQ(r.pageCount(), 1);

    // With no data source a query cannot be run, and generate reports that by returning false.
    // TearDown brings the earlier source back.
    report::setDataSource(nullptr);
    r.detail().setQuerySql(QStringLiteral("SELECT * FROM sales"));
    EXPECT_FALSE(r.generate());
    EXPECT_EQ(r.detail().RecordCount(), 0);
}

// The TEST_P bodies above run only through an instantiation of their suite.
KORVANE_INSTANTIATE_ON_ENGINES(ReportRenderQuery);

} // namespace
