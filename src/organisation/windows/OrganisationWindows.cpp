#include "organisation/windows/OrganisationWindows.h"

#include "organisation/windows/Frm_Organise.h"

#include "widgets/WindowRegistry.h"

namespace orgwindows {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_Organise"), [](QWidget *parent) { return new Frm_Organise(parent); });
}

} // namespace orgwindows
