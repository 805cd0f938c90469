/*
 * Ties two window names to factories that each build a new window on the parent they are given,
 * for creation by name through WindowRegistry.
 */
#include "desktop/DesktopWindows.h"

#include "desktop/Frm_Menu.h"
#include "desktop/Frm_MenuFunSetting.h"
#include "widgets/WindowRegistry.h"

namespace desktop {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_MenuFunSetting"),
                             [](QWidget *parent) { return new Frm_MenuFunSetting(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_Menu"), [](QWidget *parent) { return new Frm_Menu(parent); });
}

} // namespace desktop
