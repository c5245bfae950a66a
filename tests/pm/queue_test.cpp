// The message queue: priorities, timers on the virtual clock, and nested
// message loops.
#include "layer_fixture.h"

#include <algorithm>
#include <vector>

namespace {

using Queue = LayerTest;

TEST_F(Queue, PostedBeforeInputBeforePaintBeforeTimer) {
    HWND client;
    CreateMain(&client);
    DispatchPending();
    WinStartTimer(hab, client, 1, 50);
    HeadlessPress(50, PmKeyLeft);
    // When the clock has reached the timer and the key, add a posted message
    // and a paint, and stop the first, filtered, wait.
    HeadlessOnWait([&] {
        if (HeadlessNow() == 50 && LoggedMessages().empty()) {
            RECTL r{0, 0, 20, 20};
            WinInvalidateRect(client, &r, TRUE);
            WinPostMsg(client, WM_USER + 1, MPVOID, MPVOID);
            WinPostMsg(client, WM_USER + 5, MPVOID, MPVOID);
        }
    });
    messageLog.clear();
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, WM_USER + 5, WM_USER + 5));
    EXPECT_EQ(q.msg, (ULONG)(WM_USER + 5));

    std::vector<ULONG> order;
    while (order.size() < 5 && WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
        order.push_back(q.msg);
        WinDispatchMsg(hab, &q);
    }
    EXPECT_EQ(order, (std::vector<ULONG>{WM_USER + 1, WM_CHAR, WM_CHAR, WM_PAINT, WM_TIMER}));
}

// Runs the loop until the clock passes `until`; returns the clock at each tick.
std::vector<uint32_t> TickTimes(HAB hab, uint32_t until) {
    std::vector<uint32_t> times;
    HeadlessOnWait([until] {
        if (HeadlessNow() >= until) {
            WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
        }
    });
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
        if (q.msg == WM_TIMER) {
            times.push_back(HeadlessNow());
        }
        WinDispatchMsg(hab, &q);
    }
    return times;
}

TEST_F(Queue, TimerTicksTwentyTimesAVirtualSecondAndStops) {
    HWND client;
    CreateMain(&client);
    ASSERT_EQ(WinStartTimer(hab, client, 1, 50), 1u);
    std::vector<uint32_t> times = TickTimes(hab, 1000);
    ASSERT_EQ(times.size(), 20u);
    EXPECT_EQ(times.front(), 50u);
    EXPECT_EQ(times.back(), 1000u);

    EXPECT_TRUE(WinStopTimer(hab, client, 1));
    EXPECT_FALSE(WinStopTimer(hab, client, 1));
    HeadlessPress(1500, PmKeySpace); // something to wait for
    EXPECT_TRUE(TickTimes(hab, 1500).empty());
}

TEST_F(Queue, StalledProgramGetsOneTickNotABacklog) {
    HWND client;
    CreateMain(&client);
    int ticks = 0;
    loggedHandler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_TIMER && ++ticks == 1) {
            DosBeep(440, 300); // holds the thread for 300 ms of virtual time
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    };
    WinStartTimer(hab, client, 1, 50);
    EXPECT_EQ(TickTimes(hab, 500), (std::vector<uint32_t>{50, 350, 400, 450, 500}));
}

TEST_F(Queue, NestedLoopKeepsDeliveringAnotherWindowsTimerAndPaint) {
    HWND client;
    CreateMain(&client);
    DispatchPending();
    HWND other = WinCreateWindow(HWND_DESKTOP, "Logged", "", WS_VISIBLE, 0, 0, 10, 10, NULLHANDLE,
                                 HWND_TOP, 7, nullptr, nullptr);
    int ticks = 0, paints = 0, waitsInside = 0;
    bool inside = false, done = false;
    loggedHandler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (hwnd == other && msg == WM_USER) {
            // A modal loop, as a dialog runs one.
            inside = true;
            QMSG q;
            while (!done && WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
                WinDispatchMsg(hab, &q);
            }
            inside = false;
            return MRFROMLONG(0);
        }
        if (hwnd == other && msg == WM_USER + 1) {
            done = true;
        }
        if (hwnd == client && msg == WM_TIMER) {
            ++ticks;
            if (ticks == 3) {
                WinInvalidateRect(client, nullptr, TRUE);
            }
            if (ticks == 5) {
                WinPostMsg(other, WM_USER + 1, MPVOID, MPVOID);
            }
        }
        if (hwnd == client && msg == WM_PAINT) {
            ++paints;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    };
    HeadlessOnWait([&] { waitsInside += inside ? 1 : 0; });
    WinStartTimer(hab, client, 1, 50);
    WinSendMsg(other, WM_USER, MPVOID, MPVOID);
    EXPECT_TRUE(done);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(paints, 1);
    EXPECT_GE(waitsInside, 5); // the test's callback runs inside the nested loop too
    EXPECT_EQ(HeadlessNow(), 250u);
}

