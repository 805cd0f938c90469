#include "stats/windows/StatWindows.h"

#include "stats/windows/Frm_StatSum.h"
#include "stats/windows/frm_StatCount.h"
#include "widgets/WindowRegistry.h"

namespace statwindows {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("frm_StatCount"), [](QWidget *parent) { return new frm_StatCount(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_StatSum"), [](QWidget *parent) { return new Frm_StatSum(parent); });
}

} // namespace statwindows
