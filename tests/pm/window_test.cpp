// The window tree and what the menu and dialog windows are built on:
// destruction, focus, window words, presentation parameters, mouse input,
// coordinates, drawing calls and beeps.
#include "layer_fixture.h"

#include "module_resources.h"

#include <algorithm>
#include <cstring>

namespace {

using Windows = LayerTest;

// The parent is passed as the owner too, so an owner-chain lookup that starts at such a child
// reaches its parent. A style of 0 makes a hidden child.
HWND Child(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG id, ULONG style = WS_VISIBLE) {
    return WinCreateWindow(parent, "Logged", "", style, x, y, cx, cy, parent, HWND_TOP, id, nullptr,
                           nullptr);
}

// Three windows go but only two messages are logged: the frame's own destruction does not show up
// in the log, while the client inside it and the client's child do, the outer window before the
// inner one.
TEST_F(Windows, DestroyTellsTheWindowAndItsChildrenAndForgetsThem) {
    HWND client;
    HWND frame = CreateMain(&client);
    HWND inner = Child(client, 0, 0, 10, 10, 5);
    // Drops what creating the windows logged, so that the indexes below count from the
    // destruction.
    messageLog.clear();
    EXPECT_TRUE(WinDestroyWindow(frame));
    EXPECT_EQ(LoggedMessages(), (std::vector<ULONG>{WM_DESTROY, WM_DESTROY}));
    EXPECT_EQ(messageLog[0].hwnd, client);
    EXPECT_EQ(messageLog[1].hwnd, inner);
    for (HWND gone : {frame, client, inner}) {
        EXPECT_FALSE(WinIsWindow(hab, gone));
    }
    // A class that was never registered makes no window.
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Unregistered", "", 0, 0, 0, 10, 10, NULLHANDLE,
                              HWND_TOP, 1, nullptr, nullptr),
              NULLHANDLE);
    // Nor is a handle that was never given out.
    EXPECT_FALSE(WinIsWindow(hab, inner + 1));
    EXPECT_FALSE(WinIsWindow(hab, frame - 1));
    // The host's window goes together with the frame, and with no window left nothing holds the
    // focus.
    EXPECT_TRUE(HeadlessWindows().empty());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
}

// The window losing the focus hears first, with the gaining window in mp1 and FALSE in mp2. The
// gaining one follows, with the loser in mp1 and TRUE. The main window's client starts out with
// the focus, so it is the loser here.
TEST_F(Windows, FocusChangeTellsBothWindows) {
    HWND client;
    CreateMain(&client);
    HWND a = Child(client, 0, 0, 10, 10, 1);
    messageLog.clear();
    EXPECT_TRUE(WinSetFocus(HWND_DESKTOP, a));
    ASSERT_EQ(messageLog.size(), 2u);
    EXPECT_EQ(messageLog[0].hwnd, client);
    EXPECT_EQ(messageLog[0].msg, (ULONG)WM_SETFOCUS);
    EXPECT_EQ(HWNDFROMMP(messageLog[0].mp1), a);
    EXPECT_EQ(SHORT1FROMMP(messageLog[0].mp2), FALSE);
    EXPECT_EQ(messageLog[1].hwnd, a);
    EXPECT_EQ(HWNDFROMMP(messageLog[1].mp1), client);
    EXPECT_EQ(SHORT1FROMMP(messageLog[1].mp2), TRUE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a);
}

// The layer's text is code page 437; the window system shows titles in
// UTF-8, so "Jos\x82" is "José" in the title bar, at creation and after.
TEST_F(Windows, TitlesReachTheHostAsTheCharactersTheyStandFor) {
    HWND client;
    ULONG flags = FCF_TITLEBAR | FCF_BORDER;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Logged", "Jos\x82", 0,
                                    NULLHANDLE, 1, &client);
    // One host window stands for frame and client together. The assertion also guards the index
    // into the list.
    ASSERT_EQ(HeadlessWindows().size(), 1u);
    EXPECT_EQ(HeadlessWindows()[0].title, "Jos\xC3\xA9");
    // Four code page bytes become eight UTF-8 bytes: two each for 0x9A and 0xE1, one for the space
    // and three for the block 0xDB.
    WinSetWindowText(frame, "\x9A\xE1 \xDB");
    EXPECT_EQ(HeadlessWindows()[0].title, "\xC3\x9C\xC3\x9F \xE2\x96\x88");
    char back[8];
    WinQueryWindowText(frame, sizeof back, back);
    EXPECT_STREQ(back, "\x9A\xE1 \xDB") << "the window's own text stays in the code page";
}

