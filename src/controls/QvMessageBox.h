#pragma once

#include "controls/QvForm_global.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// The library's message boxes (OK button only). The host may route them through its own message
// service; without a handler they are standard modal boxes.
namespace QvMessageBox {

using Handler = std::function<void(const QString &text, const QString &title, QMessageBox::Icon icon)>;

// An empty handler brings the standard boxes back.
QVFORM_EXPORT void setHandler(Handler handler);
QVFORM_EXPORT void show(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon);

} // namespace QvMessageBox
