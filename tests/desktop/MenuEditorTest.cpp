// The main-menu editor through its named controls, on both engines: the trees it opens with, the
// button bar, showing and storing a menu's fields, adding (the input box answered by its seam),
// saving, deleting, the picture chooser (answered by its seam), renames and duplicate names, the
// rights, and the start area's rebuild on closing (a stand-in that records it).

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "desktop/DesktopWindows.h"
#include "desktop/Frm_Menu.h"
#include "platform/msgbox/MessageBoxService.h"
#include "records/grid/InputBoxAnswer.h"
#include "shell/StartPageTables.h"
#include "support/PictureFiles.h"
#include "support/WidgetEvents.h"
#include "TreeTicks.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/CommonDialogs.h"
#include "widgets/KeyedTree.h"
#include "widgets/MenuSub_Cls.h"
#include "widgets/Menus_Cls.h"
#include "widgets/StartPages.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QStyle>
#include <QTreeWidget>

#include <memory>

namespace {

// Serves as the program's name in SetUp, so it comes back as the root node's text, as the title of
// message boxes and as a title that adding must refuse.
const QString kSystemName = QStringLiteral("物资管理系统");

// Holds one editor at a time together with the recorders its seams write to. A test stores rows
// first, then calls editor(), and after that drives the window through select, tick and press;
// these helpers and the node lists read `window` and need it to exist.
class MenuEditorTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A return from the base SetUp does not end this one, so a skip or fatal failure there has
        // to be checked before its connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        createStartPageTables([this](const QString &sql) { exec(sql); });
        user.uName = QStringLiteral("Admin");
        SysInfo->sSysName = kSystemName;
        // Drops the menu list kept in memory, so that the next editor reads the table of this test
        // and not the menus of the one before.
        gMenus.reset();
        gUIMode = 2;
        desktop::RegisterWindows();
        messages = std::make_unique<TestMessageHandler>();
        m_rebuilder = SetStartPageMainMenuRebuilder([this] { rebuilds << gUIMode; });
        // Reads chosenFile when the dialog would open, so a test may set it after SetUp. An empty
        // name goes with a result of 0, a cancelled dialog; otherwise the result is 1.
        m_chooser = CommonDialogs::setOpenFileChooser([this](const CommonDialogs::OpenFileRequest &request) {
            chooserFilters << request.filters;
            return CommonDialogs::FileChoice{chosenFile, chosenFile.isEmpty() ? 0 : 1};
        });
    }

    void TearDown() override
    {
        // The window goes first, while the menu list and the message handler it may use still
        // exist. The two seams captured `this` and must be replaced before the fixture is
        // destroyed.
        window.reset();
        gMenus.reset();
        SetStartPageMainMenuRebuilder(m_rebuilder);
        CommonDialogs::setOpenFileChooser(m_chooser);
        messages.reset();
        GlobalsTest::TearDown();
    }

    // A function row with its own number; kind as stored (a null variant writes Null).
    void function(int number, const QString &name, const QVariant &kind)
    {
        conn->ExecuteBound("INSERT INTO TSysDBSelect (Sel_XH, SName, SType) VALUES (?1, ?2, ?3)", {number, name, kind});
    }

    // The editor as the dispatcher makes it, shown (its first activation).
    Frm_Menu *editor()
    {
        // Create runs before reset destroys the former editor, so in a loop over cases the old
        // window is still alive while the new one is made. Pointers to the old window or its nodes
        // are invalid afterwards.
        window.reset(qobject_cast<Frm_Menu *>(WindowRegistry::Create(QStringLiteral("Frm_Menu"))));
        EXPECT_NE(window, nullptr);
        window->show();
        return window.get();
    }

    QTreeWidgetItem *root() const { return window->TrV->topLevelItem(0); }

    // The menu nodes under the root as "key:text".
    QStringList menuNodes() const
    {
        QStringList shown;
        for (int i = 0; i < root()->childCount(); ++i)
            shown << KeyedTree::Key(root()->child(i)) + ":" + root()->child(i)->text(0);
        return shown;
    }

    // The function nodes as "key:text", "*" after a ticked one.
    QStringList functionNodes() const
    {
        QStringList shown;
        for (int i = 0; i < window->TrVFun->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *node = window->TrVFun->topLevelItem(i);
            // A node's key is "S" followed by the function's number, so a ticked function 12 named
            // 十二号 reads S12:十二号*.
            shown << KeyedTree::Key(node) + ":" + node->text(0) + (node->checkState(0) == Qt::Checked ? "*" : "");
        }
        return shown;
    }

    // Clicks the check box of function node S<number> until it shows `ticked`.
    void tick(int number, bool ticked)
    {
        for (int i = 0; i < window->TrVFun->topLevelItemCount(); ++i) {
            QTreeWidgetItem *node = window->TrVFun->topLevelItem(i);
            if (KeyedTree::Key(node) != "S" + QString::number(number))
                continue;
            // The tick goes through a click on the check box and not through setCheckState, so the
            // editor sees what a user would cause.
            tickTreeItem(window->TrVFun, node, ticked);
            return;
        }
        ADD_FAILURE() << "no function node " << number;
    }

    // Clicks the node of the key in the tree; an empty key clicks nothing (the window opens with no
    // node selected).
    void select(const QString &key)
    {
        if (key.isEmpty())
            return;
        // Walks the whole tree, root included, which lets "MainTop" be selected like a menu. Menu
        // keys are "S" and the name, such as S采购.
        for (QTreeWidgetItemIterator it(window->TrV); *it; ++it) {
            if (KeyedTree::Key(*it) == key) {
                clickItem(window->TrV, window->TrV->indexFromItem(*it));
                return;
            }
        }
        ADD_FAILURE() << "no node " << key.toStdString();
    }

    // Clicks the bar's button of the action id.
    void press(int action)
    {
        // Finds the button by its Tag and not by its position in the bar. The ids are 50 for
        // adding, 51 for saving, 52 for deleting and 53 for refreshing.
        for (QvButton *button : window->QvBut_Option) {
            if (button->property("Tag").toString() == QString::number(action)) {
                clickWidget(button);
                return;
            }
        }
        ADD_FAILURE() << "no button for " << action;
    }

    // The stored menus as "MName|MPos|MEXP|Mextend|picture", by row number.
    QStringList storedMenus()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT MName, MPos, MEXP, Mextend, MPic FROM TSysViewMenu ORDER BY Men_XH",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext()) {
            // Only the presence of a picture is reported; tests that care about its content read
            // MPic themselves.
            const QVariant picture = rs->Field(4).Value();
            // Empty columns leave their bars in place: a menu at position 2 without description,
            // functions or picture reads 销售|2|||none.
            rows << QStringList{rs->Field(0).Value().toString(), rs->Field(1).Value().toString(),
                                rs->Field(2).Value().toString(), rs->Field(3).Value().toString(),
                                picture.isNull() ? "none" : "picture"}
                        .join('|');
        }
        return rows;
    }

    // Gives text, kind and title of the recorded tips; a tip without a title ends in a bar, as in
    // "...|2|".
    QStringList tipTexts() const
    {
        QStringList texts;
        for (const TestMessageHandler::Tip &tip : messages->tips)
            texts << tip.text + "|" + QString::number(tip.kind) + "|" + tip.title;
        return texts;
    }

    // The requests are kept by the service and not by this fixture, and they add up until
    // MessageBoxService::clear(). A loop that compares them must clear them in each round.
    QStringList boxes() const
    {
        QStringList shown;
        for (const auto &request : MessageBoxService::requests())
            shown << request.prompt + "|" + QString::number(request.style) + "|" + request.title;
        return shown;
    }

    // A red picture file of exactly `size` bytes (a small PNG padded at its end).
    QString pictureFile(const QString &name, qint64 size)
    {
        return writePictureFile(files, name, QSize(8, 8), Qt::red, "PNG", size);
    }

    QString writeFile(const QString &name, const QByteArray &bytes) { return writeTestFile(files, name, bytes); }

    std::unique_ptr<Frm_Menu> window;
    std::unique_ptr<TestMessageHandler> messages;
    QList<qint32> rebuilds; // the interface mode at each rebuild
    QString chosenFile;     // the open dialog's answer; empty: cancelled
    // Gets one entry per opening of the dialog, so its size also tells how often the chooser was
    // asked.
    QList<QStringList> chooserFilters;
    QTemporaryDir files;

