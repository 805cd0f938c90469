#include "controls/MSubclass.h"

#include "controls/QvRuntimeError.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

// What the registry keeps for one widget.
struct SubclassedWindow
{
    int count = 0;                                   // attach operations in force, all messages
    QHash<int, QList<ISubclass *>> handlers;         // per event type, in registration order
};

class SubclassFilter;

// The registry of one thread: the widgets' bookkeeping, the dispatch state and the shared filter.
struct SubclassRegistry
{
    QHash<const QWidget *, SubclassedWindow> windows;
    QEvent::Type currentMessage = QEvent::None;
    QPointer<QWidget> currentWindow;                 // whose own handling CallOldWindowProc runs
    std::unique_ptr<SubclassFilter> filter;
};

SubclassRegistry &subclassRegistry();

// The widget's own handling of an event, without passing the filters again.
bool runOwnHandling(QWidget *widget, QEvent *event)
{
    return widget && static_cast<QObject *>(widget)->event(event);
}

// The one event filter of a thread, installed on every subclassed widget.
class SubclassFilter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        SubclassRegistry &registry = subclassRegistry();
        const auto window = registry.windows.constFind(widget);
        if (window == registry.windows.constEnd())
            return false;
        const QEvent::Type type = event->type();
        const qsizetype n = window->handlers.value(type).size();
        if (n <= 0)
            return false; // Qt delivers it to the widget as usual

        const QPointer<QWidget> guard(widget);
        bool ownCalled = false;
        for (qsizetype i = 0; i < n && guard; ++i) {
            // Read afresh: a handler may detach itself or others while it runs.
            const auto current = registry.windows.constFind(widget);
            const QList<ISubclass *> list = current == registry.windows.constEnd()
                                                ? QList<ISubclass *>()
                                                : current->handlers.value(type);
            ISubclass *handler = i < list.size() ? list.at(i) : nullptr;
            if (!handler) {
                runOwnHandling(guard, event);
                continue;
            }
            registry.currentMessage = type;
            registry.currentWindow = guard;
            if (i == 0 && handler->MsgResponse() == ResponseBefore && !ownCalled) {
                runOwnHandling(guard, event);
                ownCalled = true;
            }
            handler->WindowProc(guard, type, event);
            if (i == n - 1 && handler->MsgResponse() == ResponseAfter && !ownCalled) {
                runOwnHandling(guard, event);
                ownCalled = true;
            }
        }
        // The widget's own handling has run here or was consumed: Qt must not deliver it again.
        return true;
    }
};

SubclassRegistry &subclassRegistry()
{
    thread_local SubclassRegistry registry;
    if (!registry.filter)
        registry.filter = std::make_unique<SubclassFilter>();
    return registry;
}

[[noreturn]] void raiseSubclassError(int n)
{
    switch (n) {
    case 13081: throw QvRuntimeError::objectError(n, QStringLiteral("Can't subclass window"));
    case 13082: throw QvRuntimeError::objectError(n, QStringLiteral("Message already handled by another class"));
    case 13083: throw QvRuntimeError::objectError(n, QStringLiteral("Invalid window"));
    default: throw QvRuntimeError::objectError(n, QStringLiteral("Can't modify external window"));
    }
}

} // namespace

namespace MSubclass {

void AttachMessage(ISubclass *iwp, QWidget *hWnd, QEvent::Type iMsg)
{
    if (!hWnd)
        raiseSubclassError(13083);
    if (hWnd->thread() != QThread::currentThread())
        raiseSubclassError(13084);
    SubclassRegistry &registry = subclassRegistry();
    SubclassedWindow &window = registry.windows[hWnd];
    QList<ISubclass *> &list = window.handlers[int(iMsg)];
    // Refused before anything is counted, so the count always matches the registrations.
    if (list.contains(iwp))
        raiseSubclassError(13082);
    if (window.count == 0) {
        if (registry.filter->thread() != hWnd->thread()) {
            window.handlers.remove(int(iMsg));
            if (window.handlers.isEmpty())
                registry.windows.remove(hWnd);
            raiseSubclassError(13081);
        }
        hWnd->installEventFilter(registry.filter.get());
        // A widget that ends takes its bookkeeping with it.
        QObject::connect(hWnd, &QObject::destroyed, registry.filter.get(),
                         [hWnd] { subclassRegistry().windows.remove(hWnd); });
    }
    ++window.count;
    list.append(iwp);
}

void DetachMessage(ISubclass *iwp, QWidget *hWnd, QEvent::Type iMsg)
{
    SubclassRegistry &registry = subclassRegistry();
    const auto found = registry.windows.find(hWnd);
    if (found == registry.windows.end())
        return;
    SubclassedWindow &window = found.value();
    const auto handlers = window.handlers.find(int(iMsg));
    if (handlers == window.handlers.end() || !handlers->contains(iwp))
        return; // not registered: nothing to take away
    handlers->removeAt(handlers->indexOf(iwp));
    if (handlers->isEmpty())
        window.handlers.erase(handlers);
    if (--window.count <= 0) {
        hWnd->removeEventFilter(registry.filter.get());
        QObject::disconnect(hWnd, &QObject::destroyed, registry.filter.get(), nullptr);
        registry.windows.erase(found);
    }
}

QEvent::Type CurrentMessage()
{
    return subclassRegistry().currentMessage;
}

qint32 CallOldWindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event)
{
    Q_UNUSED(hWnd)
    Q_UNUSED(iMsg)
    if (!event)
        return 0;
    return runOwnHandling(subclassRegistry().currentWindow, event) ? 1 : 0;
}

int windowCount(const QWidget *hWnd)
{
    return subclassRegistry().windows.value(hWnd).count;
}

int handlerCount(const QWidget *hWnd, QEvent::Type iMsg)
{
    return int(subclassRegistry().windows.value(hWnd).handlers.value(int(iMsg)).size());
}

} // namespace MSubclass
