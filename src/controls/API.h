#pragma once

#include "controls/QvForm_global.h"

#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

#include <memory>

class QMenu;
class QWidget;

// The notification-area icon of one window per process: a left click gives the window the focus,
// a right click opens the window's menu at the pointer.
namespace API {

struct TrayIconState {
    QPointer<QWidget> form;
    QPointer<QMenu> menu;
    QString tip;
    std::unique_ptr<QSystemTrayIcon> icon;
};

// Longest tip the icon shows.
inline constexpr int TrayTipLength = 63;

// Shows the form's icon (no tip yet) connected to the form and its menu. An icon already there is
// removed first.
QVFORM_EXPORT void AddTrayIcon(QWidget *form, QMenu *menu);
// Cut to TrayTipLength characters; nothing without an icon.
QVFORM_EXPORT void SetTrayTip(const QString &text);
// Nothing without an icon.
QVFORM_EXPORT void RemoveTrayIcon();
// The icon's activation: Trigger focuses the form, Context pops its menu up at the pointer; 0 when
// handled, else 1 (left to the form).
QVFORM_EXPORT qint32 TrayWindowProc(QSystemTrayIcon::ActivationReason reason);
QVFORM_EXPORT const TrayIconState &trayState();

} // namespace API
