// The print preview of a report through its named controls: a template fed from a record set the
// caller holds, or reading its own query, and the log of its opening.

#include "base/Globals.h"
#include "rights/CUser_cls.h"
#include "support/globals/GlobalsTest.h"

#include "base/UserLog.h"
#include "core/Twips.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/Report.h"
#include "reports/windows/Frm_ReportView.h"
#include "query/RemindSub_Cls.h"
#include "reports/Report_Cls.h"
#include "support/ModalAnswer.h"
#include "support/WidgetEvents.h"
#include "widgets/WindowRegistry.h"
#include "shell/WindowRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>

namespace {

using report::BandKind;

class ReportViewTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The column names differ in case from those in the template (ITEM and item, Qty and QTY),
        // so the feeding has to match them regardless of case.
        exec(QStringLiteral("CREATE TABLE TStock (N INTEGER, ITEM VARCHAR(20), Qty INTEGER, Price DOUBLE PRECISION, "
                            "Day TIMESTAMP, Note VARCHAR(20))"));
        exec(QStringLiteral("INSERT INTO TStock VALUES (1, '螺栓', 7, 1.5, '2024-05-01 00:00:00', '甲')"));
        // All null but the number: this row shows the default given to each type of field.
        exec(QStringLiteral("INSERT INTO TStock VALUES (2, NULL, NULL, NULL, NULL, NULL)"));
        exec(QStringLiteral("INSERT INTO TStock VALUES (3, '螺母', 9, 2.25, '2024-05-03 00:00:00', '丙')"));
        // Collects the log as text|type. The writer captures this fixture, so the former one must
        // be put back before the fixture goes.
        m_logBefore = SetCurrLogWriter([this](const QString &text, qint32 type) { logs << QStringLiteral("%1|%2").arg(text).arg(type); });
        window = new Frm_ReportView;
        // The window deletes itself when closed, which is why it is held by a QPointer: TearDown
        // then finds null and deletes nothing.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The program's windows registered by a case bring the main window's rights gate: it goes
        // with the case, so that the next fixtures make their windows as before.
        m_gateBefore = WindowRegistry::SetGate(nullptr);
        WindowRegistry::SetGate(m_gateBefore);
    }
    void TearDown() override
    {
        delete window.data();
        WindowRegistry::SetGate(m_gateBefore);
        SetCurrLogWriter(m_logBefore);
        GlobalsTest::TearDown();
    }

    // Fields named by caption, one in other case than its column, one without brackets.
    void buildViewTemplate()
    {
        report.setTitle(QStringLiteral("库存"));
        report.insertStandardParts();
        report.detail().AddField(QStringLiteral("物品[item]"), report::rftString);
        report.detail().AddField(QStringLiteral("数量[QTY]"), report::rftInteger);
        report.detail().AddField(QStringLiteral("price"), report::rftFloat);
        report.detail().AddField(QStringLiteral("日期[Day]"), report::rftDateTime);
        report.detail().AddField(QStringLiteral("备注[Note]"), report::rftBinary);
        // Neither this field nor the binary one gets a box below; cases read them through Value,
        // as fields 6 and 5.
        report.detail().AddField(QStringLiteral("无列[Missing]"), report::rftString);
        const char *fields[] = {"物品[item]", "数量[QTY]", "price", "日期[Day]"};
        for (int i = 0; i < 4; ++i)
            report.addFieldBox(QString::fromUtf8(fields[i]), QString(), i * 3.0, 0, false);
    }

    QString shown(qint32 record, int box)
    {
        // Records count from 1 but boxes from 0: shown(1, 0) is the item name of the first record.
        return report.boxText(report.band(BandKind::Detail)->boxes.at(size_t(box)), record, -1, 1);
    }

    report::Report report;
    QPointer<Frm_ReportView> window;
    QStringList logs;

private:
    CurrLogWriter m_logBefore;
    WindowRegistry::Gate m_gateBefore;
};

