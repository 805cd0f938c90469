// The function object's reads: the statement it builds, pages, counts, the user's rights and
// reading setting, and the stored view; on both engines.

#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"

#include "QueryTablesTest.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProper.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "ledger/TFields.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

namespace {

// Sets up two related ledgers, USE1 for items and USE2 for their lines, and an ordinary user.
// Tests insert their own rows, fill a function object's public parts, let GetData build and run
// the statement, and compare the text, the rows or the stored view.
class FunFormReadTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto items = newKeyAndNameLedger("USE1", "物品");
        items->Fields_().Add("SL", "数量", -1, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             "USE1");
        items->Fields_().Add("XH7", "编号", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             "USE1");
        ASSERT_TRUE(items->SaveFieldsToDB());
        auto lines = newKeyAndNameLedger("USE2", "明细");
        lines->Fields_().Add("P_ID", "物品号", -1, 0, false, QString(), false, true, false, false, QString(), 5,
                             QString(), "USE2");
        ASSERT_TRUE(lines->SaveFieldsToDB());
        // Says how the two tables belong together: USE2.P_ID holds the key of the USE1 row. The
        // join in the built statements comes from this row.
        exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) VALUES "
             "('USE1', 'ID_XH', 'USE2', 'P_ID', 'USE1_USE2')");
        // Comes after both ledgers and the relation are stored, so the catalogues include all of
        // them.
        reloadCatalogues();
        // An ordinary user, to whom rights and hidden keys apply. Tests switch to ADMIN where they
        // want the super user.
        user.uName = "tester";
    }

    // A function object of the ledger as the record window sets it up.
    std::unique_ptr<FunForm_cls> ledgerObject(const QString &table = "USE1", const QString &caption = "物品")
    {
        auto object = std::make_unique<FunForm_cls>();
        object->TypeFrom = FunForm_cls::TypeFromLedger;
        // The caption also serves as the name of the ledger's stored view, which the tests look up
        // in TSysDBSelect by this text.
        object->sName = caption;
        object->setCaption(caption);
        object->setMainTable(table);
        return object;
    }
};

TEST_P(FunFormReadTest, TheStatementAsBuiltAndRun)
{
    // One row in each table, the line pointing at the item, so that each of the statements below,
    // joined or not, returns exactly one row.
    exec("INSERT INTO USE1 (MC, SL, XH7) VALUES ('a', 1, 'k')");
    exec("INSERT INTO USE2 (MC, P_ID) VALUES ('x', 1)");
    // An editable read needs the key. For "mc,sl" the object puts ID_XH in front and lists it as
    // hidden, while "ID_XH,MC" already has it and hides nothing. A star is spelled out without the
    // key for an ordinary user but kept for ADMIN. In "USE9|USE1" the unknown table and the main
    // table itself add no join.
    const struct
    {
        const char *user;
        const char *select;
        bool edit;
        qint32 size;
        const char *tables;
        QString statement;
        QString hidden;
    } cases[] = {
        {"tester", "mc,sl", true, 0, "", "SELECT USE1.[ID_XH],MC,SL FROM USE1 Order by USE1.[ID_XH]", "USE1.ID_XH|"},
        {"tester", "ID_XH,MC", true, 0, "", "SELECT ID_XH,MC FROM USE1 Order by ID_XH", ""},
        {"tester", "MC", false, 0, "", "SELECT MC FROM USE1 Order by USE1.ID_XH", ""}, // the key settles the order
        {"tester", "XH7,MC,SL", false, 0, "", "SELECT XH7,MC,SL FROM USE1 Order by MC,USE1.ID_XH", ""},
        {"ADMIN", "*", true, 0, "", "SELECT * FROM USE1 Order by USE1.ID_XH", "USE1.ID_XH|"},
        {"tester", "*", false, 0, "",
         "SELECT USE1.[MC],USE1.[SL],USE1.[XH7] FROM USE1 Order by USE1.[MC],USE1.ID_XH", ""},
        {"tester", " Select * From use1 ", false, 0, "",
         "SELECT USE1.[MC],USE1.[SL],USE1.[XH7] FROM USE1 Order by USE1.[MC],USE1.ID_XH", ""},
        {"tester", "USE1.MC,USE2.MC", true, 3, "USE2",
         "SELECT  TOP 3 USE2.[ID_XH],USE1.[ID_XH],USE1.MC,USE2.MC FROM USE1   left join   USE2 on "
         "USE1.[ID_XH]=USE2.[P_ID]    Order by USE1.ID_XH  Desc ",
         "USE1.ID_XH|USE2.ID_XH|"},
        {"tester", "MC", true, 0, "USE9|USE1", "SELECT USE1.[ID_XH],MC FROM USE1 Order by USE1.[ID_XH]", "USE1.ID_XH|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.select);
        user.uName = c.user;
        auto object = ledgerObject();
        object->SQLSelect = c.select;
        object->ElseTables = c.tables;
        // A case with a size asks for page 1, the others read everything with 0 and 0. Only the
        // paged case gets TOP and the descending order.
        const ado::RecordsetPtr rows = object->GetData(c.edit, c.size, c.size ? 1 : 0, "F,USE1");
        // SSql holds the statement as it was run, so it can be compared only after GetData.
        EXPECT_EQ(object->SSql, c.statement);
        EXPECT_EQ(object->NotViewFields, c.hidden);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->RecordCount(), 1);
        EXPECT_EQ(object->SelTable->TableType_int, 6);
    }

    // A condition naming the key still leaves the rows their keys.
    user.uName = "tester";
    auto filtered = ledgerObject();
    filtered->SQLSelect = "MC";
    filtered->SQLHasWhere = "ID_XH <> 0";
    const ado::RecordsetPtr rows = filtered->GetData(true, 0, 0, "F,USE1");
    ASSERT_TRUE(rows);
    // The key has to be looked for in the column list alone. A search through the whole statement
    // would find ID_XH in the condition and leave the rows without it.
    EXPECT_TRUE(filtered->SSql.startsWith("SELECT USE1.[ID_XH],MC FROM USE1")) << filtered->SSql.toStdString();
    EXPECT_EQ(filtered->NotViewFields, "USE1.ID_XH|");
    EXPECT_EQ(rows->RecordCount(), 1);
}

