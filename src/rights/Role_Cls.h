#pragma once

#include <QString>

// One role: its row of TSysRolesBasic. Only the members the program uses so far.
class Role_Cls
{
public:
    QString CRName; // RB_RoleName, the role's name
    QString crKey;  // RB_RoleKey, "Role" followed by the name the role was created with
};