// A window that had the focus goes, and the focus goes back to its owner's
// window, as a closed dialog gives it back, not to whichever top-level
// window is topmost.
TEST_F(Windows, TheFocusOfADestroyedWindowGoesBackAlongTheOwnerChain) {
    HWND mainClient;
    HWND mainFrame = CreateMain(&mainClient);
    HWND otherClient;
    ULONG flags = FCF_TITLEBAR | FCF_BORDER;
    HWND otherFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Logged", "Other", 0,
                                         NULLHANDLE, 2, &otherClient);
    // These windows all have the desktop as parent, so only the owner argument links one to
    // another.
    auto topLevel = [](HWND owner, ULONG id) {
        return WinCreateWindow(HWND_DESKTOP, "Logged", "", WS_VISIBLE, 0, 0, 50, 50, owner,
                               HWND_TOP, id, nullptr, nullptr);
    };
    HWND dialog = topLevel(mainClient, 3);
    HWND control = Child(dialog, 0, 0, 10, 10, 4);
    HWND nested = topLevel(dialog, 5);
    // The other window is raised above the dialogs, so that giving the focus to the topmost window
    // would produce a different answer from following the owners. With SWP_ZORDER alone the zero
    // position and size are not applied.
    WinSetWindowPos(otherFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    ASSERT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), otherFrame);

    // The focus passes through one window of each level in turn: the main client, the dialog's
    // control, then the nested dialog. Each level thus has a last focus to go back to.
    WinSetFocus(HWND_DESKTOP, mainClient);
    WinSetFocus(HWND_DESKTOP, control);
    WinSetFocus(HWND_DESKTOP, nested);
    // The nested window's owner is the dialog itself, yet the focus lands on the control inside
    // it, which held it before.
    WinDestroyWindow(nested);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), control); // where the dialog had it
    // Sets the starting point of the next step again, since a failed EXPECT_EQ above does not stop
    // the test.
    WinSetFocus(HWND_DESKTOP, control);
    // The focused control is destroyed along with its dialog. The dialog's owner is the main
    // client, so that gets the focus, and the frame around it counts as the active window.
    WinDestroyWindow(dialog);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), mainClient);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), mainFrame);

    // A window without an owner gives the focus to the topmost one left.
    HWND lone = topLevel(NULLHANDLE, 6);
    WinSetFocus(HWND_DESKTOP, lone);
    // With no owner to follow, stacking order decides: the other frame has been on top since it
    // was raised above, and the focus goes to its client rather than to the frame.
    WinDestroyWindow(lone);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), otherClient);
}

// A game ends while About is open and High Scores opens over it: when High
// Scores closes, About (still open, its owner disabled under it) is the
// active window, has the keyboard and is on top, never the owner over it.
TEST_F(Windows, ClosingADialogActivatesTheDialogStillOpenOverTheOwner) {
    HWND mainClient;
    HWND mainFrame = CreateMain(&mainClient);
    // Builds a dialog as a hidden frame first, adds its button, then shows, raises and activates
    // it in one call. The button gets the focus last, so each dialog has a focused child that can
    // be checked later.
    auto dialog = [&](const char* title, ULONG id) {
        FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU, 0, 0};
        HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, title, 0, 220, 100, 100, 80, mainFrame,
                                     HWND_TOP, id, &data, nullptr);
        HWND button = Child(frame, 10, 10, 30, 20, id + 1);
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
        WinSetFocus(HWND_DESKTOP, button);
        return std::pair{frame, button};
    };
    const auto [about, aboutButton] = dialog("About", 10);
    WinEnableWindow(mainFrame, FALSE); // as the modal About does
    // High Scores is owned by the main frame, not by About. Its owner chain therefore leads
    // straight to a disabled window, and About has to be found as another dialog still open over
    // that same owner.
    const auto [scores, scoresButton] = dialog("High Scores", 20);
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), scores);

    WinDestroyWindow(scores);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), about);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), aboutButton);
    // The list runs from the bottom window to the topmost, so back() is the one the user sees on
    // top.
    const std::vector<HeadlessWindow> stack = HeadlessWindows();
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack.back().title, "About");

    // Once About has gone too, the owner comes back to the top.
    WinEnableWindow(mainFrame, TRUE);
    // The owner is enabled before this call, so it can take the activation at the moment the last
    // dialog goes.
    WinDestroyWindow(about);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), mainFrame);
    EXPECT_EQ(HeadlessWindows().back().title, "Main");
}