TEST_P(FunFormReadTest, GroupedRowsCountEachGroupAndTakeTurnsWithThePlainView)
{
    // Gives one a, three b and one c. The condition set below drops c, so two groups remain.
    for (const char *name : {"a", "b", "b", "c", "b"})
        exec(QStringLiteral("INSERT INTO USE1 (MC, SL) VALUES ('%1', 1)").arg(QLatin1String(name)));
    auto object = ledgerObject();
    object->GroupS = "MC";
    object->SQLHasWhere = "MC <> 'c'";
    const ado::RecordsetPtr groups = object->GetGroupData(false);
    ASSERT_TRUE(groups);
    EXPECT_EQ(object->SSql, "SELECT MC,Count(*) as 数量  FROM USE1 Where ( MC <> 'c' ) Group By MC");
    QStringList counts;
    for (groups->MoveFirst(); !groups->Eof(); groups->MoveNext())
        counts << groups->Field(0).Value().toString() + "=" + groups->Field(1).Value().toString();
    // The grouped statement has no Order by, so the groups may come in a different order on each
    // engine.
    counts.sort();
    EXPECT_EQ(counts, QStringList({"a=1", "b=3"}));
    EXPECT_TRUE(object->SelTable->Fields_().Exists("数量"));

    object->SQLSelect = "MC";
    // The same object goes back to the plain view. GetData must rebuild the column set, otherwise
    // the count column would linger beside MC.
    ASSERT_TRUE(object->GetData(false, 0, 0, "F,USE1"));
    EXPECT_FALSE(object->SelTable->Fields_().Exists("数量")); // the plain view has its own columns
    EXPECT_EQ(object->SelTable->Fields_().Count(), 1);
}

