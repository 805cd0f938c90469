// Hidden fields and row conditions of a user's data rights: the select list cut to what the user
// may see, one field's visibility, and the conditions of the roles; on both engines.

#include "rights/CUser_cls.h"

#include "RightsTablesTest.h"
#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/xtp/PopupControl.h"
#include "shell/Main_bas.h"

#include <memory>

namespace {

const QString kTable = QStringLiteral("USE1");
const QString kList = QStringLiteral("USE1.[a],USE1.[b],USE1.[c]");

class FieldRightsTest : public RightsTablesTest
{
protected:
    void SetUp() override
    {
        RightsTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE USE1 (FXH INTEGER PRIMARY KEY AUTOINCREMENT, a VarWChar(255), Ixh VarWChar(255), "
             "b VarWChar(255))");
        addPost("Post1");
        placeUser("tester", "Post1");
    }

    // Only these data rights on the table: the user's own and refused hidden-field lists (none when
    // null) and the roles of the user's post, each hiding the fields of its list.
    void grant(const char *own, const char *refused, const QStringList &roles)
    {
        clearTables();
        addPost("Post1");
        placeUser("tester", "Post1");
        if (own)
            addUserRight({"Usertester", kTable, 0, 2, 3, QString::fromLatin1(own)});
        if (refused)
            addUserRight({"Usertester", kTable, 0, 2, 4, QString::fromLatin1(refused)});
        addRolesHiding(roles);
    }

    // The roles, each under the user's post, hiding the fields of its list.
    void addRolesHiding(const QStringList &lists)
    {
        for (qsizetype i = 0; i < lists.size(); ++i) {
            const QString role = QStringLiteral("Role%1").arg(i + 1);
            addRole("Post1", role, {{role, kTable, 0, 2, lists[i]}});
        }
    }

    std::unique_ptr<CUser_cls> tester()
    {
        auto made = std::make_unique<CUser_cls>();
        made->uName = QStringLiteral("tester");
        return made;
    }