// A hidden pull-down or dialog must not stay on the screen.
TEST_F(Windows, HidingAndShowingATopLevelWindowHidesAndShowsItsHostWindow) {
    HWND client;
    HWND frame = CreateMain(&client);
    // True means exactly one host window exists and it is shown. An empty list, or a second
    // window, counts as not visible.
    auto hostVisible = [] {
        std::vector<HeadlessWindow> list = HeadlessWindows();
        return list.size() == 1 && list[0].visible;
    };
    ASSERT_TRUE(hostVisible());
    // The frame starts out shown, so all three calls change its state. The client is never shown
    // or hidden itself: its visibility follows from the frame around it.
    for (BOOL show : {FALSE, TRUE, FALSE}) {
        WinShowWindow(frame, show);
        EXPECT_EQ(hostVisible(), show != FALSE);
        EXPECT_EQ(WinIsWindowVisible(client), show);
    }
}

TEST_F(Windows, WordsSubclassingAndTextAndIds) {
    HWND w = Child(HWND_DESKTOP, 0, 0, 10, 10, 42, 0);
    int value = 7;
    EXPECT_TRUE(WinSetWindowPtr(w, QWL_USER, &value));
    EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), &value);
    EXPECT_FALSE(WinSetWindowPtr(w, 16, &value)); // past the 16 words' bytes
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 42);

    // Static, because a lambda can only convert to a plain window procedure pointer if it captures
    // nothing.
    static int subclassed = 0;
    // The new procedure answers every message with 99 and never calls the old one, so from here on
    // the window's messages no longer reach LoggedProc.
    PFNWP old = WinSubclassWindow(w, [](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
        subclassed += msg == WM_USER;
        return MRFROMLONG(99);
    });
    EXPECT_EQ(old, (PFNWP)LoggedProc);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPVOID, MPVOID)), 99u);
    EXPECT_EQ(subclassed, 1);

    // The procedure now in place handles nothing, so the text checked below is stored without its
    // help.
    WinSetWindowText(w, "Hello");
    char buffer[4];
    // A buffer of four holds three characters and the terminator, and the return value counts the
    // three. The length query still reports all five of the stored text.
    EXPECT_EQ(WinQueryWindowText(w, sizeof buffer, buffer), 3);
    EXPECT_STREQ(buffer, "Hel");
    EXPECT_EQ(WinQueryWindowTextLength(w), 5);
}

