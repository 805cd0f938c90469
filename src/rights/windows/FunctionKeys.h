#pragma once

// The shared helper module: function keys ("USE..." ledger, "Sel" + number saved query, "Sum" +
// name statistic, "Rep" + number report) decoded into kind, caption or main table, and the lists
// shown by the rights windows.

#include "common/FunctionKinds.h"
#include "common/KeyedCollection.h"

#include <QString>
#include <memory>

class CUser_cls;
class RControlRight;
class Role_Cls;

namespace PublicFunction_Bas {

// The display name (wantCaption) or the main table of the function of the key; the empty text
// for a key of no function kind. A function that is not loaded raises an error to the caller.
QString GetFunNameOrTable(const QString &key, bool wantCaption);
// The display name of the function named by the last ","-item of the list; the empty text for a
// key of no function kind. A function that is not loaded raises an error to the caller.
QString GetFunCaptionByKey(const QString &keyList);
// The fixed catalogue of the 15 control rights, keyed by RConRKey, in catalogue order; new objects
// on each call.
std::shared_ptr<KeyedCollection<RControlRight>> GetControlRightList();
// Every role of TSysRolesBasic, keyed by its role key; null after a failure, which is shown.
std::shared_ptr<KeyedCollection<Role_Cls>> GetAllRoles();
// Every account of TSysUser, keyed "User" + its name; null after a failure, which is shown.
std::shared_ptr<KeyedCollection<CUser_cls>> GetAllUsers();

} // namespace PublicFunction_Bas
