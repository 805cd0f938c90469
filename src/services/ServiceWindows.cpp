/*
 * Puts five windows into WindowRegistry, each under its class name with a small factory that
 * returns a new window for the parent it is given.
 */
#include "services/ServiceWindows.h"

#include "services/Frm_ConnectionSetting.h"
#include "services/Frm_MailServer.h"
#include "services/Frm_SendMail.h"
#include "services/frm_FileManage.h"
#include "services/Frm_Updata.h"
#include "widgets/WindowRegistry.h"

namespace services {

// The factories capture nothing, so they depend on no local state and stay usable after this
// function has returned.
void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_MailServer"), [](QWidget *parent) { return new Frm_MailServer(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_SendMail"), [](QWidget *parent) { return new Frm_SendMail(parent); });
    WindowRegistry::Register(QStringLiteral("frm_FileManage"), [](QWidget *parent) { return new frm_FileManage(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_ConnectionSetting"),
                             [](QWidget *parent) { return new Frm_ConnectionSetting(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_Updata"), [](QWidget *parent) { return new Frm_Updata(parent); });
}

} // namespace services
