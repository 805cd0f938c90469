#include "rights/windows/RightsWindows.h"

#include "rights/windows/Frm_OSetRight.h"
#include "widgets/WindowRegistry.h"

namespace rightswindows {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_OSetRight"), [](QWidget *parent) { return new Frm_OSetRight(parent); });
}

} // namespace rightswindows
