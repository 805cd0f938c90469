// A restricted user's reads through the function object: every condition joined as a group of its
// own (faulty ones refused with a message and no rows), and the fields his rights hide kept out of
// the select list, the value lists, the grouped cards, conditions and sorts; on both engines.

#include "query/FunForm_cls.h"

#include "QueryTablesTest.h"
#include "ledger/TFields.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <algorithm>
#include <optional>

namespace {

// The user's rights come through his post's role: the role hides MM and limits the rows.
class FunFormRowRightsTest : public QueryTablesTest
{
protected:
    // Each test starts with table USE1 holding three rows and the user's links to his role, but no
    // right yet. The right itself is written by signIn, so a test must call that before it builds
    // a function object.
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked for again here. Otherwise the ledger would be set up on a fixture that isn't
        // ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto items = newKeyAndNameLedger("USE1", "物品");
        items->Fields_().Add("SL", "数量", -1, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             "USE1");
        // The caption matters as much as the name: the expected refusals quote 密码, not MM.
        items->Fields_().Add("MM", "密码", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             "USE1");
        ASSERT_TRUE(items->SaveFieldsToDB());
        reloadCatalogues();
        // SL numbers the rows so that the usual role condition SL <= 2 keeps a and b. Row c is the
        // telltale: if it appears in a result, the role's condition was lost.
        exec("INSERT INTO USE1 (MC, SL, MM) VALUES ('a', 1, 'x')");
        exec("INSERT INTO USE1 (MC, SL, MM) VALUES ('b', 2, 'y')");
        exec("INSERT INTO USE1 (MC, SL, MM) VALUES ('c', 3, 'z')");
        // The three inserts form one chain by key: tester has Post1, Post1 has Role1, and signIn
        // attaches the data right to Role1. A key changed in one place must be changed in all of
        // them.
        exec("INSERT INTO TSysOrStaUsrs (SU_OrUsrName, SU_OrStaKey) VALUES ('tester', 'Post1')");
        exec("INSERT INTO TSysOrStaRoles (SR_STaKey, SR_RoleKey) VALUES ('Post1', 'Role1')");
        exec("INSERT INTO TSysRolesBasic (RB_RoleName, RB_RoleKey) VALUES ('库管', 'Role1')");
        user.uName = "tester";
    }

    void TearDown() override
    {
        // signIn leaves the global pointing into account, which is destroyed before the base part
        // of the fixture. It is put back to the fixture's own user first, so the base TearDown and
        // whatever follows it never see a dead account.
        gCurrUser = &user;
        QueryTablesTest::TearDown();
    }

    // The role's data right on USE1 (hiding MM) with the condition, the user's row filter of USE1
    // when one is given, and a fresh signed-in account that reads them at its first question.
    void signIn(const QString &roleCondition, const QString &rowFilter = QString())
    {
        // Tests call signIn once per case in a loop, so the rows of the previous case go first;
        // otherwise rights and filters would pile up.
        exec("DELETE FROM TSysRoleRights");
        exec("DELETE FROM TSysDBConfig");
        // The condition is bound, not pasted into the statement, so texts with quotes, brackets or
        // a semicolon reach the table exactly as the case wrote them.
        bound("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsTypeData, RR_RightsSQLTxt, "
              "RR_RightsSQLWhere) VALUES ('Role1', 'USE1', 2, 'MM', ?1)",
              {roleCondition});
        if (!rowFilter.isEmpty())
            bound("INSERT INTO TSysDBConfig (DBC_Table, DBC_Where, DBC_User) VALUES ('USE1', ?1, 'tester')",
                  {rowFilter});
        // emplace destroys the former account and builds a new one, so nothing it had read of the
        // previous case's rights survives. It comes after the inserts for the same reason.
        account.emplace();
        account->uName = "tester";
        gCurrUser = &*account;
    }

    void bound(const QString &statement, const QVariantList &values)
    {
        conn->ExecuteBound(statement, values);
    }

    // A function object of the ledger as the record window sets it up, the user's condition joined.
    std::unique_ptr<FunForm_cls> ledgerObject(const QString &stored = QString())
    {
        auto object = std::make_unique<FunForm_cls>();
        object->TypeFrom = FunForm_cls::TypeFromLedger;
        object->sName = "物品";
        object->setCaption("物品");
        object->setMainTable("USE1");
        object->SQLSelect = "USE1.[MC],USE1.[SL]";
        object->SQLHasWhere = stored;
        // The stored condition must be in place before this call, which joins the user's condition
        // to it. signIn must have run too, since the rights belong to the current user.
        object->GetUserCondisionSql("台帐,USE1");
        return object;
    }

