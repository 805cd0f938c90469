/*
 * Ties window names to factories in WindowRegistry, so that a query window can be made from its
 * name and a parent. RegisterWindows has to run before such a name is looked up. The factories
 * build a new window at every call, except the one for Frm_InputWhere, which hands on what
 * instance(parent) gives.
 */
#include "query/windows/QueryWindows.h"

#include "query/windows/Frm_DelSelect.h"
#include "query/windows/Frm_InputWhere.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/Frm_SelectSetup.h"
#include "query/windows/Frm_SetSortGroup.h"
#include "query/windows/Frm_SqlSetup.h"
#include "widgets/WindowRegistry.h"

namespace querywindows {

void RegisterWindows()
{
    // The lambdas capture nothing, and a window is constructed when its lambda is called, not
    // here.
    WindowRegistry::Register(QStringLiteral("Frm_SelWhere"), [](QWidget *parent) { return new Frm_SelWhere(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_SelectSetup"), [](QWidget *parent) { return new Frm_SelectSetup(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_DelSelect"), [](QWidget *parent) { return new Frm_DelSelect(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_SetSortGroup"),
                             [](QWidget *parent) { return new Frm_SetSortGroup(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_SqlSetup"), [](QWidget *parent) { return new Frm_SqlSetup(parent); });
    // One window serves every opener of the filter input chooser.
    WindowRegistry::Register(QStringLiteral("Frm_InputWhere"),
                             [](QWidget *parent) { return Frm_InputWhere::instance(parent); });
}

} // namespace querywindows
