// The reminder settings window on both engines: the tree of saved queries, testing one, editing its
// template and flag, renaming through the input box, and Apply writing every edited row at once.

#include "query/QueryTablesTest.h"
#include "support/WidgetEvents.h"
#include "records/grid/InputBoxAnswer.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "controls/QvOption.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBars.h"
#include "services/Frm_Remind.h"

#include "core/Twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>
#include <optional>

namespace {

// One saved query of the test ledger: name, template, flag (null: Null), condition.
struct SettingsQuery
{
    const char *name;
    const char *info;
    // A QVariant, so that a case can store Null as well as 0 and 1. The window shows Null as off.
    QVariant apply;
    // Left empty, the query returns every row of USE1, which is three after SetUp.
    const char *where = "";
};

// Holds a small ledger, USE1, with the rows a, b and c for the saved queries to read. Cases add
// their queries first and then open the window, whose tree and edits they compare with the stored
// rows.
class RemindSettingsTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The ledger has to be saved before the catalogues are reloaded, so that they include it,
        // and before the rows are inserted, since that needs its table.
        ASSERT_TRUE(newKeyAndNameLedger("USE1", "物品")->SaveFieldsToDB());
        reloadCatalogues();
        for (const char *name : {"a", "b", "c"})
            conn->ExecuteBound("INSERT INTO USE1 (MC) VALUES (?1)", {QString::fromUtf8(name)});
        messages.emplace();
        gCurrUser->uName = "Admin";
    }

    void TearDown() override
    {
        // The window goes first, while the handler that receives its messages still exists.
        window.reset();
        messages.reset();
        SystemTablesTest::TearDown();
    }

    // To be called before open(), which fills the tree. The order in the list becomes the order of
    // the nodes, so the first query is node(1).
    void addQueries(std::initializer_list<SettingsQuery> queries)
    {
        for (const SettingsQuery &q : queries)
            conn->ExecuteBound("INSERT INTO TSysDBSelect (SName, SType, SMainTable, SSQL, ApplyOK, ShowInfo, SSQLWhere) "
                               "VALUES (?1, '11', 'USE1', 'USE1.MC', ?2, ?3, ?4)",
                               {QString::fromUtf8(q.name), q.apply, QString::fromUtf8(q.info), QString::fromUtf8(q.where)});
    }

    // The size is set before the window is shown, so that every case starts from the same layout.
    // This function would hide the base class's open() for recordsets; the using declaration
    // further down keeps both available.
    Frm_Remind *open()
    {
        window = std::make_unique<Frm_Remind>();
        window->resize(800, 500);
        window->show();
        return window.get();
    }

    // The tree's query nodes (below the root).
    QTreeWidgetItem *node(int position) const { return window->TreeV->topLevelItem(0)->child(position - 1); }

    void doubleClick(QTreeWidgetItem *item) { doubleClickItem(window->TreeV, window->TreeV->indexFromItem(item)); }

    // A right click on the node and the entry of the tree's popup.
    void popupCommand(QTreeWidgetItem *item, const QString &entry)
    {
        // A failed ASSERT returns from this helper only, and the calling case goes on. For the
        // rename command, answerInputBox must have been called before, because the box comes up
        // while the entry is being carried out.
        ASSERT_TRUE(clickItem(window->TreeV, window->TreeV->indexFromItem(item), Qt::RightButton));
        auto *popup = window->findChild<QMenu *>(QStringLiteral("Popu"));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->isVisible()) << "the popup did not come up";
        chooseMenuItem(popup, entry);
    }

    void clickApply() { clickWidget(window->QvButApply); }

    // The stored rows as "name|template|flag", in the order written.
    QStringList stored()
    {
        // Read from the table and not from the window, so edits that still wait for Apply do not
        // show here.
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT SName, ShowInfo, ApplyOK FROM TSysDBSelect WHERE SType = '11' ORDER BY SEL_XH",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext()) {
            QStringList parts;
            for (const char *column : {"SName", "ShowInfo", "ApplyOK"}) {
                const QVariant value = rs->Field(column).Value();
                // Null gets a mark of its own, so that it can be told from an empty text:
                // "C|c|<null>" against "B||0".
                parts << (value.isNull() ? QStringLiteral("<null>") : value.toString().trimmed());
            }
            rows << parts.join('|');
        }
        return rows;
    }

    using QueryTablesTest::open;

    std::optional<TestMessageHandler> messages;
    std::unique_ptr<Frm_Remind> window;
};

