/*
 * Keeps the tray icon, its tip and its targets in one static state that all functions here share.
 * AddTrayIcon fills it and routes the icon's activated signal to TrayWindowProc, which acts on the
 * stored form and menu. SetTrayTip works only between AddTrayIcon and RemoveTrayIcon.
 */
#include "controls/API.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

namespace {
API::TrayIconState &trayIconState()
{
    static API::TrayIconState state;
    return state;
}
} // namespace

const API::TrayIconState &API::trayState()
{
    return trayIconState();
}

void API::AddTrayIcon(QWidget *form, QMenu *menu)
{
    RemoveTrayIcon();
    TrayIconState &state = trayIconState();
    state.form = form;
    state.menu = menu;
    state.tip.clear();
    state.icon = std::make_unique<QSystemTrayIcon>();
    if (form)
        state.icon->setIcon(form->windowIcon());
    // The icon is also the context object, so the connection ends with it.
    QObject::connect(state.icon.get(), &QSystemTrayIcon::activated, state.icon.get(),
                     [](QSystemTrayIcon::ActivationReason reason) { TrayWindowProc(reason); });
    // Without a system tray the icon object still exists and accepts a tip; it is just not shown.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        state.icon->show();
}

void API::SetTrayTip(const QString &text)
{
    TrayIconState &state = trayIconState();
    if (!state.icon)
        return;
    state.tip = text.left(TrayTipLength);
    state.icon->setToolTip(state.tip);
}

void API::RemoveTrayIcon()
{
    TrayIconState &state = trayIconState();
    if (state.icon) {
        state.icon->hide();
        state.icon.reset();
    }
    state.form = nullptr;
    state.menu = nullptr;
    state.tip.clear();
}

qint32 API::TrayWindowProc(QSystemTrayIcon::ActivationReason reason)
{
    TrayIconState &state = trayIconState();
    // Guarded pointers: a form or menu destroyed in the meantime reads as null, and the click does
    // nothing.
    QWidget *form = state.form;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        // A hidden or disabled window cannot take the focus: the click then does nothing.
        if (form && form->isVisible() && form->isEnabled()) {
            form->raise();
            form->activateWindow();
            form->setFocus(Qt::OtherFocusReason);
        }
        return 0;
    case QSystemTrayIcon::Context:
        if (state.menu)
            state.menu->popup(QCursor::pos());
        return 0;
    default:
        return 1;
    }
}
