/*
 * Ties the name of each statistic window to a function that builds it, so that other code can open
 * the window through WindowRegistry without including its class.
 */
#include "stats/windows/StatWindows.h"

#include "stats/windows/Frm_DBSumSQL.h"
#include "stats/windows/Frm_DelSum.h"
#include "stats/windows/Frm_SumSetup.h"
#include "stats/windows/Frm_StatSum.h"
#include "stats/windows/frm_StatCount.h"
#include "stats/windows/Frm_SumView.h"
#include "widgets/WindowRegistry.h"

namespace statwindows {

void RegisterWindows()
{
    // Registering only hands over the function; the window is built when it is called, with the
    // given parent. The text is the key for WindowRegistry::Create, so renaming one means changing
    // its callers too.
    WindowRegistry::Register(QStringLiteral("Frm_SumSetup"), [](QWidget *parent) { return new Frm_SumSetup(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_DelSum"), [](QWidget *parent) { return new Frm_DelSum(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_DBSumSQL"), [](QWidget *parent) { return new Frm_DBSumSQL(parent); });
    WindowRegistry::Register(QStringLiteral("frm_StatCount"), [](QWidget *parent) { return new frm_StatCount(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_StatSum"), [](QWidget *parent) { return new Frm_StatSum(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_SumView"), [](QWidget *parent) { return new Frm_SumView(parent); });
}

} // namespace statwindows
