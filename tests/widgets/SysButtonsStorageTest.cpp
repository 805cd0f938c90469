// The start-page side of the command-node tree on both engines: the top level built from the menus,
// a main menu's functions and flow lines read from TSysDBSelect and TSysViewElseMenu, and the
// position rows written back.

#include "widgets/SysButtons.h"

#include "base/Globals.h"
#include "shell/StartPageTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"
#include "support/globals/TestSignedInUser.h"
#include "widgets/Menus_Cls.h"

namespace {

class SysButtonsStorageTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // The base set-up may skip or fail, and returning from it does not stop this method.
        // Without the check the tables would be created on an engine that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        createStartPageTables([this](const QString &sql) { exec(sql); });
        messages = std::make_unique<TestMessageHandler>();
        signedIn = std::make_unique<TestSignedInUser>();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped set-up too; resetting an empty pointer does
        // nothing. The helpers go in reverse order of creation, before the base class cleans up.
        signedIn.reset();
        messages.reset();
        GlobalsTest::TearDown();
    }

    // Adds one row to TSysDBSelect. The values are pasted into the statement, so they must not
    // contain a single quote.
    void function(int selXH, const QString &name, int type, const QString &mainTable = QString(),
                  const QString &extend1 = QString())
    {
        exec(QStringLiteral("INSERT INTO TSysDBSelect (Sel_XH, SName, SType, SMainTable, Sextend1) "
                            "VALUES (%1, '%2', '%3', '%4', '%5')")
                 .arg(selXH)
                 .arg(name)
                 .arg(type)
                 .arg(mainTable, extend1));
    }
    // Adds one position row. The row number eMen_XH is left to the database, so insertion order
    // decides which of two rows for the same function comes first. The default 8 in eMPos is also
    // what SaveToDB_LeftTop writes.
    void position(const QString &father, const QString &name, int funId, double left, double top, int pos = 8)
    {
        exec(QStringLiteral("INSERT INTO TSysViewElseMenu (eMName, eMFather, eMPos, EMLeft, EMTop, EMFunID) "
                            "VALUES ('%1', '%2', %3, %4, %5, %6)")
                 .arg(name, father)
                 .arg(pos)
                 .arg(left)
                 .arg(top)
                 .arg(funId));
    }
    // The rows of one menu as "eMName|EMLeft|EMTop|EMFunID|eMPos", by number.
    QStringList positionRows(const QString &father)
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT * FROM TSysViewElseMenu WHERE eMFather = '" + father + "' ORDER BY eMen_XH",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext()) {
            rows << QStringList{rs->Field("eMName").Value().toString(), rs->Field("EMLeft").Value().toString(),
                                rs->Field("EMTop").Value().toString(), rs->Field("EMFunID").Value().toString(),
                                rs->Field("eMPos").Value().toString()}
                        .join('|');
        }
        return rows;
    }
    // A main-menu node over a saved menu of number `id` that lists `functions` and holds `lines`.
    SysButtons::Ptr mainMenu(const QString &id, const QString &functions, const QString &lines = QString())
    {
        // The function list and the flow lines go into the menu item, not into the node. The node
        // starts without children, and GetSubButtons fills it from the menus it is handed, so the
        // item has to be in `menus` before that call.
        auto menu = std::make_shared<MenuSub_Cls>();
        menu->Name_Str = menu->ViewName_str = QStringLiteral("菜单") + id;
        menu->id = id;
        menu->State = MenuSub_Cls::Saved;
        menu->Tag = functions;
        menu->mvarLineDrawG = lines;
        menus.AddItem(menu);
        return top.Add(QStringLiteral("MEN") + id, menu->ViewName_str, SysButton::MainMenu, QStringLiteral("4"), 0, 1);
    }

    std::unique_ptr<TestMessageHandler> messages;
    std::unique_ptr<TestSignedInUser> signedIn;
    Menus_Cls menus;
    SysButtons top;
};

