#pragma once

#include "base/MessageHandler.h"

// The program's answer to the data layer: questions go to the message box, errors to the error
// window, tips to the balloon, notices to the popup, and quitting after a failed connection closes every window.
class ShellMessageHandler : public MessageHandler
{
public:
    int ask(const QString &prompt, qint32 style, const QString &title) override;
    void reportError(const QString &explanation, const QString &detail, const QString &title) override;
    void connectionFailedQuit() override;
    void showTip(const QString &text, qint32 kind, const QString &title) override;
    void showNotice(const QString &text, qint32 kind, const QString &title, bool immediate,
                    const QString &separator) override;
};