TEST_P(FunFormReadTest, ASavedQuerysViewGoesToItsOwnRowAndItsListItem)
{
    RemindSub_Cls saved;
    saved.RemindName = "大件";
    saved.rMainTable = "USE1";
    saved.RSQLTxt = "MC";
    ASSERT_TRUE(saved.SavetoDB());
    // The list gets a copy, made after SavetoDB so that it carries the id. The checks below read
    // the list's own item, not the local object.
    gReminds->AddItem(std::make_shared<RemindSub_Cls>(saved));

    auto object = ledgerObject();
    object->TypeFrom = FunForm_cls::TypeFromQuery;
    object->SaveToRemind = true;
    // KeyStr names the row to write. Together with the query kind and SaveToRemind it sends the
    // view to the saved query instead of the ledger.
    object->KeyStr = saved.RemindID;
    object->setCaption(saved.RemindName);
    object->SQLSelect = "MC,SL";
    object->SQLHasWhere = "SL > 'x'";
    object->SelSortIndex = "SL";
    EXPECT_EQ(object->GetSelectSQL("物品"), "MC,SL"); // a saved query reads no ledger view
    EXPECT_TRUE(object->WriteSelectSQL());
    EXPECT_TRUE(object->WriteIndexSortSQL());
    // The write must reach both places: the item in memory, which open lists show, and the stored
    // row read below.
    const auto item = gReminds->Item(saved.RemindID);
    EXPECT_EQ(item->RSQLTxt, "MC,SL");
    EXPECT_EQ(item->RSQlWhere, "SL > 'x'");
    EXPECT_EQ(item->SortIndex, "SL");
    EXPECT_EQ(scalar("SELECT SIndexField FROM TSysDBSelect WHERE SEL_XH = " + saved.RemindID).toString(), "SL");

    // A number naming no saved query writes nothing.
    object->KeyStr = "999";
    // An update that finds no row has to be reported as false, not taken for a success.
    EXPECT_FALSE(object->WriteSelectSQL());
    EXPECT_FALSE(object->WriteOnlyWhere());

    // The ledger's index-tree field goes to its view row.
    auto ledgerWindow = ledgerObject();
    ASSERT_TRUE(ledgerWindow->GetData(false, 0, 0, "F,USE1")); // its first read makes the view row
    ledgerWindow->SelSortIndex = "MC";
    EXPECT_TRUE(ledgerWindow->WriteIndexSortSQL());
    EXPECT_EQ(scalar("SELECT SIndexField FROM TSysDBSelect WHERE SType = '9' AND SName = '物品'").toString(), "MC");
}

TEST_P(FunFormReadTest, PromptListsRunVariablesAndReports)
{
    // The first two names differ just where the SQL wildcards would matter, and the third contains
    // a quote, which would end a text literal early if it were not doubled.
    exec("INSERT INTO USE1 (MC, SL) VALUES ('50%_off', 1)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('500 off', 2)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('it''s', 3)");
    auto object = ledgerObject();
    object->KeyStr = "7";
    object->SQLSelect = "MC,SL";
    // The prompts and the run variables are taken from the rows and columns of this read, so it
    // must come first.
    ASSERT_TRUE(object->GetData(false, 0, 0, "F,USE1"));

    // The typed text matches literally, through the list's SQL or the field's own values.
    TFieldUIProper cell;
    cell.InputSel_ = "Select MC from USE1";
    cell.FieldName_ = "USE1.MC";
    // "0%_" matches only '50%_off'; with % and _ as wildcards '500 off' would match too. "'s" is
    // found in the middle of "it's", so the text may stand anywhere in the value. Empty text gives
    // all three rows.
    const struct
    {
        bool fromList;
        const char *typed;
        int rows;
    } prompts[] = {{true, "0%_", 1}, {true, "'s", 1}, {true, "", 3}, {false, "%", 1}, {false, "it'", 1}};
    for (const auto &p : prompts) {
        SCOPED_TRACE(p.typed);
        cell.SelDBToInput_ = p.fromList;
        const ado::RecordsetPtr rows = object->GetPromptDataByCellPro(cell, p.typed);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->RecordCount(), p.rows);
    }

    gRunVar = RunVar_cls::NewSystemValues();
    const std::shared_ptr<RunVar_cls> root = object->GetRunValueIndex();
    QStringList keys;
    for (const auto &var : *root->RunVars())
        keys << var->Vkey + "=" + var->VName;
    // The system values come first, then one variable per selected column, with the key made of
    // table and column name and the caption in brackets.
    EXPECT_EQ(keys, QStringList({gRunVar->Vkey + "=" + gRunVar->VName, "Field_USE1.MC=[名称]", "Field_USE1.SL=[数量]"}));
    // The record set is entered under RESET_ and the object's KeyStr, here 7. It is the very same
    // record set, not a copy.
    EXPECT_EQ(root->RunVars()->ResetCol()->Item("RESET_7"), object->DataSet);
    // A global, given up here so that the following tests do not inherit it.
    gRunVar.reset();

    // No report is attached to a view without settings; other kinds are never attached.
    for (const char *kind : {"LReport", "RReport", "MReport", "XReport"})
        EXPECT_FALSE(object->HasReport(kind)) << kind;
}

