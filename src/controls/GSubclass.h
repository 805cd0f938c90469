#pragma once

#include "controls/ISubclass.h"
#include "controls/QvForm_global.h"

#include <QEvent>

class QWidget;

// The message hooks as an object, for hosts that prefer one; the same registry as MSubclass.
class QVFORM_EXPORT GSubclass
{
public:
    // Start subclassing for a particular message.
    void AttachMessage(ISubclass *iwp, QWidget *hWnd, QEvent::Type iMsg);
    // Stop subclassing for a particular message.
    void DetachMessage(ISubclass *iwp, QWidget *hWnd, QEvent::Type iMsg);
    // Returns the message currently being worked on.  Only valid in the MsgResponse and
    // WindowProc items of your implemented interface.
    QEvent::Type CurrentMessage() const;
    // Calls the window procedure for this handle which was installed before you added the
    // subclass.
    qint32 CallOldWindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event);
};
