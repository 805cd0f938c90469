#include "desktop/DesktopWindows.h"

#include "desktop/Frm_MenuFunSetting.h"
#include "widgets/WindowRegistry.h"

namespace desktop {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_MenuFunSetting"),
                             [](QWidget *parent) { return new Frm_MenuFunSetting(parent); });
}

} // namespace desktop
