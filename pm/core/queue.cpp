// The thread's message queue: posted messages, then input, then paints, then
// timer ticks. Paints and ticks are never stored; they are made up when the
// queue is read.
#include "core_private.h"

#include <algorithm>

namespace {

// A growing ring of messages: no allocation once it has grown to the
// program's working size.
class Ring {
  public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    // i counts from the oldest message. The modulo needs storage, so callers keep i below count_.
    QMSG& at(size_t i) { return items_[(head_ + i) % items_.size()]; }
    void push(const QMSG& q) {
        // Also true for the first push, when both are 0. Messages are copied out oldest first, so
        // the head returns to 0: with 16 stored and head_ at 5, items_[5] lands in slot 0 of 32.
        if (count_ == items_.size()) {
            std::vector<QMSG> grown(std::max<size_t>(16, items_.size() * 2));
            for (size_t i = 0; i < count_; ++i) {
                grown[i] = at(i);
            }
            items_.swap(grown);
            head_ = 0;
        }
        items_[(head_ + count_) % items_.size()] = q;
        ++count_;
    }
    // Moves the later messages one place forward, so order survives when a filtered read takes one
    // from the middle. i must be below size().
    void erase(size_t i) {
        for (size_t k = i; k + 1 < count_; ++k) {
            at(k) = at(k + 1);
        }
        --count_;
        if (count_ == 0) {
            head_ = 0;
        }
    }
    void clear() {
        count_ = 0;
        head_ = 0;
    }
    // Compacts in place: kept never runs ahead of i, so no message is overwritten before it is
    // looked at. WM_QUIT stays even when posted to this window, as WinDefWindowProc does on
    // WM_CLOSE; otherwise destroying the window could lose the end of the message loop.
    void dropWindow(HWND hwnd) {
        size_t kept = 0;
        for (size_t i = 0; i < count_; ++i) {
            if (at(i).hwnd != hwnd || at(i).msg == WM_QUIT) {
                at(kept++) = at(i);
            }
        }
        count_ = kept;
    }

  private:
    std::vector<QMSG> items_;
    size_t head_ = 0;
    size_t count_ = 0;
};

Ring posted;
Ring input;
bool queueCreated = false;
// Goes up with each push to either ring and each PmNoteQueueChange, such as a timer start.
// PmResetQueue leaves it alone and it may wrap, so compare two readings only for being different.
uint32_t changes = 0;

bool Matches(const QMSG& q, HWND filter, ULONG first, ULONG last) {
    if (filter != NULLHANDLE && !PmIsDescendant(q.hwnd, filter)) {
        return false;
    }
    return (first == 0 && last == 0) || (q.msg >= first && q.msg <= last);
}

bool TakeFrom(Ring& ring, PQMSG qmsg, HWND filter, ULONG first, ULONG last, bool remove) {
    for (size_t i = 0; i < ring.size(); ++i) {
        if (Matches(ring.at(i), filter, first, last)) {
            *qmsg = ring.at(i);
            if (remove) {
                ring.erase(i);
            }
            return true;
        }
    }
    return false;
}

bool InRange(ULONG msg, ULONG first, ULONG last) {
    return (first == 0 && last == 0) || (msg >= first && msg <= last);
}

void Stamp(QMSG& q) {
    q.time = PmHost.clockMs();
    q.ptl = POINTL{0, 0};
    q.reserved = 0;
}

// Host events become input messages only when the queue holds nothing else,
// one at a time: the window that should get an event (the focus, the window
// under the mouse) is decided when it is read, after the messages before it
// have been handled and may have opened a dialog or the menu.
void PumpHost() {
    PmHostEvent event;
    // An event may yield no message, so the loop goes on until one does or the host has none left.
    // The emptiness tests come first so that no event is polled while a message waits.
    while (posted.empty() && input.empty() && PmHost.pollEvent(&event)) {
        PmTranslateHostEvent(event);
    }
}

bool Peek(PQMSG qmsg, HWND filter, ULONG first, ULONG last, bool remove) {
    PumpHost();
    if (TakeFrom(posted, qmsg, filter, first, last, remove) ||
        TakeFrom(input, qmsg, filter, first, last, remove)) {
        return true;
    }
    HWND dirty;
    // remove plays no part here: nothing is stored, so WM_PAINT is reported again until no window
    // needs painting, and timer ticks wait behind it.
    if (InRange(WM_PAINT, first, last) && PmNeedsPaint(filter, &dirty)) {
        *qmsg = QMSG{dirty, WM_PAINT, MPVOID, MPVOID, 0, {0, 0}, 0};
        Stamp(*qmsg);
        return true;
    }
    // remove is passed on so that a mere peek leaves the timer due for the next read.
    if (InRange(WM_TIMER, first, last) && PmDueTimer(filter, PmHost.clockMs(), remove, qmsg)) {
        Stamp(*qmsg);
        return true;
    }
    return false;
}

} // namespace