TEST_P(RemindSettingsTest, TheTreeListsTheQueriesAndADoubleClickTestsOne)
{
    // One query for each state: flag on, flag off, Null flag with an empty template, and a
    // condition on a column that does not exist, which makes its test fail.
    addQueries({{"A", "A [个数]", 1}, {"B", "B 模板", 0}, {"C", "", QVariant()}, {"坏", "x", 1, "USE1.NoSuch = 1"}});
    open();
    EXPECT_EQ(window->windowTitle(), "提醒设置");
    QTreeWidgetItem *root = window->TreeV->topLevelItem(0);
    EXPECT_EQ(root->text(0), "查询列表");
    EXPECT_EQ(root->data(0, Qt::UserRole).toString(), "TopKey");
    // Equal cache keys mean that both icons share the same image data, so this checks for the very
    // icon from the list and not for a similar one.
    EXPECT_EQ(root->icon(0).cacheKey(), window->Imglist.Icon(1).cacheKey());
    for (int number = 1; number <= 3; ++number) {
        EXPECT_FALSE(window->Imglist.Icon(number).isNull()) << number;
        EXPECT_EQ(window->CommandBars->Images().Icon(number).cacheKey(), window->Imglist.Icon(number).cacheKey());
    }
    ASSERT_EQ(root->childCount(), 4);
    // A node's key is "Row_" and its position, counted from 1.
    EXPECT_EQ(node(3)->data(0, Qt::UserRole).toString(), "Row_3");
    // Both buttons stay disabled until a query has been tested.
    EXPECT_FALSE(window->QvButApply->isEnabled());
    EXPECT_FALSE(window->QvBut_Reflash->isEnabled());

    const struct
    {
        int position; // 0: the root
        const char *frame;
        const char *text;
        bool on;
        // Whether the query could be run. It decides about the grid's data source and the node's
        // icon.
        bool ran;
    } cases[] = {
        {0, "测试查找 [A]", "A [个数]", true, true}, // the root tests the current row, the first after opening
        {2, "测试查找 [B]", "B 模板", false, true},
        {3, "测试查找 [C]", "", false, true},      // a Null flag is off
        {4, "测试查找 [坏]", "x", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        // Position 0 needs its own branch, as node() counts the children from 1.
        QTreeWidgetItem *item = c.position ? node(c.position) : root;
        doubleClick(item);
        EXPECT_EQ(window->Fr1->title(), QString::fromUtf8(c.frame));
        EXPECT_EQ(window->Txt_Msg->toPlainText(), QString::fromUtf8(c.text));
        EXPECT_EQ(window->QvOpt_Run->Value(), c.on);
        EXPECT_EQ(window->QvOpt_NotRun->Value(), !c.on);
        // The failing query comes after three that ran, so this also shows that the earlier result
        // is taken out of the grid.
        EXPECT_EQ(window->fpSpd_Grid->dataSource() != nullptr, c.ran);
        if (c.position) {
            // Icon 2 marks a query that ran and icon 3 one that failed. The root is not checked
            // here.
            EXPECT_EQ(item->icon(0).cacheKey(), window->Imglist.Icon(c.ran ? 2 : 3).cacheKey());
        }
    }
    EXPECT_TRUE(window->QvButApply->isEnabled()); // stays enabled after a failed test
}

TEST_P(RemindSettingsTest, ApplyStoresEveryEditedRowTrimmed)
{
    addQueries({{"A", "a", 0}, {"B", "b", 1}, {"C", "c", QVariant()}});
    open();
    // Nothing tested yet: Apply takes no click.
    EXPECT_FALSE(window->QvButApply->isEnabled());

    // A's edit is kept when B is tested; B gets an empty template; C is renamed, then tested.
    doubleClick(node(1));
    typeInto(window->Txt_Msg, "  共[个数]条  ");
    // The two options exclude each other: choosing one must switch the other off.
    clickWidget(window->QvOpt_Run);
    EXPECT_TRUE(window->QvOpt_Run->Value());
    EXPECT_FALSE(window->QvOpt_NotRun->Value());
    // Testing B makes it the current row. A's template and flag are no longer shown, but they must
    // stay pending until Apply.
    doubleClick(node(2));
    EXPECT_EQ(window->Txt_Msg->toPlainText(), "b");
    typeInto(window->Txt_Msg, "");
    clickWidget(window->QvOpt_NotRun);
    EXPECT_FALSE(window->QvOpt_Run->Value());
    // Set up before the command that opens the box. The blanks around the name are expected to be
    // gone in the tree.
    answerInputBox("  丙  ");
    popupCommand(node(3), "修改");
    // The tree shows the new name at once, while the table still holds "C".
    EXPECT_EQ(node(3)->text(0), "丙");
    doubleClick(node(3));
    EXPECT_EQ(stored(), (QStringList{"A|a|0", "B|b|1", "C|c|<null>"})); // nothing before Apply
    clickApply();
    // One Apply writes all three rows. C was only renamed and tested, yet its flag changes from
    // Null to 0, because the window held it as off.
    EXPECT_EQ(stored(), (QStringList{"A|共[个数]条|1", "B||0", "丙|c|0"}));
    EXPECT_TRUE(messages->tips.isEmpty());
}

TEST_P(RemindSettingsTest, ARenameIsRefusedForATakenNameAndCancelChangesNothing)
{
    addQueries({{"A", "a", 1}, {"B", "b", 1}});
    const struct
    {
        const char *name;
        // A null QString stands for Cancel.
        QString answer;
        const char *tip;
    } cases[] = {
        {"its own name", "B", "重复的名称，请重新输入"},
        {"another query's", "A", "重复的名称，请重新输入"},
        {"the root's", "查询列表", "重复的名称，请重新输入"},
        {"cancel", QString(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->tips.clear();
        // A new window for each case, so that each one starts from the stored names.
        open();
        InputBoxShown shown;
        // Receives what the box displayed. It is filled while the command runs, so it can be read
        // only after popupCommand.
        answerInputBox(c.answer, &shown);
        popupCommand(node(2), "修改");
        EXPECT_EQ(shown.prompt, "   输入提示的查询标题,建议不要使用过多的字符");
        EXPECT_EQ(shown.title, " [输入醒的标题]");
        EXPECT_EQ(shown.preset, "B");
        EXPECT_EQ(node(2)->text(0), "B");
        // Cancel brings no tip, so the list may be empty and its first entry is read only when
        // there is one.
        EXPECT_EQ(messages->tips.isEmpty() ? QString() : messages->tips[0].text, QString::fromUtf8(c.tip));
    }
    // The root is never renamed: no box comes up.
    popupCommand(window->TreeV->topLevelItem(0), "修改");
    EXPECT_EQ(window->TreeV->topLevelItem(0)->text(0), "查询列表");
}

TEST_P(RemindSettingsTest, NamesAreLookedUpAsWritten)
{
    // An apostrophe would end a quoted text early if the name were put into a condition as it
    // stands. The two rows of one name differ in template and flag, so the case can tell which of
    // them was taken.
    addQueries({{"O'Neil", "quote", 1}, {"同名", "first", 1}, {"同名", "second", 0}});
    open();
    doubleClick(node(1));
    EXPECT_EQ(window->Txt_Msg->toPlainText(), "quote");
    doubleClick(node(3)); // two rows of one name: the first is taken
    EXPECT_EQ(window->Txt_Msg->toPlainText(), "first");
    // The first of the two rows has flag 1 and the second 0, so the flag comes from the same row
    // as the template.
    EXPECT_TRUE(window->QvOpt_Run->Value());
}

TEST_P(RemindSettingsTest, TheRefreshCommandRunsTheTestAgain)
{
    addQueries({{"A", "a", 1}});
    open();
    doubleClick(node(1));
    // An ASSERT, since the following lines use the data source.
    ASSERT_TRUE(window->fpSpd_Grid->dataSource());
    EXPECT_EQ(window->fpSpd_Grid->dataSource()->RecordCount(), 3);
    // Added behind the window's back: the new row is counted only after the query has run again.
    // The count goes from 3 to 4 through the popup, then to 5 through the button.
    exec("INSERT INTO USE1 (MC) VALUES ('d')");
    popupCommand(node(1), "刷新");
    EXPECT_EQ(window->fpSpd_Grid->dataSource()->RecordCount(), 4);
    exec("INSERT INTO USE1 (MC) VALUES ('e')");
    clickWidget(window->QvBut_Reflash);
    EXPECT_EQ(window->fpSpd_Grid->dataSource()->RecordCount(), 5);
}

TEST_P(RemindSettingsTest, AFailedSaveWritesNothingAndCanBeTriedAgain)
{
    addQueries({{"A", "a", 0}, {"B", "b", 0}});
    // The trigger refuses a single template text, so A's update is accepted and only B's fails.
    // Each engine needs its own syntax, and PostgreSQL also a function for the trigger to call.
    if (GetParam() == Engine::Sqlite) {
        exec("CREATE TRIGGER remind_refuse BEFORE UPDATE ON TSysDBSelect WHEN NEW.ShowInfo = '坏' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
        exec("CREATE FUNCTION remind_refuse() RETURNS trigger AS $$ BEGIN IF NEW.ShowInfo = '坏' THEN "
             "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        exec("CREATE TRIGGER remind_refuse BEFORE UPDATE ON TSysDBSelect FOR EACH ROW EXECUTE FUNCTION remind_refuse()");
    }
    open();
    doubleClick(node(1));
    typeInto(window->Txt_Msg, "好");
    doubleClick(node(2));
    typeInto(window->Txt_Msg, "坏");
    clickApply();
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips[0].text, "保存不成功");
    // A's update was acceptable by itself, so its old values show that both rows are saved
    // together or not at all.
    EXPECT_EQ(stored(), (QStringList{"A|a|0", "B|b|0"})); // neither row

    // Only B is typed again. A's new template is still pending from the first attempt and is
    // written by the second Apply. The trigger stays in place and accepts the new text.
    typeInto(window->Txt_Msg, "改好");
    clickApply();
    // The list was not cleared, so a count of still 1 means that the second Apply brought no tip.
    EXPECT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(stored(), (QStringList{"A|好|0", "B|改好|0"}));
}

TEST_P(RemindSettingsTest, TheGridHoldsJustItsDataRows)
{
    addQueries({{"all", "a", 1}, {"one", "b", 1, "USE1.MC = 'b'"}, {"none", "c", 1, "USE1.MC = 'z'"}});
    open();
    // Fetched once and used after every test, so the case relies on the grid keeping the same
    // sheet when its data changes.
    spread::SheetModel *grid = window->fpSpd_Grid->sheet();
    EXPECT_EQ(grid->maxRows(), 0) << "an empty grid until a test";
    EXPECT_EQ(grid->maxCols(), 0);
    const struct
    {
        int position;
        // The numbers follow from the rows a, b and c: no condition gives 3, MC = 'b' gives 1 and
        // MC = 'z' gives 0. The first query comes again at the end to show that the grid grows
        // back after an empty result.
        int rows;
    } cases[] = {{1, 3}, {2, 1}, {3, 0}, {1, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        doubleClick(node(c.position));
        EXPECT_EQ(grid->maxRows(), c.rows);
        // The columns are there even when the query returns no rows.
        EXPECT_GT(grid->maxCols(), 0);
    }
}

// The layout in twips, at two window sizes: the tree, the test frame and its grid, the settings
// frame with the template and the row of buttons, a quarter of that row's width apart.
TEST_P(RemindSettingsTest, TheLayoutFollowsTheWindowsSize)
{
    // One engine is enough for pure geometry.
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "the layout does not depend on the engine";
    // The right edge of both frames stays 10 pixels inside the window: 187 + 603 = 790 of 800, and
    // 187 + 443 = 630 of 640. The lower frame keeps its height of 133 and starts 6 pixels below
    // the upper one, which takes up the change in height.
    const struct
    {
        QSize window;
        int treeHeight;
        QRect fr1;
        QSize grid;
        QRect fr2;
        int message;
        // The row that holds the buttons. At a width of 577 a quarter is 144.25, so the buttons
        // start near 288.5 and 432.75, at 289 and 433, and are about 3 pixels narrower than a
        // quarter. At 417 the quarter is 104.25, which gives 209 and 313.
        QRect picBut;
        QRect reflash;
        QRect apply;
    } cases[] = {
        {{800, 500}, 497, {187, 0, 603, 334}, {590, 314}, {187, 340, 603, 133}, 590, {13, 107, 577, 25},
         {289, 0, 141, 25}, {433, 0, 141, 25}},
        {{640, 480}, 477, {187, 0, 443, 314}, {430, 294}, {187, 320, 443, 133}, 430, {13, 107, 417, 25},
         {209, 0, 101, 25}, {313, 0, 101, 25}},
    };
    open();
    window->show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window.width());
        window->resize(c.window);
        // Delivers the events that the resize has posted, so that the geometry read below is the
        // new one.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(window->TreeV->geometry(), QRect(0, 0, tw(2700), c.treeHeight));
        EXPECT_EQ(window->Fr1->geometry(), c.fr1);
        EXPECT_EQ(window->fpSpd_Grid->size(), c.grid);
        EXPECT_EQ(window->Fr2->geometry(), c.fr2);
        EXPECT_EQ(window->Txt_Msg->width(), c.message);
        EXPECT_EQ(window->PicBut->geometry(), c.picBut);
        EXPECT_EQ(window->QvBut_Reflash->geometry(), c.reflash);
        EXPECT_EQ(window->QvButApply->geometry(), c.apply);
    }
}

// A right click on the tree pops up "Popu"; its entries rename the query and test it again.
TEST_P(RemindSettingsTest, TheTreesPopupRenamesAndRefreshes)
{
    addQueries({{"A", "a", 1}, {"B", "b", 1}});
    open();
    window->show();
    doubleClick(node(1));
    // The popup exists from the start and is found by its object name; a right click only shows
    // it.
    auto *popup = window->findChild<QMenu *>(QStringLiteral("Popu"));
    ASSERT_NE(popup, nullptr);
    QStringList entries;
    for (const QAction *action : popup->actions())
        entries << action->text();
    EXPECT_EQ(entries, (QStringList{"修改", "刷新"}));

    // Takes the button as a parameter, so that the left click can be tried as well. popupCommand
    // always clicks with the right one.
    auto rightClick = [this](QTreeWidgetItem *item, Qt::MouseButton button) {
        clickItem(window->TreeV, window->TreeV->indexFromItem(item), button);
    };
    auto choose = [popup](const QString &text) { chooseMenuItem(popup, text); };

    rightClick(node(2), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible()) << "only the right button pops it up";
    rightClick(node(2), Qt::RightButton);
    EXPECT_TRUE(popup->isVisible());
    // The answer must be waiting before the entry is chosen, because the box comes up during that
    // call.
    answerInputBox("乙");
    choose("修改");
    EXPECT_EQ(node(2)->text(0), "乙");
    EXPECT_EQ(window->Fr1->title(), "测试查找 [A]") << "only a double click names the test";
    // The right click has made B the current row, so its template is shown although the frame
    // still names the last test, A.
    EXPECT_EQ(window->Txt_Msg->toPlainText(), "b");

    exec("INSERT INTO USE1 (MC) VALUES ('d')");
    rightClick(node(2), Qt::RightButton);
    choose("刷新");
    // Three rows from SetUp and the one just added. The sheet must follow the recordset, so its
    // row count is checked too.
    EXPECT_EQ(window->fpSpd_Grid->dataSource()->RecordCount(), 4);
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 4);
    clickApply();
    EXPECT_EQ(stored(), (QStringList{"A|a|1", "乙|b|1"}));
}

TEST_P(RemindSettingsTest, TheColumnChooserSetsTheCurrentRowsQuery)
{
    open();
    // Without a current row the call changes nothing and still reports success.
    EXPECT_TRUE(window->SaveSelectSQL("x", "y", "z")); // no rows: nothing to set
    addQueries({{"A", "a", 1}});
    // The tree is filled when a window opens, so the query added above needs a new one.
    open();
    doubleClick(node(1));
    bool answer = false;
    // Calls the method by name through the meta-object system, so it must stay invokable with
    // these three strings and a bool result. A changed signature would show only at run time, as a
    // false return that stops the case here.
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "SaveSelectSQL", Q_RETURN_ARG(bool, answer),
                                          Q_ARG(QString, "USE1.MC,USE1.ID_XH"), Q_ARG(QString, ""),
                                          Q_ARG(QString, "USE1")));
    EXPECT_TRUE(answer);
    // The new column list is an edit like the others and reaches the table only through Apply.
    clickApply();
    EXPECT_EQ(scalar("SELECT SSQL FROM TSysDBSelect WHERE SName = 'A'").toString(), "USE1.MC,USE1.ID_XH");
}

TEST_P(RemindSettingsTest, Screenshot)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "one picture is enough";
    addQueries({{"应收账款到期", "有[个数]笔应收账款本周到期", 1}, {"库存不足", "库存低于下限：[个数]种", 0}});
    open();
    window->show();
    doubleClick(node(1));
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Saving does not create a missing folder, so it is made first; mkpath also succeeds when the
    // folder is already there.
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/Frm_Remind.png")));
}

// Runs each case on both engines; the two that need only one of them skip themselves on
// PostgreSQL.
KORVANE_INSTANTIATE_ON_ENGINES(RemindSettingsTest);

} // namespace