// Starts with an empty TSysViewMenu: InitSysMenu must store three default menus, load them into
// `menus` and build one top-level node for each. A second call then shows what a rebuild keeps and
// what it renews.
TEST_P(SysButtonsStorageTest, AnEmptyMenuTableGetsTheThreeDefaultMenus)
{
    // Fixing the counter makes the ids predictable: the first node takes 8000, which is 7999 +
    // position for positions counted from 1.
    gCommandIdCounter = 8000;
    top.InitSysMenu(menus);

    QStringList stored;
    for (ado::RecordsetPtr rs = open("SELECT MName, MPos, Men_XH FROM TSysViewMenu ORDER BY MPos", ado::adLockReadOnly);
         !rs->Eof(); rs->MoveNext())
        stored << rs->Field("MName").Value().toString() + "|" + rs->Field("MPos").Value().toString();
    EXPECT_EQ(stored, QStringList({"台帐信息|1", "查询信息|2", "统计信息|3"}));

    const bool fileDatabase = GetParam() == Engine::Sqlite;
    // On SQLite a file-management group follows the three menus, so every count and every later id
    // differs by one between the engines.
    ASSERT_EQ(top.Count(), fileDatabase ? 4 : 3);
    int position = 1;
    for (const Menus_Cls::Ptr &menu : menus) {
        const SysButtons::Ptr node = top.Item(position);
        // Position and name must lead to the same node object, not to two equal ones.
        EXPECT_EQ(node, top.Item("men" + menu->id));
        EXPECT_EQ(node->bCaption, menu->Name_Str);
        EXPECT_EQ(node->bType, SysButton::MainMenu);
        EXPECT_EQ(node->bPic, "4");
        EXPECT_EQ(node->Action_Fun(), 7999 + position);
        EXPECT_EQ(node->pPow, 1);
        ++position;
    }
    if (fileDatabase) {
        const SysButtons::Ptr group = top.Item("DBFile");
        EXPECT_EQ(group->bCaption, "文档管理");
        EXPECT_EQ(group->bPic, "12");
        // The menus used 8000 to 8002, so the group takes the next id. Its child has the fixed id
        // 25 and uses nothing from the counter.
        EXPECT_EQ(group->Action_Fun(), 8003);
        EXPECT_EQ(group->pPow, 8880);
        ASSERT_EQ(group->SysButtons_().Count(), 1);
        const SysButtons::Ptr item = group->SysButtons_().Item("FileMg");
        EXPECT_EQ(item->bType, SysButton::FunctionItem);
        EXPECT_EQ(item->bPic, "13");
        EXPECT_EQ(item->Action_Fun(), 25);
        EXPECT_EQ(item->pPow, 9);
    } else {
        EXPECT_FALSE(top.Exists("DBFile"));
    }

    // A rebuild keeps the menus and their rows, and hands out new ids; an unsaved menu gets no node.
    auto unsaved = std::make_shared<MenuSub_Cls>();
    unsaved->Name_Str = unsaved->ViewName_str = "草稿";
    unsaved->State = MenuSub_Cls::New;
    menus.AddItem(unsaved);
    top.InitSysMenu(menus);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysViewMenu").toInt(), 3);
    EXPECT_EQ(top.Count(), fileDatabase ? 4 : 3);
    // The counter runs on instead of restarting: four ids were used on SQLite, giving 8004, and
    // three on the other engine, giving 8003.
    EXPECT_EQ(top.Item(1)->Action_Fun(), fileDatabase ? 8004 : 8003);
    EXPECT_TRUE(messages->errors.isEmpty());
}

