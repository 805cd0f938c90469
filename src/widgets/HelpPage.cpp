/*
 * Hands a path or web address to the desktop to open and tells the person in a message when that
 * fails.
 */
#include "widgets/HelpPage.h"

#include "base/Messages.h"
#include "common/DesktopOpen.h"
#include "common/PublicFunction_Bas.h"

#include <QFileInfo>
#include <QUrl>

bool OpenHelpPage(const QString &address)
{
    const QUrl url = PublicFunction_Bas::UrlOfPathOrAddress(address);
    // Checked before opening, so that a missing file gets its own message and not the one about a
    // missing program. Web addresses skip this check.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("找不到帮助文件[") + address.trimmed() + QStringLiteral("]。"),
                                    PublicFunction_Bas::MsgInformation);
        return false;
    }
    if (PublicFunction_Bas::TryOpenPathOrUrl(address))
        return true;
    PublicFunction_Bas::ShowMsg(QStringLiteral("无法打开[") + address.trimmed()
                                    + QStringLiteral("]：本机没有可以打开它的程序（如浏览器）。"),
                                PublicFunction_Bas::MsgInformation);
    return false;
}
