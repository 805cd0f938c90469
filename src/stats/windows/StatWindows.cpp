#include "stats/windows/StatWindows.h"

#include "stats/windows/Frm_SumView.h"
#include "widgets/WindowRegistry.h"

namespace statwindows {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_SumView"), [](QWidget *parent) { return new Frm_SumView(parent); });
}

} // namespace statwindows