// Covers how a function row becomes a child node: its type decides the name, picture and action,
// the user's level decides the caption, and the position table supplies the place.
TEST_P(SysButtonsStorageTest, AMainMenuGetsItsFunctionsWithTheirPositions)
{
    function(1, "客户台帐", 9, "USE1");
    function(2, "可写查询", 11, "USE1", "1");
    function(3, "只读查询", 11, "USE1");
    function(4, "月报", 8);
    function(5, "年报", 12);
    function(6, "其他", 10);
    function(7, "不列出", 9, "USE7");
    position("MEN1", "USE1", 1, 120, 40);
    position("MEN1", "USE1", 1, 999, 999); // a second row for one function: the first one counts
    position("MEN2", "Sel3", 3, 5, 5);     // another menu's position
    // The keys are in lower case while the node names are not, so rights are found regardless of
    // case. Sel3 is left out on purpose of the list and therefore gets level 0.
    signedIn->levels = {{"use1", 15}, {"sel2", 1}, {"sum月报", 1}, {"rep5", 3}};

    // Spaces and an item that is no number: the list is read as numbers; 99 was deleted.
    const SysButtons::Ptr menu = mainMenu("1", " 1,2,3,4 ,5,6,99,x) OR (1=1");
    // Of the listed items 1 to 5 give nodes. Number 6 has type 10, which gives none, 99 has no
    // row, and the last item is not a number. Function 7 exists but is not listed; had the text
    // reached the SQL as it stands, it would appear too.
    menu->GetSubButtons(menus);

    struct Expected
    {
        QString name;
        QString caption;
        QString pic;
        qint32 actionFun;
        qint32 selFunID;
        qint32 pPow;
        float left;
        float top;
    };
    // Type 9 is named after its main table, 11 is "Sel" plus the number, 8 is "Sum" plus the
    // function name, and 12 is "Rep" plus the number. For type 11, Sextend1 "1" changes the
    // picture from "2" to "29".
    const QList<Expected> expected{
        {"USE1", "客户台帐", "1", 87, 1, 15, 120, 40},
        {"Sel2", "可写查询", "29", 82, 2, 1, 0, 0},
        {"Sel3", QString(), "2", 82, 3, 0, 0, 0}, // no right: a node without caption
        {"Sum月报", "月报", "27", 100, 4, 1, 0, 0},
        {"Rep5", "年报", "30", 108, 5, 3, 0, 0},
    };
    SysButtons &children = menu->SysButtons_();
    ASSERT_EQ(children.Count(), expected.size());
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name.toStdString());
        ASSERT_TRUE(children.Exists(e.name));
        const SysButtons::Ptr node = children.Item(e.name);
        EXPECT_EQ(node->bCaption, e.caption);
        EXPECT_EQ(node->bPic, e.pic);
        EXPECT_EQ(node->Action_Fun(), e.actionFun);
        EXPECT_EQ(node->SelFunID, e.selFunID);
        EXPECT_EQ(node->pPow, e.pPow);
        EXPECT_EQ(node->bType, SysButton::FunctionItem);
        EXPECT_EQ(node->bLeft, e.left);
        EXPECT_EQ(node->bTop, e.top);
        // bElseXH holds the number of the position row and stays 0 without one. In this data only
        // USE1 has a row under MEN1, and it is also the only node with a left value other than 0.
        EXPECT_EQ(node->bElseXH != 0, e.left != 0);
    }
    // The first row inserted has the lowest number, so this shows that the row at 120, 40 was used
    // and not the duplicate at 999.
    EXPECT_EQ(children.Item("USE1")->bElseXH, scalar("SELECT MIN(eMen_XH) FROM TSysViewElseMenu").toInt());

    // The super user sees every caption.
    signedIn->superUser = true;
    // Menu number 2 matches the father "MEN2" of the third position row, so the same function that
    // had no place under menu 1 now gets left 5.
    const SysButtons::Ptr again = mainMenu("2", "3");
    again->GetSubButtons(menus);
    ASSERT_EQ(again->SysButtons_().Count(), 1);
    EXPECT_EQ(again->SysButtons_().Item(1)->bCaption, "只读查询");
    EXPECT_EQ(again->SysButtons_().Item(1)->bLeft, 5);
    // Held at the top level without a lookup, which may read the database once per function.
    EXPECT_EQ(again->SysButtons_().Item(1)->pPow, 9);
    EXPECT_TRUE(messages->errors.isEmpty());
}

// Stored flow lines are items separated by "-R-", each a tag followed by comma-separated numbers.
// GetSubButtons turns them into nodes and GetDrawAeeConfigStr builds the text again, so comparing
// the two texts shows what was accepted, rounded or dropped.
TEST_P(SysButtonsStorageTest, FlowLinesRoundTripAndBadItemsAreSkipped)
{
    function(1, "客户台帐", 9, "USE1");
    struct Case
    {
        const char *name;
        QString stored;
        QString readBack; // GetDrawAeeConfigStr after GetSubButtons
        int loggedItems;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 0.5 gives 0 and 1.5 gives 2. A
    // repeated tag is matched without regard to case, and the first one wins without a log entry.
    // In the last case "L1,1,1" is too short and "L3,x" is not numeric, so two items are logged
    // while L2 between them is still read.
    const QList<Case> cases{
        {"round trip", "L1,-16777216,2,10,20,300,40,1,5-R-L2,255,1,0,0,5,5,0,0",
         "L1,-16777216,2,10,20,300,40,1,5-R-L2,255,1,0,0,5,5,0,0", 0},
        {"eight fields read arrow-head width 0", "L1,255,1,0,0,5,5,2", "L1,255,1,0,0,5,5,2,0", 0},
        {"fields beyond the ninth ignored", "L1,255,1,0,0,5,5,2,3,9,9", "L1,255,1,0,0,5,5,2,3", 0},
        {"halves round to even", "L1,255,1,2.5,3.5,0.5,1.5,1,1", "L1,255,1,2,4,0,2,1,1", 0},
        {"separators only", "-R--R--R-", "", 0},
        {"a repeated tag is dropped", "L1,1,1,1,1,1,1,1,1-R-l1,2,2,2,2,2,2,2,2", "L1,1,1,1,1,1,1,1,1", 0},
        {"short and non-numeric items skipped", "L1,1,1-R-L2,1,1,1,1,1,1,1,1-R-L3,x,1,1,1,1,1,1,1",
         "L2,1,1,1,1,1,1,1,1", 2},
    };
    // Each case gets its own menu number, because `menus` keeps the menus of the earlier cases.
    int menuNumber = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows across the cases, so only the difference belongs to this one.
        const int loggedBefore = errorLogRows().size();
        const SysButtons::Ptr menu = mainMenu(QString::number(menuNumber++), "1", c.stored);
        menu->GetSubButtons(menus);
        EXPECT_EQ(menu->SysButtons_().GetDrawAeeConfigStr(), c.readBack);
        // The function node must be there even when line items were rejected, so a bad item does
        // not abort the loading.
        EXPECT_TRUE(menu->SysButtons_().Exists("USE1"));
        EXPECT_EQ(errorLogRows().size() - loggedBefore, c.loggedItems);
        for (const SysButtons::Ptr &node : menu->SysButtons_()) {
            if (node->bType == SysButton::FlowLine) {
                EXPECT_EQ(node->Tag, node->bName);
                EXPECT_EQ(node->bCaption, node->bName);
                EXPECT_EQ(node->pPow, 1);
            }
        }
    }
    EXPECT_TRUE(messages->errors.isEmpty()); // logged quietly
    EXPECT_TRUE(messages->questions.isEmpty());

    // An empty function list: no children, whatever lines are stored.
    const SysButtons::Ptr empty = mainMenu("50", QString(), "L1,1,1,1,1,1,1,1,1");
    empty->GetSubButtons(menus);
    EXPECT_EQ(empty->SysButtons_().Count(), 0);
}

