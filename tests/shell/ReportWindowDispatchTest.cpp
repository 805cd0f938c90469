// Reports opened through the main window's command 108: a new report window per report in its own
// tab, and an open one brought to the front.

#include "shell/MDIMain.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "platform/report/Report.h"
#include "platform/xtp/TabWorkspace.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "reports/windows/Frm_ReportAView.h"
#include "shell/Main_bas.h"
#include "shell/RightsUser.h"
#include "shell/StartPageTables.h"
#include "shell/WindowRegistration.h"
#include "support/globals/GlobalsTest.h"

#include <QPointer>

namespace {

// Runs command 108 on a real MDIMain four times in a row and checks tabs, windows and record
// counts after each run. SetUp builds the tables, signs in a super user, shows the main window and
// puts three reports into gReports. The test then passes the report's number and its function key
// to ActionFunRun, and tabWindow leads from the selected tab back to the window behind it. The
// runs share one main window, so each depends on the tabs left by those before it.
class ReportWindowDispatchTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the tables are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        createMainWindowTables([this](const QString &sql) { exec(sql); });
        exec(QStringLiteral("CREATE TABLE TSysUserSetting (USet_XH INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "USet_User VarWChar(255), USet_DateKey VarWChar(255), USet_DataCount Integer, "
                            "USet_ReadBegin Integer)"));
        exec(QStringLiteral("CREATE TABLE RptGoods (N INTEGER, MC VARCHAR(20))"));
        exec(QStringLiteral("INSERT INTO RptGoods VALUES (1, '甲'), (2, '乙'), (3, '丙')"));
        gCurrUser = &admin;
        Main_bas::RegisterAllWindows();
        m_previousLog = SetCurrLogWriter([](const QString &, qint32) {});
        // The factory must be in place before ShowMainWindow, so that the window made is an
        // MDIMain and the cast below succeeds.
        m_before = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
        ASSERT_TRUE(Main_bas::ShowMainWindow());
        main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
        ASSERT_TRUE(main);
        ASSERT_TRUE(gReports);
        addReport(1, QStringLiteral("库存"), QStringLiteral("SELECT * FROM RptGoods ORDER BY N"));
        addReport(2, QStringLiteral("销售"), QStringLiteral("SELECT * FROM RptGoods WHERE N > 1"));
        // Report 3 is set to open without reading.
        addReport(3, QStringLiteral("月报"), QStringLiteral("SELECT * FROM RptGoods"));
        // The setting is found by user name and by the last part of the function key, here Rep3.
        // Reports 1 and 2 have no such row and are expected to read their records on opening.
        exec(QStringLiteral("INSERT INTO TSysUserSetting (USet_User, USet_DateKey, USet_ReadBegin) VALUES ('%1', 'Rep3', 1)")
                 .arg(admin.uName));
    }
    void TearDown() override
    {
        // The window goes first, while the signed-in user and the base fixture's globals still
        // exist. If it is already gone, the QPointer is null and the delete does nothing.
        delete main.data();
        Main_bas::SetMainWindowFactory(m_before);
        SetCurrLogWriter(m_previousLog);
        GlobalsTest::TearDown();
    }

    // Registers a report whose layout has a single text field, MC, bound to the query. The id must
    // equal the number the test hands to command 108, and gReports must already exist.
    void addReport(qint32 id, const QString &title, const QString &sql)
    {
        auto def = std::make_shared<Report_Cls>();
        def->rID = id;
        def->rName = title;
        def->Tag = QStringLiteral("ELSE");
        def->rSql()->RSQLTxt = sql;
        auto layout = std::make_shared<report::Report>();
        layout->setTitle(title);
        layout->insertStandardParts();
        layout->detail().AddField(QStringLiteral("MC"), report::rftString);
        layout->addFieldBox(QStringLiteral("MC"), QString(), 0, 0, false);
        def->setReport(layout);
        gReports->AddReportItem(def);
    }

    // Matches the window's "tag" property against the tab's tag, and returns null when no report
    // window carries it.
    Frm_ReportAView *tabWindow(int index) const
    {
        for (Frm_ReportAView *window : main->findChildren<Frm_ReportAView *>()) {
            if (window->property("tag").toString() == main->workspaceTabTag(index))
                return window;
        }
        return nullptr;
    }

    // gCurrUser points at this member, so it has to outlive the main window.
    RightsUser admin{{}, true};
    QPointer<MDIMain> main;

private:
    CurrLogWriter m_previousLog;
    Main_bas::MainWindowFactory m_before;
};

TEST_P(ReportWindowDispatchTest, EachReportGetsItsWindowAndAnOpenOneComesToTheFront)
{
    const int startTabs = main->workspaceTabCount();
    // Order matters: the third row asks for report 1 again while report 2 is in front, so no tab
    // may be added but the selection must move back. Report 2 counts 2 records because N > 1
    // leaves rows 2 and 3 of the three goods.
    const struct
    {
        const char *info;
        const char *key;
        int newTabs;
        const char *caption;
        int rows;
    } cases[] = {
        {"1", "库存,Rep1", 1, "库存---报表", 3},
        {"2", "销售,Rep2", 1, "销售---报表", 2},
        {"1", "库存,Rep1", 0, "库存---报表", 3},
        {"3", "月报,Rep3", 1, "月报---报表", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const int tabs = main->workspaceTabCount();
        main->ActionFunRun(108, QLatin1String(c.info), false, QString::fromUtf8(c.key));
        ASSERT_EQ(main->workspaceTabCount(), tabs + c.newTabs);
        const int selected = main->Workspace->SelectedIndex();
        EXPECT_EQ(main->workspaceTabTag(selected), QString::fromUtf8(c.key));
        Frm_ReportAView *window = tabWindow(selected);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->FunKey(), QString::fromUtf8(c.key));
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption));
        ASSERT_NE(window->Report(), nullptr);
        EXPECT_EQ(window->Report()->detail().RecordCount(), c.rows);
    }
    EXPECT_EQ(main->workspaceTabCount(), startTabs + 3);
    // Counting the windows as well as the tabs shows that the repeated report 1 did not create a
    // second window without a tab.
    EXPECT_EQ(main->findChildren<Frm_ReportAView *>().size(), 3);
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(ReportWindowDispatchTest);
