#pragma once

// The windows that change rights or the start pages' functions answer here, before they show,
// whether the signed-in user may use them. Each is reached in more ways than a menu item: made by
// name from a script or a command (the window registry's gate asks here too), or made and shown by
// another window. So the check belongs to the window: a user who may not use it is told why, and the
// window does not show.
//
//   Frm_MenuFunSetting  the functions of a start-page menu      control right "CTRSubConEdit"
//   Frm_UserPow         the function permissions of an account   control right "CTRUserTool"
//   Frm_ARightWinXP     the item rights page                     the super user alone
//   Frm_ARightHeightSet its advanced right settings              the super user alone
//   Frm_AShowUsrAndRole its user and role chooser                the super user alone
//   Frm_OrderEdit       the button editor                        the super user alone
//   Frm_ReportDseG      the report designer                      control right "CTRRepTool"
//
// The last two are asked by the registry's gate only: every opener in the program makes them by
// name, and each opener is itself the super user's or a report designer's.
//
// The super user may use every one; without a signed-in user none is used.

#include <QString>

class QObject;

namespace WindowRights {

// Whether the window of that name (letter case aside) is one of the windows above.
bool Guards(const QString &windowName);
// Whether the signed-in user may use it; true for a window that is not guarded. Tells nothing.
bool Permits(const QString &windowName);
// What a refused user is told: for a control right "您没有" + the right's catalogue caption +
// "的权限。" ("您没有用户管理的权限。" for the user windows' right), for the super user's windows
// "您没有权限设置的权限。" (the button editor: "您没有管理按钮的权限。"); empty for a window that is
// not guarded.
QString RefusalText(const QString &windowName);
// Permits; a refusal is told in an information box.
bool MayUse(const QString &windowName);
// MayUse for the window about to show, by its class name.
bool MayShow(const QObject *window);

} // namespace WindowRights
