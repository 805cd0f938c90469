/*
 * Registers a factory for each of the two chart windows under its class name; a factory creates
 * its window with new under the given parent.
 */
#include "organisation/windows/OrganisationWindows.h"

#include "organisation/windows/Frm_Organise.h"
#include "organisation/windows/Frm_PicTable.h"

#include "widgets/WindowRegistry.h"

namespace orgwindows {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_Organise"), [](QWidget *parent) { return new Frm_Organise(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_PicTable"), [](QWidget *parent) { return new Frm_PicTable(parent); });
}

} // namespace orgwindows
