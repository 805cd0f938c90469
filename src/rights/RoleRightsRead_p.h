#pragma once

// Reading the rights of many roles at once, for the lists that ask about every role or user.

#include <QList>

class Role_Cls;

namespace rights {

// Role_Cls::GetRoleRights for every role of the list, in one read of TSysRoleRights. A failure is
// logged: a failing row ends its role's reading, a failed read leaves the rights as they were.
void ReadRightsOfRoles(const QList<Role_Cls *> &roles);

} // namespace rights