    // The first column of the rows, in order.
    static QStringList firstColumn(const ado::RecordsetPtr &rows)
    {
        // Reads in the recordset's own order and leaves it at its end. Callers that don't care
        // about order sort the result themselves.
        QStringList values;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            values << rows->Field(0).Value().toString();
        return values;
    }

    static QStringList columns(const ado::RecordsetPtr &rows)
    {
        // Names are upper-cased so that the comparison doesn't depend on the letter case an engine
        // reports.
        QStringList names;
        for (qint32 i = 0; i < rows->Fields().Count(); ++i)
            names << rows->Fields().Item(i).Name().toUpper();
        return names;
    }

    // Optional so that signIn can rebuild it in place; gCurrUser points into it between signIn and
    // TearDown.
    std::optional<CUser_cls> account;
};

// Each case fills one or more of the places a condition can come from, then expects either rows or
// exactly one message. An empty refusal selects the first branch.
TEST_P(FunFormRowRightsTest, EachConditionIsAGroupOfItsOwnOrRefused)
{
    const QString roleRows = "SL <= 2";
    struct Case
    {
        const char *name;
        QString role;
        QString stored;
        QString rowFilter;
        QString typed;
        QString index;
        QString sort;
        QStringList rows;  // MC of the rows shown, sorted
        QString refusal;   // the message instead of rows
    };
    // Brackets must pair in order, not just in number: "SL = 3) or (1=1" has one of each, yet
    // wrapped it reads (SL = 3) or (1=1), which every row meets. Brackets inside a literal don't
    // count, so the filter with '(c' is accepted; it matches a and c, and the role leaves a. The
    // stored "(SL <= 2) or (SL > 0)" matches all three rows, so finding the role's text in it must
    // not pass for having joined the role's condition.
    const Case cases[] = {
        {"the role's condition alone", roleRows, {}, {}, {}, {}, {}, {"a", "b"}, {}},
        {"a stored condition holding the role's text", roleRows, "(SL <= 2) or (SL > 0)", {}, {}, {}, {},
         {"a", "b"}, {}},
        {"a stored condition closing early", roleRows, "SL = 3) or (1=1", {}, {}, {}, {}, {},
         "保存的查询条件的括号不成对，已被拒绝，不显示记录。"},
        {"a role condition closing early", "SL <= 2) or (1=1", {}, {}, {}, {}, {}, {},
         "数据权限条件的括号不成对，已被拒绝，不显示记录。"},
        {"a role condition with a separator", "SL <= 2; DELETE FROM USE1", {}, {}, {}, {}, {}, {},
         "数据权限条件中含有语句分隔符“;”，已被拒绝，不显示记录。"},
        {"a row filter", roleRows, {}, "SL <> 1", {}, {}, {}, {"b"}, {}},
        {"a row filter closing early", roleRows, {}, "SL <> 1) or (1=1", {}, {}, {}, {},
         "行过滤条件的括号不成对，已被拒绝，不显示记录。"},
        {"a typed filter", roleRows, {}, {}, "MC = 'a' or MC = '(c' or MC = 'c'", {}, {}, {"a"}, {}},
        {"a typed filter closing early", roleRows, {}, {}, "1=1) or (1=1", {}, {}, {},
         "筛选条件的括号不成对，已被拒绝，不显示记录。"},
        {"a typed filter with a separator", roleRows, {}, {}, "SL = 1; DELETE FROM USE1", {}, {}, {},
         "筛选条件中含有语句分隔符“;”，已被拒绝，不显示记录。"},
        {"a typed filter ending in a comment", roleRows, {}, {}, "SL > 0 --", {}, {}, {},
         "筛选条件中有未结束的文字或注释，已被拒绝，不显示记录。"},
        {"a typed filter with an escape literal", roleRows, {}, {}, "MC = E'\\'' ) or (1=1 or ''='", {}, {}, {},
         "筛选条件中含有转义文字（E'...'），已被拒绝，不显示记录。"},
        {"a typed filter on a hidden field", roleRows, {}, {}, "MM = 'x' or MM = 'z'", {}, {}, {},
         "字段“密码”无权查看，不能用于筛选条件，不显示记录。"},
        {"an index condition on a hidden field", roleRows, {}, {}, {}, "USE1.[MM] is not null", {}, {},
         "字段“密码”无权查看，不能用于索引条件，不显示记录。"},
        {"a sort on a visible field", roleRows, {}, {}, {}, {}, "USE1.[SL] DESC", {"a", "b"}, {}},
        {"a sort on a hidden field", roleRows, {}, {}, {}, {}, "USE1.[MM] DESC", {},
         "字段“密码”无权查看，不能用于排序，不显示记录。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.role, c.rowFilter);
        // A new handler per case starts with no messages, so the counts below belong to this case
        // alone.
        TestMessageHandler messages;
        auto object = ledgerObject(c.stored);
        object->InputWhere = c.typed;
        object->IndexWhere = c.index;
        object->SqlSort = c.sort;
        const ado::RecordsetPtr rows = object->GetData(false, 0, 0, "台帐,USE1");
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(rows);
            QStringList shown = firstColumn(rows);
            // Sorting makes the comparison independent of row order. The case with SL DESC
            // therefore checks only that the sort is accepted, not that b comes before a.
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, c.rows);
            EXPECT_EQ(object->GetDataCount(), c.rows.size());
            EXPECT_TRUE(messages.questions.isEmpty());
            continue;
        }
        EXPECT_FALSE(rows);
        // The object must not keep a data set either, as windows can read DataSet instead of the
        // returned value.
        EXPECT_FALSE(object->DataSet);
        ASSERT_EQ(messages.questions.size(), 1);
        EXPECT_EQ(messages.questions.first().prompt, c.refusal);
        EXPECT_EQ(messages.questions.first().title, "条件被拒绝");
        // The counts and the reports' condition refuse as quietly.
        EXPECT_EQ(object->GetDataCount(), -1);
        EXPECT_EQ(object->CountStatement(), QString());
        // A condition no row meets, so a report that appends it comes out empty; an empty text
        // would let it read every row.
        EXPECT_EQ(object->GetCurrWhere(), " Where 1=2");
        EXPECT_EQ(messages.questions.size(), 1);
        // Nothing was run: the rows are all there.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM USE1").toInt(), 3);
    }
}