TEST_F(Windows, PresentationParametersAreInheritedAlongTheOwnerChain) {
    // A parameter block with room for one font name: PARAM ends in the start of its value, and the
    // extra bytes after it take the rest.
    struct {
        ULONG cb;
        PARAM font;
        char rest[8];
    } pp{};
    const char name[] = "8.Helv";
    pp.font.id = PP_FONTNAMESIZE;
    pp.font.cb = sizeof name;
    std::memcpy(pp.font.ab, name, sizeof name);
    // Counts what follows the cb field itself: 8 bytes for the parameter's id and size, plus 7 for
    // "8.Helv" with its terminator, 15 in all.
    pp.cb = 8 + sizeof name;
    HWND owner = WinCreateWindow(HWND_DESKTOP, "Logged", "", 0, 0, 0, 50, 50, NULLHANDLE, HWND_TOP,
                                 1, nullptr, &pp);
    HWND owned = Child(owner, 0, 0, 10, 10, 2);
    LONG blue = 0x0000FF;
    WinSetPresParam(owned, PP_FOREGROUNDCOLOR, sizeof blue, &blue);

    char buffer[32] = {};
    ULONG found = 0;
    // The owned window was given only a colour, so the name comes from its owner. The result is
    // the size of the value, terminator included. The same query with QPF_NOINHERIT looks at the
    // window alone and returns 0.
    EXPECT_EQ(WinQueryPresParam(owned, PP_FONTNAMESIZE, 0, &found, sizeof buffer, buffer, 0),
              sizeof name);
    EXPECT_STREQ(buffer, "8.Helv");
    EXPECT_EQ(found, (ULONG)PP_FONTNAMESIZE);
    EXPECT_EQ(
        WinQueryPresParam(owned, PP_FONTNAMESIZE, 0, &found, sizeof buffer, buffer, QPF_NOINHERIT),
        0u);
    LONG color = 0;
    // Two ids are asked for at once. No background colour is set on either window, so the second
    // id answers, and found tells the caller which of the two it was.
    EXPECT_EQ(WinQueryPresParam(owned, PP_BACKGROUNDCOLOR, PP_FOREGROUNDCOLOR, &found, sizeof color,
                                &color, 0),
              sizeof color);
    EXPECT_EQ(found, (ULONG)PP_FOREGROUNDCOLOR);
    EXPECT_EQ(color, blue);
    // Inheritance runs one way: what is set on the owned window is not visible from its owner.
    EXPECT_EQ(WinQueryPresParam(owner, PP_FOREGROUNDCOLOR, 0, &found, sizeof color, &color, 0), 0u);
}

TEST_F(Windows, MouseGoesToTheDeepestEnabledChildOrToTheCapture) {
    HWND client;
    HWND frame = CreateMain(&client);
    HWND button = Child(client, 20, 20, 40, 20, 1);
    HWND disabled = Child(client, 100, 100, 40, 20, 2, WS_VISIBLE | WS_DISABLED);
    DispatchPending();
    // Host content coordinates: y down from the top of the frame below its title strip.
    LONG contentHeight =
        420 + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER); // the fixture's frame
    // Maps a client point to the frame, then turns it upside down, since the layer counts y up
    // from the bottom and the host counts down from the top. Frame row 0 becomes contentHeight -
    // 1, the host's last row; without the -1 each click would be a row too low.
    auto at = [&](LONG clientX, LONG clientY) {
        POINTL p{clientX, clientY};
        WinMapWindowPoints(client, frame, &p, 1);
        return POINTL{p.x, contentHeight - 1 - p.y};
    };
    // x and y are the click in client coordinates, tx and ty what the target should be told in its
    // own. The button sits at 20,20, so a click at 25,30 reaches it as 5,10.
    struct Case {
        LONG x, y;
        HWND target;
        LONG tx, ty;
    };
    const Case cases[] = {
        {25, 30, button, 5, 10},
        {10, 10, client, 10, 10},
        {110, 105, client, 110, 105}, // the disabled child gets nothing
    };
    for (const Case& c : cases) {
        messageLog.clear();
        POINTL p = at(c.x, c.y);
        // A click produces more than the press, so only WM_BUTTON1DOWN is picked out of the log.
        HeadlessClick(0, frame, p.x, p.y);
        DispatchPending();
        std::vector<LoggedMessage> got;
        for (const LoggedMessage& m : messageLog) {
            if (m.msg == WM_BUTTON1DOWN) {
                got.push_back(m);
            }
        }
        ASSERT_EQ(got.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(got[0].hwnd, c.target);
        // The halves of mp1 come out unsigned. The cast to SHORT restores the sign, which matters
        // for the captured click below.
        EXPECT_EQ((SHORT)SHORT1FROMMP(got[0].mp1), c.tx);
        EXPECT_EQ((SHORT)SHORT2FROMMP(got[0].mp1), c.ty);
    }
    // Makes sure the disabled child was created: without it the third case would pass for the
    // wrong reason.
    EXPECT_NE(disabled, NULLHANDLE);

    // Captured: the button gets the click outside itself, in its coordinates.
    WinSetCapture(HWND_DESKTOP, button);
    messageLog.clear();
    POINTL p = at(10, 10);
    // The client point 10,10 lies left of and below the button at 20,20, hence -10 in both
    // directions.
    HeadlessMouse(0, frame, PmEventButtonUp, p.x, p.y);
    DispatchPending();
    ASSERT_EQ(LoggedMessages(button), (std::vector<ULONG>{WM_BUTTON1UP}));
    EXPECT_EQ((SHORT)SHORT1FROMMP(messageLog[0].mp1), -10);
    EXPECT_EQ((SHORT)SHORT2FROMMP(messageLog[0].mp1), -10);
}

