// The user rights manager: the function-permission grid of a picked account, the row filters of
// ledgers it edits and stores, and who may change what through it.

#include "AccountWindowFixture.h"
#include "TreeInput.h"
#include "ledger/windows/SheetCellInput.h"

#include "controls/QvButton.h"
#include "ledger/TFields.h"
#include "platform/spread/SheetView.h"
#include "rights/CUser_cls.h"
#include "rights/DbWhereStrs.h"
#include "rights/DbWhere_Cls.h"
#include "rights/power_Cls.h"
#include "rights/windows/Frm_UserMag.h"
#include "widgets/KeyedTree.h"
#include "widgets/SharedPictures.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;

class UserRightsManagerTest : public AccountWindowTest
{
protected:
    void SetUp() override
    {
        AccountWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("DROP TABLE TSysDBConfig"));
        exec(QStringLiteral("CREATE TABLE TSysDBConfig (DBC_XH INTEGER PRIMARY KEY AUTOINCREMENT, DBC_Table VarWChar(255), "
                            "DBC_TableT VarWChar(255), DBC_Where MEMO, DBC_User VarWChar(255))"));
        exec(QStringLiteral("CREATE TABLE TLedA (ID INTEGER PRIMARY KEY AUTOINCREMENT, ZT VarWChar(255), MC VarWChar(255))"));
        exec(QStringLiteral("CREATE TABLE TLedB (ID INTEGER PRIMARY KEY AUTOINCREMENT, BM VarWChar(255))"));
        exec(QStringLiteral("INSERT INTO TLedB (BM) VALUES ('销售部')"));
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        addLedger("TLedA", "甲台帐", {{"ZT", "状态"}, {"MC", "名称"}});
        addLedger("TLedB", "乙台帐", {{"BM", "部门"}});
        for (const char *name : {"li", "wang"})
            ASSERT_NO_FATAL_FAILURE(addAccount(name));
        exec("UPDATE TSysUser SET UserExp = ' 会计 ' WHERE UserName = 'li'");
    }

    void TearDown() override
    {
        window.reset();
        AccountWindowTest::TearDown();
    }

    void addLedger(const QString &name, const QString &caption, const QList<QPair<QString, QString>> &fields)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        table->setTableCaption(caption);
        table->TableType_int = 2;
        for (const auto &[column, text] : fields)
            table->Fields_().Add(column, text, -2, 0, false, QString(), false, true, false, false, QString(), 1,
                                 QString(), name);
        gDBBase->UserTable->AddItem(table);
    }

    Frm_UserMag *open()
    {
        window = std::make_unique<Frm_UserMag>();
        window->show();
        return window.get();
    }
    void pick(const QString &key)
    {
        QTreeWidgetItem *node = window->userTree()->Find(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        clickItem(window->Tv_User, window->Tv_User->indexFromItem(node));
    }
    spread::SheetModel *grid() const { return window->fpSpPOW->sheet(); }
    spread::SheetModel *filters() const { return window->fpSpt_Input->sheet(); }
    // The first boxes of the first block's entry rows, "1"/"0" each.
    QString firstBoxes() const
    {
        QString boxes;
        for (int row = 2; row <= grid()->maxRows() && grid()->cellType(4, row) == spread::CellType::CheckBox; ++row)
            boxes += QString::number(grid()->value(4, row).toInt());
        return boxes;
    }
    // The permission grid shown in place of the filters when it is not yet (the pane switch pressed).
    void showGrid()
    {
        if (!window->Fr2->isVisible())
            clickWidget(window->QvButDBWhere);
        ASSERT_TRUE(window->Fr2->isVisible());
    }
    // Clicks the box of the permission grid until it shows the value.
    void tick(int col, int row, int value)
    {
        showGrid();
        sheetinput::tickCell(window->fpSpPOW, col, row, value != 0);
    }
    void save()
    {
        showGrid();
        clickWidget(window->QvBut_Save);
    }
    QVariant funPow(const QString &name) { return column(name, "UserFucPow"); }

    // The filter pane shown in place of the grid ("数据限定" pressed) when it is not yet.
    void showFilters()
    {
        if (!window->Fr3->isVisible())
            clickWidget(window->QvButDBWhere);
        ASSERT_TRUE(window->Fr3->isVisible());
    }
    void clickFilterCell(int col, int row) { sheetinput::clickCell(window->fpSpt_Input, col, row); }
    // Types the text over what the filter cell holds: a click, F2, the old text selected and
    // deleted, the keys, Enter.
    void retypeFilterCell(int col, int row, const QString &text)
    {
        clickFilterCell(col, row);
        pressKey(window->fpSpt_Input, Qt::Key_F2);
        pressKey(window->fpSpt_Input, Qt::Key_A, Qt::ControlModifier);
        pressKey(window->fpSpt_Input, Qt::Key_Delete);
        if (!text.isEmpty())
            typeKeys(window->fpSpt_Input, text);
        pressKey(window->fpSpt_Input, Qt::Key_Return);
    }
    // A field chosen with the chooser below the sheet: its caption in the list of fields, the
    // first of its values ticked, "应用" pressed. The value lands in the list column too.
    void chooseField(const QString &caption)
    {
        chooseComboText(window->ImgC, caption);
        ASSERT_GT(window->LtV->count(), 0) << "no value to tick";
        clickCheckOf(window->LtV, window->LtV->item(0));
        clickWidget(window->QvB_Alpp);
    }
    // A filter row entered as the user does it: the ledger chosen in its cell, the field through the
    // chooser, the list typed over what the chooser wrote, the exclude box.
    void typeRow(int row, const QString &ledger, const QString &fieldCaption, const QString &list, bool exclude = false)
    {
        showFilters();
        sheetinput::chooseInCell(window->fpSpt_Input, 1, row, ledger);
        chooseField(fieldCaption);
        retypeFilterCell(3, row, list);
        sheetinput::tickCell(window->fpSpt_Input, 4, row, exclude);
    }
    void applyFilters(int answer = kYes)
    {
        showFilters();
        MessageBoxService::queueAnswer(answer);
        clickWidget(window->QvButDBOK);
    }
    QStringList storedFilters()
    {
        return rows("SELECT DBC_User, DBC_Table, DBC_TableT, DBC_Where FROM TSysDBConfig ORDER BY DBC_XH");
    }

    std::unique_ptr<Frm_UserMag> window;
};