TEST_P(FunFormReadTest, PagesAreKeysetPagesNewestFirst)
{
    for (int i = 1; i <= 10; ++i)
        exec(QStringLiteral("INSERT INTO USE1 (MC, SL) VALUES ('r%1', %1)").arg(i));
    // Lists the keys in the order of the rows, so both the content of a page and its order are
    // checked.
    const auto keysOf = [](const ado::RecordsetPtr &rows) {
        QStringList keys;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            keys << rows->Field("ID_XH").Value().toString();
        return keys.join(',');
    };
    // Ten rows in pages of three, counted from the highest key: page 4 has just key 1 left. Page 9
    // does not exist and shows the last page instead of nothing.
    const struct
    {
        qint32 page;
        const char *keys;
    } pages[] = {{1, "10,9,8"}, {2, "7,6,5"}, {3, "4,3,2"}, {4, "1"}, {9, "1"}};
    for (const auto &p : pages) {
        SCOPED_TRACE(p.page);
        auto object = ledgerObject();
        object->SQLSelect = "MC";
        const ado::RecordsetPtr rows = object->GetData(true, 3, p.page, "F,USE1");
        ASSERT_TRUE(rows);
        EXPECT_EQ(keysOf(rows), p.keys);
        EXPECT_EQ(object->NotViewFields, "USE1.ID_XH|"); // paged reads keep the hidden key
    }
}

TEST_P(FunFormReadTest, PageTenOfFourThousandAndAPagePastTheEnd)
{
    // Each engine has its own way to produce 40000 rows in one statement. Inserting them one by
    // one would make the test slow.
    if (GetParam() == Engine::Sqlite)
        conn->ExecuteBound("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40000) "
                           "INSERT INTO USE1 (MC, SL) SELECT 'r', x FROM n",
                           {});
    else
        conn->ExecuteBound("INSERT INTO use1 (mc, sl) SELECT 'r', x FROM generate_series(1, 40000) AS x", {});
    // 40000 rows in pages of 4000 make ten pages. Newest first, page 10 starts at key 4000. Pages
    // 11 and 70000 lie past the end and must give that same full page.
    for (qint32 page : {10, 11, 70000}) {
        SCOPED_TRACE(page);
        auto object = ledgerObject();
        object->SQLSelect = "MC";
        const ado::RecordsetPtr rows = object->GetData(true, 4000, page, "F,USE1");
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->RecordCount(), 4000);
        rows->MoveFirst();
        EXPECT_EQ(rows->Field("ID_XH").Value().toInt(), 4000);
    }
}

TEST_P(FunFormReadTest, CountAndRowsAgreeAndRelatedConditionsPage)
{
    exec("INSERT INTO USE1 (MC, SL) VALUES ('a', 2)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('b', 1)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('b', 2)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('c', 1)");
    auto object = ledgerObject();
    object->SQLSelect = "MC";
    // The OR shows whether each condition gets its own brackets. With them only row 2 fits.
    // Without them AND would bind first, and row 1 would be counted too although its SL is 2.
    object->SQLHasWhere = "MC = 'a' OR MC = 'b'";
    object->IndexWhere = "SL = 1";
    EXPECT_EQ(object->GetDataCount(), 1);
    ASSERT_TRUE(object->GetData(false, 0, 0, "F,USE1"));
    EXPECT_EQ(object->DataSet->RecordCount(), 1);
    EXPECT_EQ(object->GetCurrWhere(), " Where ( MC = 'a' OR MC = 'b' ) And  ( SL = 1) ");

    // Rows 1 and 3 have a line named x: page 2 of one row each is row 1.
    exec("INSERT INTO USE2 (MC, P_ID) VALUES ('x', 1)");
    exec("INSERT INTO USE2 (MC, P_ID) VALUES ('x', 3)");
    auto related = ledgerObject();
    // The key is selected under another name, K, so paging cannot rely on finding a result column
    // called ID_XH.
    related->SQLSelect = "USE1.ID_XH AS K,USE1.MC";
    related->ElseTables = "USE2";
    // This condition names a column of USE2, so both the count and the page need the join that
    // ElseTables brings in.
    related->InputWhere = "USE2.MC = 'x'";
    EXPECT_EQ(related->GetDataCount(), 2);
    const ado::RecordsetPtr page = related->GetData(false, 1, 2, "F,USE1");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->RecordCount(), 1);
    // Newest first, row 3 is page 1 and row 1 is page 2.
    EXPECT_EQ(page->Field("K").Value().toInt(), 1);
}

