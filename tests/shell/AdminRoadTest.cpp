// The administrator's road through the whole program, on both engines: at the first start he makes
// the ledger 员工 in the wizard and types rows of two departments into its grid; through the windows
// alone he makes the account li and gives it the ledger to look at only, with 工资 hidden and the
// rows of 销售部 alone. Then li logs in: his grid, heading count, column chooser, exported workbook
// and printed PDF file hold his rows and never 工资; no design tool and no rights window is his.
// Every step is a person's input on the visible control; what the windows stored is read from the
// database and checked against values the test computes.

#include "AdminRoadSteps.h"

#include "rights/windows/Frm_AGeneral.h"
#include "rights/windows/Frm_UserLog.h"
#include "support/globals/TestMessageHandler.h"

#include <QPrinterInfo>
#include <QTabWidget>
#include <QTemporaryDir>

namespace adminroad {

class AdminRoadTest : public AdminRoadSteps
{
protected:
    // The texts that hold one of the pay values or the caption 工资.
    static QStringList payIn(const QStringList &texts)
    {
        QStringList found;
        for (const QString &text : texts) {
            for (const Staff &s : kStaff) {
                if (text.contains(s.pay) || text.contains(QStringLiteral("工资")))
                    found << text;
            }
        }
        return found;
    }
};

TEST_P(AdminRoadTest, ARestrictedUserSetUpWithTheWindowsSeesOnlyWhatHeMay)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed on this machine";
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // 1-2. The administrator's ledger, its rows, and the account li with its rights.
    const QString table = setUpRestrictedAccount();
    ASSERT_FALSE(table.isEmpty());
    QStringList sortedTyped;
    for (const Staff &s : kStaff)
        sortedTyped << s.name + "|" + s.department + "|" + s.pay;
    sortedTyped.sort();
    EXPECT_EQ(sortedRows("SELECT XM, BM, GZ FROM " + table), sortedTyped) << "the rows as typed";
    const QStringList account = storedRows("SELECT UserName, UserPwd FROM TSysUser WHERE UserName = 'li'");
    ASSERT_EQ(account.size(), 1);
    EXPECT_TRUE(account.first().startsWith(kAccount + "|pbkdf2-sha256$")) << "stored as a hash";
    EXPECT_FALSE(account.first().contains(kAccountPassword));

    // Stored as li's own rights of the ledger: 查看 (level 1) of the function right; the data right
    // hides 工资 and its condition picks the rows of 销售部.
    const QString ofLi = "FROM TSysUserRights WHERE URs_UserName = 'Userli' AND URs_RightsKey = '" + table + "'";
    EXPECT_EQ(storedRows("SELECT URs_RightsLevel, URs_RightsTypeSelf " + ofLi + " AND URs_RightsTypeData = 1"),
              QStringList{QStringLiteral("1|3")});
    const QStringList data = storedRows("SELECT URs_RightsTypeSelf, URs_RightsSQLTxt, URs_RightsSQLWhere " + ofLi
                                        + " AND URs_RightsTypeData = 2");
    ASSERT_EQ(data.size(), 1);
    const QStringList parts = data.first().split(QLatin1Char('|'));
    EXPECT_EQ(parts.mid(0, 2), QStringList({QStringLiteral("3"), QStringLiteral("GZ")}));
    const QString condition = parts.value(2);
    EXPECT_TRUE(condition.contains(kSales)) << condition.toStdString();
    EXPECT_EQ(sortedRows("SELECT XM FROM " + table + " WHERE " + QString(condition).remove('[').remove(']')),
              namesOf(staffOf(kSales)));

    // 3. li logs in with his name and password.
    MDIMain *main = startAs(kAccount, kAccountPassword);
    ASSERT_TRUE(main);
    ASSERT_TRUE(gCurrUser);
    EXPECT_EQ(gCurrUser->uName, kAccount);

    // 4. No design tool and no user administration in his menus.
    const QStringList menus = menuBarTexts(main);
    EXPECT_TRUE(menus.contains(QStringLiteral("系统"))) << menus.join(",").toStdString();
    EXPECT_FALSE(menus.contains(QStringLiteral("系统设计工具"))) << menus.join(",").toStdString();
    EXPECT_FALSE(menus.contains(QStringLiteral("用户管理"))) << menus.join(",").toStdString();

    // His grid: the rows of 销售部, never 工资, and his count in the heading.
    Frm_Grid *window = openFromStartPage(main, kLedger);
    ASSERT_TRUE(window);
    const QList<Staff> his = staffOf(kSales);
    EXPECT_EQ(shownNames(window), namesOf(his));
    EXPECT_FALSE(headers(window).contains(QStringLiteral("工资"))) << headers(window).join(",").toStdString();
    EXPECT_EQ(payIn(sheetTexts(window)), QStringList()) << "the sheet holds 工资, shown or hidden";
    EXPECT_EQ(window->QvCopt->text(), kLedger + QStringLiteral("[%1]").arg(his.size()));
    const QStringList bar = barCaptions(window);
    EXPECT_FALSE(bar.contains(QStringLiteral("管理按钮"))) << bar.join(",").toStdString();
    shot(main, QStringLiteral("AdminRoad-li"));

