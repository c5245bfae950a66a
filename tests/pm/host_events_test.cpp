// Host events that the SDL host sends and the layer must honour: AltGr types
// without Alt, and losing the keyboard to another program closes a menu and
// tells no other window.
#include "classes.h"
#include "layer_fixture.h"
#include "module_resources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Queues keyboard and focus events at virtual times on the headless host and checks what reaches
// the client window. SetUp builds a frame with a one-entry menu bar, the tests queue their events,
// RunUntil pumps messages up to a given time, and Presses picks the client's key-downs from
// messageLog. The menu tables point at one another, so the inner ones come first.
const MenuItemTemplate FileItems[] = {{201, MIS_TEXT, 0, "~New", nullptr}};
const MenuTemplate FileMenu = {437, FileItems, 1};
const MenuItemTemplate BarItems[] = {{200, MIS_TEXT | MIS_SUBMENU, 0, "~File", &FileMenu}};
const MenuTemplate Bar = {437, BarItems, 1};
const ResourceEntry Resources[] = {{RT_MENU, 1, &Bar}};

class HostEvents : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        // Must precede WinCreateStdWindow, which loads the FCF_MENU bar by resource id 1 from this
        // table.
        PmSetModuleResources(Resources, 1);
        ULONG flags = FCF_TITLEBAR | FCF_MENU | FCF_BORDER;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Logged", "Main", 0,
                                   NULLHANDLE, 1, &client);
        WinSetWindowPos(frame, HWND_TOP, 10, 10, 200, 150,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        WinSetFocus(HWND_DESKTOP, client);
        menu = WinWindowFromID(frame, FID_MENU);
        WinStartTimer(hab, client, 1, 50); // the clock moves from tick to tick
    }
    void TearDown() override {
        PmSetModuleResources(nullptr, 0);
        LayerTest::TearDown();
    }
    // Runs the loop until the virtual clock reaches ms.
    void RunUntil(uint32_t ms) {
        // Runs when the loop has to wait. The test is >= because the clock moves in steps and may
        // pass ms; the WM_QUIT then makes WinGetMsg return FALSE and ends the loop.
        HeadlessOnWait([ms] {
            if (HeadlessNow() >= ms) {
                WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
            }
        });
        QMSG qmsg;
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
            WinDispatchMsg(hab, &qmsg);
        }
        // Left in place, the callback would end a later loop at once, its time being already past.
        HeadlessOnWait(nullptr);
    }
    // The WM_CHARs of the client that are no key-ups.
    std::vector<LoggedMessage> Presses() {
        std::vector<LoggedMessage> presses;
        for (const LoggedMessage& m : messageLog) {
            // The log is not emptied between runs, so the result covers the whole test and its
            // last entry is the latest press.
            if (m.hwnd == client && m.msg == WM_CHAR && !(SHORT1FROMMP(m.mp1) & KC_KEYUP)) {
                presses.push_back(m);
            }
        }
        return presses;
    }
    HWND frame = NULLHANDLE, client = NULLHANDLE, menu = NULLHANDLE;
};

TEST_F(HostEvents, AltGrTypesItsCharacterWithoutAltWhileLeftAltStaysAlt) {
    PmHostEvent atSign{};
    atSign.type = PmEventKeyDown;
    atSign.key = PmKeyQ;
    // The host event carries the finished character along with the key, so Q arrives with the text
    // "@".
    std::snprintf(atSign.text, sizeof atSign.text, "@");
    HeadlessKey(100, PmKeyAltGr, PmEventKeyDown);
    HeadlessEvent(100, atSign);
    HeadlessKey(100, PmKeyQ, PmEventKeyUp);
    HeadlessKey(100, PmKeyAltGr, PmEventKeyUp);
    HeadlessKey(200, PmKeyLeftAlt, PmEventKeyDown);
    HeadlessPress(200, PmKeyH);
    HeadlessKey(200, PmKeyLeftAlt, PmEventKeyUp);
    RunUntil(300);
    std::vector<LoggedMessage> typed;
    for (const LoggedMessage& m : Presses()) {
        // Drops presses that carry no character, such as those of the modifier keys, which leaves
        // "@" and "h".
        if (SHORT1FROMMP(m.mp1) & KC_CHAR) {
            typed.push_back(m);
        }
    }
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(SHORT1FROMMP(typed[0].mp2), (USHORT)'@');
    EXPECT_EQ(SHORT1FROMMP(typed[0].mp1) & KC_ALT, 0);
    EXPECT_EQ(SHORT1FROMMP(typed[1].mp2), (USHORT)'h');
    EXPECT_NE(SHORT1FROMMP(typed[1].mp1) & KC_ALT, 0);
}

TEST_F(HostEvents, LosingTheKeyboardClosesAnOpenPullDownAndGivesTheFocusBack) {
    HeadlessPress(100, PmKeyF10);
    HeadlessPress(150, PmKeyDown);
    RunUntil(200);
    HWND pullDown = NULLHANDLE;
    // An open pull-down is a visible child of the desktop beside the frame, so walking the
    // top-level windows finds it.
    for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
        if (w != frame && WinIsWindowVisible(w)) {
            pullDown = w;
        }
    }
    ASSERT_NE(pullDown, NULLHANDLE);
    HeadlessFocusLost(250);
    // A menu still open would take this key itself; VK_LEFT as the client's last press shows that
    // the keyboard is back with it.
    HeadlessPress(300, PmKeyLeft); // after the program has the keyboard again
    RunUntil(400);
    EXPECT_FALSE(WinIsWindowVisible(pullDown));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    const std::vector<LoggedMessage> presses = Presses();
    ASSERT_FALSE(presses.empty());
    EXPECT_EQ(SHORT2FROMMP(presses.back().mp2), VK_LEFT);
    // With no menu open, losing the keyboard leaves the focus where it is.
    HeadlessFocusLost(500);
    RunUntil(600);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

// The core knows the menu by its class style alone: a window of any class
// with PmCsYieldsFocus loses the focus and gets it back, and a window of a
// class without it hears nothing.
TEST_F(HostEvents, LosingTheKeyboardGoesOnlyToAFocusWindowOfAYieldingClass) {
    ASSERT_TRUE(WinRegisterClass(hab, "Yielding", LoggedProc, PmCsYieldsFocus, 0));
    struct Case {
        PCSZ className;
        std::vector<USHORT> focusChanges; // the mp2 of each WM_SETFOCUS it gets
    };
    const Case cases[] = {{"Yielding", {FALSE, TRUE}}, {"Logged", {}}};
    uint32_t at = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const HWND child = WinCreateWindow(client, c.className, "", WS_VISIBLE, 0, 0, 20, 20,
                                           client, HWND_TOP, 7, nullptr, nullptr);
        WinSetFocus(HWND_DESKTOP, child);
        messageLog.clear();
        HeadlessFocusLost(at);
        RunUntil(at += 100);
        std::vector<USHORT> focusChanges;
        for (const LoggedMessage& m : messageLog) {
            if (m.hwnd == child && m.msg == WM_SETFOCUS) {
                focusChanges.push_back(SHORT1FROMMP(m.mp2));
            }
        }
        EXPECT_EQ(focusChanges, c.focusChanges);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child);
        WinDestroyWindow(child);
    }
}

} // namespace
