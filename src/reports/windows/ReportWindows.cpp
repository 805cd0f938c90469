/*
 * Ties the names of the report windows to small factories in WindowRegistry, so that a window can
 * be made from its name alone. RegisterWindows has to run before one of these names is looked up.
 */
#include "reports/windows/ReportWindows.h"

#include "reports/windows/Frm_DelReport.h"
#include "reports/windows/Frm_RManage.h"
#include "reports/windows/Frm_ReportAView.h"
#include "reports/windows/Frm_MSqlLook.h"
#include "reports/windows/Frm_ReportDseG.h"
#include "reports/windows/Frm_ReportView.h"
#include "reports/windows/Frm_Report_Setup.h"
#include "widgets/WindowRegistry.h"

namespace reportwindows {

// Registering builds no window: each lambda runs only when the registry calls it. The preview's
// lambda ignores the parent, as its window is shared.
void RegisterWindows()
{
    // The print preview is one shared window.
    WindowRegistry::Register(QStringLiteral("Frm_ReportView"), [](QWidget *) { return Frm_ReportView::instance(); });
    // From here on each call makes a new window under the given parent.
    WindowRegistry::Register(QStringLiteral("Frm_ReportAView"), [](QWidget *parent) { return new Frm_ReportAView(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_ReportDseG"), [](QWidget *parent) { return new Frm_ReportDseG(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_MSqlLook"), [](QWidget *parent) { return new Frm_MSqlLook(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_Report_Setup"), [](QWidget *parent) { return new Frm_Report_Setup(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_RManage"), [](QWidget *parent) { return new Frm_RManage(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_DelReport"), [](QWidget *parent) { return new Frm_DelReport(parent); });
}

} // namespace reportwindows