TEST_F(Queue, WaitingWithNothingToWaitForAborts) {
    EXPECT_DEATH(
        {
            QMSG q;
            WinGetMsg(hab, &q, NULLHANDLE, 0, 0);
        },
        "no timer");
}

TEST_F(Queue, MessagesForADestroyedWindowAreDropped) {
    HWND w = WinCreateWindow(HWND_DESKTOP, "Logged", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 1,
                             nullptr, nullptr);
    WinPostMsg(w, WM_USER, MPVOID, MPVOID);
    WinStartTimer(hab, w, 1, 10);
    WinDestroyWindow(w);
    EXPECT_FALSE(WinPostMsg(w, WM_USER, MPVOID, MPVOID));
    QMSG q;
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

// The program's Close posts WM_QUIT to its window and then destroys it: the
// loop must still end.
TEST_F(Queue, AQuitPostedToAWindowDestroyedBeforeTheLoopReadsItStillEndsTheLoop) {
    HWND client;
    HWND frame = CreateMain(&client);
    WinPostMsg(client, WM_USER, MPVOID, MPVOID);
    WinPostMsg(client, WM_QUIT, MPFROMSHORT(7), MPVOID);
    WinPostMsg(client, WM_USER + 1, MPVOID, MPVOID);
    WinDestroyWindow(frame);
    QMSG q;
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
    EXPECT_EQ(SHORT1FROMMP(q.mp1), 7);
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

// Timer ids belong to their window: two windows may both use id 1.
TEST_F(Queue, TwoWindowsWithTheSameTimerIdTickEachAtItsOwnPeriod) {
    HWND a = WinCreateWindow(HWND_DESKTOP, "Logged", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 1,
                             nullptr, nullptr);
    HWND b = WinCreateWindow(HWND_DESKTOP, "Logged", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 2,
                             nullptr, nullptr);
    ASSERT_EQ(WinStartTimer(hab, a, 1, 50), 1u);
    ASSERT_EQ(WinStartTimer(hab, b, 1, 30), 1u);
    std::vector<std::pair<HWND, uint32_t>> ticks;
    loggedHandler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_TIMER) {
            EXPECT_EQ(SHORT1FROMMP(mp1), 1);
            ticks.emplace_back(hwnd, HeadlessNow());
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    };
    TickTimes(hab, 300);
    std::vector<uint32_t> ofA, ofB;
    for (auto [hwnd, at] : ticks) {
        (hwnd == a ? ofA : ofB).push_back(at);
    }
    EXPECT_EQ(ofA, (std::vector<uint32_t>{50, 100, 150, 200, 250, 300}));
    EXPECT_EQ(ofB, (std::vector<uint32_t>{30, 60, 90, 120, 150, 180, 210, 240, 270, 300}));

    // Stopping one leaves the other.
    ticks.clear();
    EXPECT_TRUE(WinStopTimer(hab, b, 1));
    TickTimes(hab, 400);
    EXPECT_EQ(ticks, (std::vector<std::pair<HWND, uint32_t>>{{a, 350}, {a, 400}}));
    WinDestroyWindow(a);
    WinDestroyWindow(b);
}

// A real clock moves while the program works. A timer that falls due between
// the queue's look at the timers and the wait must still end the wait.
TEST_F(Queue, ATimerThatFallsDueJustBeforeTheWaitStillEndsIt) {
    HWND client;
    CreateMain(&client);
    std::vector<uint32_t> deadlines;
    HeadlessOnWait([&] { deadlines.push_back(HeadlessWaitDeadline()); });
    HeadlessClockStep(1);
    WinStartTimer(hab, client, 7, 3);
    QMSG qmsg;
    for (int ticks = 0; ticks < 40;) {
        ASSERT_TRUE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
        ticks += qmsg.msg == WM_TIMER;
        WinDispatchMsg(hab, &qmsg);
    }
    HeadlessClockStep(0);
    EXPECT_EQ(std::count(deadlines.begin(), deadlines.end(), UINT32_MAX), 0)
        << "waits without a deadline while a timer runs";
}

} // namespace