uint32_t PmQueueChanges() {
    return changes;
}

void PmNoteQueueChange() {
    ++changes;
}

void PmResetQueue() {
    posted.clear();
    input.clear();
    queueCreated = false;
}

void PmDropMessagesOf(HWND hwnd) {
    posted.dropWindow(hwnd);
    input.dropWindow(hwnd);
}

void PmPushInput(const QMSG& qmsg) {
    QMSG q = qmsg;
    Stamp(q);
    input.push(q);
    ++changes;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
    if (!PmCheckAnchor(hab)) {
        return NULLHANDLE;
    }
    // The handle is the anchor block recast, so creating the queue again gives the same handle and
    // keeps the messages already waiting.
    queueCreated = true;
    return (HMQ)hab;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    // The handle's value outlives the queue; queueCreated is what makes a second destroy fail.
    if (hmq == NULLHANDLE || hmq != (HMQ)PmCurrentHab || !queueCreated) {
        PmSetError(PMERR_INVALID_HMQ);
        return FALSE;
    }
    posted.clear();
    input.clear();
    queueCreated = false;
    return TRUE;
}

BOOL WinPeekMsg(HAB hab, PQMSG qmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast,
                ULONG options) {
    if (!PmCheckAnchor(hab)) {
        return FALSE;
    }
    if (!qmsg) {
        PmSetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    return Peek(qmsg, hwndFilter, msgFirst, msgLast, (options & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WinGetMsg(HAB hab, PQMSG qmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast) {
    if (!PmCheckAnchor(hab)) {
        return FALSE;
    }
    if (!qmsg) {
        PmSetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    for (;;) {
        if (Peek(qmsg, hwndFilter, msgFirst, msgLast, true)) {
            // WM_QUIT is delivered in qmsg but gives FALSE, which ends a program's
            // get-and-dispatch loop.
            return qmsg->msg != WM_QUIT;
        }
        // A clock value, not a length of time; it stays at UINT32_MAX when no timer can match this
        // read. An event or a deadline only wakes the loop: the next Peek decides whether there is
        // a message to return.
        uint32_t deadline = UINT32_MAX;
        if (InRange(WM_TIMER, msgFirst, msgLast)) {
            PmNextTimerDeadline(hwndFilter, &deadline);
        }
        PmHostEvent event;
        if (PmHost.waitEvent(deadline, &event)) {
            PmTranslateHostEvent(event);
        }
    }
}

MRESULT WinDispatchMsg(HAB, PQMSG qmsg) {
    if (!qmsg || !PmFind(qmsg->hwnd) || qmsg->hwnd == HWND_DESKTOP) {
        return MRFROMLONG(0);
    }
    if (qmsg->msg == WM_PAINT) {
        PmSendPaint(qmsg->hwnd);
        return MRFROMLONG(0);
    }
    return WinSendMsg(qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (PmCurrentHab == NULLHANDLE) {
        PmSetError(PMERR_NOT_IN_A_PM_SESSION);
        return FALSE;
    }
    if (hwnd != NULLHANDLE && !PmFind(hwnd)) {
        PmSetError(PMERR_INVALID_HWND);
        return FALSE;
    }
    QMSG q{hwnd, msg, mp1, mp2, 0, {0, 0}, 0};
    Stamp(q);
    posted.push(q);
    ++changes;
    return TRUE;
}

// Calls the procedure at once, ahead of anything queued, and so can hand back its result. w is not
// used after the call, as the procedure may destroy the window.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PmWindow* w = PmFind(hwnd);
    if (!w || !w->proc) {
        PmSetError(PMERR_INVALID_HWND);
        return MRFROMLONG(0);
    }
    return w->proc(hwnd, msg, mp1, mp2);
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        // Closing goes through the queue in steps: SC_CLOSE posts WM_CLOSE, this posts WM_QUIT,
        // and WinGetMsg then returns FALSE. A window that is to stay open has to handle WM_CLOSE
        // itself.
        case WM_CLOSE:
            WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
            return MRFROMLONG(0);
        case WM_SYSCOMMAND:
            if (SHORT1FROMMP(mp1) == SC_CLOSE) {
                WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
            }
            return MRFROMLONG(0);
        case WM_CHAR: {
            // Unhandled keys go up to the owner: a client's reach its frame.
            PmWindow* w = PmFind(hwnd);
            if (w && w->owner != NULLHANDLE) {
                return WinSendMsg(w->owner, msg, mp1, mp2);
            }
            return MRFROMLONG(FALSE);
        }
        case WM_PAINT: {
            // Nothing to draw, but the region must be emptied or the paint
            // would come back for ever.
            RECTL r;
            WinEndPaint(WinBeginPaint(hwnd, NULLHANDLE, &r));
            return MRFROMLONG(0);
        }
        default:
            return MRFROMLONG(0);
    }
}
