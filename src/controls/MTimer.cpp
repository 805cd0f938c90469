#include "controls/MTimer.h"

#include "controls/CTimer.h"
#include "controls/QvRuntimeError.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <memory>
#include <unordered_map>

// The library's own door into a CTimer's id and interval.
struct MTimerAccess
{
    static void setTimerId(CTimer *timer, int id) { timer->m_timerId = id; }
    static void setInterval(CTimer *timer, qint32 interval) { timer->m_interval = interval; }
};

namespace {

// A stopped timer is deleted once control is back in the event loop: it may be stopped from
// inside its own timeout (a handler ending its CTimer), and a restarted CTimer must get a new id
// rather than the one just given up.
struct TimerLaterDeleter
{
    void operator()(QTimer *timer) const
    {
        QObject::disconnect(timer, nullptr, nullptr, nullptr);
        timer->deleteLater();
    }
};
using SharedTimer = std::unique_ptr<QTimer, TimerLaterDeleter>;

struct TimerRegistry
{
    std::array<QPointer<CTimer>, MTimer::kSlotCount> entries; // slot n at index n - 1
    int highWater = 0;
    std::unordered_map<int, SharedTimer> timers;            // the running timers by id
};

TimerRegistry &timerRegistry()
{
    thread_local TimerRegistry registry;
    return registry;
}

// Starts a timer calling the shared procedure; its id, or 0 when it could not be started.
int startSharedTimer(qint32 interval)
{
    SharedTimer timer(new QTimer);
    timer->setTimerType(Qt::PreciseTimer);
    timer->start(interval);
    const int id = timer->timerId();
    if (id <= 0) {
        delete timer.release(); // it never ran: nothing can be inside its timeout
        return 0;
    }
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [id] { MTimer::TimerProc(id); });
    timerRegistry().timers.emplace(id, std::move(timer));
    return id;
}

} // namespace

namespace MTimer {

bool TimerAdd(CTimer *T)
{
    TimerRegistry &registry = timerRegistry();
    const int id = startSharedTimer(T->Interval());
    MTimerAccess::setTimerId(T, id);
    if (id == 0) {
        MTimerAccess::setInterval(T, 0);
        return false;
    }
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        QPointer<CTimer> &entry = registry.entries[std::size_t(slot - 1)];
        if (!entry) {
            entry = T;
            registry.highWater = std::max(registry.highWater, slot);
            return true;
        }
    }
    // No slot: a timer nobody can find would fire for ever, so it is stopped again.
    registry.timers.erase(id);
    MTimerAccess::setTimerId(T, 0);
    MTimerAccess::setInterval(T, 0);
    throw QvRuntimeError::objectError(13651, QStringLiteral("No more than 10 timers allowed per class"));
}

bool TimerRemove(CTimer *T)
{
    TimerRegistry &registry = timerRegistry();
    for (int slot = 1; slot <= registry.highWater; ++slot) {
        QPointer<CTimer> &entry = registry.entries[std::size_t(slot - 1)];
        if (entry && entry->TimerID() == T->TimerID()) {
            registry.timers.erase(T->TimerID());
            entry = nullptr;
            return true;
        }
    }
    return false;
}

void TimerProc(int timerId)
{
    TimerRegistry &registry = timerRegistry();
    for (int slot = 1; slot <= registry.highWater; ++slot) {
        const QPointer<CTimer> &entry = registry.entries[std::size_t(slot - 1)];
        if (entry && entry->TimerID() == timerId) {
            entry->PulseTimer();
            return;
        }
    }
}

int highWaterCount()
{
    return timerRegistry().highWater;
}

} // namespace MTimer
