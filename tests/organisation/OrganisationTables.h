/*
 * Sets up the database side of the organisation tests and gives them a way to build a chart in
 * memory and compare it with what is stored. SetUp creates the tables on the connection that
 * GlobalsTest prepares, so a derived fixture has to run it before it touches a table. makeNode
 * only links nodes in memory; rows appear when a test calls one of the chart's save methods or
 * inserts them itself. rows, count and everyRow then read the tables back as plain text or
 * numbers. A statement observer set by failStatementsWith stays in force until it is replaced or
 * TearDown removes it.
 */
#pragma once

// The organisation tables (with the column types the schema builder gives them) and the role tables
// the rights engine reads, on a fresh database of the test's engine, and helpers that build chart
// nodes and read the stored rows back.

#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include "core/TrappedError.h"
#include "platform/ado/Field.h"
#include "platform/ado/StatementObserver.h"
#include "platform/msgbox/MessageBoxService.h"
#include "rights/UserKey.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <QStringList>

#include <memory>

class OrganisationTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // The table statements below need the database of the base fixture, which is not there to
        // use after a skip or a fatal failure.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The leading blank lets the type follow a column name directly: %2OrKey%4 becomes
        // "COM_OrKey VarWChar(255) COLLATE NOCASE". NOCASE makes keys match without regard to
        // case.
        const QString text = QStringLiteral(" VarWChar(255) COLLATE NOCASE");
        // The three node tables share one layout. The position column is given in full because its
        // name does not follow from the prefix alone, as in Dep_OrDepPos and Sta_OrStaPos.
        const struct
        {
            const char *table;
            const char *prefix;
            const char *position;
        } nodes[] = {{"TSysOrCompanys", "COM_", "COM_OrComPos"},
                     {"TSysOrDepartMents", "Dep_", "Dep_OrDepPos"},
                     {"TSysOrStations", "Sta_", "Sta_OrStaPos"}};
        for (const auto &n : nodes)
            exec(QStringLiteral("CREATE TABLE %1 (%2XH INTEGER PRIMARY KEY AUTOINCREMENT, %2OrCol Double, %2OrRow Double, "
                                "%2OrKey%4, %2OrName%4, %2OrPic OLEOBJECT, %3 Double, %2OrExpand Integer, %2OrType Double, "
                                "%2OrSubExpand%4, %2OrPhone%4, %2OrFax%4, %2OrWeb%4, %2OrMail%4, %2OrInformation%4, "
                                "%2OrPath%4)")
                     .arg(QLatin1String(n.table), QLatin1String(n.prefix), QLatin1String(n.position), text));
        // The link tables hold pairs of keys and declare no foreign keys, so a test can store a
        // link without its node row, or a node row without its link.
        exec(QStringLiteral("CREATE TABLE TSysOrComDeps (CD_XH INTEGER PRIMARY KEY AUTOINCREMENT, CD_OrComKey%1, "
                            "CD_OrDepKey%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysOrDepStas (DS_XH INTEGER PRIMARY KEY AUTOINCREMENT, DS_OrStaKey%1, "
                            "DS_OrDepKey%1)")
                 .arg(text));
        // Staff have no node table: the name, row, type and position of a staff node are kept in
        // its link to the post.
        exec(QStringLiteral("CREATE TABLE TSysOrStaUsrs (SU_XH INTEGER PRIMARY KEY AUTOINCREMENT, SU_OrStaKey%1, "
                            "SU_OrUsrKey%1, SU_OrUsrName%1, SU_OrStaPos Double, SU_OrStaRow Double, SU_OrStaType Double, "
                            "SU_OrUsrPath%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysOrStaRoles (SR_XH INTEGER PRIMARY KEY AUTOINCREMENT, SR_STaKey%1, "
                            "SR_RoleKey%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysRolesBasic (RB_XH INTEGER PRIMARY KEY AUTOINCREMENT, RB_RoleName%1, "
                            "RB_RoleKey%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysRoleRights (RR_XH INTEGER PRIMARY KEY AUTOINCREMENT, RR_RoleKey%1, "
                            "RR_RightsKey%1, RR_RightsName%1, RR_RightsSQLTxt%1, RR_RightsSQLWhere%1, "
                            "RR_RightsTypeData Integer, RR_RightsLevel Double)")
                 .arg(text));
        messages = std::make_unique<TestMessageHandler>();
    }

    void TearDown() override
    {
        // An empty observer takes out one left by failStatementsWith, which would otherwise go on
        // failing matching statements during the base TearDown and in later tests.
        ado::SetStatementObserver({});
        messages.reset();
        GlobalsTest::TearDown();
    }

    // Doubles the quotes inside the text, so O'Hara becomes 'O''Hara'. The copy is needed because
    // replace changes the string it is called on.
    static QString literal(const QString &text) { return "'" + QString(text).replace("'", "''") + "'"; }

    // A chart node: its key is the name, the type word and the parent's key (the company: name and
    // "公司").
    static SysButtons::Ptr makeNode(const QString &name, qint32 type, const SysButtons::Ptr &parent = nullptr,
                                    qint32 position = 1)
    {
        // The node type is the index, so it must lie within this array: 1 is the company and 4 a
        // staff node.
        static const char *const words[] = {"", "公司", "部门", "岗位", "职员"};
        auto record = std::make_shared<OrPartVare_Cls>();
        record->OrName = name;
        record->OrType = type;
        record->OrComPos = position;
        record->OrKey = name + QLatin1Char(',') + QString::fromUtf8(words[type]);
        if (parent) {
            // The father's whole key is appended, so fathers must be made before their children:
            // 经理 under D2 in company C gets "经理,岗位,D2,部门,C,公司". Changing OrName later leaves the
            // key as it is.
            record->OrKey += QLatin1Char(',') + parent->bVarObject->OrKey;
            if (type == OrPartVare_Cls::Department)
                record->OrFatherCol = parent->bVarObject->OrKey;
        }
        auto node = std::make_shared<SysButton>();
        node->bVarObject = record;
        // The full key is also the key in the father's collection, which is how the tests find a
        // node again with Item, Exists and Remove.
        if (parent)
            parent->SysButtons_().AddItem(node, record->OrKey);
        return node;
    }

    static QString keyOf(const SysButtons::Ptr &node) { return node->bVarObject->OrKey; }

    // The values of the columns of every row of `sql`, joined by "|", one text per row.
    QStringList rows(const QString &sql)
    {
        QStringList result;
        for (ado::RecordsetPtr rs = open(sql, ado::adLockReadOnly); !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                values << rs->Field(i).Value().toString();
            result << values.join(QLatin1Char('|'));
        }
        return result;
    }

    qint64 count(const QString &table) { return scalar("SELECT COUNT(*) FROM " + table).toLongLong(); }

    // Every organisation row as text, to compare the tables before and after a step.
    QStringList everyRow()
    {
        QStringList all;
        for (const char *table : {"TSysOrCompanys", "TSysOrDepartMents", "TSysOrStations", "TSysOrComDeps",
                                  "TSysOrDepStas", "TSysOrStaUsrs", "TSysOrStaRoles"}) {
            const QString name = QLatin1String(table);
            // Column 1 is the automatic number in each of these tables, so the order is stable.
            // The number is part of the text too: a row deleted and written again with the same
            // contents gets a new number and shows up as a change.
            for (const QString &row : rows("SELECT * FROM " + name + " ORDER BY 1"))
                all << name + ":" + row;
        }
        return all;
    }

    // Makes every statement that contains `fragment` (without regard to case) fail before it runs.
    static void failStatementsWith(const QString &fragment)
    {
        // The fragment is captured by value because the observer outlives this call. The exception
        // thrown here takes the place of running the statement.
        ado::SetStatementObserver([fragment](const QString &sql) {
            if (sql.contains(fragment, Qt::CaseInsensitive))
                throw TrappedError::runtime(3146, QStringLiteral("injected failure"));
        });
    }

    // A row of TSysUserRights for the user (kept under its rights key); the table is the test's to make.
    void addUserRight(const QString &owner, const QString &key, qint64 level, int typeData, int typeSelf,
                      const QString &hidden = QString())
    {
        exec(QStringLiteral("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, URs_RightsTypeData, "
                            "URs_RightsTypeSelf, URs_RightsSQLTxt) VALUES (%1, %2, %3, %4, %5, %6)")
                 .arg(literal(UserKey(owner)), literal(key))
                 .arg(level)
                 .arg(typeData)
                 .arg(typeSelf)
                 .arg(literal(hidden)));
    }

    void addRole(const QString &roleKey, const QString &roleName)
    {
        exec("INSERT INTO TSysRolesBasic (RB_RoleKey, RB_RoleName) VALUES (" + literal(roleKey) + ", "
             + literal(roleName) + ")");
    }
    // Stores the pair of keys as given; whether the post or the role exists is not checked.
    void linkRole(const QString &postKey, const QString &roleKey)
    {
        exec("INSERT INTO TSysOrStaRoles (SR_STaKey, SR_RoleKey) VALUES (" + literal(postKey) + ", " + literal(roleKey)
             + ")");
    }
    QStringList roleLinks(const QString &postKey)
    {
        return rows("SELECT SR_RoleKey FROM TSysOrStaRoles WHERE SR_STaKey = " + literal(postKey) + " ORDER BY SR_RoleKey");
    }

    // Exists from the end of SetUp until TearDown; tests read the questions and errors it has
    // collected.
    std::unique_ptr<TestMessageHandler> messages;
};
