#pragma once

#include "controls/ISubclass.h"
#include "controls/QvForm_global.h"

#include <QEvent>

class QWidget;

// The message hooks of the library: any number of handlers ask for particular event types of
// particular widgets of their own thread. One shared event filter is installed on a widget at its
// first attach and removed at the detach that brings the widget's count to 0; it hands each
// registered event to its handlers in registration order and runs the widget's own handling
// before them (the first handler asks ResponseBefore), after them (the last asks ResponseAfter) or
// not at all. The bookkeeping is kept once per thread. Errors are QvRuntimeError::objectError.
namespace MSubclass {

// Start subclassing for a particular message.
// Throws 13083 "Invalid window" (null widget), 13084 "Can't modify external window" (a widget of
// another thread), 13081 "Can't subclass window", 13082 "Message already handled by another
// class" (iwp already registered for this message of this widget; nothing changes then).
QVFORM_EXPORT void AttachMessage(ISubclass *iwp, QWidget *hWnd, QEvent::Type iMsg);

// Stop subclassing for a particular message. A handler not registered for the message changes
// nothing.
QVFORM_EXPORT void DetachMessage(ISubclass *iwp, QWidget *hWnd, QEvent::Type iMsg);

// Returns the message currently being worked on.  Only valid in the MsgResponse and WindowProc
// items of your implemented interface.
QVFORM_EXPORT QEvent::Type CurrentMessage();

// Calls the window procedure for this handle which was installed before you added the subclass.
// (The widget's own event handling of the message being dispatched, whatever hWnd is given;
// 1 when it handled the event, else 0.)
QVFORM_EXPORT qint32 CallOldWindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event);

// What the registry holds for a widget: its registration count over all messages, and the
// number of handler slots of one message. For tests and diagnostics.
QVFORM_EXPORT int windowCount(const QWidget *hWnd);
QVFORM_EXPORT int handlerCount(const QWidget *hWnd, QEvent::Type iMsg);

} // namespace MSubclass
