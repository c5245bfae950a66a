// Timers: each has a next deadline and yields at most one WM_TIMER at a time;
// a program that falls behind gets one tick, not a backlog.
#include "core_private.h"

#include <algorithm>

namespace {

struct Timer {
    HWND hwnd;
    ULONG id;
    uint32_t period;
    uint32_t due;
};

std::vector<Timer> timers;
ULONG nextFreeId = 0x8000; // ids for timers without a window

bool Reached(uint32_t now, uint32_t due) {
    return (int32_t)(now - due) >= 0;
}

} // namespace

bool PmNextTimerDeadline(HWND filter, uint32_t* deadline) {
    // Timers that this read filters out cannot end its wait. One already due
    // can: it fell due since the queue last looked, and the wait returns at
    // once for it.
    bool found = false;
    for (const Timer& t : timers) {
        if (filter != NULLHANDLE && !PmIsDescendant(t.hwnd, filter)) {
            continue;
        }
        if (!found || (int32_t)(t.due - *deadline) < 0) {
            *deadline = t.due;
            found = true;
        }
    }
    return found;
}

bool PmDueTimer(HWND filter, uint32_t now, bool remove, QMSG* qmsg) {
    Timer* oldest = nullptr;
    for (Timer& t : timers) {
        if (!Reached(now, t.due) || (filter != NULLHANDLE && !PmIsDescendant(t.hwnd, filter))) {
            continue;
        }
        if (!oldest || (int32_t)(t.due - oldest->due) < 0) {
            oldest = &t;
        }
    }
    if (!oldest) {
        return false;
    }
    *qmsg = QMSG{oldest->hwnd, WM_TIMER, MPFROMSHORT(oldest->id), MPVOID, 0, {0, 0}, 0};
    if (remove) {
        oldest->due += oldest->period;
        if (Reached(now, oldest->due)) {
            oldest->due = now + oldest->period; // no backlog after a stall
        }
    }
    return true;
}

void PmStopTimersOf(HWND hwnd) {
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

void PmResetTimers() {
    timers.clear();
    nextFreeId = 0x8000;
}

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG timerId, ULONG milliseconds) {
    if (!PmCheckAnchor(hab)) {
        return 0;
    }
    if (hwnd != NULLHANDLE && !PmFind(hwnd)) {
        PmSetError(PMERR_INVALID_HWND);
        return 0;
    }
    if (hwnd == NULLHANDLE) {
        timerId = nextFreeId++;
    }
    PmNoteQueueChange();
    uint32_t period = std::max<ULONG>(milliseconds, 1);
    uint32_t due = PmHost.clockMs() + period;
    for (Timer& t : timers) {
        if (t.hwnd == hwnd && t.id == timerId) {
            t.period = period;
            t.due = due;
            return timerId;
        }
    }
    timers.push_back(Timer{hwnd, timerId, period, due});
    return timerId;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG timerId) {
    if (!PmCheckAnchor(hab)) {
        return FALSE;
    }
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == timerId; });
    if (it == timers.end()) {
        return FALSE;
    }
    timers.erase(it);
    return TRUE;
}