TEST_F(Windows, BitmapsFromResourcesAndRgbColours) {
    // 2 x 2, top row first: red green / blue white.
    static const uint32_t pixels[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    static const BitmapResource tile{2, 2, pixels};
    static const ResourceEntry table[] = {{RT_BITMAP, 50, &tile}};
    PmSetModuleResources(table, 1);
    HWND client;
    CreateMain(&client);
    DispatchPending();
    HPS hps = WinGetPS(client);
    // A size of 0 by 0 keeps the bitmap's own 2 by 2. The second load stretches it to 20 by 20, so
    // each source pixel covers a 10 by 10 block.
    HBITMAP small = GpiLoadBitmap(hps, NULLHANDLE, 50, 0, 0);
    HBITMAP big = GpiLoadBitmap(hps, NULLHANDLE, 50, 20, 20);
    EXPECT_EQ(GpiLoadBitmap(hps, NULLHANDLE, 51, 20, 20), NULLHANDLE);
    POINTL at{10, 10}, at2{40, 40};
    // The point is the bitmap's bottom left corner, while its data starts with the top row. Red,
    // the first pixel, thus ends up at 10,11 and blue at 10,10. The large one spans 40 to 59 both
    // ways, with red at 40,59 and white at 59,40.
    WinDrawBitmap(hps, small, nullptr, &at, CLR_BACKGROUND, CLR_BACKGROUND, DBM_NORMAL);
    WinDrawBitmap(hps, big, nullptr, &at2, CLR_BACKGROUND, CLR_BACKGROUND, DBM_NORMAL);
    // From here colours are read as RGB values, until the reset below makes CLR_PALEGRAY a colour
    // index again.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    // The right and top edges are exclusive, so this rectangle is the single pixel 100,100.
    RECTL r{100, 100, 101, 101};
    WinFillRect(hps, &r, 0x123456);
    GpiCreateLogColorTable(hps, LCOL_RESET, 0, 0, 0, nullptr);
    RECTL r2{101, 100, 102, 101};
    WinFillRect(hps, &r2, CLR_PALEGRAY);
    WinReleasePS(hps);
    struct Probe {
        LONG x, y;
        uint32_t rgb;
    } const probes[] = {
        {10, 11, 0xFF0000}, {11, 11, 0x00FF00}, {10, 10, 0x0000FF},   {11, 10, 0xFFFFFF},
        {40, 59, 0xFF0000}, {59, 40, 0xFFFFFF}, {100, 100, 0x123456}, {101, 100, 0xCCCCCC},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(HeadlessPixel(client, p.x, p.y), p.rgb) << p.x << "," << p.y;
    }
    EXPECT_TRUE(GpiDeleteBitmap(small));
    EXPECT_FALSE(GpiDeleteBitmap(small));
    GpiDeleteBitmap(big);
    // The table is cleared so that resource lookups in later tests do not find this one's bitmap.
    PmSetModuleResources(nullptr, 0);
}

// A handle kept after its presentation space was released, its window
// destroyed or its bitmap deleted reaches nothing, even once its slot holds
// a new object.
TEST_F(Windows, ReleasedAndDeletedHandlesAreRefusedAfterTheirSlotIsReused) {
    static const uint32_t red[] = {0xFF0000};
    static const uint32_t blue[] = {0x0000FF};
    static const BitmapResource redTile{1, 1, red}, blueTile{1, 1, blue};
    static const ResourceEntry table[] = {{RT_BITMAP, 50, &redTile}, {RT_BITMAP, 51, &blueTile}};
    PmSetModuleResources(table, 2);
    HWND client;
    CreateMain(&client);
    DispatchPending();
    const RECTL spot{5, 5, 6, 6};
    const POINTL at{5, 5};

    HPS released = WinGetPS(client);
    ASSERT_TRUE(WinReleasePS(released));
    HPS current = WinGetPS(client);
    ASSERT_NE(current, NULLHANDLE);
    EXPECT_NE(current, released);
    GpiCreateLogColorTable(current, 0, LCOLF_RGB, 0, 0, nullptr);
    // Green marks the spot. The refused calls through old handles use other colours, so a pixel
    // that is still green afterwards shows that they drew nothing.
    WinFillRect(current, &spot, 0x00FF00);
    EXPECT_FALSE(WinFillRect(released, &spot, 0x123456));
    EXPECT_FALSE(GpiCreateLogColorTable(released, 0, LCOLF_RGB, 0, 0, nullptr));
    EXPECT_FALSE(WinReleasePS(released));
    EXPECT_TRUE(WinReleasePS(current));
    EXPECT_EQ(HeadlessPixel(client, 5, 5), 0x00FF00u);

    HWND child = WinCreateWindow(client, "Logged", "", WS_VISIBLE, 0, 0, 10, 10, client, HWND_TOP,
                                 7, nullptr, nullptr);
    // This space is never released by hand: destroying its window is what ends it, and both
    // drawing and releasing must then fail.
    HPS ofDestroyed = WinGetPS(child);
    WinDestroyWindow(child);
    HPS next = WinGetPS(client);
    EXPECT_FALSE(WinFillRect(ofDestroyed, &spot, CLR_RED));
    EXPECT_FALSE(WinReleasePS(ofDestroyed));

    HBITMAP deleted = GpiLoadBitmap(next, NULLHANDLE, 50, 0, 0);
    ASSERT_TRUE(GpiDeleteBitmap(deleted));
    HBITMAP kept = GpiLoadBitmap(next, NULLHANDLE, 51, 0, 0);
    ASSERT_NE(kept, NULLHANDLE);
    EXPECT_NE(kept, deleted);
    // If the old handle still reached its slot, this could draw the blue tile loaded after the
    // deletion. The green pixel checked below rules that out.
    EXPECT_FALSE(WinDrawBitmap(next, deleted, nullptr, &at, 0, 0, DBM_NORMAL));
    EXPECT_FALSE(GpiDeleteBitmap(deleted));
    WinReleasePS(next);
    EXPECT_EQ(HeadlessPixel(client, 5, 5), 0x00FF00u);

    // Nor do handles of an earlier connection.
    HPS earlierSpace = WinGetPS(client);
    // hab and hmq are the fixture's, so they are replaced rather than shadowed. Anchor, queue and
    // class have to be in place, in that order, before CreateMain can make windows of the class.
    WinTerminate(hab);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "Logged", LoggedProc, CS_SIZEREDRAW, 16));
    CreateMain(&client);
    DispatchPending();
    HPS space = WinGetPS(client);
    HBITMAP bitmap = GpiLoadBitmap(space, NULLHANDLE, 50, 0, 0);
    // One handle was released before the connection ended, the other was still in use at that
    // point. The bitmaps below are paired the same way.
    for (HPS old : {released, earlierSpace}) {
        // If handles were numbered afresh for each connection, an old one could equal a new one
        // and reach its object.
        EXPECT_NE(space, old);
        EXPECT_FALSE(WinFillRect(old, &spot, CLR_BLUE));
    }
    for (HBITMAP old : {deleted, kept}) {
        EXPECT_NE(bitmap, old);
        EXPECT_FALSE(GpiDeleteBitmap(old));
    }
    EXPECT_TRUE(WinReleasePS(space));
    EXPECT_TRUE(GpiDeleteBitmap(bitmap));
    PmSetModuleResources(nullptr, 0);
}

