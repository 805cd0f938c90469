#pragma once

#include "controls/QvForm_global.h"

class CTimer;

// The timer registry of a thread: 100 slots, each empty or holding a running CTimer, and the
// highest slot ever used.
namespace MTimer {

// Starts a timer with T's Interval and puts T in the first empty slot; false (T's Interval and
// TimerID set to 0) when no timer could be started. Throws 13651 when all slots are taken; the
// timer is stopped again then.
QVFORM_EXPORT bool TimerAdd(CTimer *T);

// Stops T's timer and empties its slot; false when T has none.
QVFORM_EXPORT bool TimerRemove(CTimer *T);

// The shared timer procedure: pulses the CTimer whose timer has this id; an unknown id does
// nothing.
QVFORM_EXPORT void TimerProc(int timerId);

// The highest slot ever used in this thread (never lowered).
QVFORM_EXPORT int highWaterCount();

constexpr int kSlotCount = 100;

} // namespace MTimer