TEST_P(FunFormReadTest, TheUsersRightsSettingAndFilterApply)
{
    exec("INSERT INTO USE1 (MC, SL) VALUES ('a', 1)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('b', 2)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('c', 3)");
    exec("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsTypeData, URs_RightsTypeSelf, "
         "URs_RightsSQLTxt, URs_RightsSQLWhere) VALUES ('Usertester', 'USE1', 2, 3, 'SL', 'SL = 1')");
    // The second grant reaches the user in steps: tester holds Post1, Post1 has Role1, and Role1
    // allows the rows with SL = 2.
    exec("INSERT INTO TSysOrStaUsrs (SU_OrUsrName, SU_OrStaKey) VALUES ('tester', 'Post1')");
    exec("INSERT INTO TSysOrStaRoles (SR_STaKey, SR_RoleKey) VALUES ('Post1', 'Role1')");
    exec("INSERT INTO TSysRolesBasic (RB_RoleName, RB_RoleKey) VALUES ('1', 'Role1')");
    exec("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsTypeData, RR_RightsSQLTxt, "
         "RR_RightsSQLWhere) VALUES ('Role1', 'USE1', 2, 'SL', 'SL = 2')");
    exec("INSERT INTO TSysUserSetting (USet_User, USet_DateKey, USet_DataCount, USet_ReadBegin) VALUES "
         "('tester', 'USE1', 0, 1)");

    auto object = ledgerObject();
    object->SQLSelect = "USE1.[MC],USE1.[SL]";
    object->SQLHasWhere = "SL > 0";
    // Called twice on purpose: the conditions of the rights must be added once, not again with
    // each call.
    object->GetUserCondisionSql("Main,USE1");
    object->GetUserCondisionSql("Main,USE1");
    // The grants widen each other and so are joined with or, while the result narrows the window's
    // own condition through and. Without the outer brackets, rows outside the window's condition
    // could slip in.
    EXPECT_EQ(object->SQLHasWhere, "(SL > 0) and ((SL = 1) or (SL = 2))");
    ASSERT_TRUE(object->GetData(false, 0, 0, "Main,USE1"));
    EXPECT_EQ(object->DataSet->RecordCount(), 0); // the reading setting: the first read shows none
    EXPECT_TRUE(object->SSql.endsWith(") And   (  1=2) Order by USE1.ID_XH")) << object->SSql.toStdString();
    EXPECT_EQ(object->SQLSelect, "USE1.[MC]"); // SL is hidden by every grant
    // The reading setting holds back only the first read. The second returns the rows with SL 1
    // and 2, as the two grants allow.
    ASSERT_TRUE(object->GetData(false, 0, 0, "Main,USE1"));
    EXPECT_EQ(object->DataSet->RecordCount(), 2);

    // The super user: every column, no condition of the rights, no reading setting.
    user.uName = "ADMIN";
    auto admin = ledgerObject();
    admin->SQLSelect = "MC,SL";
    admin->GetUserCondisionSql("Main,USE1");
    EXPECT_EQ(admin->SQLHasWhere, QString());
    ASSERT_TRUE(admin->GetData(false, 0, 0, "Main,USE1"));
    EXPECT_EQ(admin->DataSet->RecordCount(), 3);
    EXPECT_EQ(admin->SelTable->Fields_().Count(), 2);

    // The row filter of the user's table; a filter list that cannot be read shows nothing.
    user.uName = "tester";
    // The filter is read into the user object by ReadDBWheres, and an object made after that takes
    // it over as PowWhere.
    exec("INSERT INTO TSysDBConfig (DBC_Table, DBC_Where, DBC_User) VALUES ('USE1', 'SL <> 2', 'tester')");
    user.ReadDBWheres();
    auto filtered = ledgerObject();
    EXPECT_EQ(filtered->PowWhere, "SL <> 2");
    // With the table gone the filter list cannot be read. A new user object is needed as well,
    // because the first one has already loaded its list.
    exec("DROP TABLE TSysDBConfig");
    CUser_cls other;
    other.uName = "tester";
    gCurrUser = &other;
    TestMessageHandler messages;
    auto unread = ledgerObject();
    // A condition that is never true stands in for the unknown filter, so a failed read hides rows
    // instead of showing too many.
    EXPECT_EQ(unread->PowWhere, " 1=2");
    unread->SQLSelect = "MC";
    ASSERT_TRUE(unread->GetData(false, 0, 0, "Main,USE1"));
    EXPECT_EQ(unread->DataSet->RecordCount(), 0);
    // The global must point back to the fixture's user before the local one goes out of scope.
    gCurrUser = &user;
}