    // He may only look: 删除, a change typed and 保存, and 增加行 are each refused with a word, and
    // the ledger keeps its rows.
    {
        TestMessageHandler told;
        const int nameColumn = columnOf(window, QStringLiteral("姓名"));
        RecordWindowClicks::clickGridCell(window, nameColumn, 1);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        RecordWindowClicks::clickBarButton(window, QStringLiteral("删除 "));
        typeCell(window, 1, QStringLiteral("部门"), QStringLiteral("财务部"));
        RecordWindowClicks::clickBarButton(window, QStringLiteral("保存"));
        RecordWindowClicks::clickBarButton(window, QStringLiteral("增加行"));
        QCoreApplication::processEvents();
        QStringList notices;
        for (const auto &notice : told.notices)
            notices << notice.text;
        EXPECT_EQ(notices, QStringList(3, QStringLiteral("不允许更该内容,该操作被限制。")));
        EXPECT_EQ(sortedRows("SELECT XM, BM, GZ FROM " + table), sortedTyped);
        EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), his.size());
    }

    // The column chooser offers no 工资.
    const QStringList offered = chooserTexts(window);
    EXPECT_FALSE(offered.filter(QStringLiteral("姓名")).isEmpty()) << offered.join(",").toStdString();
    EXPECT_TRUE(offered.filter(QStringLiteral("工资")).isEmpty()) << offered.join(",").toStdString();

    // The exported workbook: his rows, no 工资.
    const QStringList exported = exportedRows(window, folder.filePath(QStringLiteral("员工.xlsx")));
    EXPECT_EQ(exported.size(), his.size() + 1) << exported.join(" / ").toStdString();
    for (const Staff &s : kStaff)
        EXPECT_EQ(!exported.filter(s.name).isEmpty(), s.department == kSales) << s.name.toStdString();
    EXPECT_EQ(payIn(exported), QStringList());

    // The print preview printed to a PDF file: his rows, no 工资.
    const QString pdf = folder.filePath(QStringLiteral("员工.pdf"));
    const Seen seen = printFromPreview([window] { RecordWindowClicks::runCommand(window, 59); }, pdf);
    EXPECT_EQ(seen.fileDialogs, 1);
    EXPECT_TRUE(seen.closed);
    const QString printed = pdfText(pdf);
    for (const Staff &s : kStaff)
        EXPECT_EQ(printed.contains(s.name), s.department == kSales) << s.name.toStdString();
    EXPECT_EQ(payIn(words(printed)), QStringList()) << printed.toStdString();

    // The flow desktop offers him no design bar; the ledger icon's menu no 权限设置, and its 属性
    // show no rights page but his count.
    MessageBoxService::clear();
    closeTab(main, window);
    EXPECT_EQ(prompts(), QStringList()) << "nothing of his is left to save";
    auto *desk = qobject_cast<Frm_StartTwo *>(main->StartWindow("Frm_StartTwo"));
    ASSERT_TRUE(desk);
    EXPECT_EQ(deskDesignButtons(desk), QStringList()) << "the flow desktop's design bar is the super user's";
    QStringList items;
    Frm_AttributeC *properties = openPropertiesFromIcon(desk, kLedger, &items);
    EXPECT_FALSE(items.contains(QStringLiteral("权限设置"))) << items.join(",").toStdString();
    ASSERT_TRUE(properties);
    QStringList tabs;
    for (int i = 0; i < properties->TControls->count(); ++i)
        tabs << properties->TControls->tabText(i);
    EXPECT_FALSE(tabs.contains(QStringLiteral("权限设置"))) << tabs.join(",").toStdString();
    EXPECT_EQ(properties->GeneralPage()->LabDataCount->text(),
              QStringLiteral("共有数据:【%1】条").arg(his.size()));
    clickWidget(properties->QvButton1);
    EXPECT_FALSE(properties->isVisible());

    // The banner's 用户 button shows him his own account, to look at only; 用户日志 his own log.
    MessageBoxService::clear();
    QString accountTitle;
    bool applyOffered = true;
    answerModalWhenShown<Frm_User>([&](Frm_User *own) {
        accountTitle = own->windowTitle();
        applyOffered = own->QvBut_Appl->isEnabled();
        clickWidget(own->QvBut_Close);
    });
    ASSERT_GT(desk->QvBut_Out.size(), 3);
    clickWidget(desk->QvBut_Out[3]);
    QCoreApplication::processEvents();
    EXPECT_EQ(accountTitle, QStringLiteral("查看用户信息(li)"));
    EXPECT_FALSE(applyOffered);
    bool logShown = false;
    answerModalWhenShown<Frm_UserLog>([&](Frm_UserLog *log) {
        logShown = true;
        pressKey(log, Qt::Key_Escape);
        if (log->isVisible())
            log->close();
    });
    clickWidget(desk->QvBut_Out[2]);
    QCoreApplication::processEvents();
    EXPECT_TRUE(logShown);
    EXPECT_EQ(prompts(), QStringList()) << "his own account and log are his to look at";
}

// The program started afresh in the same process on a new database (the old one removed): the new
// ledger's window takes the buttons its designer gives it, with no trace of the earlier run's
// buttons and no error.
TEST_P(AdminRoadTest, ARunOnANewDatabaseKeepsNoButtonsOfTheRunBefore)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "a server database is not removed by the program's user";
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        MDIMain *main = startProgram(true);
        ASSERT_TRUE(main);
        ASSERT_FALSE(makeLedger(main, kLedger, kColumns).isEmpty());
        Frm_Grid *window = openFromStartPage(main, kLedger);
        ASSERT_TRUE(window);
        EXPECT_FALSE(barCaptions(window).contains(QStringLiteral("保存"))) << "a button of the database before";
        MessageBoxService::clear();
        makeButtons(window, {{QStringLiteral("保存"), QStringLiteral("保存")}});
        EXPECT_EQ(prompts(), QStringList());
        const QStringList bar = barCaptions(window);
        EXPECT_EQ(bar.filter(QStringLiteral("保存")).size(), 1) << bar.join(",").toStdString();
        stopProgram();
        ASSERT_TRUE(QFile::remove(homeFile(QStringLiteral("RVDDBase.db"))));
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(AdminRoadTest);

} // namespace adminroad