TEST_P(ReportViewTest, RowsAreFedFromTheCurrentRowByCaptionWithNullDefaults)
{
    buildViewTemplate();
    // Ordered by N, so that record 1 to 3 in the template is row 1 to 3 of the table.
    ado::RecordsetPtr rows = open(QStringLiteral("SELECT * FROM TStock ORDER BY N"), ado::adLockReadOnly);
    // Set before InitView, because the window's title goes into the log entry checked below.
    window->setWindowTitle(QStringLiteral("库存表"));
    window->InitView(&report, rows, QStringLiteral("SELECT 1"));

    EXPECT_TRUE(report.detail().querySql().isEmpty()); // a record set wins over the query
    ASSERT_EQ(report.detail().RecordCount(), 3);
    // Feeding moves the caller's own cursor, which stands past the last row afterwards.
    EXPECT_TRUE(rows->Eof());
    EXPECT_EQ(shown(1, 0), QStringLiteral("螺栓"));
    EXPECT_EQ(shown(1, 1), QStringLiteral("7"));
    EXPECT_EQ(shown(3, 2), QStringLiteral("2.25"));
    // Nulls: empty text, 0, and the day 1900-1-1; a binary field is never set.
    EXPECT_EQ(report.detail().Value(2, 1), QVariant(QString()));
    EXPECT_EQ(report.detail().Value(2, 2), QVariant(0));
    EXPECT_EQ(report.detail().Value(2, 3), QVariant(0.0));
    EXPECT_EQ(shown(2, 3), QStringLiteral("1900-01-01"));
    // Row 1 does hold 甲 in Note, so the null comes from the field's type and not from the data.
    EXPECT_TRUE(report.detail().Value(1, 5).isNull());
    // No column is called Missing; the field is passed over without stopping the others.
    EXPECT_TRUE(report.detail().Value(1, 6).isNull());
    EXPECT_EQ(logs, QStringList{QStringLiteral("打开表报 【库存表】  |4")});

    auto *viewer = window->findChild<report::PrintViewer *>(QStringLiteral("GRPrintViewer1"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->findChild<QLabel *>(QStringLiteral("pageLabel"))->text(), QStringLiteral("1 / 1"));

    // From the current row on.
    rows->MoveFirst();
    // Leaves the cursor on row 2, so only rows 2 and 3 are fed. The count of 2 also shows that the
    // three records of the first call were replaced and not added to.
    rows->MoveNext();
    window->InitView(&report, rows, QString());
    ASSERT_EQ(report.detail().RecordCount(), 2);
    // Record numbers start again at 1, so record 2 is now row 3 of the table.
    EXPECT_EQ(shown(2, 0), QStringLiteral("螺母"));
}

TEST_P(ReportViewTest, RecordSetsGivingNoRows)
{
    buildViewTemplate();
    // Three ways to get no record: a cursor already past the end, a row whose only column fits no
    // field, and a set without rows. All run on one window and one template.
    const struct
    {
        const char *name;
        QString sql;
        bool toEnd;
    } cases[] = {
        {"at its end", QStringLiteral("SELECT * FROM TStock"), true},
        {"no column matches", QStringLiteral("SELECT N AS Other FROM TStock"), false},
        {"no rows", QStringLiteral("SELECT * FROM TStock WHERE N > 99"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ado::RecordsetPtr rows = open(c.sql, ado::adLockReadOnly);
        if (c.toEnd) {
            rows->MoveLast();
            // One step beyond the last row puts the cursor at the end although the set has rows.
            rows->MoveNext();
        }
        window->InitView(&report, rows, QString());
        EXPECT_EQ(report.detail().RecordCount(), 0);
        // An empty report still has a page to show.
        EXPECT_EQ(report.pageCount(), 1);
    }
}

TEST_P(ReportViewTest, WithoutARecordSetTheTemplateReadsItsQuery)
{
    buildViewTemplate();
    // Without a query text the caller's query stays.
    report.detail().setQuerySql(QStringLiteral("SELECT * FROM TStock WHERE N = 3"));
    // With neither a record set nor a text, InitView leaves the query set above alone and the
    // template reads it itself.
    window->InitView(&report, nullptr, QString());
    EXPECT_EQ(report.detail().querySql(), QStringLiteral("SELECT * FROM TStock WHERE N = 3"));
    ASSERT_EQ(report.detail().RecordCount(), 1);
    EXPECT_EQ(shown(1, 0), QStringLiteral("螺母"));

    // A query text becomes the template's query on the program's data source.
    window->InitView(&report, nullptr, QStringLiteral("SELECT * FROM TStock WHERE N < 3 ORDER BY N"));
    EXPECT_EQ(report.detail().connection(), QStringLiteral("program"));
    // N < 3 leaves rows 1 and 2, so record 2 is the row of nulls.
    ASSERT_EQ(report.detail().RecordCount(), 2);
    // The query's nulls stay empty: only fed records get the defaults.
    EXPECT_TRUE(report.detail().Value(2, 4).isNull());
    // Each opening writes one entry, whichever way the rows come in.
    EXPECT_EQ(logs.size(), 2);
}

TEST_P(ReportViewTest, TheViewerFillsTheWindowAndTheWindowIsMadeByName)
{
    window->resize(tw(12000), tw(9000));
    window->show();
    // However it is shown, the window opens maximised; the viewer follows its size.
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    const QRect viewer = window->GRPrintViewer1->geometry();
    EXPECT_EQ(viewer.topLeft(), QPoint(0, tw(20)));
    // The expected size goes through twips and back as whole values, 100 off the width and 400 off
    // the height, so that rounding to pixels cannot make the two sides differ.
    EXPECT_EQ(viewer.size(), QSize(tw(twipsOf(window->width()) - 100), tw(twipsOf(window->height()) - 400)));
    // The viewer's geometry was copied above; the window deletes itself after this call and must
    // not be used again.
    window->close();

    Main_bas::RegisterAllWindows();
    QWidget *made = WindowRegistry::Create(QStringLiteral("Frm_ReportView"));
    EXPECT_NE(qobject_cast<Frm_ReportView *>(made), nullptr);
    // Names are matched without regard to case, and as long as the window lives a second call
    // returns the same one and makes no other.
    EXPECT_EQ(made, WindowRegistry::Create(QStringLiteral("frm_reportview")));
    EXPECT_EQ(made->windowTitle(), QStringLiteral("打印预览"));
    delete made;
}

TEST_P(ReportViewTest, AReportDefinitionsPreviewOpensMaximised)
{
    Main_bas::RegisterAllWindows();
    Report_Cls definition;
    definition.rName = QStringLiteral("库存表");
    definition.Tag = QStringLiteral("ELSE");
    // A whole statement goes with the tag "ELSE"; without the tag the text would be a list of
    // fields.
    definition.rSql()->RSQLTxt = QStringLiteral("SELECT * FROM TStock");
    definition.setReport(std::make_shared<report::Report>());
    definition.Report()->insertStandardParts();
    definition.Report()->detail().AddField(QStringLiteral("物品[item]"), report::rftString);
    // Read by the super user: what a user's data rights cut from a report is tested beside Report_Cls.
    ASSERT_TRUE(gCurrUser);
    const QString userBefore = std::exchange(gCurrUser->uName, QStringLiteral("admin"));
    // Puts the user's name back on every way out, also when an assertion ends the case early.
    const auto restore = qScopeGuard([&] { gCurrUser->uName = userBefore; });

    int shown = 0;
    // Arranged before ShowReport, which does not return while the preview is open. The handler
    // runs inside that call, and its Escape key is what ends it.
    answerModalWhenShown<Frm_ReportView>([&](Frm_ReportView *preview) {
        ++shown;
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("库存表"));
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        // The preview shows the definition's own template and no copy of it.
        EXPECT_EQ(preview->Report(), definition.Report().get());
        pressKey(preview, Qt::Key_Escape);
    });
    definition.ShowReport(QStringLiteral("V"), QString(), QString());
    // The checks above sit in a handler and would pass unnoticed if it never ran; the count proves
    // that it ran once.
    EXPECT_EQ(shown, 1);
}

KORVANE_INSTANTIATE_ON_ENGINES(ReportViewTest);

// Page 1 of a three-page Chinese report, for the eye.
TEST(ReportViewScreenshot, FirstPageOfAThreePageReport)
{
    report::Report r;
    r.setTitle(QStringLiteral("仓库物品明细表"));
    r.insertStandardParts();
    r.detail().AddField(QStringLiteral("物品"), report::rftString);
    r.detail().AddField(QStringLiteral("数量"), report::rftInteger);
    const QString captions[] = {QStringLiteral("物品名称"), QStringLiteral("数量")};
    for (int c = 0; c < 2; ++c) {
        report::ReportBox caption;
        caption.left = c * 400;
        caption.width = 400;
        caption.height = 70;
        caption.text = captions[c];
        caption.border = 1;
        caption.font = QStringLiteral("宋体,10,bold");
        r.band(BandKind::ColumnTitle)->boxes.push_back(caption);
    }
    for (int c = 0; c < 2; ++c) {
        // Taken by reference: the box lies in the template, and a copy would lose the width and
        // border set next.
        report::ReportBox &box = r.addFieldBox(c == 0 ? QStringLiteral("物品") : QStringLiteral("数量"), QString(), c * 4.0, 0,
                                               false);
        box.width = 400;
        box.border = 1;
    }
    // With no record set and no query text, the records come from this handler. It captures r by
    // reference, and r is declared before the view and so outlives it.
    QObject::connect(&r, &report::Report::FetchRecord, [&r] {
        for (int n = 1; n <= 90; ++n) {
            // Every record takes the same three steps: Append opens it, the setters fill it by
            // field numbers starting at 1, and Post stores it.
            r.detail().Append();
            r.detail().Field(1).setAsString(QStringLiteral("物品第%1号").arg(n));
            r.detail().Field(2).setAsInteger(n * 10);
            r.detail().Post();
        }
    });
    Frm_ReportView view;
    view.resize(900, 700);
    view.InitView(&r, nullptr, QString());
    // Ninety records fill three pages. Asserted before the picture is taken, so that it is not
    // made of a report of another length.
    ASSERT_EQ(r.pageCount(), 3);
    view.show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Creates the folder with any missing parents and is content if it already exists; without it
    // the save would fail.
    QDir().mkpath(folder);
    EXPECT_TRUE(view.grab().save(folder + QStringLiteral("/Frm_ReportView.png")));
    view.close();
}

} // namespace
