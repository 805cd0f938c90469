#include "services/ServiceWindows.h"

#include "services/Frm_MailServer.h"
#include "services/Frm_SendMail.h"
#include "services/frm_FileManage.h"
#include "widgets/WindowRegistry.h"

namespace services {

void RegisterWindows()
{
    WindowRegistry::Register(QStringLiteral("Frm_MailServer"), [](QWidget *parent) { return new Frm_MailServer(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_SendMail"), [](QWidget *parent) { return new Frm_SendMail(parent); });
    WindowRegistry::Register(QStringLiteral("frm_FileManage"), [](QWidget *parent) { return new frm_FileManage(parent); });
}

} // namespace services