TEST_P(UserRightsManagerTest, OpensWithTheAccountTreeAndTheEmptyGrid)
{
    open();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "用户权限管理");
    QTreeWidgetItem *root = window->userTree()->Find("TUsers");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "li【会计】");
    EXPECT_EQ(KeyedTree::Key(root->child(1)), "Userwang");
    EXPECT_FALSE(window->QvBut_Save->Enabled());
    EXPECT_TRUE(window->Fr3->isHidden());
    EXPECT_FALSE(window->Fr3->isEnabled());

    // One block: six columns, the group in row 1, the eleven base entries below it.
    EXPECT_EQ(grid()->maxCols(), 7);
    EXPECT_EQ(grid()->maxRows(), 12);
    EXPECT_EQ(grid()->text(2, 1), gPowerS->Item(1)->PowName());
    EXPECT_EQ(grid()->cellType(4, 1), spread::CellType::CheckBox);
    EXPECT_NE(grid()->cellType(6, 2), spread::CellType::CheckBox); // the base group has no second box
    EXPECT_EQ(grid()->tag(4, 2), "2");
    EXPECT_EQ(grid()->tag(4, 12), "12");
    EXPECT_EQ(grid()->rowHeight(1), 24);
    EXPECT_EQ(grid()->backColor(3, 1), QColor(234, 234, 234));
    EXPECT_TRUE(grid()->isBold(2, 1));
    EXPECT_EQ(grid()->border(6, 2, spread::BorderRight).color, QColor(0, 0, 128));
    EXPECT_FALSE(grid()->settings().colHeadersShown);
}

