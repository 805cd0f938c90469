#include "query/windows/QueryWindows.h"

#include "query/windows/Frm_SelWhere.h"
#include "widgets/WindowRegistry.h"

namespace querywindows {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_SelWhere"), [](QWidget *parent) { return new Frm_SelWhere(parent); });
}

} // namespace querywindows
