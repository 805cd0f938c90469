// The function chooser of a main menu through its named controls, on both engines: the listed
// functions and their ticks, saving the ticked list (new and saved menus, a failing save), and the
// clean-up of the function rows. The start area is a stand-in that records the reloads.

#include "base/Globals.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "desktop/DesktopWindows.h"
#include "desktop/Frm_MenuFunSetting.h"
#include "platform/msgbox/MessageBoxService.h"
#include "shell/StartPageTables.h"
#include "TreeTicks.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/KeyedTree.h"
#include "widgets/MenuSub_Cls.h"
#include "widgets/StartPages.h"
#include "widgets/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTreeWidget>

#include <memory>

namespace {

// Rows are put into TSysDBSelect, a menu object is bound to a chooser window, and the window is
// then driven by clicks on its tree and buttons. A test calls function() for the rows and menu()
// for the list, then chooser() for the window, before nodes() or tick(), since both of these work
// on the current window. Results are read back from the tree, from TSysViewMenu, from the menu
// object itself and from the calls recorded in reloads, logs and messages. SetUp installs the
// recording hooks and keeps the earlier ones, which TearDown puts back.
class MenuFunSettingTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Statements that mention TSysDBSelect are passed over, so this call neither creates nor
        // fills that table.
        createStartPageTables([this](const QString &sql) {
            if (!sql.contains(QStringLiteral("TSysDBSelect")))
                exec(sql);
        });
        for (const QString &sql : catalogueTableStatements() + ledgerDefinitionTableStatements())
            exec(sql);
        // chooser() makes the window by its name, so the names must be registered before any test
        // body runs.
        desktop::RegisterWindows();
        user.uName = QStringLiteral("admin"); // the window is for those who lay out start pages
        messages = std::make_unique<TestMessageHandler>();
        // Both setters hand back the handler that was installed before. The new ones capture this,
        // so they must not stay installed once the fixture is gone.
        m_reloader = SetStartPageMenuReloader([this](qint16 index) { reloads << index; });
        m_log = SetCurrLogWriter([this](const QString &text, qint32 type) { logs << text + "|" + QString::number(type); });
    }

    // The window is destroyed first, while the hooks and the message handler it may still call
    // exist; the base class comes last because everything else was built on it.
    void TearDown() override
    {
        window.reset();
        SetStartPageMenuReloader(m_reloader);
        SetCurrLogWriter(m_log);
        messages.reset();
        GlobalsTest::TearDown();
    }

    // A function row; its Sel_XH as text. A null main table is written as Null.
    QString function(const QString &name, const QString &kind, const QVariant &mainTable = QStringLiteral("USE1"))
    {
        conn->ExecuteBound("INSERT INTO TSysDBSelect (SName, SType, SMainTable) VALUES (?1, ?2, ?3)",
                           {name, kind, mainTable});
        // The row just inserted is taken to be the one with the highest Sel_XH, which holds while
        // numbers rise and nothing else inserts in between.
        return scalar("SELECT MAX(Sel_XH) FROM TSysDBSelect").toString();
    }

    // The clean-up test relies on the type: a table of type 2 without a view is given one, a table
    // of type 1 is not.
    void ledger(const QString &table, const QString &caption, int type = 2)
    {
        conn->ExecuteBound("INSERT INTO TSysTables (Tablename, TableViewname, SysTableType) VALUES (?1, ?2, ?3)",
                           {table, caption, type});
    }

    // A menu listing the functions; saved unless `fresh`.
    static std::shared_ptr<MenuSub_Cls> menu(const QString &functions, bool fresh = false)
    {
        auto made = std::make_shared<MenuSub_Cls>();
        made->Name_Str = made->ViewName_str = QStringLiteral("日常业务");
        made->Pos = 1;
        made->Tag = functions;
        // A fresh menu keeps the state New, so the save made by the window is the one that inserts
        // its row. Otherwise the row exists already and the window has to update it.
        made->State = MenuSub_Cls::New;
        if (!fresh) {
            // EXPECT is used because the ASSERT macros return without a value and do not compile
            // in a function that returns one.
            EXPECT_TRUE(made->SavetoDB());
        }
        return made;
    }

    // The chooser made by name as the dispatcher makes it, bound to the menu at position 3.
    Frm_MenuFunSetting *chooser(const std::shared_ptr<MenuSub_Cls> &bound)
    {
        // The new window is made before reset() destroys the previous one, so a loop can call this
        // again for each case.
        window.reset(qobject_cast<Frm_MenuFunSetting *>(WindowRegistry::Create(QStringLiteral("Frm_MenuFunSetting"))));
        EXPECT_NE(window, nullptr);
        // Position 3 differs from the Pos of 1 set in menu(), so a test that finds 3 knows it came
        // from this call.
        window->InitMenu(QVariant::fromValue(bound), 3);
        window->show();
        return window.get();
    }

    // The nodes as "key:text", with "*" after a ticked one.
    QStringList nodes() const
    {
        // Function 7 named 甲 comes out as "S7:甲", or as "S7:甲*" when ticked.
        QStringList shown;
        for (int i = 0; i < window->TrVFun->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *node = window->TrVFun->topLevelItem(i);
            shown << KeyedTree::Key(node) + ":" + node->text(0) + (node->checkState(0) == Qt::Checked ? "*" : "");
        }
        return shown;
    }

    // The tick is made by clicking the box, so the window sees what a user would cause. A failing
    // ASSERT only leaves this helper; the calling test goes on.
    void tick(const QString &number, bool ticked)
    {
        QTreeWidgetItem *node = nullptr;
        for (int i = 0; i < window->TrVFun->topLevelItemCount(); ++i) {
            if (KeyedTree::Key(window->TrVFun->topLevelItem(i)) == "S" + number)
                node = window->TrVFun->topLevelItem(i);
        }
        ASSERT_NE(node, nullptr) << number.toStdString();
        tickTreeItem(window->TrVFun, node, ticked);
    }

    // There is one entry per menu row, so a save that inserted where it should update would show
    // as a second entry. A Null list and an empty one both read as an empty string.
    QStringList storedLists()
    {
        QStringList lists;
        for (ado::RecordsetPtr rs = open("SELECT Mextend FROM TSysViewMenu ORDER BY Men_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            lists << rs->Field(0).Value().toString();
        return lists;
    }

    QStringList tipTexts() const
    {
        QStringList texts;
        for (const TestMessageHandler::Tip &tip : messages->tips)
            texts << tip.text + "|" + QString::number(tip.kind);
        return texts;
    }

    // Replaced by each call of chooser(); pointers to the earlier window are dangling after that.
    std::unique_ptr<Frm_MenuFunSetting> window;
    std::unique_ptr<TestMessageHandler> messages;
    // One entry per call of the hook, so a menu reloaded twice would show as two entries.
    QList<qint16> reloads;
    QStringList logs;

private:
    // The handlers found at SetUp, kept only so that TearDown can put them back.
    StartPageMenuReloader m_reloader;
    CurrLogWriter m_log;
};

} // namespace