TEST_P(UserRightsManagerTest, ShowsAndWritesThePermissionTextOfAPickedAccount)
{
    struct Case
    {
        const char *name;
        const char *stored;
        const char *shown; // first boxes of entries 2..12
        bool allBox;       // the group's all-box ticked before saving
        const char *tick;  // entries ticked before saving
        const char *written;
    } cases[] = {
        {"new account", "1111111111111111", "00000000000", false, "", "000000000000"},
        {"short text", "023", "11000000000", false, "", "022000000000"},
        {"position 1 stays 0", "2", "00000000000", true, "", "022222222222"},
        {"not a digit", "0F2x9", "01010000000", false, "", "002020000000"},
        {"empty", "", "00000000000", false, "12", "000000000002"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE TSysUser SET UserFucPow = " + literal(c.stored) + " WHERE UserName = 'li'");
        open();
        pick("Userli");
        EXPECT_EQ(firstBoxes(), c.shown);
        if (c.allBox) {
            tick(4, 1, 1);
        }
        for (const QString &index : QString(c.tick).split(' ', Qt::SkipEmptyParts))
            tick(4, index.toInt(), 1);
        save();
        EXPECT_EQ(funPow("li").toString(), c.written);
    }
}

TEST_P(UserRightsManagerTest, AllBoxesOfAGroupEndingEarlyAndTheSecondColumn)
{
    // A second group with a second box column and two entries: its rows end before the grid's.
    const std::shared_ptr<power_Cls> group = gPowerS->Add(13, "应用", QString(), 2);
    ASSERT_EQ(group->PoWList, "2");
    for (qint16 index : {14, 15})
        group->PowerS()->Add(index, "项" + QString::number(index), QString(), 0);
    exec("UPDATE TSysUser SET UserFucPow = '000000000000021' WHERE UserName = 'li'");
    open();
    EXPECT_EQ(grid()->maxCols(), 13);
    EXPECT_EQ(grid()->cellType(12, 1), spread::CellType::CheckBox);
    pick("Userli");
    // 14 holds "2": both boxes; 15 holds "1": the second box only.
    EXPECT_EQ(grid()->value(10, 2).toInt(), 1);
    EXPECT_EQ(grid()->value(12, 2).toInt(), 1);
    EXPECT_EQ(grid()->value(10, 3).toInt(), 0);
    EXPECT_EQ(grid()->value(12, 3).toInt(), 1);

    window->resize(1100, 600);
    screenshot(window.get(), "Frm_UserMag");

    tick(10, 1, 1);
    EXPECT_EQ(grid()->value(10, 3).toInt(), 1);
    EXPECT_EQ(grid()->cellType(10, 4), spread::CellType::Edit); // past the group's rows, untouched
    EXPECT_TRUE(grid()->value(10, 4).isNull());
    EXPECT_TRUE(window->fpSpPOW->redraw());
    tick(12, 1, 1); // the all-box ticked, then cleared: every entry of its column with it
    tick(12, 1, 0);
    EXPECT_EQ(grid()->value(12, 2).toInt(), 0);
    EXPECT_EQ(firstBoxes(), "00000000000");

    save();
    EXPECT_EQ(funPow("li").toString(), "000000000000022");
    tick(10, 1, 0);
    tick(12, 3, 1);
    save();
    EXPECT_EQ(funPow("li").toString(), "000000000000001");
}

TEST_P(UserRightsManagerTest, PicksTheRootAnotherAccountOrTheSuperUser)
{
    exec("UPDATE TSysUser SET UserFucPow = '02' WHERE UserName = 'li'");
    exec("UPDATE TSysUser SET UserFucPow = '0222' WHERE UserName = 'wang'");
    addAccount("ADMIN");
    open();
    pick("Userli");
    tick(4, 5, 1);
    pick("TUsers");
    EXPECT_FALSE(window->QvBut_Save->Enabled()); // the root takes no save
    EXPECT_EQ(firstBoxes(), "10010000000"); // kept on screen
    EXPECT_TRUE(window->Fr3->isEnabled());
    EXPECT_EQ(funPow("li").toString(), "02");

    pick("Userwang"); // the unsaved tick of li is gone
    EXPECT_EQ(firstBoxes(), "11100000000");
    pick("Userli");
    EXPECT_EQ(firstBoxes(), "10000000000");

    pick("UserADMIN"); // read with "F" everywhere: nothing ticked, saved in digits
    EXPECT_EQ(firstBoxes(), "00000000000");
    save();
    EXPECT_EQ(funPow("ADMIN").toString(), "000000000000");

    // An account deleted after the tree was filled loads nothing and cannot be saved.
    exec("DELETE FROM TSysUser WHERE UserName = 'wang'");
    pick("Userwang");
    EXPECT_FALSE(window->QvBut_Save->Enabled());
    EXPECT_FALSE(window->QvButDBOK->Enabled());
}

TEST_P(UserRightsManagerTest, OnlyAdministratorsOpenItAndNoOneWidensHisOwnRights)
{
    signInAs("zhang");
    MessageBoxService::queueAnswer(1);
    open();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(boxPrompts(), QStringList({"您没有用户管理的权限。"}));
    MessageBoxService::clear();

    addAccount("ADMIN");
    addAccount("zhang");
    exec("UPDATE TSysUser SET UserFucPow = '0' WHERE UserName IN ('zhang', 'ADMIN')");
    exec("INSERT INTO TSysDBConfig (DBC_User, DBC_Table, DBC_TableT, DBC_Where) VALUES "
         "('zhang', 'TLedA', 'ZT', 'ZT IN (''A'')')");
    signInAs("zhang", "CTRUserTool");
    open();
    ASSERT_TRUE(window->isVisible());
    for (const char *name : {"zhang", "ADMIN"}) {
        SCOPED_TRACE(name);
        MessageBoxService::clear();
        pick(QString("User") + name);
        tick(4, 2, 1);
        MessageBoxService::queueAnswer(1);
        save();
        showFilters();
        clickFilterCell(6, 1); // the row's delete picture
        applyFilters();
        EXPECT_EQ(funPow(name).toString(), "0");
        EXPECT_EQ(boxPrompts().size(), 2);
    }
    EXPECT_EQ(storedFilters(), QStringList({"zhang|TLedA|ZT|ZT IN ('A')"}));
    pick("Userli"); // another account he may change
    save();
    EXPECT_EQ(funPow("li").toString(), "000000000000");
}

// --- row filters ------------------------------------------------------------------------------

TEST_P(UserRightsManagerTest, ConditionsAreBuiltStoredReadBackAndFindTheirRows)
{
    for (const char *zt : {"A", "B", "C", "", "x') or ('1'='1", "not me", "O'Neil"})
        exec(QStringLiteral("INSERT INTO TLedA (ZT, MC) VALUES (%1, 'm')").arg(literal(zt)));
    exec("INSERT INTO TLedA (ZT, MC) VALUES (NULL, 'null')");
    struct Case
    {
        const char *list;
        bool exclude;
        const char *condition;
        const char *readBack;
        int found;
    } cases[] = {
        {"A,B", false, "ZT IN ('A','B')", "A,B", 2},
        {"A,B", true, "ZT Not IN ('A','B')", "A,B", 5},
        {",A", false, "ZT IN ('A','')", "A,", 2},
        {" ,A,B ", false, "ZT IN ('A','B','')", "A,B,", 3},
        {"", false, "ZT IN ('')", "", 1},
        {"x') or ('1'='1", false, "ZT IN ('x'') or (''1''=''1')", "x') or ('1'='1", 1},
        {"O'Neil", true, "ZT Not IN ('O''Neil')", "O'Neil", 6},
        {"not me", false, "ZT IN ('not me')", "not me", 1},
    };
    open();
    pick("Userli");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(Frm_UserMag::FilterCondition("ZT", c.list, c.exclude), c.condition);
        typeRow(1, "甲台帐", "状态", c.list, c.exclude);
        applyFilters();
        ASSERT_EQ(storedFilters(), QStringList(QString("li|TLedA|ZT|") + c.condition));
        EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM TLedA WHERE ") + c.condition).toInt(), c.found);
        pick("Userli");
        EXPECT_EQ(filters()->text(1, 1), "甲台帐");
        EXPECT_EQ(filters()->text(2, 1), "状态");
        EXPECT_EQ(filters()->tag(2, 1), "ZT");
        EXPECT_EQ(filters()->text(3, 1), c.readBack);
        EXPECT_EQ(filters()->value(4, 1).toInt(), c.exclude ? 1 : 0);
    }
    // A condition typed by hand elsewhere reads back as well as it can.
    bool exclude = true;
    EXPECT_EQ(Frm_UserMag::WhereToValueList("ZT in ('A','B')", &exclude), "A,B");
    EXPECT_FALSE(exclude);
    EXPECT_EQ(Frm_UserMag::WhereToValueList("ZT>1", &exclude), "ZT>1");
    EXPECT_EQ(Frm_UserMag::WhereToValueList("ZT IN (A)", &exclude), "");
    EXPECT_EQ(Frm_UserMag::WhereToValueList("ZT NOT in ('A','B'", &exclude), "A,");
    EXPECT_TRUE(exclude);
}

