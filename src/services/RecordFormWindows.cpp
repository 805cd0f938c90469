/*
 * Puts four record windows into WindowRegistry, each under a fixed name with a factory that
 * returns a new window for the given parent, and hands PublicFunction_Bas the function that opens
 * sheet files.
 */
#include "services/RecordFormWindows.h"

#include "common/PublicFunction_Bas.h"
#include "services/Frm_GridAView.h"
#include "services/mFrm_GLFY.h"
#include "services/mFrm_JHXD.h"
#include "services/mFrm_JHXDdetails.h"
#include "widgets/WindowRegistry.h"

namespace recordforms {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_GridAView"), [](QWidget *parent) { return new Frm_GridAView(parent); });
    WindowRegistry::Register(QStringLiteral("mFrm_JHXD"), [](QWidget *parent) { return new mFrm_JHXD(parent); });
    WindowRegistry::Register(QStringLiteral("mFrm_JHXDdetails"),
                             [](QWidget *parent) { return new mFrm_JHXDdetails(parent); });
    WindowRegistry::Register(QStringLiteral("mFrm_GLFY"), [](QWidget *parent) { return new mFrm_GLFY(parent); });
    // Given as a plain function pointer, so no Frm_GridAView object is needed here.
    PublicFunction_Bas::SetSheetViewerOpener(&Frm_GridAView::OpenSheetFile);
}

} // namespace recordforms
