/*
 * Passes each request of the message handler interface on to the shell function that shows it,
 * with the arguments unchanged and no state of its own. Only ask brings an answer back, the one
 * ShowMsg returns.
 */
#include "shell/ShellMessageHandler.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "shell/ErrorBox.h"
#include "shell/Main_bas.h"

int ShellMessageHandler::ask(const QString &prompt, qint32 style, const QString &title)
{
    return PublicFunction_Bas::ShowMsg(prompt, style, title);
}

void ShellMessageHandler::reportError(const QString &explanation, const QString &detail, const QString &title)
{
    PublicFunction_Bas::ShowErrorBox(explanation, detail, title);
}

void ShellMessageHandler::connectionFailedQuit()
{
    // Closing the windows is all that happens here; control then returns to the caller.
    Main_bas::UnloadAllForms();
}

void ShellMessageHandler::showTip(const QString &text, qint32 kind, const QString &title)
{
    Main_bas::ShowToolTipMessage(text, kind, title);
}

void ShellMessageHandler::showNotice(const QString &text, qint32 kind, const QString &title, bool immediate,
                                     const QString &separator)
{
    Main_bas::ShowPopupNotice(text, kind, title, immediate, separator);
}
