/*
 * Shows a message through the host's handler if one is set, otherwise in a modal Qt box that
 * blocks until it is closed.
 */
#include "controls/QvMessageBox.h"

#include <QPushButton>

namespace {
QvMessageBox::Handler &messageBoxHandler()
{
    // Built on first use, so setHandler works even during static initialisation.
    static QvMessageBox::Handler handler;
    return handler;
}
} // namespace

void QvMessageBox::setHandler(Handler handler)
{
    messageBoxHandler() = std::move(handler);
}

void QvMessageBox::show(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon)
{
    if (const Handler &handler = messageBoxHandler()) {
        handler(text, title, icon);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}
