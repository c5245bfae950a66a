// Connecting to the layer, the failure switch and the module's resources.
#include "headless.h"
#include "module_resources.h"
#include "os2.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The reset before each test keeps an anchor block or a failure switch of one test from reaching
// the next.
class AnchorTest : public ::testing::Test {
  protected:
    void SetUp() override { HeadlessReset(); }
};

TEST_F(AnchorTest, ConnectsRepeatedlyAndReportsTheAnchorBlock) {
    EXPECT_EQ(WinQueryAnchorBlock(HWND_DESKTOP), NULLHANDLE);
    HAB first = WinInitialize(0);
    ASSERT_NE(first, NULLHANDLE);
    EXPECT_EQ(WinQueryAnchorBlock(HWND_DESKTOP), first);
    EXPECT_EQ(WinTerminate(first), TRUE);
    EXPECT_EQ(WinQueryAnchorBlock(HWND_DESKTOP), NULLHANDLE);
    EXPECT_EQ(WinTerminate(first), FALSE); // already gone

    HAB second = WinInitialize(0);
    ASSERT_NE(second, NULLHANDLE);
    // The new anchor block must differ from the ended one, so that a stale handle is not taken for
    // it.
    EXPECT_NE(second, first);
    EXPECT_EQ(WinTerminate(second), TRUE);
}

TEST_F(AnchorTest, FailureSwitchMakesOneInitializeFail) {
    // The switch is used up by the one call that fails: no anchor block remains from it, and the
    // next call connects.
    HeadlessFailNextStart();
    EXPECT_EQ(WinInitialize(0), NULLHANDLE);
    EXPECT_EQ(WinQueryAnchorBlock(HWND_DESKTOP), NULLHANDLE);
    HAB hab = WinInitialize(0);
    EXPECT_NE(hab, NULLHANDLE);
    WinTerminate(hab);
}

TEST_F(AnchorTest, FindsResourcesByTypeAndId) {
    static const uint32_t pixels[1] = {0x123456};
    static const BitmapResource bitmap{1, 1, pixels};
    static const MenuTemplate menu{437, nullptr, 0};
    // Both entries have id 1, so only the type tells them apart; the last two lookups each miss by
    // one half of the key.
    static const ResourceEntry table[] = {{RT_MENU, 1, &menu}, {RT_BITMAP, 1, &bitmap}};
    PmSetModuleResources(table, 2);
    EXPECT_EQ(PmFindResource(RT_MENU, 1), &menu);
    EXPECT_EQ(PmFindResource(RT_BITMAP, 1), &bitmap);
    EXPECT_EQ(PmFindResource(RT_POINTER, 1), nullptr);
    EXPECT_EQ(PmFindResource(RT_BITMAP, 2), nullptr);
    // Takes the table out again, after which even a pair that was found before gives null.
    PmSetModuleResources(nullptr, 0);
    EXPECT_EQ(PmFindResource(RT_MENU, 1), nullptr);
}

// The executable hands the layer its host; what a host leaves null is the
// layer's own null default, and with no host at all nothing connects.
TEST(HostChoice, WithoutAHostNothingConnectsAndTheReasonSaysSo) {
    PmUseHost(PmHostTable{});
    EXPECT_EQ(WinInitialize(0), NULLHANDLE);
    PERRINFO info = WinGetErrorInfo(NULLHANDLE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(ERRORIDERROR(info->idError), PMERR_NOT_IN_A_PM_SESSION);
    // The message is reached in two steps: offaoffszMsg is the offset in the block of an array of
    // offsets, and the first of those leads to the string.
    const char* block = reinterpret_cast<const char*>(info);
    USHORT offset = 0;
    std::memcpy(&offset, block + info->offaoffszMsg, sizeof offset);
    EXPECT_STREQ(block + offset, "no window system");
    WinFreeErrorInfo(info);
    // These tests have no fixture, so each one resets for itself at its end.
    HeadlessReset();
}

TEST(HostChoice, WhatAHostLeavesOutIsTheLayersNullDefault) {
    PmHostTable startsOnly{};
    // Starting is the one thing this host does; every other entry stays null.
    startsOnly.start = [] { return 1; };
    PmUseHost(startsOnly);
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ULONG flags = FCF_TITLEBAR | FCF_BORDER;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, "Nowhere", 0,
                                    NULLHANDLE, 1, &client);
    // The layer still makes its own frame, with a handle, although no host window stands behind
    // it.
    ASSERT_NE(frame, NULLHANDLE);
    EXPECT_EQ(PmHostWindowOf(frame), 0); // the default makes no host window
    QMSG qmsg;
    EXPECT_FALSE(WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)); // and has no input
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    HeadlessReset();
}

} // namespace
