#include "common/PublicFunction_Bas.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "platform/msgbox/MessageBoxService.h"

namespace PublicFunction_Bas {

// The help file and context are accepted for the callers that pass them; there is no help viewer
// behind the message box.
int ShowMsg(const QString &prompt, qint32 buttons, const QString &title, const QString &helpFile,
            qint32 context)
{
    Q_UNUSED(helpFile);
    Q_UNUSED(context);
    return ShowMsgOver(nullptr, prompt, buttons, title);
}

int ShowMsgOver(QWidget *owner, const QString &prompt, qint32 buttons, const QString &title)
{
    QString shownTitle = title;
    if (shownTitle.isEmpty() && SysInfo)
        shownTitle = SysInfo->sSysName;
    return MessageBoxService::show(prompt, buttons == 0 ? 64 : buttons, shownTitle, owner);
}

} // namespace PublicFunction_Bas
