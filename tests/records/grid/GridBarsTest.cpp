// The record window's command bar "Button", its popups "Popu" and "PopuRala" and its icon buttons:
// which items each user is offered, in which order, with which id, parameter and icon, and the
// rebuild after the button manager.

#include "FrmGridTestAccess.h"
#include "RecordWindowTest.h"
#include "RecordingUser.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "reports/ReportIni_Cls.h"
#include "reports/Report_Cls.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"

#include <QDir>
#include <QToolBar>

namespace {

// One row of kButtons. givePositionEntry copies it into a Command_Cls, where place becomes
// Cmd_Ver, level becomes Level and type becomes CmdType.
struct UserButton
{
    // Shows up in the expected lists as the control's parameter, "O" plus the number: 打印单 with cID
    // 2 gives "O2".
    qint32 cID;
    const char *name;
    // The level is compared with the user's: 打印单 with 4 is missing for a user of level 3 and
    // offered at level 8, and 共用 with 8 is still offered at exactly 8.
    qint32 type, place, level;
};

// One of each place (bar 0, popup 1, both 2, nowhere -1), an event command that is never a button,
// and a second button under a key already taken.
const UserButton kButtons[] = {
    {1, "审核", CmdTypeCode::Untyped, 0, 0},
    {2, "打印单", CmdTypeCode::DefaultButton, 1, 4},
    {3, "共用", CmdTypeCode::EditorButton, 2, 8},
    {4, "事件", CmdTypeCode::EventCommand, 2, 0},
    {5, "不显示", CmdTypeCode::Untyped, -1, 0},
    {1, "重复", CmdTypeCode::Untyped, 0, 0},
};

// Fixture for the bar tests. It puts a fresh gCommandPositions in place for each test and reads
// bars back as lists of texts, so that one comparison covers caption, id, parameter, icon,
// grouping and order.
class GridBarsTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        gCommandPositions = std::make_shared<Commands_cls>();
    }

    void TearDown() override
    {
        gCommandPositions.reset();
        // The user a test signs in is a local of its body and is already gone at this point. The
        // global must point at the fixture's own user again before the base class tears down.
        gCurrUser = &user;
        RecordWindowTest::TearDown();
    }

    // The window's position entry in the global list, holding the buttons.
    static std::shared_ptr<Command_Cls> givePositionEntry(Frm_Grid *window)
    {
        auto entry = std::make_shared<Command_Cls>();
        // The entry is tied to one window by the window's KeyStr plus "G"; its buttons carry the
        // same text in CmdPos. It has to be in the list before the bars are built.
        entry->FrmKEY = window->FormConfig()->KeyStr + "G";
        entry->CmdPos = entry->FrmKEY;
        gCommandPositions->AddItem(entry, "O" + entry->FrmKEY);
        int n = 0;
        for (const UserButton &b : kButtons) {
            auto command = std::make_shared<Command_Cls>();
            command->cID = b.cID;
            command->ViewName = QString::fromUtf8(b.name);
            command->CmdType = b.type;
            command->Cmd_Ver = b.place;
            command->Level = b.level;
            command->CmdPos = entry->FrmKEY;
            // The key counts rows and does not use the cID, so both buttons with cID 1 get in, as
            // K1 and K6. Dropping the second is left to the window.
            entry->Commands()->AddItem(command, QStringLiteral("K%1").arg(++n));
        }
        return entry;
    }

    // A null name leaves that slot empty, so a window can be given one report without the other.
    // ReportInfo is replaced as a whole, and the callers do this before the bars are built because
    // the items are chosen then.
    static void attachReports(Frm_Grid *window, const char *listReport, const char *menuReport)
    {
        auto info = std::make_shared<ReportIni_Cls>();
        for (auto [slot, name] : {std::pair{&info->LReport, listReport}, std::pair{&info->mReport, menuReport}}) {
            if (name) {
                *slot = std::make_shared<Report_Cls>();
                (*slot)->rName = QString::fromUtf8(name);
            }
        }
        window->FormConfig()->ReportInfo = info;
    }

    // A bar's controls as "caption id parameter icon", a group start marked by a leading "|".
    static QStringList controlsOf(const xtp::CommandBar *bar)
    {
        // The group mark has no blank after it, as in "|审核 131 O1 0". An empty parameter leaves
        // two blanks in a row, as in "设置显示条目 135  0".
        QStringList list;
        for (const xtp::CommandControl *c : bar->Controls())
            list << QStringLiteral("%1%2 %3 %4 %5")
                        .arg(c->BeginGroup() ? "|" : "")
                        .arg(c->Caption())
                        .arg(c->Id())
                        .arg(c->Parameter())
                        .arg(c->IconId());
        return list;
    }

    // The visible icon buttons as "tool tip tag".
    static QStringList iconButtons(Frm_Grid *window)
    {
        QStringList list;
        for (const QvButton *button : window->QvBut_Option) {
            // isHidden asks about the button's own state. isVisible would be false for each button
            // while the window itself is not on screen.
            if (!button->isHidden())
                list << button->toolTip() + " " + button->property("Tag").toString();
        }
        return list;
    }

    // Signs the user in first, because the offered items depend on gCurrUser while the bars are
    // built. The address of who is kept in the global, so the object must live as long as the
    // window is used. Pass false to get a window without a position entry.
    Frm_Grid *barsFor(RecordingUser &who, bool withButtons = true)
    {
        gCurrUser = &who;
        Frm_Grid *window = newLedgerWindow();
        if (withButtons)
            givePositionEntry(window);
        FrmGridTestAccess::initCommandBars(window);
        return window;
    }
};

