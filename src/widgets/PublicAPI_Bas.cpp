/*
 * Makes GUID texts and watches the application's mouse events for a pop-up list that wants to
 * close. MouseWatch turns Qt events into message numbers for MouseHookProc, which finds the
 * current watch through gMouseHook, asks its check and removes it on a true answer. The caller has
 * to store the handle from SetMouseHook in gMouseHook, or the messages find no watch.
 */
#include "widgets/PublicAPI_Bas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QUuid>

#include <map>

namespace PublicAPI_Bas {

qintptr gMouseHook = 0;

namespace {

// Qt's mouse events seen by the application, turned into the messages the watch reacts to.
class MouseWatch : public QObject
{
public:
    explicit MouseWatch(MouseCheck check) : m_check(std::move(check)) { qApp->installEventFilter(this); }

    bool check() const { return m_check && m_check(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An application filter also sees events sent to window objects and other non-widgets;
        // these are passed over.
        if (!watched->isWidgetType())
            return false;
        qint32 message = 0;
        switch (event->type()) {
        case QEvent::NonClientAreaMouseButtonRelease: {
            const auto button = static_cast<QMouseEvent *>(event)->button();
            message = button == Qt::RightButton ? WM_NCRBUTTONUP : button == Qt::LeftButton ? WM_NCLBUTTONUP : 0;
            break;
        }
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
                message = WM_RBUTTONDOWN;
            break;
        default:
            break;
        }
        if (message)
            MouseHookProc(0, message);
        return false;
    }

private:
    MouseCheck m_check;
};

// A QPointer turns null when its watch is destroyed, so an entry may outlast its object and is
// tested before use.
std::map<qintptr, QPointer<MouseWatch>> &watches()
{
    static std::map<qintptr, QPointer<MouseWatch>> all;
    return all;
}

qintptr g_nextHandle = 0;

} // namespace

QString NewGuidText()
{
    // QUuid's text is the braced form; the braces go, the digits are upper case.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

qintptr SetMouseHook(MouseCheck check)
{
    // Counting up first makes 1 the first handle, which keeps 0 free to mean no watch.
    const qintptr handle = ++g_nextHandle;
    watches()[handle] = new MouseWatch(std::move(check));
    return handle;
}

qint32 MouseHookProc(qint32 nCode, qint32 message)
{
    if (nCode < 0)
        return 0;
    if (message == WM_NCLBUTTONUP || message == WM_NCRBUTTONUP || message == WM_RBUTTONDOWN) {
        const auto found = watches().find(gMouseHook);
        if (found != watches().end() && found->second && found->second->check())
            RemoveMouseHook();
    }
    return 0;
}

void RemoveMouseHook()
{
    if (gMouseHook == 0)
        return;
    const auto found = watches().find(gMouseHook);
    if (found != watches().end()) {
        // Deleted later: this may run inside the watch's own event filter.
        if (found->second)
            found->second->deleteLater();
        // The entry goes at once though the object lives until the event loop deletes it; events
        // it still filters find no watch under handle 0.
        watches().erase(found);
    }
    gMouseHook = 0;
}

} // namespace PublicAPI_Bas
