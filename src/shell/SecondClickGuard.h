#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

// People double-click icons. A start-page icon opens its window on the first click, and the second
// click of the double-click then lands on the window it opened, where a double-click means
// something else (a record window opens the record editor). Armed when an icon opens its window, the
// guard takes the rest of that double-click (a press or double click where the icon was, within the
// double-click time of the opening click by the events' own time stamps, and its release) out of
// the event stream. Any key or the next click of its own (elsewhere, or later by its time stamp)
// ends it. No clock ends it: a window that takes long to open holds the second click back in the
// event queue, and that click is judged by when and where the person made it.
class SecondClickGuard : public QObject
{
    Q_OBJECT

public:
    // Arms the one guard of the program over the place the icon has on the screen now, for the
    // double-click time after the click that opened (its event's time stamp).
    static void arm(const QWidget *icon, quint64 clickTime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SecondClickGuard();
    void disarm();

    QRect m_place; // the icon's place on the screen
    quint64 m_clickTime = 0;
    bool m_armed = false;
    bool m_swallowing = false; // the second press was taken: its release goes too
};
