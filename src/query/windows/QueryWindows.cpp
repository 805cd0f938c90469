#include "query/windows/QueryWindows.h"

#include "query/windows/Frm_DelSelect.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/Frm_SelectSetup.h"
#include "query/windows/Frm_SetSortGroup.h"
#include "widgets/WindowRegistry.h"

namespace querywindows {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_SelWhere"), [](QWidget *parent) { return new Frm_SelWhere(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_SelectSetup"), [](QWidget *parent) { return new Frm_SelectSetup(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_DelSelect"), [](QWidget *parent) { return new Frm_DelSelect(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_SetSortGroup"),
                             [](QWidget *parent) { return new Frm_SetSortGroup(parent); });
}

} // namespace querywindows