TEST_P(MenuFunSettingTest, ListsTheFourKindsInTheTextOrderOfTheirKindAndTicksTheMenuList)
{
    const QString view = function("物品", "9");
    const QString sum = function("月合计", "8");
    const QString query = function("库存查询", "11");
    const QString report = function("出库单", "12");
    // Kind 10 is not among the listed kinds, so this row must be absent from every expected list.
    function("旧窗体", "10");
    const QString unnamed = function(QString(), "11");
    // As text the kinds sort "11", "12", "8", "9"; as numbers 8 and 9 would lead. Within kind 11
    // the row inserted first stays first, and the Null name shows as an empty text.
    const QStringList all = {"S" + query + ":库存查询", "S" + unnamed + ":", "S" + report + ":出库单",
                             "S" + sum + ":月合计", "S" + view + ":物品"};

    // The order of numbers in the menu list does not matter for the ticks, and 999, which belongs
    // to no function, ticks nothing.
    const struct
    {
        QString list;
        QStringList ticked; // keys
    } cases[] = {
        {QString(), {}},
        {report + "," + view, {"S" + report, "S" + view}},
        {sum, {"S" + sum}},
        {"999", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        Frm_MenuFunSetting *w = chooser(menu(c.list));
        QStringList expected;
        // The part before the first colon is the key, for example "S3" out of "S3:库存查询".
        for (const QString &node : all)
            expected << node + (c.ticked.contains(node.section(':', 0, 0)) ? "*" : "");
        // Saved queries and reports come first: the kind is compared as text.
        EXPECT_EQ(nodes(), expected);
        EXPECT_TRUE(w->MarksApplied());
        EXPECT_EQ(w->BoundMenuIndex(), 3);
        EXPECT_EQ(w->Label7->text(), "日常业务 修改 ");
        EXPECT_EQ(w->Label8->text(), "日常业务 修改 ");
    }
    EXPECT_EQ(window->windowTitle(), "功能修改");
    EXPECT_EQ(window->size(), QSize(tw(5250), tw(5550)));
    EXPECT_EQ(window->QvBut_Clear->Caption(), "清除无效的功能");
    EXPECT_EQ(window->QvBut_Ok->Caption(), "保 存 属性");
    EXPECT_EQ(window->QvBut_Colse->Caption(), " 关 闭");
}

TEST_P(MenuFunSettingTest, TheMarksAreAppliedOncePerBindingAndNumbersAreMatchedWhole)
{
    const QString first = function("甲", "11");
    const QString second = function("乙", "11");
    // A list holding "1x" must not tick function "x" by a part of its number.
    Frm_MenuFunSetting *w = chooser(menu(second + "0"));
    EXPECT_EQ(nodes(), QStringList({"S" + first + ":甲", "S" + second + ":乙"}));
    // This number is not in the menu's list, so applying the list a second time could undo the
    // tick.
    tick(first, true);
    // Focus and the pending events give the window an occasion to apply the marks again.
    w->TrVFun->setFocus();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nodes(), QStringList({"S" + first + ":甲*", "S" + second + ":乙"})) << "the user's tick stays";
}