TEST_P(UserRightsManagerTest, SavingReplacesTheUsersFiltersInOneUnit)
{
    exec("INSERT INTO TSysDBConfig (DBC_User, DBC_Table, DBC_TableT, DBC_Where) VALUES "
         "('li', 'TLedB', 'BM', 'BM IN (''x'')'), ('wang', 'TLedA', 'ZT', 'ZT IN (''w'')')");
    addLedger("TGone", "已删台帐", {{"ZT", "状态"}});
    exec("CREATE TABLE TGone (ID INTEGER PRIMARY KEY AUTOINCREMENT, ZT VarWChar(255))");
    exec("INSERT INTO TGone (ZT) VALUES ('C')");
    open();
    pick("Userli");
    ASSERT_EQ(filters()->text(1, 1), "乙台帐");
    const QStringList before = storedFilters();

    // "No" changes nothing; two rows of one ledger keep the later one.
    exec("INSERT INTO TLedA (ZT, MC) VALUES ('A', 'B')");
    typeRow(1, "甲台帐", "状态", "A");
    typeRow(2, "甲台帐", "名称", "B");
    retypeFilterCell(2, 2, "状态"); // a typed caption: the chosen field (the tag) is saved
    applyFilters(kNo);
    EXPECT_EQ(storedFilters(), before);
    applyFilters();
    EXPECT_EQ(MessageBoxService::requests().last().prompt, "是否修改设置？");
    EXPECT_EQ(storedFilters(), QStringList({"wang|TLedA|ZT|ZT IN ('w')", "li|TLedA|MC|MC IN ('B')"}));

    // A row of an unknown ledger stops the save before anything is deleted.
    messages->tips.clear();
    // (its ledger deleted while the window is open: no longer in the catalogue, still in the list)
    typeRow(3, "已删台帐", "状态", "C");
    gDBBase->UserTable->Remove("TGone");
    applyFilters();
    EXPECT_EQ(tips(), QStringList({"|获得限制出错"}));
    EXPECT_EQ(storedFilters(), QStringList({"wang|TLedA|ZT|ZT IN ('w')", "li|TLedA|MC|MC IN ('B')"}));

    // A write that fails leaves the old filters.
    clickFilterCell(6, 3); // the row's delete picture
    typeRow(1, "乙台帐", "部门", "Q");
    refuseInserts("TSysDBConfig", "DBC_Table", "TLedB");
    applyFilters();
    dropRefusal("TSysDBConfig");
    EXPECT_EQ(storedFilters(), QStringList({"wang|TLedA|ZT|ZT IN ('w')", "li|TLedA|MC|MC IN ('B')"}));
    messages->errors.clear();
}

