/*
 * Forwards each call to MSubclass and holds no state, so all objects of a thread share its
 * registry and destroying one detaches nothing.
 */
#include "controls/GSubclass.h"

#include "controls/MSubclass.h"

void GSubclass::AttachMessage(ISubclass *iwp, QWidget *hWnd, QEvent::Type iMsg)
{
    MSubclass::AttachMessage(iwp, hWnd, iMsg);
}

void GSubclass::DetachMessage(ISubclass *iwp, QWidget *hWnd, QEvent::Type iMsg)
{
    MSubclass::DetachMessage(iwp, hWnd, iMsg);
}

QEvent::Type GSubclass::CurrentMessage() const
{
    return MSubclass::CurrentMessage();
}

qint32 GSubclass::CallOldWindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event)
{
    return MSubclass::CallOldWindowProc(hWnd, iMsg, event);
}