TEST_P(FunFormReadTest, TheStoredViewKeepsTheDesignersPartsAndIsMadeWhenMissing)
{
    exec("INSERT INTO USE1 (MC, SL) VALUES ('a', 1)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('b', 2)");
    // Reads one column of the ledger's view row straight from the database, so it shows what was
    // stored rather than what an object holds.
    const auto view = [this](const char *column) {
        return scalar(QStringLiteral("SELECT %1 FROM TSysDBSelect WHERE SType = '9' AND SMainTable = 'USE1'")
                          .arg(QLatin1String(column)));
    };

    // No view row: the first read by an ordinary user makes it, and reads.
    exec("DELETE FROM TSysDBSelect WHERE SType = '9'");
    auto first = ledgerObject();
    ASSERT_TRUE(first->GetData(true, 0, 0, "F,USE1"));
    EXPECT_EQ(first->DataSet->RecordCount(), 2);
    EXPECT_EQ(view("SSQL").toString(), " * ");
    EXPECT_EQ(first->KeyStr, view("Sel_XH").toString());

    // A restricted user's read and write leave the designer's list and condition stored.
    exec("UPDATE TSysDBSelect SET SSQL = 'USE1.[MC],USE1.[SL]', SSQLWhere = 'SL > ''0''' WHERE SType = '9'");
    exec("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsTypeData, URs_RightsTypeSelf, "
         "URs_RightsSQLTxt, URs_RightsSQLWhere) VALUES ('Usertester', 'USE1', 2, 3, 'SL', 'SL = 1')");
    TestMessageHandler messages;
    // The user object keeps the rights it has read, so a grant inserted now counts only after they
    // are read again.
    user.GetSelfRight();
    auto restricted = ledgerObject();
    ASSERT_TRUE(restricted->GetData(false, 0, 0, "F,USE1"));
    // The object works with the narrowed list and condition. Writing these back would cut the view
    // down for every other user, so the write must use the parts as they were stored.
    EXPECT_EQ(restricted->SQLSelect, "USE1.[MC]");
    EXPECT_EQ(restricted->SQLHasWhere, "(SL > '0') and (SL = 1)");
    EXPECT_TRUE(restricted->WriteSelectSQL());
    EXPECT_TRUE(restricted->WriteOnlyWhere());
    EXPECT_EQ(view("SSQL").toString(), "USE1.[MC],USE1.[SL]");
    EXPECT_EQ(view("SSQLWhere").toString(), "SL > '0'");
    // A list and condition the window sets are the designer's.
    restricted->SQLSelect = "MC";
    restricted->SQLHasWhere = "MC <> 'it''s'";
    EXPECT_TRUE(restricted->WriteSelectSQL());
    EXPECT_EQ(view("SSQL").toString(), "MC");
    EXPECT_EQ(view("SSQLWhere").toString(), "MC <> 'it''s'");

    // A list naming a column that is gone falls back to every column, stored unless read-only.
    exec("UPDATE TSysDBSelect SET SSQL = 'MC,GONE', SSQLWhere = '' WHERE SType = '9'");
    exec("DELETE FROM TSysUserRights");
    user.GetSelfRight();
    auto readOnly = ledgerObject();
    // The read still succeeds by falling back, but a read-only object must not repair the stored
    // list.
    readOnly->ReadOnly = true;
    ASSERT_TRUE(readOnly->GetData(false, 0, 0, "F,USE1"));
    EXPECT_EQ(view("SSQL").toString(), "MC,GONE");
    auto writable = ledgerObject();
    ASSERT_TRUE(writable->GetData(false, 0, 0, "F,USE1"));
    EXPECT_EQ(writable->DataSet->RecordCount(), 2);
    EXPECT_EQ(view("SSQL").toString(), "*");
}

// Runs the tests above once per engine. GetParam tells a test which one it is on.
KORVANE_INSTANTIATE_ON_ENGINES(FunFormReadTest);

} // namespace