TEST_P(UserRightsManagerTest, AStoredFilterOfADeletedLedgerLoadsButStopsTheSave)
{
    exec("INSERT INTO TSysDBConfig (DBC_User, DBC_Table, DBC_TableT, DBC_Where) VALUES "
         "('li', 'TGone', 'GZ', 'GZ Not IN (''g'')')");
    open();
    pick("Userli");
    EXPECT_EQ(filters()->text(1, 1), "");
    EXPECT_EQ(filters()->tag(2, 1), "GZ");
    EXPECT_EQ(filters()->text(3, 1), "g");
    EXPECT_EQ(filters()->value(4, 1).toInt(), 1);
    applyFilters();
    EXPECT_EQ(tips(), QStringList({"|获得限制出错"}));
    EXPECT_EQ(storedFilters(), QStringList({"li|TGone|GZ|GZ Not IN ('g')"}));
}

TEST_P(UserRightsManagerTest, DeletingEveryRowClearsTheFiltersAndReloadsTheSignedInUser)
{
    addAccount("admin2");
    exec("INSERT INTO TSysDBConfig (DBC_User, DBC_Table, DBC_TableT, DBC_Where) VALUES "
         "('admin', 'TLedA', 'ZT', 'ZT IN (''A'')')");
    addAccount("admin");
    open();
    ASSERT_EQ(user.tDBWheres()->Count(), 1);
    pick("Useradmin");
    ASSERT_EQ(filters()->picture(6, 1).cacheKey(), gPicDelete().cacheKey());
    showFilters();
    clickFilterCell(6, 1); // the delete picture
    EXPECT_EQ(window->LastFilterRow(), 0);
    window->close();
    EXPECT_EQ(storedFilters().size(), 1); // nothing stored until applied
    open();
    pick("Useradmin");
    showFilters();
    clickFilterCell(6, 1);
    applyFilters();
    EXPECT_TRUE(storedFilters().isEmpty());
    EXPECT_EQ(user.tDBWheres()->Count(), 0);
}

