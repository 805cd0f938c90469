/*
 * Filters the application's events for the second half of a double-click whose first click opened
 * a window. arm records the icon's place and the click's time and puts the filter on, eventFilter
 * judges the presses that follow, and disarm takes the filter off again.
 */
#include "shell/SecondClickGuard.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

SecondClickGuard::SecondClickGuard()
    : QObject(qApp)
{
}

void SecondClickGuard::arm(const QWidget *icon, quint64 clickTime)
{
    if (!qApp || !icon)
        return;
    // Owned by qApp, so the pointer turns null when the application goes, and a later arm makes a
    // new guard.
    static QPointer<SecondClickGuard> guard;
    if (!guard)
        guard = new SecondClickGuard();
    if (!guard->m_armed)
        qApp->installEventFilter(guard);
    guard->m_armed = true;
    guard->m_swallowing = false;
    guard->m_place = QRect(icon->mapToGlobal(QPoint(0, 0)), icon->size());
    guard->m_clickTime = clickTime;
}

void SecondClickGuard::disarm()
{
    if (m_armed)
        qApp->removeEventFilter(this);
    m_armed = false;
    m_swallowing = false;
}

bool SecondClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The order is checked first because the unsigned difference would wrap for an earlier
        // event.
        const bool inTime = mouse->timestamp() >= m_clickTime
                            && mouse->timestamp() - m_clickTime <= quint64(QApplication::doubleClickInterval());
        if (!m_swallowing && (!inTime || !m_place.contains(mouse->globalPosition().toPoint()))) {
            disarm(); // a click of its own
            return false;
        }
    }
        m_swallowing = true;
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_swallowing)
            return false;
        disarm(); // the double-click is over
        return true;
    case QEvent::KeyPress:
        disarm();
        return false;
    default:
        return false;
    }
}
