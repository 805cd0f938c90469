#pragma once

#include "rights/Rights_Cls.h"

#include <QString>

#include <memory>

// One role: its row of TSysRolesBasic and the rights it grants (TSysRoleRights). Role rights carry
// no source. Only the members the program uses so far.
class Role_Cls
{
public:
    QString CRName; // RB_RoleName, the role's name
    QString crKey;  // RB_RoleKey, "Role" followed by the name the role was created with
    std::shared_ptr<Rights_Cls> CRRights = std::make_shared<Rights_Cls>(); // empty until loaded

    // Replaces CRRights by the role's rows of TSysRoleRights: class 1 rows as control rights,
    // class 2 rows as data rights, others dropped. A failure (a database error, a Null class, a
    // second row of one key and class) is logged and keeps the rights read until then.
    void GetRoleRights();
    // Whether the role grants a control right of the key (exact) with a level above 0. The rights
    // are read first when the role holds no control right, so such a role reads them at every call.
    bool HasRoleCTRight(const QString &rKey);
    // The level of the role's control right of the key (exact), 0 when none; loads as HasRoleCTRight.
    qint32 GetRoleControlLevel(const QString &RightKey);

private:
    void loadWhenNoControlRights();
};
