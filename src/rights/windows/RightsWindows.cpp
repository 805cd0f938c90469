/*
 * Gives the window registry one factory for each user and rights window, under the window's class
 * name. Registering builds no window: each lambda creates one when it is called, with the parent
 * it is given. RegisterWindows therefore has to run before a window is asked for by name.
 */
#include "rights/windows/RightsWindows.h"

#include "rights/windows/Frm_ARightHeightSet.h"
#include "rights/windows/Frm_AShowUsrAndRole.h"
#include "rights/windows/Frm_ARightWinXP.h"
#include "rights/windows/Frm_AttributeC.h"
#include "rights/windows/Frm_EditOneTable.h"
#include "rights/windows/Frm_OSetRight.h"
#include "rights/windows/Frm_User.h"
#include "rights/windows/Frm_UserMagNew.h"
#include "rights/windows/Frm_UserLog.h"
#include "rights/windows/Frm_UserMag.h"
#include "rights/windows/Frm_UserManage.h"
#include "rights/windows/Frm_UserPaw.h"
#include "rights/windows/Frm_UserPow.h"
#include "widgets/WindowRegistry.h"

namespace rightswindows {

void RegisterWindows()
{
    // The name is plain text that the compiler does not check against the class, so both have to
    // be changed together. Take care with Frm_UserMag, Frm_UserMagNew and Frm_UserManage, which
    // are three separate windows. Each call of a factory makes a new object; by Qt's rule a
    // parent, when there is one, deletes it along with itself.
    WindowRegistry::Register(QStringLiteral("Frm_OSetRight"), [](QWidget *parent) { return new Frm_OSetRight(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_User"), [](QWidget *parent) { return new Frm_User(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_UserManage"), [](QWidget *parent) { return new Frm_UserManage(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_UserMagNew"), [](QWidget *parent) { return new Frm_UserMagNew(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_UserLog"), [](QWidget *parent) { return new Frm_UserLog(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_UserMag"), [](QWidget *parent) { return new Frm_UserMag(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_UserPaw"), [](QWidget *parent) { return new Frm_UserPaw(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_UserPow"), [](QWidget *parent) { return new Frm_UserPow(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_ARightHeightSet"),
                             [](QWidget *parent) { return new Frm_ARightHeightSet(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_AShowUsrAndRole"),
                             [](QWidget *parent) { return new Frm_AShowUsrAndRole(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_ARightWinXP"), [](QWidget *parent) { return new Frm_ARightWinXP(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_AttributeC"), [](QWidget *parent) { return new Frm_AttributeC(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_EditOneTable"),
                             [](QWidget *parent) { return new Frm_EditOneTable(parent); });
}

} // namespace rightswindows
