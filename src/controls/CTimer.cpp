/*
 * Holds the interval and id while MTimer does the timing; its timeout comes back through
 * PulseTimer as a signal.
 */
#include "controls/CTimer.h"

#include "controls/MTimer.h"
#include "controls/QvRuntimeError.h"

CTimer::CTimer(QObject *parent) : QObject(parent) {}

CTimer::~CTimer()
{
    setInterval(0);
}

void CTimer::setInterval(qint32 iIntervalA)
{
    if (iIntervalA <= 0) {
        if (m_interval > 0) {
            m_interval = 0;
            MTimer::TimerRemove(this);
            m_timerId = 0;
        }
        return;
    }
    if (iIntervalA == m_interval)
        return;
    if (m_interval != 0)
        MTimer::TimerRemove(this);
    // Must precede TimerAdd, which starts with Interval() and resets it to 0 on failure.
    m_interval = iIntervalA;
    if (!MTimer::TimerAdd(this))
        throw QvRuntimeError::objectError(13652, QStringLiteral("Can't create system timer"));
}

void CTimer::PulseTimer()
{
    Q_EMIT ThatTime();
}