TEST_P(FunFormRowRightsTest, AConditionSetAfterTheJoinKeepsTheUsersCondition)
{
    signIn("SL <= 2");
    auto object = ledgerObject("SL > 0");
    // A window that puts a condition of its own in place of the stored one.
    object->SQLHasWhere = "SL >= 2";
    // The new condition alone gives b and c, the role alone a and b; only both together leave b
    // and a count of 1.
    ASSERT_TRUE(object->GetData(false, 0, 0, "台帐,USE1"));
    EXPECT_EQ(firstColumn(object->DataSet), QStringList({"b"}));
    EXPECT_EQ(object->GetDataCount(), 1);
}

TEST_P(FunFormRowRightsTest, SelectListsLeaveHiddenFieldsOut)
{
    signIn("SL <= 2");
    struct Case
    {
        QString select;
        QStringList columns;
    };
    // A hidden field takes the whole list item with it: Upper(MM) AS U disappears although its
    // alias is harmless, while SL*2 AS D stays. The star becomes the visible fields, and a full
    // SELECT statement is treated like a bare list.
    const Case cases[] = {
        {"USE1.[MC],USE1.[MM]", {"MC"}},
        {"MC,MM,SL", {"MC", "SL"}},
        {"SELECT MC, USE1.MM FROM USE1", {"MC"}},
        {"USE1.[MC],USE1.[SL]*2 AS D,Upper(MM) AS U", {"MC", "D"}},
        {"*", {"MC", "SL"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.select.toStdString());
        TestMessageHandler messages;
        auto object = ledgerObject();
        object->SQLSelect = c.select;
        const ado::RecordsetPtr rows = object->GetData(false, 0, 0, "台帐,USE1");
        ASSERT_TRUE(rows);
        EXPECT_EQ(columns(rows), c.columns);
        // Dropping columns must not change the rows: a and b are still both there.
        EXPECT_EQ(rows->RecordCount(), 2);
    }
    // A list of hidden fields only reads nothing.
    auto hiddenOnly = ledgerObject();
    hiddenOnly->SQLSelect = "MM";
    EXPECT_FALSE(hiddenOnly->GetData(false, 0, 0, "台帐,USE1"));
}

TEST_P(FunFormRowRightsTest, ValueListsHoldOnlyVisibleFieldsOfTheUsersRows)
{
    struct Case
    {
        const char *name;
        QString rowFilter;
        QString column;
        QString typed;
        // No value means that a null recordset is expected, which differs from a list that is
        // empty.
        std::optional<QStringList> values; // none: no list at all
    };
    // These lists are compared unsorted, so {"b", "a"} also demands descending order. The row
    // filter SL <> 2 combines with SL <= 2 and leaves only a.
    const Case cases[] = {
        {"the role's rows", {}, "MC", {}, QStringList{"b", "a"}},
        {"the window's own filter left out", {}, "MC", "MC = 'a'", QStringList{"b", "a"}},
        {"the row filter too", "SL <> 2", "MC", {}, QStringList{"a"}},
        {"a hidden field", {}, "MM", {}, std::nullopt},
        {"a field of a table the window does not read", {}, "NOSUCH", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn("SL <= 2", c.rowFilter);
        TestMessageHandler messages;
        auto object = ledgerObject();
        object->InputWhere = c.typed;
        // The unknown field is asked for on USE9, a table the object doesn't read; the other cases
        // use its main table.
        const QString table = c.column == "NOSUCH" ? QString("USE9") : QString("USE1");
        const ado::RecordsetPtr values = object->GetDistinctValues(table, c.column);
        if (!c.values) {
            EXPECT_FALSE(values);
            continue;
        }
        ASSERT_TRUE(values);
        EXPECT_EQ(firstColumn(values), *c.values);
        // The window's filter is left out of the value list but must still be set afterwards, or
        // the next read would show unfiltered rows.
        EXPECT_EQ(object->InputWhere, c.typed);
        EXPECT_TRUE(messages.questions.isEmpty());
    }
    // Refused conditions give no list, and say why.
    signIn("SL <= 2) or (1=1");
    TestMessageHandler messages;
    EXPECT_FALSE(ledgerObject()->GetDistinctValues("USE1", "MC"));
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(messages.questions.first().prompt, "数据权限条件的括号不成对，已被拒绝，不显示记录。");
}

TEST_P(FunFormRowRightsTest, FieldVisibilityFollowsTheRoleForEveryFormOfName)
{
    signIn("SL <= 2");
    auto object = ledgerObject();
    // A bare name is taken as a field of the main table, and letter case and square brackets make
    // no difference. USE2.[MM] is visible because the right hides MM in USE1 only.
    for (const char *hidden : {"MM", "mm", "USE1.MM", "USE1.[MM]", "use1.[mm]"})
        EXPECT_FALSE(object->FieldVisible(hidden)) << hidden;
    for (const char *shown : {"MC", "USE1.[SL]", "USE2.[MM]"})
        EXPECT_TRUE(object->FieldVisible(shown)) << shown;
    // The same object now answers differently, so visibility must be asked of the current user at
    // each call and not be remembered from when the object was built.
    user.uName = "ADMIN";
    gCurrUser = &user;
    EXPECT_TRUE(object->FieldVisible("USE1.[MM]"));
}

TEST_P(FunFormRowRightsTest, GroupedCardsGroupOnlyByVisibleFields)
{
    struct Case
    {
        QString groups;
        QStringList columns; // none: no cards
        QString refusal;
    };
    // A hidden field is dropped as long as another group field remains, without a message. Only
    // when none is left are the cards refused.
    const Case cases[] = {
        {"USE1.[MC]", {"MC", "数量"}, {}},
        {"USE1.[MC],USE1.[MM]", {"MC", "数量"}, {}},
        {"USE1.[MM]", {}, "分组字段都无权查看，不显示分组。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.groups.toStdString());
        signIn("SL <= 2");
        TestMessageHandler messages;
        auto object = ledgerObject();
        object->GroupS = c.groups;
        const ado::RecordsetPtr groups = object->GetGroupData(false);
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(groups);
            EXPECT_EQ(columns(groups), c.columns);
            EXPECT_EQ(groups->RecordCount(), 2); // a and b: the role's rows only
            EXPECT_TRUE(messages.questions.isEmpty());
            continue;
        }
        EXPECT_FALSE(groups);
        ASSERT_EQ(messages.questions.size(), 1);
        EXPECT_EQ(messages.questions.first().prompt, c.refusal);
    }
}

// A parameterised suite has no tests to run until it is instantiated; this line makes every test
// above run once per engine.
KORVANE_INSTANTIATE_ON_ENGINES(FunFormRowRightsTest);

} // namespace
