#pragma once

// The rights tables of a user, the user's posts and roles, created small on the test's engine, with
// helpers that write their rows.

#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include <QList>
#include <QString>

#include <functional>

inline constexpr qint64 kAllLevels = 2147483647;
inline const QString kLedger = QStringLiteral("USE20240101093000");

// A row of TSysUserRights: owner key, right key, level, class (1 control, 2 data), source (3 own,
// 4 refused).
struct UserRight
{
    QString owner;
    QString key;
    qint64 level;
    int typeData;
    int typeSelf;
    QString hidden = {}; // hidden-field list of a data right
    QString where = {};  // row condition of a data right
};

// A row of TSysRoleRights.
struct RoleRight
{
    QString role;
    QString key;
    qint64 level;
    int typeData = 1;
    QString hidden = {};
    QString where = {};
};

// The rights tables and their rows, written through the fixture's statement runner; shared by
// the fixtures that need a user with real rights.
class RightsRows
{
public:
    explicit RightsRows(std::function<void(const QString &sql)> exec) : exec(std::move(exec)) {}

    void createTables()
    {
        const QString text = QStringLiteral(" VarWChar(255) COLLATE NOCASE");
        exec(QStringLiteral("CREATE TABLE TSysUserRights (URs_XH INTEGER PRIMARY KEY AUTOINCREMENT, URs_UserName%1, "
                            "URs_RightsKey%1, URs_RightsName%1, URs_RightsLevel Double, URs_RightsSQLTxt%1, "
                            "URs_RightsSQLWhere%1, URs_RightsTypeData Integer, URs_RightsTypeSelf Integer, "
                            "URs_RightsSQLUser%1, URs_RightsSQLSort%1, URs_RightsSQLRela%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysUserRoles (UR_XH INTEGER PRIMARY KEY AUTOINCREMENT, UR_UserName%1, "
                            "UR_RoleKey%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysOrStaUsrs (SU_XH INTEGER PRIMARY KEY AUTOINCREMENT, SU_OrUsrName%1, "
                            "SU_OrStaKey%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysOrStaRoles (SR_XH INTEGER PRIMARY KEY AUTOINCREMENT, SR_STaKey%1, "
                            "SR_RoleKey%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysOrStations (Sta_XH INTEGER PRIMARY KEY AUTOINCREMENT, Sta_OrKey%1, "
                            "Sta_OrName%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysRolesBasic (RB_XH INTEGER PRIMARY KEY AUTOINCREMENT, RB_RoleName%1, "
                            "RB_RoleKey%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysUser (UserXH INTEGER PRIMARY KEY AUTOINCREMENT, UserName%1)").arg(text));
        exec(QStringLiteral("CREATE TABLE TSysRoleRights (RR_XH INTEGER PRIMARY KEY AUTOINCREMENT, RR_RoleKey%1, "
                            "RR_RightsKey%1, RR_RightsName%1, RR_RightsSQLTxt%1, RR_RightsSQLWhere%1, "
                            "RR_RightsTypeData Integer, RR_RightsLevel Double)")
                 .arg(text));
    }

    static QString literal(const QString &text) { return "'" + QString(text).replace("'", "''") + "'"; }

    void clearTables()
    {
        for (const char *table : {"TSysUser", "TSysUserRights", "TSysUserRoles", "TSysOrStaUsrs", "TSysOrStaRoles",
                                  "TSysOrStations", "TSysRolesBasic", "TSysRoleRights"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    void addUserRight(const UserRight &r)
    {
        exec(QStringLiteral("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, "
                            "URs_RightsTypeData, URs_RightsTypeSelf, URs_RightsSQLTxt, URs_RightsSQLWhere) "
                            "VALUES (%1, %2, %3, %4, %5, %6, %7)")
                 .arg(literal(r.owner), literal(r.key))
                 .arg(r.level)
                 .arg(r.typeData)
                 .arg(r.typeSelf)
                 .arg(literal(r.hidden), literal(r.where)));
    }

    void addUser(const QString &name) { exec("INSERT INTO TSysUser (UserName) VALUES (" + literal(name) + ")"); }

    void addPost(const QString &post) { exec("INSERT INTO TSysOrStations (Sta_OrKey) VALUES (" + literal(post) + ")"); }

    void placeUser(const QString &user, const QString &post)
    {
        exec("INSERT INTO TSysOrStaUsrs (SU_OrUsrName, SU_OrStaKey) VALUES (" + literal(user) + ", " + literal(post)
             + ")");
    }

    // The role row, its link to the post (none when the post is empty) and its rights.
    void addRole(const QString &post, const QString &role, const QList<RoleRight> &rights)
    {
        exec("INSERT INTO TSysRolesBasic (RB_RoleName, RB_RoleKey) VALUES (" + literal(role.mid(4)) + ", "
             + literal(role) + ")");
        if (!post.isEmpty())
            exec("INSERT INTO TSysOrStaRoles (SR_STaKey, SR_RoleKey) VALUES (" + literal(post) + ", " + literal(role)
                 + ")");
        for (const RoleRight &r : rights) {
            exec(QStringLiteral("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsLevel, "
                                "RR_RightsTypeData, RR_RightsSQLTxt, RR_RightsSQLWhere) VALUES (%1, %2, %3, %4, %5, %6)")
                     .arg(literal(r.role), literal(r.key))
                     .arg(r.level)
                     .arg(r.typeData)
                     .arg(literal(r.hidden), literal(r.where)));
        }
    }

    // The link the rights windows store when they give the user the role directly.
    void linkRoleToUser(const QString &user, const QString &role)
    {
        exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES (" + literal(user) + ", " + literal(role) + ")");
    }

    // A restricted user of each kind, all holding the role's rights and nothing of their own:
    // "postman" through the post PostA, "linked" through a direct link, "plain" without any role.
    void threeRestrictedUsers(const QString &role, const QList<RoleRight> &rights)
    {
        addPost(QStringLiteral("PostA"));
        addRole(QStringLiteral("PostA"), role, rights);
        placeUser(QStringLiteral("postman"), QStringLiteral("PostA"));
        linkRoleToUser(QStringLiteral("linked"), role);
        placeUser(QStringLiteral("plain"), QStringLiteral("PostB"));
    }

private:
    std::function<void(const QString &sql)> exec;
};

class RightsTablesTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        rows.createTables();
    }

    static QString literal(const QString &text) { return RightsRows::literal(text); }
    void clearTables() { rows.clearTables(); }
    void addUserRight(const UserRight &r) { rows.addUserRight(r); }

    // Only these rights: the user "tester" under the post Post1, the own and refused rights given,
    // and the role RoleClerk of that post with the role rights given (none when there are none).
    void onlyTheseRights(const QList<UserRight> &userRights, const QList<RoleRight> &roleRights)
    {
        clearTables();
        addPost("Post1");
        placeUser("tester", "Post1");
        for (const UserRight &r : userRights)
            addUserRight(r);
        if (!roleRights.isEmpty())
            addRole("Post1", "RoleClerk", roleRights);
    }

    void addUser(const QString &name) { rows.addUser(name); }
    void addPost(const QString &post) { rows.addPost(post); }
    void placeUser(const QString &user, const QString &post) { rows.placeUser(user, post); }
    // The role row, its link to the post and its rights.
    void addRole(const QString &post, const QString &role, const QList<RoleRight> &rights)
    {
        rows.addRole(post, role, rights);
    }

    RightsRows rows{[this](const QString &sql) { exec(sql); }};
};