private:
    // What was installed before SetUp, kept only to be restored in TearDown.
    StartPageMainMenuRebuilder m_rebuilder;
    CommonDialogs::OpenFileChooser m_chooser;
};

} // namespace

TEST_P(MenuEditorTest, OpensWithTheMenusInListOrderAndTheFunctionsOfTheListedKinds)
{
    // As text the kinds run 11, 12, 8, 9, which puts the functions in the order 3, 5, 2, 1. Kind
    // 10 and the Null kind are there to be left out.
    function(1, "物品台帐", "9");
    function(2, "月统计", "8");
    function(3, "库存查询", "11");
    function(4, "旧窗体", "10");
    function(5, "出库单", "12");
    function(6, "无类", QVariant(QMetaType(QMetaType::QString)));
    const struct
    {
        const char *name;
        QStringList stored; // name:position
        QStringList nodes;
    } cases[] = {
        {"no menu shows the root alone", {}, {}},
        {"menus by position", {"仓库:2", "采购:1", "销售:3"}, {"S采购:采购", "S仓库:仓库", "S销售:销售"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysViewMenu");
        // Deleting the rows is not enough: a list still in memory would be shown again with the
        // menus of the previous case.
        gMenus.reset();
        // Splits "仓库:2" into the name and position 2. The menus are stored in the order 2, 1, 3,
        // so showing them in the order of insertion would fail.
        for (const QString &menu : c.stored)
            storeStartMenu(menu.section(':', 0, 0), qint16(menu.section(':', 1).toInt()));
        Frm_Menu *w = editor();
        EXPECT_EQ(w->TrV->topLevelItemCount(), 1);
        EXPECT_EQ(KeyedTree::Key(root()), "MainTop");
        EXPECT_EQ(root()->text(0), kSystemName);
        EXPECT_TRUE(root()->isExpanded());
        EXPECT_EQ(menuNodes(), c.nodes);
        // Saved queries and reports first: the kind is ordered as text.
        EXPECT_EQ(functionNodes(), QStringList({"S3:库存查询", "S5:出库单", "S2:月统计", "S1:物品台帐"}));
        EXPECT_FALSE(w->Fr1->isEnabled());
        EXPECT_EQ(w->Fr1->toolTip(), "请点击左边的列表 .");
        EXPECT_EQ(w->Txt_Exp->toPlainText(), "说明");
    }
    // `window` is still the editor of the last case, with its three menus; the checks of layout
    // and of the list in memory build on that.
    EXPECT_EQ(window->windowTitle(), "功能布局");
    EXPECT_EQ(window->size(), QSize(tw(8310), tw(6390)));
    EXPECT_EQ(window->TrV->geometry(), QRect(0, tw(600), tw(2175), tw(6390 - 800)));
    EXPECT_EQ(window->Label7->text(), "设置查询、统计、台帐存放位置");
    EXPECT_EQ(errorLogRows(), QStringList());

    // A list in memory is shown as it is, unsaved menus included; the table is not read again.
    storeStartMenu("后加", 4);
    // 后加 is in the table by now but not in the list, so filling the tree again must still give
    // three nodes.
    window->FillMenuTree();
    EXPECT_EQ(menuNodes(), QStringList({"S采购:采购", "S仓库:仓库", "S销售:销售"}));
}

TEST_P(MenuEditorTest, AKindThatIsNoNumberIsLoggedAndTheWindowOpensWithWhatWasFilled)
{
    storeStartMenu("采购", 1);
    function(1, "查询", "11");
    function(2, "坏类", "x");
    function(3, "台帐", "9");
    editor();
    EXPECT_EQ(menuNodes(), QStringList({"S采购:采购"}));
    // "x" sorts after the digits: the rows before it are listed.
    EXPECT_EQ(functionNodes(), QStringList({"S1:查询", "S3:台帐"}));
    const QStringList log = errorLogRows();
    // An ASSERT, because first() on an empty list in the next line is not allowed.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains("|[in Edit MEnu Form]|1|")) << log.first().toStdString();
}

TEST_P(MenuEditorTest, TheButtonBarIsMadeOnceAtTheFirstActivationAndDroppedOnClosing)
{
    Frm_Menu *w = editor();
    // Five entries for four usable buttons: the first is the hidden template, which the others
    // follow from index 1.
    ASSERT_EQ(w->QvBut_Option.size(), 5);
    EXPECT_TRUE(w->QvBut_Option.first()->isHidden());
    EXPECT_EQ(w->QvBut_Option.first()->size(), QSize(tw(900), tw(300)));
    // In the order of the bar. The left edges step by 910, the width of 900 and a gap of 10: 10,
    // 920, 1830, 2740.
    const struct
    {
        const char *caption;
        const char *tag;
        int left;
    } buttons[] = {{"刷新", "53", 10}, {"保存", "51", 920}, {"增加", "50", 1830}, {"删除", "52", 2740}};
    for (int i = 1; i <= 4; ++i) {
        const auto &b = buttons[i - 1];
        QvButton *button = w->QvBut_Option.at(i);
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(button->objectName(), "QvBut_Option_" + QString::number(i));
        EXPECT_EQ(button->Caption(), b.caption);
        EXPECT_EQ(button->toolTip(), b.caption);
        EXPECT_EQ(button->property("Tag").toString(), b.tag);
        EXPECT_EQ(button->x(), tw(b.left));
        EXPECT_FALSE(button->PictureNormal().isNull());
        EXPECT_FALSE(button->isHidden());
    }
    EXPECT_FALSE(w->PicButtom->isHidden());
    EXPECT_EQ(w->PicButtom->geometry(), QRect(tw(2850), w->TrV->height() + tw(20), tw(3650 + 500), tw(330)));
    ASSERT_NE(w->ButtonModel(), nullptr);
    EXPECT_EQ(w->ButtonModel()->Item(QStringLiteral("DBOption"))->bCaption, "记录操作");

    // A second activation must find the bar already made; otherwise the count would grow beyond
    // five.
    w->Form_Activate(); // after the input box or a message box
    EXPECT_EQ(w->QvBut_Option.size(), 5);
    w->close();
    // The editor can still be asked after close() because the fixture owns it; closing does not
    // destroy the object.
    EXPECT_EQ(w->ButtonModel(), nullptr);
}

TEST_P(MenuEditorTest, ClickingAMenuShowsItsFieldsAndTicksWholeNumbers)
{
    // The numbers are chosen so that 2 is contained in the text "12". A search for a piece of text
    // in the stored list would tick both functions; only 12 may be ticked.
    function(2, "二号", "11");
    function(12, "十二号", "11");
    storeStartMenu("采购", 7, "12");
    // Has to come before editor(), since a list already in memory is not read again. Without a
    // WHERE it changes the single row there is.
    conn->ExecuteBound("UPDATE TSysViewMenu SET MEXP = ?1", {QStringLiteral("采购的功能")});
    Frm_Menu *w = editor();
    select("S采购");
    EXPECT_TRUE(w->Fr1->isEnabled());
    EXPECT_EQ(w->Txt_Name->text(), "采购");
    EXPECT_EQ(w->Txt_Sort->text(), "7");
    EXPECT_EQ(w->Txt_Exp->toPlainText(), "采购的功能");
    // A menu without a stored picture shows the built-in one.
    EXPECT_EQ(w->Pic_Menu->pixmap().toImage(), MenuSub_Cls::DefaultMenuPic().toImage());
    EXPECT_EQ(functionNodes(), QStringList({"S2:二号", "S12:十二号*"}));

    // The root shows nothing and stays expanded.
    root()->setExpanded(false);
    select("MainTop");
    EXPECT_TRUE(root()->isExpanded());
    EXPECT_EQ(w->Txt_Name->text(), "采购");
    root()->setExpanded(false);
    // A double click on a tree item normally toggles it, so this is a separate way in which the
    // root could end up collapsed or expanded.
    doubleClickItem(w->TrV, w->TrV->indexFromItem(root()));
    EXPECT_TRUE(root()->isExpanded());
}

TEST_P(MenuEditorTest, SavingStoresTheFieldsOfTheSelectedMenu)
{
    function(2, "二号", "11");
    function(12, "十二号", "9");
    // Text that is empty or no number is stored as 0. A half goes to the even neighbour, so 2.5
    // gives 2 and 3.5 gives 4; -32768 is the lowest value of the sixteen-bit range.
    const struct
    {
        const char *sort;
        const char *stored;
    } sorts[] = {{"", "0"}, {"x", "0"}, {" 2.5 ", "2"}, {"3.5", "4"}, {"-32768", "-32768"}};
    for (const auto &s : sorts) {
        SCOPED_TRACE(s.sort);
        exec("DELETE FROM TSysViewMenu");
        gMenus.reset();
        // 999 matches no function: it is dropped when the fields are stored.
        storeStartMenu("采购", 1, "999,2");
        Frm_Menu *w = editor();
        select("S采购");
        // The blanks around the name and the description must be gone from the stored row, while
        // the sort's blanks must not keep " 2.5 " from being read as a number.
        typeInto(w->Txt_Name, "  采购部  ");
        typeInto(w->Txt_Sort, s.sort);
        typeInto(w->Txt_Exp, "  说明文字 ");
        tick(12, true);
        press(51);
        // Function 2 was ticked from the stored list and 12 by the click, which gives "2,12". The
        // picture is the built-in one, as this menu had none of its own.
        const QString row = QStringList{"采购部", s.stored, "说明文字", "2,12", "picture"}.join('|');
        EXPECT_EQ(storedMenus(), QStringList{row});
        EXPECT_EQ(root()->child(0)->text(0), "采购部");
        EXPECT_TRUE(w->MenusChanged());
        // Looks the menu up under its new name, so the list in memory has to follow the rename as
        // well as the table.
        EXPECT_EQ(ProgramMenus().Item("采购部")->State, MenuSub_Cls::Saved);
    }
    EXPECT_EQ(errorLogRows(), QStringList());
    EXPECT_EQ(tipTexts(), QStringList());
}

TEST_P(MenuEditorTest, ASortOutsideTheSixteenBitRangeIsLoggedAndWritesNothing)
{
    storeStartMenu("采购", 1);
    const QStringList before = storedMenus();
    Frm_Menu *w = editor();
    select("S采购");
    // The sixteen-bit range ends at 32767. The conversion fails before anything is written, so the
    // row stays the same and the changed flag stays off.
    typeInto(w->Txt_Sort, "40000");
    press(51);
    EXPECT_EQ(storedMenus(), before);
    EXPECT_FALSE(w->MenusChanged());
    const QStringList log = errorLogRows();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains("|in[ Menu Edit Button ]|2|")) << log.first().toStdString();
    // The refused sort is still unsaved: closing asks, and 否 drops it.
    MessageBoxService::clear();
    // The answer must be queued before close(), which asks its question while it runs.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    w->close();
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_FALSE(w->isVisible());
    // Nothing was written, so closing has no reason to rebuild the start area.
    EXPECT_EQ(rebuilds, QList<qint32>());
}

TEST_P(MenuEditorTest, AddingAsksForATitleAndRefusesTakenOnes)
{
    storeStartMenu("Sales", 1);
    // A null answer is Cancel, blanks are an answer that is empty once trimmed; neither adds a
    // node nor shows a tip. "Sales" is caught with a tip, whereas "SALES" gets no tip and ends in
    // the error log, also without a new node.
    const struct
    {
        const char *name;
        QString answer; // null: Cancel
        QString added;  // the new node's text; empty when none
        QString tip;
        QString logged; // the error log's position
    } cases[] = {
        {"cancel", QString(), {}, {}, {}},
        {"blanks", "   ", {}, {}, {}},
        {"the default", "请输入功能标题", "请输入功能标题", {}, {}},
        {"a new title, trimmed", "  库存 ", "库存", {}, {}},
        {"the system name", kSystemName, {}, "重复的名称，请重新输入", {}},
        {"a caption", "Sales", {}, "重复的名称，请重新输入", {}},
        {"a stored name in another case", "SALES", {}, {}, "in[ Menu Edit Button ]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the menu added by the previous case. The table needs no such step, because adding
        // does not write to it.
        gMenus.reset();
        messages->tips.clear();
        exec("DELETE FROM TSysErrlog");
        Frm_Menu *w = editor();
        InputBoxShown shown;
        // Set up before the press, because the input box opens and waits for its answer inside the
        // click.
        answerInputBox(c.answer, &shown);
        press(50);
        EXPECT_TRUE(shown.up);
        EXPECT_EQ(shown.prompt, "   输入提示的菜单标题,建议不要使用过多的字符");
        EXPECT_EQ(shown.title, " [输入标题]");
        EXPECT_EQ(shown.preset, "请输入功能标题");
        QStringList nodes{"SSales:Sales"};
        if (!c.added.isEmpty())
            nodes << "S" + c.added + ":" + c.added;
        EXPECT_EQ(menuNodes(), nodes);
        // The list must agree with the tree: a refused title may not leave an entry in memory that
        // has no node.
        EXPECT_EQ(ProgramMenus().Count(), nodes.size());
        EXPECT_EQ(tipTexts(), c.tip.isEmpty() ? QStringList() : QStringList{c.tip + "|2|"});
        const QStringList log = errorLogRows();
        EXPECT_EQ(log.size(), c.logged.isEmpty() ? 0 : 1);
        if (!log.isEmpty()) {
            EXPECT_TRUE(log.first().contains("|" + c.logged + "|2|")) << log.first().toStdString();
        }
        if (!c.added.isEmpty()) {
            // The new menu is selected and shown; it reaches the table with the next save only.
            EXPECT_TRUE(root()->child(1)->isSelected());
            EXPECT_TRUE(w->Fr1->isEnabled());
            EXPECT_EQ(w->Txt_Name->text(), c.added);
            EXPECT_EQ(w->Txt_Sort->text(), "0");
            EXPECT_EQ(w->Txt_Exp->toPlainText(), "");
            EXPECT_TRUE(w->Pic_Menu->pixmap().isNull());
            EXPECT_EQ(ProgramMenus().Item(c.added)->State, MenuSub_Cls::New);
        }
        // The table still holds only Sales, so the changed flag stays off even where a menu was
        // added.
        EXPECT_EQ(storedMenus().size(), 1);
        EXPECT_FALSE(w->MenusChanged());
    }
}

TEST_P(MenuEditorTest, SaveAndDeleteWithTheRootOrNothingSelectedWriteNothing)
{
    storeStartMenu("采购", 1);
    const QStringList before = storedMenus();
    // The expected flag depends on the action and not on what is selected: off after a save, on
    // after a delete, while the row and the node stay in all four cases.
    const struct
    {
        int action;
        const char *selected;
        bool changed;
    } cases[] = {{51, "MainTop", false}, {51, "", false}, {52, "MainTop", true}, {52, "", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + c.selected);
        Frm_Menu *w = editor();
        // An empty key clicks nothing, which leaves the editor as it opened, with no node
        // selected.
        select(c.selected);
        press(c.action);
        EXPECT_EQ(storedMenus(), before);
        EXPECT_EQ(menuNodes(), QStringList{"S采购:采购"});
        EXPECT_EQ(w->MenusChanged(), c.changed);
    }
}

TEST_P(MenuEditorTest, DeletingAMenuRemovesItsRowAndANewOneLeavesOnlyTheList)
{
    storeStartMenu("采购", 1);
    storeStartMenu("销售", 2);
    Frm_Menu *w = editor();
    answerInputBox("新菜单");
    press(50);
    // Counts the two stored menus and the new one. The delete that follows takes it back to 2 in
    // memory, while the table has had 2 rows throughout.
    EXPECT_EQ(ProgramMenus().Count(), 3);
    press(52); // the new menu is selected
    EXPECT_EQ(storedMenus().size(), 2);
    EXPECT_EQ(ProgramMenus().Count(), 2);
    EXPECT_EQ(menuNodes(), QStringList({"S采购:采购", "S销售:销售"}));
    EXPECT_TRUE(w->MenusChanged());

    // This menu has a row of its own, so here the delete must reach the table and the tree alike.
    select("S采购");
    press(52);
    EXPECT_EQ(storedMenus(), QStringList{"销售|2|||none"});
    EXPECT_EQ(menuNodes(), QStringList{"S销售:销售"});
    // Deleting asks for no confirmation in either case.
    EXPECT_EQ(MessageBoxService::requests().size(), 0);
}

TEST_P(MenuEditorTest, ARenamedMenuStaysReachableAndLeavesTheListWhenDeleted)
{
    storeStartMenu("采购", 1);
    storeStartMenu("销售", 2);
    Frm_Menu *w = editor();
    select("S采购");
    typeInto(w->Txt_Name, "Menu采购");
    press(51);
    // Through the node made before the rename, and through one made after it; a name beginning with
    // the list's key prefix is found as well.
    select("SMenu采购");
    EXPECT_EQ(w->Txt_Name->text(), "Menu采购");
    // Refreshing makes the nodes anew from the list, so the select below clicks a node built from
    // the new name.
    press(53);
    EXPECT_EQ(menuNodes(), QStringList({"SMenu采购:Menu采购", "S销售:销售"}));
    select("SMenu采购");
    EXPECT_EQ(w->Txt_Name->text(), "Menu采购");
    press(52);
    EXPECT_EQ(menuNodes(), QStringList{"S销售:销售"});
    // Shows that the delete found the list entry despite the rename; an entry left behind would
    // come back with the next filling of the tree.
    EXPECT_EQ(ProgramMenus().Count(), 1);
    EXPECT_EQ(storedMenus(), QStringList{"销售|2|||none"});
    EXPECT_EQ(errorLogRows(), QStringList());
}

TEST_P(MenuEditorTest, ASaveGivingAMenuTheNameOfAnotherIsRefused)
{
    storeStartMenu("采购", 1);
    storeStartMenu("销售", 2);
    const QStringList before = storedMenus();
    // The second name only equals 采购 once it is trimmed, so the comparison has to use the name as
    // it would be stored.
    const char *names[] = {"采购", " 采购 "};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        messages->tips.clear();
        Frm_Menu *w = editor();
        select("S销售");
        typeInto(w->Txt_Name, name);
        press(51);
        EXPECT_EQ(tipTexts(), QStringList{"重复的名称，请重新输入|2|"});
        EXPECT_EQ(storedMenus(), before);
        // The refusal has to come before the list entry is touched. The next round depends on it,
        // because it opens an editor on the same list.
        EXPECT_EQ(ProgramMenus().Item("销售")->Name_Str, "销售");
        EXPECT_EQ(menuNodes(), QStringList({"S采购:采购", "S销售:销售"}));
        EXPECT_FALSE(w->MenusChanged());
    }
    // Letter case ignored, as the list's keys and the database compare names.
    storeStartMenu("Sales", 3);
    // The list in memory does not know Sales yet; dropping it makes the next editor read the table
    // again.
    gMenus.reset();
    messages->tips.clear();
    Frm_Menu *w = editor();
    select("S销售");
    typeInto(w->Txt_Name, "SALES");
    press(51);
    EXPECT_EQ(tipTexts(), QStringList{"重复的名称，请重新输入|2|"});
    // A menu may keep its own name in another case. Leaving the refused name asks; 否 drops it.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    // Queued before the select, because clicking another node is what raises the question about
    // the unsaved name.
    select("SSales");
    typeInto(w->Txt_Name, "SALES");
    press(51);
    // Position 3 is kept and the picture is there because the save stored the built-in one. Sales
    // was stored last, so its row comes last.
    EXPECT_EQ(storedMenus().last(), "SALES|3|||picture");
    EXPECT_EQ(menuNodes().last(), "SSALES:SALES");
}

TEST_P(MenuEditorTest, ThePictureChooserTakesPicturesUpToItsLimit)
{
    storeStartMenu("采购", 1);
    // The largest accepted size and one byte more: 1485759 passes and 1485760 brings the message
    // box. Both files are the same small picture, so only the size decides.
    const QString fits = pictureFile("fits.png", 1485759);
    const QString tooLarge = pictureFile("large.png", 1485760);
    const QString notAPicture = writeFile("note.jpg", "no picture here");
    const QString empty = writeFile("empty.jpg", QByteArray());
    const QString title = kSystemName;
    const struct
    {
        const char *name;
        QString file;
        bool taken;
        QStringList boxes;
        bool logged;
    } cases[] = {
        {"cancel", QString(), false, {}, false},
        {"a picture at the limit", fits, true, {}, false},
        {"one byte more", tooLarge, false, {"文件不能大于1M!|64|" + title}, false},
        {"no picture", notAPicture, false, {}, true},
        {"an empty file", empty, false, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxService::clear();
        exec("DELETE FROM TSysErrlog");
        chooserFilters.clear();
        Frm_Menu *w = editor();
        select("S采购");
        // Taken after the select, when the menu's picture is shown, to prove that a refused file
        // leaves it alone.
        const QImage before = w->Pic_Menu->pixmap().toImage();
        chosenFile = c.file;
        // An answer is queued only where a box is expected. A file that is no picture shows none
        // and goes to the error log instead.
        if (!c.boxes.isEmpty())
            MessageBoxService::queueAnswer(1);
        clickWidget(w->Pic_Menu);
        ASSERT_EQ(chooserFilters.size(), 1);
        EXPECT_EQ(chooserFilters.first(), QStringList{"Pictures (*.JPEG *.JPG *.JPE *.bmp *.ico *.gif)"});
        const QImage after = w->Pic_Menu->pixmap().toImage();
        if (c.taken) {
            EXPECT_EQ(after.size(), QSize(8, 8));
            EXPECT_EQ(after.pixelColor(4, 4), QColor(Qt::red));
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(boxes(), c.boxes);
        const QStringList log = errorLogRows();
        EXPECT_EQ(log.size(), c.logged ? 1 : 0);
        if (!log.isEmpty()) {
            EXPECT_TRUE(log.first().contains("|QvBut_Input_Click|1|")) << log.first().toStdString();
        }
    }

    // The chosen picture reaches the table with the save.
    chosenFile = fits;
    // Goes on with the editor of the last case, where 采购 is still selected and its own picture is
    // still shown.
    clickWidget(window->Pic_Menu);
    press(51);
    ado::RecordsetPtr rs = open("SELECT MPic FROM TSysViewMenu", ado::adLockReadOnly);
    // Decoded from the stored bytes, so the column must hold a complete picture. The 8 by 8 size
    // identifies the chosen one.
    const QImage stored = QImage::fromData(rs->Field(0).Value().toByteArray());
    EXPECT_EQ(stored.size(), QSize(8, 8));
}

TEST_P(MenuEditorTest, AMenuWithoutAStoredPictureSavesTheBuiltInOne)
{
    storeStartMenu("采购", 1);
    ASSERT_EQ(storedMenus(), QStringList{"采购|1|||none"});
    editor();
    select("S采购");
    // Nothing was edited, yet the save writes the picture shown, so a row that had none gets the
    // built-in one.
    press(51);
    ado::RecordsetPtr rs = open("SELECT MPic FROM TSysViewMenu", ado::adLockReadOnly);
    const QImage stored = QImage::fromData(rs->Field(0).Value().toByteArray());
    EXPECT_EQ(stored.size(), MenuSub_Cls::DefaultMenuPic().size());
}

TEST_P(MenuEditorTest, ClosingRebuildsTheStartAreaOfTheModeOnlyAfterASaveOrDelete)
{
    const struct
    {
        const char *name;
        qint32 mode;
        int action; // 0: none
        QList<qint32> rebuilds;
    } cases[] = {
        {"nothing done", 2, 0, {}},
        {"only added", 0, 50, {}},
        {"saved, classic page", 0, 51, {0}},
        {"deleted, function tree", 1, 52, {1}},
        {"saved, flow desktop", 2, 51, {2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysViewMenu");
        gMenus.reset();
        storeStartMenu("采购", 1);
        rebuilds.clear();
        gUIMode = c.mode;
        Frm_Menu *w = editor();
        select("S采购");
        // Only adding opens the input box, so only that action needs an answer.
        if (c.action == 50)
            answerInputBox("库存");
        if (c.action)
            press(c.action);
        w->close();
        EXPECT_EQ(rebuilds, c.rebuilds);
        // Closing also takes the changed flag back, so a save is not counted again.
        EXPECT_FALSE(w->MenusChanged());
    }
}

TEST_P(MenuEditorTest, OnlyTheSuperUserChangesTheMenus)
{
    storeStartMenu("采购", 1);
    const QStringList before = storedMenus();
    user.uName = QStringLiteral("tester");
    Frm_Menu *w = editor();
    // The same editor is used for the three actions, so a refusal must leave it fit for the next
    // one.
    for (const int action : {50, 51, 52}) {
        SCOPED_TRACE(action);
        // Cleared before the select, so the single box expected below also shows that clicking the
        // menu already selected asks nothing, even with a changed name.
        MessageBoxService::clear();
        select("S采购");
        // Gives the save something to write: without the right, 改名 may not turn up in the stored
        // row.
        typeInto(w->Txt_Name, "改名");
        MessageBoxService::queueAnswer(1);
        press(action);
        EXPECT_EQ(boxes(), QStringList{"您没有功能布局的权限。|64|" + kSystemName});
        EXPECT_EQ(storedMenus(), before);
        // One check for two actions: a menu added would make it 2, a menu deleted 0.
        EXPECT_EQ(ProgramMenus().Count(), 1);
        EXPECT_FALSE(w->MenusChanged());
    }
    press(53); // refreshing changes nothing and is left to anyone
    EXPECT_EQ(menuNodes(), QStringList{"S采购:采购"});
}

TEST_P(MenuEditorTest, Screenshot)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one picture is enough";
    function(1, "物品台帐", "9");
    function(2, "月度出入库统计", "8");
    function(3, "库存不足查询", "11");
    function(4, "供应商查询", "11");
    function(5, "出库单报表", "12");
    function(6, "仓库台帐", "9");
    storeStartMenu("日常业务", 1, "3,5,2,1");
    storeStartMenu("采购管理", 2, "4");
    storeStartMenu("统计分析", 3, "2");
    conn->ExecuteBound("UPDATE TSysViewMenu SET MEXP = ?1 WHERE MName = ?2",
                       {QStringLiteral("每天用到的查询、报表和台帐"), QStringLiteral("日常业务")});
    Frm_Menu *w = editor();
    select("S日常业务");
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    ASSERT_TRUE(w->grab().save(folder + QStringLiteral("/Frm_Menu.png")));
    w->close();
}

KORVANE_INSTANTIATE_ON_ENGINES(MenuEditorTest);
