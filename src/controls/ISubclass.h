#pragma once

#include "controls/QvForm_global.h"

#include <QEvent>

class QWidget;

// How a handler wants the widget's own handling of a message run.
enum EMsgResponse : qint32 {
    ResponseConsume = 0, // not at all (any value other than 1 and 2 acts the same)
    ResponseAfter = 1,   // asked by the last handler: after all handlers, and its result counts
    ResponseBefore = 2,  // asked by the first handler: before the handlers, its result dropped
};

// A handler of some messages (event types) of some widgets, registered through
// MSubclass::AttachMessage. The registry holds it without ownership: its owner detaches it before
// it ends.
class QVFORM_EXPORT ISubclass
{
public:
    virtual ~ISubclass() = default;

    // Get/set how you will respond to a message.  Raised whenever a message is encountered.  Call
    // the CurrentMessage property to determine what message you are currently responding to.
    virtual qint32 MsgResponse() const = 0;
    virtual void setMsgResponse(qint32 response) = 0;

    // Raised whenever a message you have subclassed is sent.
    virtual qint32 WindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event)
    {
        Q_UNUSED(hWnd)
        Q_UNUSED(iMsg)
        Q_UNUSED(event)
        return 0;
    }
};