TEST_P(MenuFunSettingTest, SavingStoresTheTickedNumbersInTreeOrderReloadsTheMenuAndLogs)
{
    const QString view = function("物品", "9");
    const QString query = function("库存查询", "11");
    const QString report = function("出库单", "12");

    // In the first case view is ticked before query, yet query is stored first: the tree order
    // decides, not the order of the clicks.
    const struct
    {
        const char *name;
        bool fresh;
        QString list;
        QStringList ticks; // changed before saving: "+n" ticks, "-n" clears
        QString stored;
    } cases[] = {
        {"a new menu is inserted", true, QString(), {"+" + view, "+" + query}, query + "," + view},
        {"a saved menu is updated", false, view, {"+" + report}, report + "," + view},
        {"nothing ticked stores the empty list", false, query + "," + view, {"-" + query, "-" + view}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // This has to come before menu(), which may save a row of its own; storedLists() then
        // holds exactly the row of this case.
        exec("DELETE FROM TSysViewMenu");
        reloads.clear();
        logs.clear();
        const std::shared_ptr<MenuSub_Cls> bound = menu(c.list, c.fresh);
        Frm_MenuFunSetting *w = chooser(bound);
        w->show();
        for (const QString &change : c.ticks)
            tick(change.mid(1), change.startsWith('+'));
        clickWidget(w->QvBut_Ok);
        EXPECT_EQ(storedLists(), QStringList{c.stored});
        EXPECT_EQ(bound->Tag, c.stored);
        EXPECT_EQ(bound->State, MenuSub_Cls::Saved);
        EXPECT_EQ(reloads, QList<qint16>{3});
        EXPECT_EQ(logs, QStringList{"设置开始页菜单【日常业务 修改 】的子功能.|1"});
        EXPECT_FALSE(w->isVisible());
        // After a save the window lets go of the menu and resets its mark flag, so the next
        // binding applies its list afresh.
        EXPECT_EQ(w->BoundMenu(), nullptr);
        EXPECT_FALSE(w->MarksApplied());
    }
    // The tips are not cleared between the cases, so this one check covers all three saves.
    EXPECT_EQ(tipTexts(), QStringList());
}

TEST_P(MenuFunSettingTest, AFailingSaveShowsTheBalloonKeepsTheWindowAndTheTicksAndRefreshesNothing)
{
    const QString query = function("库存查询", "11");
    const std::shared_ptr<MenuSub_Cls> bound = menu(QString());
    Frm_MenuFunSetting *w = chooser(bound);
    w->show();
    tick(query, true);
    // Renaming the table makes the write fail but keeps its row, which can be read again once the
    // name is restored.
    exec("ALTER TABLE TSysViewMenu RENAME TO TSysViewMenuGone");
    clickWidget(w->QvBut_Ok);
    exec("ALTER TABLE TSysViewMenuGone RENAME TO TSysViewMenu");
    EXPECT_EQ(tipTexts(), QStringList{"保存失败 !|2"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(nodes(), QStringList{"S" + query + ":库存查询*"});
    EXPECT_EQ(reloads, QList<qint16>());
    EXPECT_EQ(logs, QStringList());
    // One row with an empty list: the menu as menu() saved it, without the ticked number.
    EXPECT_EQ(storedLists(), QStringList{QString()});
    // The ticks are still unsaved: closing asks, and 否 drops them.
    MessageBoxService::clear();
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    clickWidget(w->QvBut_Colse);
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->BoundMenu(), nullptr);
    EXPECT_EQ(storedLists(), QStringList{QString()}) << "closing saves nothing";
}

TEST_P(MenuFunSettingTest, TheCleanUpDropsOrphansAndSurplusViewsAddsMissingViewsAndTicksAgain)
{
    // USE1 starts with three views, USE2 with two and USE3 with none, so each takes a different
    // path through the clean-up. SYS1 has no view either but must not get one.
    ledger("USE1", "物品");
    ledger("USE2", "仓库");
    ledger("USE3", "新账");
    ledger("SYS1", "系统表", 1);
    // Rows whose main table is not in TSysTables go, whatever their kind, and an empty name counts
    // as such a table. A Null main table does not, so that row stays.
    const struct
    {
        QString name;
        QString kind;
        QVariant main;
        bool stays;
    } rows[] = {
        {"物品1", "9", "USE1", true}, // the lowest view of a table with three
        {"仓库1", "9", "USE2", true}, // exactly two views: both stay
        {"物品2", "9", "USE1", false},
        {"仓库2", "9", "USE2", true},
        {"物品3", "9", "USE1", false},
        {"查询", "11", "USE1", true},
        {"孤查询", "11", "GONE", false},
        {"孤统计", "8", "GONE", false},
        {"孤报表", "12", "GONE", false},
        {"孤视图", "9", "GONE", false},
        {"空表", "11", "", false},
        {"无表", "11", QVariant(QMetaType(QMetaType::QString)), true},
    };
    QStringList kept;
    QString firstView;
    QString nullMain;
    for (const auto &row : rows) {
        const QString number = function(row.name, row.kind, row.main);
        if (row.stays)
            kept << row.name;
        if (row.name == "物品1")
            firstView = number;
        if (row.name == "无表")
            nullMain = number;
    }
    Frm_MenuFunSetting *w = chooser(menu(firstView + "," + nullMain));
    // Only the box on the screen is cleared; the menu's list still holds the number, which is why
    // the tick is expected back after the clean-up.
    tick(firstView, false);
    clickWidget(w->QvBut_Clear);

    QStringList left;
    for (ado::RecordsetPtr rs = open("SELECT SName FROM TSysDBSelect ORDER BY Sel_XH", ado::adLockReadOnly); !rs->Eof();
         rs->MoveNext())
        left << rs->Field(0).Value().toString();
    // The view added for USE3 gets the highest number and therefore stands last.
    EXPECT_EQ(left, kept + QStringList{"新账"});
    ado::RecordsetPtr added = open("SELECT SSQL, SUser, SType, SMainTable FROM TSysDBSelect WHERE SName = '新账'",
                                   ado::adLockReadOnly);
    ASSERT_FALSE(added->Eof());
    EXPECT_EQ(added->Field(0).Value().toString(), " Select * From USE3");
    EXPECT_EQ(added->Field(1).Value().toString(), "Admin");
    EXPECT_EQ(added->Field(2).Value().toString(), "9");
    EXPECT_EQ(added->Field(3).Value().toString(), "USE3");

    // The tree is read again and the menu's ticks are back.
    QStringList ticked;
    for (const QString &node : nodes()) {
        if (node.endsWith('*'))
            ticked << node;
    }
    // The row without a table has kind 11 and so comes before the view of kind 9.
    EXPECT_EQ(ticked, QStringList({"S" + nullMain + ":无表*", "S" + firstView + ":物品1*"}));
    // Five rows are kept and one view is added, which makes six nodes.
    EXPECT_EQ(nodes().size(), kept.size() + 1);
    EXPECT_EQ(logs, QStringList()) << "the clean-up writes no log";
}

TEST_P(MenuFunSettingTest, AFailingFirstCleanUpStepLeavesTheRowsAndTheTree)
{
    // A working clean-up would remove this row, as its table is not registered; its survival shows
    // that the failed step changed nothing.
    const QString view = function("物品", "9", "GONE");
    Frm_MenuFunSetting *w = chooser(menu(QString()));
    tick(view, true);
    exec("DROP TABLE TSysTables");
    clickWidget(w->QvBut_Clear);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysDBSelect").toInt(), 1);
    // The menu's list is empty, so a tree read again would have lost this tick.
    EXPECT_EQ(nodes(), QStringList{"S" + view + ":物品*"});
}

TEST_P(MenuFunSettingTest, Screenshot)
{
    // GTEST_SKIP returns from the test body, so nothing below runs on the other engine.
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one picture is enough";
    const QString view = function("物品台帐", "9");
    const QString sum = function("月度出入库统计", "8");
    const QString query = function("库存不足查询", "11");
    function("供应商查询", "11");
    const QString report = function("出库单报表", "12");
    function("仓库台帐", "9");
    Frm_MenuFunSetting *w = chooser(menu(query + "," + sum + "," + view + "," + report));
    w->show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // QPixmap::save does not create folders, so the path has to exist first.
    QDir().mkpath(folder);
    // Only the writing of the file is checked; the picture is not compared with anything.
    ASSERT_TRUE(w->grab().save(folder + QStringLiteral("/Frm_MenuFunSetting.png")));
    clickWidget(w->QvBut_Colse);
}

// TEST_P bodies run only for the parameters given by an instantiation, here the engines.
KORVANE_INSTANTIATE_ON_ENGINES(MenuFunSettingTest);
