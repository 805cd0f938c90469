#pragma once

#include "controls/QvButton.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QStringList>
#include <QTimer>

// Input for QvButton tests, delivered straight to the widget as the window system would, and a
// recorder of the button's events in the order they come.

inline void sendMouseTo(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void sendKeyTo(QWidget *widget, QEvent::Type type, int key, const QString &text = {})
{
    QKeyEvent event(type, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

// Puts the pointer over the (shown) button and moves it there, which starts the hover.
inline void hoverOver(QvButton &button)
{
    const QPoint centre = button.rect().center();
    QCursor::setPos(button.mapToGlobal(centre));
    sendMouseTo(&button, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
}

// Moves the pointer far from the button and lets the hover check run once.
inline void leaveAndTick(QvButton &button)
{
    QCursor::setPos(button.mapToGlobal(QPoint(-500, -500)));
    auto *timer = button.findChild<QTimer *>(QStringLiteral("OverTimer"));
    if (timer && timer->isActive())
        QMetaObject::invokeMethod(timer, "timeout");
}

struct EventLog
{
    QStringList events;
    short lastButton = -1;
    float lastX = -1;
    float lastY = -1;

    explicit EventLog(QvButton &button)
    {
        // The Qt signal that windows listen to, beside the button's own Click.
        QObject::connect(&button, &QAbstractButton::clicked, [this] { events << QStringLiteral("clicked"); });
        QObject::connect(&button, &QvButton::Click, [this] { events << QStringLiteral("Click"); });
        QObject::connect(&button, &QvButton::MouseDown, [this](short &b, short &, float &x, float &y) {
            events << QStringLiteral("MouseDown");
            lastButton = b;
            lastX = x;
            lastY = y;
        });
        QObject::connect(&button, &QvButton::MouseUp,
                         [this](short &, short &, float &, float &) { events << QStringLiteral("MouseUp"); });
        QObject::connect(&button, &QvButton::KeyDown, [this](short &, short &) { events << QStringLiteral("KeyDown"); });
        QObject::connect(&button, &QvButton::KeyPress, [this](short &) { events << QStringLiteral("KeyPress"); });
        QObject::connect(&button, &QvButton::KeyUp, [this](short &, short &) { events << QStringLiteral("KeyUp"); });
        QObject::connect(&button, &QvButton::MouseOver, [this] { events << QStringLiteral("MouseOver"); });
        QObject::connect(&button, &QvButton::MouseOut, [this] { events << QStringLiteral("MouseOut"); });
    }
    std::string text() const { return events.join(QLatin1Char(' ')).toStdString(); }
};
