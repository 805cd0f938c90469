#include "forms/FormsWindows.h"

#include "forms/Frm_UISetKey.h"
#include "widgets/WindowRegistry.h"

namespace formwindows {

void RegisterWindows()
{
    // No command opens it; the form designer offers it by this name.
    WindowRegistry::Register(QStringLiteral("Frm_UISetKey"), [](QWidget *parent) { return new Frm_UISetKey(parent); });
}

} // namespace formwindows
