// A fresh layer on the headless host for every test, and a window class
// that records the messages it gets.
#pragma once

#include "headless.h"
#include "os2.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct LoggedMessage {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
};

// Every message to a window of class "Logged", in order.
inline std::vector<LoggedMessage> messageLog;
// What a "Logged" window does with a message; by default WinDefWindowProc.
inline std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)> loggedHandler;

inline MRESULT LoggedProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    messageLog.push_back(LoggedMessage{hwnd, msg, mp1, mp2});
    if (loggedHandler) {
        return loggedHandler(hwnd, msg, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The messages of the log, optionally only those of one window.
inline std::vector<ULONG> LoggedMessages(HWND hwnd = NULLHANDLE) {
    std::vector<ULONG> list;
    for (const LoggedMessage& m : messageLog) {
        if (hwnd == NULLHANDLE || m.hwnd == hwnd) {
            list.push_back(m.msg);
        }
    }
    return list;
}

class LayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HeadlessReset();
        messageLog.clear();
        loggedHandler = nullptr;
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "Logged", LoggedProc, CS_SIZEREDRAW, 16));
    }
    void TearDown() override {
        HeadlessOnWait(nullptr);
        loggedHandler = nullptr;
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        HeadlessReset();
    }

    // The main window's shape: title bar, system menu, border, window list.
    HWND CreateMain(HWND* client, LONG cx = 160, LONG cy = 420) {
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Logged", "Main", 0,
                                        NULLHANDLE, 1, client);
        LONG fcx = cx + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
        LONG fcy = cy + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER) +
                   WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
        WinSetWindowPos(frame, HWND_TOP, 200, 20, fcx, fcy,
                        SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
        return frame;
    }

    // Dispatches messages until the queue would have to wait.
    void DispatchPending() {
        QMSG q;
        while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
            WinDispatchMsg(hab, &q);
        }
    }

    // Runs the thread's message loop until it reads WM_QUIT.
    void RunUntilQuit() {
        QMSG q{};
        while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
            WinDispatchMsg(hab, &q);
        }
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};