// SaveToDB_LeftTop replaces the position rows of one father. The two MEN1 rows are the ones to be
// replaced; the MEN2 row and the help row with eMPos 7 and no father must survive each call.
TEST_P(SysButtonsStorageTest, PositionRowsAreRewrittenWhollyOrNotAtAll)
{
    position("MEN1", "Old", 9, 1, 1);
    position("MEN1", "Older", 8, 2, 2);
    position("MEN2", "Sel3", 3, 5, 5);
    exec("INSERT INTO TSysViewElseMenu (eMName, eMPos, eMPath) VALUES ('帮助', 7, 'http://example.invalid')");

    SysButtons nodes;
    // Add returns the new node, so the function number, which is not among its arguments here, is
    // set on the result.
    nodes.Add("USE1", "客户台帐", SysButton::FunctionItem, "1", 87, 1, QString(), QString(), 120, 40)->SelFunID = 1;
    nodes.Add("Sel2", "查询", SysButton::FunctionItem, "2", 82, 1, QString(), QString(), 7.5f, 8)->SelFunID = 2;
    // A flow line among the nodes must not produce a position row; the expected rows below contain
    // only the two functions.
    nodes.Add("L1", "L1", SysButton::FlowLine, QString(), 0, 1, "L1", QString(), 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    nodes.SaveToDB_LeftTop("MEN1");
    EXPECT_EQ(positionRows("MEN1"), QStringList({"USE1|120|40|1|8", "Sel2|7.5|8|2|8"}));
    EXPECT_EQ(positionRows("MEN2"), QStringList{"Sel3|5|5|3|8"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysViewElseMenu WHERE eMPos = 7").toInt(), 1);
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());

    // A father name with a quote is a value, not SQL.
    nodes.SaveToDB_LeftTop("MEN2' OR eMPos = 7 OR eMFather = 'x");
    // Pasted into the statement, this name would also select the MEN2 row and the row with eMPos
    // 7, so both are counted again.
    EXPECT_EQ(positionRows("MEN2"), QStringList{"Sel3|5|5|3|8"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysViewElseMenu WHERE eMPos = 7").toInt(), 1);

    // The second row is refused: the old rows stay, and the user is told.
    refuseInserts("TSysViewElseMenu", "eMName", "Sel2");
    nodes.Item("USE1")->bLeft = 500;
    nodes.SaveToDB_LeftTop("MEN1");
    EXPECT_EQ(positionRows("MEN1"), QStringList({"USE1|120|40|1|8", "Sel2|7.5|8|2|8"}));
    // The sum accepts either kind of message but requires exactly one, so the failure is neither
    // silent nor reported twice.
    EXPECT_EQ(messages->errors.size() + messages->questions.size(), 1);
    ASSERT_FALSE(errorLogRows().isEmpty());
    EXPECT_TRUE(errorLogRows().last().contains("保存设置失败"));
}

// A parameterised test does not run until it is instantiated; this line supplies the engines that
// GetParam returns.
KORVANE_INSTANTIATE_ON_ENGINES(SysButtonsStorageTest);

} // namespace
