// The thread's error state, the window queries that controls and tests use,
// and the reason of a failed connection.
#include "headless.h"
#include "os2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// The ERRINFO block holds offsets, not pointers: offaoffszMsg leads to an array of USHORT offsets,
// and the first of those leads to the text, both counted in bytes from the start of the block. The
// result is a copy, so it outlives WinFreeErrorInfo.
std::string FirstMessage(PERRINFO info) {
    const char* base = reinterpret_cast<const char*>(info);
    USHORT offset = 0;
    // Copying the bytes reads the offset without assuming that its place in the block is aligned
    // for a USHORT.
    std::memcpy(&offset, base + info->offaoffszMsg, sizeof offset);
    return base + offset;
}

MRESULT Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ErrorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HeadlessReset();
        // Reading clears the error, so one left by an earlier test in this process cannot reach
        // the next test.
        WinGetLastError(NULLHANDLE);
    }
    void TearDown() override {
        // Still NULLHANDLE where the connection was refused. Tests store their handle in this
        // member, not in a local, so that a failed ASSERT, which returns early, still ends in
        // WinTerminate.
        if (hab) {
            WinTerminate(hab);
        }
        HeadlessReset();
    }
    HAB hab = NULLHANDLE;
};

TEST_F(ErrorTest, AFailedConnectionTellsTheHostsReason) {
    HeadlessFailNextStart();
    ASSERT_EQ(WinInitialize(0), NULLHANDLE);
    // Fetching the block leaves the thread's error set; the WinGetLastError below still finds it,
    // and only that read clears it.
    PERRINFO info = WinGetErrorInfo(NULLHANDLE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->cbFixedErrInfo, sizeof(ERRINFO));
    EXPECT_EQ(info->cDetailLevel, 1u);
    // idError packs severity and code into one value; ERRORIDERROR takes out the code alone.
    EXPECT_EQ(ERRORIDERROR(info->idError), PMERR_NOT_IN_A_PM_SESSION);
    EXPECT_EQ(FirstMessage(info), "headless host: told to fail this start");
    WinFreeErrorInfo(info);
    // Reading the error clears it.
    EXPECT_EQ(WinGetLastError(NULLHANDLE), MAKEERRORID(SEVERITY_ERROR, PMERR_NOT_IN_A_PM_SESSION));
    EXPECT_EQ(WinGetLastError(NULLHANDLE), 0u);
    EXPECT_EQ(WinGetErrorInfo(NULLHANDLE), nullptr);
}

TEST_F(ErrorTest, CallsThatFailSayWhy) {
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "ErrorClient", Proc, 0, 0));
    const HWND hwnd = WinCreateWindow(HWND_DESKTOP, "ErrorClient", "", 0, 0, 0, 10, 10, NULLHANDLE,
                                      HWND_TOP, 7, nullptr, nullptr);
    ASSERT_NE(hwnd, NULLHANDLE);
    // Stands for a handle that names no window; the WinIsWindow check after the loop confirms it.
    const HWND gone = hwnd + 1000;
    QMSG qmsg;
    struct Case {
        const char* call;
        // True when the call returned its own failure value, which is 0, FALSE or NULLHANDLE
        // depending on the call.
        std::function<bool()> fails;
        // The bare code; the loop adds SEVERITY_ERROR before comparing.
        USHORT error;
    };
    const Case cases[] = {
        {"WinStartTimer, another anchor block",
         [&] { return WinStartTimer(hab + 1, hwnd, 1, 50) == 0; }, PMERR_NOT_IN_A_PM_SESSION},
        {"WinGetMsg, no anchor block", [&] { return !WinGetMsg(NULLHANDLE, &qmsg, 0, 0, 0); },
         PMERR_NOT_IN_A_PM_SESSION},
        {"WinRegisterClass, no procedure",
         [&] { return !WinRegisterClass(hab, "X", nullptr, 0, 0); }, PMERR_PARAMETER_OUT_OF_RANGE},
        {"WinStartTimer, no such window", [&] { return WinStartTimer(hab, gone, 1, 50) == 0; },
         PMERR_INVALID_HWND},
        {"WinPostMsg, no such window", [&] { return !WinPostMsg(gone, WM_USER, MPVOID, MPVOID); },
         PMERR_INVALID_HWND},
        {"WinShowWindow, no such window", [&] { return !WinShowWindow(gone, TRUE); },
         PMERR_INVALID_HWND},
        {"WinQueryWindowULong, unknown index", [&] { return WinQueryWindowULong(hwnd, 99) == 0; },
         PMERR_PARAMETER_OUT_OF_RANGE},
        {"WinDestroyMsgQueue, not a queue", [&] { return !WinDestroyMsgQueue(hmq + 5); },
         PMERR_INVALID_HMQ},
        {"WinLoadMenu, no such resource",
         [&] { return WinLoadMenu(hwnd, NULLHANDLE, 4711) == NULLHANDLE; },
         PMERR_RESOURCE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_TRUE(c.fails());
        // This read also clears the error, so a row whose call set none would get 0 here, not the
        // code of the row before.
        EXPECT_EQ(WinGetLastError(hab), MAKEERRORID(SEVERITY_ERROR, c.error));
    }
    // A call that works leaves no error behind; asking whether a handle is a
    // window is no failure.
    EXPECT_EQ(WinIsWindow(hab, gone), FALSE);
    EXPECT_TRUE(WinShowWindow(hwnd, TRUE));
    // The loop's last read left the state empty, so 0 here covers both calls above.
    EXPECT_EQ(WinGetLastError(hab), 0u);
    WinDestroyWindow(hwnd);
    WinDestroyMsgQueue(hmq);
}

TEST_F(ErrorTest, WindowsTellTheirStyleClassAndId) {
    hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "StyleClient", Proc, 0, 0);
    const HWND parent = WinCreateWindow(HWND_DESKTOP, "StyleClient", "", WS_VISIBLE, 0, 0, 50, 50,
                                        NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    const HWND button = WinCreateWindow(parent, WC_BUTTON, "OK", WS_VISIBLE | BS_DEFAULT, 0, 0, 20,
                                        10, parent, HWND_TOP, DID_OK, nullptr, nullptr);
    EXPECT_EQ(WinQueryWindowULong(button, QWL_STYLE), (ULONG)(WS_VISIBLE | BS_DEFAULT));
    EXPECT_EQ(WinQueryWindowUShort(button, QWS_ID), DID_OK);
    char name[16];
    // The returned length leaves out the terminating zero: 2 for "#3", the form in which a
    // predefined class gives its name.
    EXPECT_EQ(WinQueryClassName(button, sizeof name, name), 2);
    EXPECT_STREQ(name, "#3");
    EXPECT_EQ(WinQueryClassName(parent, sizeof name, name), 11);
    EXPECT_STREQ(name, "StyleClient");
    // Six bytes hold five characters and the zero.
    EXPECT_EQ(WinQueryClassName(parent, 6, name), 5); // cut to the buffer
    EXPECT_STREQ(name, "Style");
    // The button goes with its parent, so it needs no call of its own.
    WinDestroyWindow(parent);
    WinDestroyMsgQueue(hmq);
}

} // namespace