TEST_F(Windows, DrawTextAlignsUnderlinesMnemonicsAndReportsItsExtent) {
    HWND client;
    CreateMain(&client);
    DispatchPending();
    HPS hps = WinGetPS(client);
    RECTL box{0, 0, 160, 40};
    RECTL plain = box, marked = box;
    // A length of -1 means the text ends at its NUL. The result is the number of characters
    // consumed, so the "~" counts although it takes up no width: 4 against 5.
    EXPECT_EQ(WinDrawText(hps, -1, "Game", &plain, 0, 0, DT_QUERYEXTENT), 4);
    EXPECT_EQ(WinDrawText(hps, -1, "~Game", &marked, 0, 0, DT_QUERYEXTENT | DT_MNEMONIC), 5);
    EXPECT_EQ(plain.xRight - plain.xLeft, marked.xRight - marked.xLeft); // no "~" drawn
    EXPECT_EQ(plain.yTop, 40);
    RECTL centred = box;
    WinDrawText(hps, -1, "Game", &centred, 0, 0, DT_QUERYEXTENT | DT_CENTER | DT_VCENTER);
    // Equal margins make the two edges add up to the box's width, 160. A text 31 wide leaves 129
    // to share, so the sum is off by one, which the tolerance allows.
    EXPECT_NEAR(centred.xLeft + centred.xRight, 160, 1);
    EXPECT_NEAR(centred.yBottom + centred.yTop, 40, 1);
    RECTL right = box;
    WinDrawText(hps, -1, "Game", &right, 0, 0, DT_QUERYEXTENT | DT_RIGHT | DT_BOTTOM);
    EXPECT_EQ(right.xRight, 160);
    EXPECT_EQ(right.yBottom, 0);

    // Drawn twice, with and without the mnemonic: the only difference is one
    // underline row under the "G", and the "~" is not drawn.
    RECTL upper{0, 50, 160, 90}, lower = box;
    WinDrawText(hps, -1, "Game", &lower, CLR_BLACK, CLR_WHITE, DT_ERASERECT);
    WinDrawText(hps, -1, "~Game", &upper, CLR_BLACK, CLR_WHITE, DT_MNEMONIC | DT_ERASERECT);
    WinReleasePS(hps);
    EXPECT_EQ(HeadlessPixel(client, 150, 5), 0xFFFFFFu); // erased
    std::vector<LONG> rows;
    // Both start outside the box's 0 to 159, so the first differing pixel replaces them.
    LONG minX = 1000, maxX = -1;
    for (LONG y = 0; y < 40; ++y) {
        bool differs = false;
        for (LONG x = 0; x < 160; ++x) {
            if (HeadlessPixel(client, x, y) != HeadlessPixel(client, x, y + 50)) {
                differs = true;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        if (differs) {
            rows.push_back(y);
        }
    }
    ASSERT_EQ(rows.size(), 1u);
    RECTL g = box;
    HPS query = WinGetPS(client);
    // Measures the first letter alone. The underline must run from column 0 to the last column of
    // that width, and xRight is one past it.
    WinDrawText(query, 1, "G", &g, 0, 0, DT_QUERYEXTENT);
    WinReleasePS(query);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, g.xRight - 1);
    // y counts up and the box's top is 40, so the row must lie more than ten pixels below that
    // edge.
    EXPECT_LT(rows[0], 40 - 10); // below the letters' tops
}

TEST_F(Windows, BeepsGoToTheHostAndBadFrequenciesOnlyWait) {
    EXPECT_EQ(DosBeep(440, 100), (APIRET)NO_ERROR);
    // One value below the accepted range and one just above it; 32767 is still taken.
    EXPECT_EQ(DosBeep(36, 50), (APIRET)ERROR_INVALID_FREQUENCY);
    EXPECT_EQ(DosBeep(32768, 50), (APIRET)ERROR_INVALID_FREQUENCY);
    EXPECT_EQ(DosBeep(32767, 10), (APIRET)NO_ERROR);
    const std::vector<HeadlessTone>& tones = HeadlessTones();
    // The refused frequencies leave no tone behind, though their durations still pass on the
    // clock: 100 + 50 + 50 puts the second tone at 200, and its own 10 ends at 210.
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].frequency, 440u);
    EXPECT_EQ(tones[0].at, 0u);
    EXPECT_EQ(tones[1].frequency, 32767u);
    EXPECT_EQ(tones[1].at, 200u); // after the two silent waits
    EXPECT_EQ(HeadlessNow(), 210u);
}

} // namespace
