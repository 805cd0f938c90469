#pragma once

// Hands the events of one widget to a function without another event filter in the window: the
// hook is the widget's child and goes with it. The function answers whether it took the event.

#include <QEvent>
#include <QObject>

#include <functional>

class GridEventHook : public QObject
{
public:
    using Handler = std::function<bool(QEvent *)>;

    // Installs a hook on the widget; it lives as long as the widget.
    static GridEventHook *install(QObject *watched, Handler handler)
    {
        auto *hook = new GridEventHook(watched, std::move(handler));
        watched->installEventFilter(hook);
        return hook;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        return watched == parent() && m_handler(e) ? true : QObject::eventFilter(watched, e);
    }

private:
    GridEventHook(QObject *watched, Handler handler) : QObject(watched), m_handler(std::move(handler)) {}
    Handler m_handler;
};