TEST_P(UserRightsManagerTest, TheChooserWritesIntoTheActiveRow)
{
    for (const char *zt : {"B", "A", ""})
        exec(QStringLiteral("INSERT INTO TLedA (ZT, MC) VALUES (%1, 'm')").arg(literal(zt)));
    exec("INSERT INTO TLedA (ZT, MC) VALUES (NULL, 'n')");
    open();
    pick("Userli");
    clickWidget(window->QvButDBWhere);
    EXPECT_TRUE(window->Fr3->isVisible());
    EXPECT_TRUE(window->Fr2->isHidden());
    EXPECT_EQ(filters()->text(1, 0), "台帐");
    EXPECT_EQ(filters()->comboList(1, 1), QStringList({"", "甲台帐", "乙台帐"}));
    EXPECT_EQ(filters()->buttonText(5, 1), "数据限定");

    sheetinput::chooseInCell(window->fpSpt_Input, 1, 1, "甲台帐");
    clickFilterCell(1, 2); // the row after the last grows the sheet
    sheetinput::chooseInCell(window->fpSpt_Input, 1, 2, "甲台帐");
    clickFilterCell(2, 2); // the second row of the same ledger is active
    EXPECT_EQ(window->Label2->text(), "当前行号[2]");
    ASSERT_EQ(window->ImgC->count(), 2);
    chooseComboIndex(window->ImgC, 0);
    QStringList values;
    for (int i = 0; i < window->LtV->count(); ++i)
        values << window->LtV->item(i)->text();
    EXPECT_EQ(values, QStringList({"B", "A", "", ""}));
    clickCheckOf(window->LtV, window->LtV->item(1));
    clickCheckOf(window->LtV, window->LtV->item(2));
    clickWidget(window->QvB_Alpp);
    EXPECT_EQ(filters()->text(2, 2), "状态");
    EXPECT_EQ(filters()->tag(2, 2), "ZT");
    EXPECT_EQ(filters()->text(3, 2), "A,");
    EXPECT_EQ(filters()->tag(2, 1), "");
    EXPECT_EQ(filters()->text(3, 1), "");
    typeRow(3, "乙台帐", "部门", "销售部,财务部", true);
    window->resize(1100, 700);
    screenshot(window.get(), "Frm_UserMag_filters");

    clickWidget(window->QvButDBWhere);
    EXPECT_TRUE(window->Fr2->isVisible());
    EXPECT_TRUE(window->Fr3->isHidden());
}

KORVANE_INSTANTIATE_ON_ENGINES(UserRightsManagerTest);

} // namespace
