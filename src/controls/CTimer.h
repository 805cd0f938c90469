#pragma once

#include "controls/QvForm_global.h"

#include <QObject>

// A timer of the library's registry (MTimer): all its timers call one shared procedure, which
// finds the object by its timer id and raises ThatTime. A CTimer stops when it ends.
class QVFORM_EXPORT CTimer : public QObject
{
    Q_OBJECT

public:
    explicit CTimer(QObject *parent = nullptr);
    ~CTimer() override;

    // Gets/sets the interval at which the timer fires.  Set to zero to stop the timer.
    // The same value again does nothing; a new value restarts the timer under a new id. Throws
    // 13652 "Can't create system timer" (left stopped) and 13651 "No more than 10 timers allowed
    // per class" when all 100 slots are taken (left stopped as well).
    qint32 Interval() const { return m_interval; }
    void setInterval(qint32 iIntervalA);

    // The id of the running timer, 0 when stopped.
    int TimerID() const { return m_timerId; }

    // Raises ThatTime.
    void PulseTimer();

Q_SIGNALS:
    // Raised when the timer fires.
    void ThatTime();

private:
    friend struct MTimerAccess;
    qint32 m_interval = 0;
    int m_timerId = 0;
};
