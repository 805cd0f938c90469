/*
 * Ties the names Frm_ConnectionSetting and Frm_Updata to functions that create these windows, so
 * that callers such as CheckForUpdate need only the name.
 */
#include "services/UpdateWindows.h"

#include "services/Frm_ConnectionSetting.h"
#include "services/Frm_Updata.h"
#include "widgets/WindowRegistry.h"

namespace updatewindows {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_ConnectionSetting"),
                             [](QWidget *parent) { return new Frm_ConnectionSetting(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_Updata"), [](QWidget *parent) { return new Frm_Updata(parent); });
}

} // namespace updatewindows