// In the order of QvBut_Option. Other tests put the extra icons of their case around or into this
// list, and one derives the buttons' object names from the position in it.
const QStringList kCommonIcons = {"导出到文件 58", "打印 59",   "发送Mail 60",     "填色 119",
                                  "字体设定 111",  "栏目设定 54", "查找/替换 56",   "查找过滤 55",
                                  "显示相关信息 134", "设置颜色 137", "表格拆分 155", "帮助文档 200"};

// Checks who sees which of the six rows of kButtons. 事件 is left out for its type, 不显示 for its
// place, and 重复 because 审核 already holds O1; the remaining three depend on place and level. 共用 has
// place 2 and so is expected on both bars.
TEST_P(GridBarsTest, EachUserIsOfferedTheButtonsOfItsLevel)
{
    const struct
    {
        const char *name;
        // A supervisor is offered the level 4 and level 8 buttons with a level of 0, so the right
        // outweighs the level.
        bool supervisor;
        qint32 level;
        QStringList bar, popup;
    } cases[] = {
        {"supervisor", true, 0,
         {"|刷新(&R) 53 RequeryRecords 124", "|审核 131 O1 0", "|共用 131 O3 0", "|管理按钮 130 AddButon 124", "|设计报表 120 DesignReport 29"},
         {"打印单 131 O2 0", "共用 131 O3 0", "修改栏目名称 150 ChangeColName 912", "刷新 53 RequeryRecordsmenu 124"}},
        {"level 0", false, 0, {"|刷新(&R) 53 RequeryRecords 124", "|审核 131 O1 0"}, {"刷新 53 RequeryRecordsmenu 124"}},
        {"level 3", false, 3, {"|刷新(&R) 53 RequeryRecords 124", "|审核 131 O1 0"}, {"刷新 53 RequeryRecordsmenu 124"}},
        {"level 8", false, 8,
         {"|刷新(&R) 53 RequeryRecords 124", "|审核 131 O1 0", "|共用 131 O3 0"},
         {"打印单 131 O2 0", "共用 131 O3 0", "刷新 53 RequeryRecordsmenu 124"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new list per case, so that the entry of the previous window cannot be taken for this
        // one's.
        gCommandPositions = std::make_shared<Commands_cls>();
        RecordingUser who(c.supervisor, c.level);
        Frm_Grid *window = barsFor(who);

        xtp::CommandBar *bar = FrmGridTestAccess::buttonBar(window);
        xtp::CommandBar *popup = FrmGridTestAccess::popuBar(window);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(bar->Title(), "Button");
        EXPECT_EQ(popup->Title(), "Popu");
        EXPECT_EQ(bar->widget()->parentWidget(), window->Pic_Bottom);
        EXPECT_EQ(controlsOf(bar), c.bar);
        EXPECT_EQ(controlsOf(popup), c.popup);
        // Neither the level nor the rights change the icon buttons of a ledger.
        EXPECT_EQ(iconButtons(window), kCommonIcons);
        EXPECT_EQ(FrmGridTestAccess::positionEntry(window),
                  gCommandPositions->Item(window->FormConfig()->KeyStr + "G"));
    }
}

TEST_P(GridBarsTest, ControlsShowTheirIconsWhereTheIconTextIsANumber)
{
    RecordingUser supervisor(true, 9);
    Frm_Grid *window = barsFor(supervisor);
    const QList<xtp::CommandControl *> controls = FrmGridTestAccess::buttonBar(window)->Controls();
    // The five are the refresh item, 审核 and 共用, and the two items for supervisors. The size must
    // hold before at(0) and at(1) are read, as at does not accept an index out of range.
    ASSERT_EQ(controls.size(), 5);
    EXPECT_FALSE(controls.at(0)->icon().isNull()); // "124"
    EXPECT_TRUE(controls.at(1)->icon().isNull());  // a user button has no icon text
    for (const xtp::CommandControl *control : controls)
        EXPECT_EQ(control->Style(), xtp::StyleIconAndCaption);
    for (int n = 0; n < kCommonIcons.size(); ++n) {
        // The first button has the bare name and later ones a number, so n = 3 looks for
        // "QvBut_Option_3".
        const QString name = n == 0 ? QStringLiteral("QvBut_Option") : QStringLiteral("QvBut_Option_%1").arg(n);
        auto *button = window->findChild<QvButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_FALSE(button->PictureNormal().isNull()) << name.toStdString();
    }
}

TEST_P(GridBarsTest, ReportsGroupingAndSavedQueriesAddTheirItems)
{
    const QStringList queryIcons = {"设置条件过滤 140", "设置排序栏目 139", "设置输入过滤 138"};
    const struct
    {
        const char *name;
        bool supervisor, savedQuery, grouped;
        const char *listReport;
        const char *menuReport;
        QStringList icons, popup;
    } cases[] = {
        {"both reports", false, false, false, "物品清单", "物品卡片", {}, {"物品卡片 124 PrintView 29"}},
        {"list report only", false, false, false, "物品清单", nullptr, {}, {}},
        {"grouped", false, false, true, nullptr, nullptr, {}, {}},
        {"saved query, supervisor", true, true, false, nullptr, nullptr, queryIcons, {}},
        {"saved query, user", false, true, false, nullptr, nullptr, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUser who(c.supervisor, 0);
        gCurrUser = &who;
        Frm_Grid *window = newLedgerWindow();
        attachReports(window, c.listReport, c.menuReport);
        if (c.savedQuery)
            window->FormConfig()->TypeFrom = FunForm_cls::TypeFromQuery;
        if (c.grouped)
            window->FormConfig()->GroupS = "MC";

        FrmGridTestAccess::initCommandBars(window);

        QStringList icons = c.icons + kCommonIcons;
        // The report icon stands third among the common ones, after 导出到文件 and 打印. With no query
        // icons before them the index is 0 + 2.
        if (c.listReport)
            icons.insert(c.icons.size() + 2, QString::fromUtf8(c.listReport) + " 123");
        if (c.grouped)
            icons << "分类界面切换 141";
        EXPECT_EQ(iconButtons(window), icons);
        const QStringList popup = controlsOf(FrmGridTestAccess::popuBar(window));
        // The popup's usual items follow whatever the case adds: two for a supervisor (修改栏目名称 and
        // 刷新) and one for others. Without an added item mid(0, 0) is empty and the size alone
        // decides.
        EXPECT_EQ(popup.mid(0, c.popup.size()), c.popup);
        EXPECT_EQ(popup.size(), c.popup.size() + (c.supervisor ? 2 : 1));
    }
}

// No entry is put into gCommandPositions, so the window has to build it from the database. The
// stored command is linked to the window by CmdPos, the same KeyStr plus "G" that an entry
// carries.
TEST_P(GridBarsTest, AMissingPositionEntryIsMadeFromTheStoredButtons)
{
    RecordingUser who(false, 0);
    gCurrUser = &who;
    Frm_Grid *window = newLedgerWindow();
    Command_Cls stored;
    stored.FrmKEY = "审核键";
    stored.ViewName = "审核";
    stored.CmdPos = window->FormConfig()->KeyStr + "G";
    stored.CmdType = CmdTypeCode::EditorButton;
    stored.Cmd_Ver = 0;
    // The test sets no cID, so the expected parameter further down is taken from the object after
    // this write.
    ASSERT_TRUE(stored.writeCmd());

    FrmGridTestAccess::initCommandBars(window);

    const std::shared_ptr<Command_Cls> entry = FrmGridTestAccess::positionEntry(window);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ViewName, "物品--网格");
    EXPECT_EQ(controlsOf(FrmGridTestAccess::buttonBar(window)),
              QStringList({"|刷新(&R) 53 RequeryRecords 124", QStringLiteral("|审核 131 O%1 0").arg(stored.cID)}));
}

// Changes the button list behind a finished window and has the bars refilled. The report item, the
// supervisor's items and the icon buttons do not come from that list and must come through once
// and in their old places.
TEST_P(GridBarsTest, TheRebuildTakesTheNewButtonsAndKeepsTheReportItem)
{
    RecordingUser supervisor(true, 9);
    gCurrUser = &supervisor;
    Frm_Grid *window = newLedgerWindow();
    attachReports(window, "物品清单", "物品卡片");
    const std::shared_ptr<Command_Cls> entry = givePositionEntry(window);
    FrmGridTestAccess::initCommandBars(window);
    xtp::CommandBar *bar = FrmGridTestAccess::buttonBar(window);
    xtp::CommandBar *popup = FrmGridTestAccess::popuBar(window);
    const QStringList iconsBefore = iconButtons(window);

    auto added = std::make_shared<Command_Cls>();
    added->cID = 9;
    added->ViewName = "新按钮";
    added->Cmd_Ver = 2;
    added->Level = 9;
    entry->Commands()->AddItem(added, "O9");
    entry->Commands()->Remove("K1"); // 审核
    EXPECT_EQ(FrmGridTestAccess::reloadUserButtons(window), 0);

    // The same bar objects are refilled, so pointers taken before the rebuild stay usable.
    EXPECT_EQ(FrmGridTestAccess::buttonBar(window), bar);
    EXPECT_EQ(FrmGridTestAccess::popuBar(window), popup);
    // With 审核 gone, the button of its key shows.
    EXPECT_EQ(controlsOf(bar), QStringList({"|刷新(&R) 53 RequeryRecords 124", "|共用 131 O3 0", "|重复 131 O1 0",
                                            "|新按钮 131 O9 0", "|管理按钮 130 AddButon 124", "|设计报表 120 DesignReport 29"}));
    EXPECT_EQ(controlsOf(popup),
              QStringList({"物品卡片 124 PrintView 29", "打印单 131 O2 0", "共用 131 O3 0", "新按钮 131 O9 0",
                           "修改栏目名称 150 ChangeColName 912", "刷新 53 RequeryRecordsmenu 124"}));
    EXPECT_EQ(iconButtons(window), iconsBefore);
    EXPECT_EQ(FrmGridTestAccess::cmdBars(window)->Count(), 2);
}

TEST_P(GridBarsTest, TheTabAndIndexPopupsAreMadeAnewOnEachCall)
{
    RecordingUser who(false, 0);
    Frm_Grid *window = barsFor(who, false);
    FrmGridTestAccess::initPopuRala(window);
    xtp::CommandBar *tabs = FrmGridTestAccess::tabPopup(window);
    xtp::CommandBar *index = FrmGridTestAccess::indexPopup(window);
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(tabs->Title(), "PopuRala");
    EXPECT_EQ(index->Title(), "PopuRala");
    EXPECT_EQ(controlsOf(tabs), QStringList({"设置显示条目 135  0", "删除显示条目 136  0"}));
    EXPECT_EQ(controlsOf(index), QStringList({"添加索引 400  0", "删除索引 402  0", "索引总体设置 404  0"}));

    FrmGridTestAccess::initPopuRala(window);
    EXPECT_NE(FrmGridTestAccess::tabPopup(window), tabs);
    EXPECT_NE(FrmGridTestAccess::indexPopup(window), index);
    // The first index popup is still read after the second was made, so making a new one must
    // leave the old one alive.
    EXPECT_EQ(controlsOf(FrmGridTestAccess::indexPopup(window)), controlsOf(index));
}

TEST_P(GridBarsTest, TheTimerBuildsTheBarsOnceTheWindowLoaded)
{
    RecordingUser who(false, 0);
    gCurrUser = &who;
    Frm_Grid *window = newLedgerWindow();
    EXPECT_EQ(FrmGridTestAccess::cmdBars(window)->Count(), 0); // no commands before the tick
    FrmGridTestAccess::timerTick(window);
    EXPECT_EQ(FrmGridTestAccess::cmdBars(window)->Count(), 2);
    // No position entry was given and the user is no supervisor, so the refresh item stands alone.
    EXPECT_EQ(controlsOf(FrmGridTestAccess::buttonBar(window)), QStringList({"|刷新(&R) 53 RequeryRecords 124"}));
}

KORVANE_INSTANTIATE_ON_ENGINES(GridBarsTest);

using GridBarsScreenshotTest = GridBarsTest;

// Runs the bars in a window on screen and stores a picture of it. GridBarsScreenshotTest is an
// alias of the same fixture: the second suite name lets this test be instantiated apart from the
// others, on SQLite.
TEST_P(GridBarsScreenshotTest, ALedgerInTheEditViewWithItsBars)
{
    insertRows(40);
    RecordingUser supervisor(true, 9);
    gCurrUser = &supervisor;
    Frm_Grid *window = newLedgerWindow();
    window->resize(1100, 640);
    window->show();
    activate(window);
    window->waitForCount();
    givePositionEntry(window); // the first read gave the window its view row's key
    FrmGridTestAccess::timerTick(window);
    ASSERT_EQ(FrmGridTestAccess::setViewMode(window, FunForm_cls::ViewModeEdit), 0);
    // Pending show and layout events have to run before visibility is checked and the picture is
    // taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(FrmGridTestAccess::buttonBar(window)->widget()->isVisible());
    EXPECT_EQ(iconButtons(window).size(), kCommonIcons.size());
    EXPECT_EQ(controlsOf(FrmGridTestAccess::buttonBar(window)).size(), 5);

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/Frm_Grid-edit.png")));
}

KORVANE_INSTANTIATE_ON_SQLITE(GridBarsScreenshotTest);

} // namespace