    // The popup's text and title while a notice shows; empty when none does.
    static QStringList shownNotice()
    {
        xtp::PopupControl *notice = Main_bas::PopupNotice(0);
        if (notice->State() != xtp::PopupControl::Showing)
            return {};
        return {notice->findChild<QLabel *>("NoticeTitle")->text(), notice->findChild<QLabel *>("NoticeText")->text()};
    }
};

TEST_P(FieldRightsTest, TheSelectListKeepsTheFieldsAGrantShows)
{
    const struct
    {
        const char *name;
        const char *own;     // hidden-field list of the own data right (nullptr: none)
        const char *refused; // refused fields (nullptr: no refused data right)
        QStringList roles;   // hidden-field lists of the post's roles, in order
        QString list;
        QString kept;
    } cases[] = {
        {"no data right", nullptr, nullptr, {}, kList, kList},
        {"the upgrade item never stays", nullptr, nullptr, {}, kList + ",USE20070523120104.[upsize_ts]", kList},
        {"own TxtNone shows all whatever the roles hide", "TxtNone", nullptr, {"a,b"}, kList, kList},
        {"own hides a, a role a and b", "a", nullptr, {"a,b"}, kList, "USE1.[b],USE1.[c]"},
        {"own alone", "a,c", nullptr, {}, kList, "USE1.[b]"},
        {"two roles share b", nullptr, nullptr, {"a,b", "b,c"}, kList, "USE1.[a],USE1.[c]"},
        {"three roles: a, none, a", nullptr, nullptr, {"a", "TxtNone", "a"}, kList, kList},
        {"three roles: a, empty, a", nullptr, nullptr, {"a", "", "a"}, kList, kList},
        {"three roles all hiding a", nullptr, nullptr, {"a,b", "a", "c,a"}, kList, "USE1.[b],USE1.[c]"},
        {"a refusal outweighs every grant", "TxtNone", "a", {"TxtNone"}, kList, "USE1.[b],USE1.[c]"},
        {"a one-item list not hidden", "b", nullptr, {}, "USE1.[a]", "USE1.[a]"},
        {"a one-field list hides it", "a", nullptr, {}, "USE1.[a]", ""},
        {"names inside names are other fields", "aa,USE1", nullptr, {"b2"}, kList, kList},
        {"every field, less the XH key", nullptr, nullptr, {}, "*", "USE1.[a],USE1.[Ixh],USE1.[b]"},
        {"every field, cut", "b", nullptr, {}, "*", "USE1.[a],USE1.[Ixh]"},
        {"a ledger's default view, with blanks around the star", "b", nullptr, {}, " * ", "USE1.[a],USE1.[Ixh]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        grant(c.own, c.refused, c.roles);
        TestMessageHandler messages;
        EXPECT_EQ(tester()->SetFieldSqlTex(kTable, c.list), c.kept);
        EXPECT_TRUE(messages.errors.isEmpty());
    }
}

TEST_P(FieldRightsTest, TheCutFieldsShowInOneNoticeByTheirCaptions)
{
    // The ledger's catalogue gives a its caption; b it does not know, so b keeps its name.
    gDBBase->UserTable = std::make_shared<TTables_cls>();
    auto ledger = std::make_shared<TTable_Cls>();
    ledger->TableName_str = kTable;
    for (const auto &[column, caption] : {std::pair{"a", "工资"}, std::pair{"c", "部门"}})
        ledger->Fields_().Add(column, caption, -2, 0, false, QString(), false, true, false, false, QString(), 1,
                              QString(), kTable);
    gDBBase->UserTable->AddItem(ledger);

    addUserRight({"Usertester", kTable, 0, 2, 4, "a,b"});
    EXPECT_EQ(tester()->SetFieldSqlTex(kTable, kList), "USE1.[c]");
    EXPECT_EQ(shownNotice(), QStringList({"权限限制提示", "字段“工资”无权查看\r\n字段“b”无权查看"}));

    // Nothing hidden, the upgrade item left out: no notice.
    Main_bas::PopupNotice(0)->Close();
    EXPECT_EQ(tester()->SetFieldSqlTex(kTable, "USE1.[c],USE20070523120104.[upsize_ts]"), "USE1.[c]");
    EXPECT_TRUE(shownNotice().isEmpty());
}

TEST_P(FieldRightsTest, AnErrorReadsNoColumn)
{
    exec("DROP TABLE TSysOrStaUsrs");
    TestMessageHandler messages;
    EXPECT_EQ(tester()->SetFieldSqlTex(kTable, kList), QString());
    EXPECT_EQ(tester()->SetFieldSqlTex(kTable, "*"), QString());
    EXPECT_TRUE(errorLogRows().join('\n').contains("SetFieldSqlTex:Error.数据字段过滤错误!"));
}

TEST_P(FieldRightsTest, OneFieldIsSeenOnlyThroughAGrant)
{
    const struct
    {
        const char *name;
        const char *own;
        const char *refused;
        QStringList roles;
        QString field;
        bool seen;
    } cases[] = {
        {"no data right", nullptr, nullptr, {}, "a", false},
        {"own hides a, a role a and b: a", "a", nullptr, {"a,b"}, "a", false},
        {"own hides a, a role a and b: b", "a", nullptr, {"a,b"}, "b", true},
        {"TxtNone hides no field N", "TxtNone", nullptr, {}, "N", true},
        {"a name inside a listed name", "UserName", nullptr, {}, "Name", true},
        {"a role alone shows it", nullptr, nullptr, {"b"}, "a", true},
        {"a refusal hides it", "TxtNone", "a", {"TxtNone"}, "a", false},
        {"keys compare exactly", nullptr, nullptr, {}, "a", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        grant(c.own, c.refused, c.roles);
        EXPECT_EQ(tester()->HasUserFieldRight(kTable, c.field), c.seen);
    }
    // Field by field over the select list.
    clearTables();
    addPost("Post1");
    placeUser("tester", "Post1");
    addUserRight({"Usertester", kTable, 0, 2, 3, "b"});
    EXPECT_EQ(tester()->GetFieldSqlTex(kTable, kList + ",nobracket"), "USE1.[a],USE1.[c]");
    EXPECT_EQ(tester()->HasUserFieldRight(kTable.toLower(), "a"), false);
}

TEST_P(FieldRightsTest, ConditionsOfTheSourcesStayAsWrittenAndRolesNest)
{
    const QString own = QStringLiteral("Name = 'O''Brien'");
    addUserRight({"Usertester", kTable, 0, 2, 3, "a", own});
    addRole("Post1", "RoleX", {{"RoleX", kTable, 0, 2, "b", "x=1"}});
    addRole("Post1", "RoleEmpty", {{"RoleEmpty", kTable, 0, 2, "c", ""}});
    addRole("Post1", "RoleY", {{"RoleY", kTable, 0, 2, "", "y=2"}});
    addRole("Post1", "RoleZ", {{"RoleZ", kTable, 0, 2, "a", "z=3"}});

    const auto user = tester();
    // Nothing is loaded by these questions.
    EXPECT_EQ(user->GetUserDataSQL(kTable, 4, 2), QString());
    EXPECT_EQ(user->GetUserDataSQL(kTable, 5, 2), QString());
    user->GetSelfRight();
    user->GetAllStationRoles();
    EXPECT_EQ(user->GetUserDataSQL(kTable, 3, 2), own);
    EXPECT_EQ(user->GetUserDataSQL(kTable, 3, 1), "a");
    EXPECT_EQ(user->GetUserDataSQL(kTable, 3, 3), QString());
    EXPECT_EQ(user->GetUserDataSQL(kTable, 5, 2), "((x=1) or (y=2)) or (z=3)");
    EXPECT_EQ(user->GetUserDataSQL(kTable, 5, 1), "a"); // the last role's list
    EXPECT_EQ(user->GetUserDataSQL(kTable, 6, 2), QString());
    EXPECT_EQ(user->GetDataSqlTex(kTable), "USE1.[a],USE1.[b],USE1.[c]");
}

KORVANE_INSTANTIATE_ON_ENGINES(FieldRightsTest);

} // namespace
