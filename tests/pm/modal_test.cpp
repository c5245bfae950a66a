// Modal loops and the keyboard: input that arrives in a burst while dialogs
// and menus take the keyboard, and windows and connections that go away
// under a running modal loop.
#include "headless.h"
#include "layer_fixture.h"
#include "module_resources.h"
#include "os2.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr ULONG TestDialogId = 910;
constexpr ULONG TestMenuId = 911;
constexpr USHORT IdFirstCommand = 201;

const ControlTemplate TestControls[] = {
    {WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 10, 8, 50, 14, DID_OK,
     nullptr, -1},
    {WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 70, 8, 50, 14, DID_CANCEL,
     nullptr, -1},
};
const DialogTemplate TestDialog = {
    437, 910,          "Test", WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU, 10, 10, 140,
    40,  TestControls, 2,
};

const MenuItemTemplate FileItems[] = {
    {IdFirstCommand, MIS_TEXT, 0, "~New", nullptr},
    {202, MIS_TEXT, 0, "E~xit", nullptr},
};
const MenuTemplate FileMenu = {437, FileItems, 2};
const MenuItemTemplate BarItems[] = {{200, MIS_TEXT | MIS_SUBMENU, 0, "~File", &FileMenu}};
const MenuTemplate Bar = {437, BarItems, 1};

const ResourceEntry TestResources[] = {{RT_DIALOG, TestDialogId, &TestDialog},
                                       {RT_MENU, TestMenuId, &Bar}};

// What the client saw, and what the test has it do.
struct Client {
    std::vector<USHORT> keyDowns; // virtual keys of WM_CHARs without KC_KEYUP
    std::vector<USHORT> commands;
    HWND dialog = NULLHANDLE;
    ULONG dialogResult = 0;
    bool dialogReturned = false;
    bool destroyDialogOnTick = false;
    bool terminateOnTick = false; // while the dialog is open
};
Client client;

MRESULT TestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        client.dialog = hwnd;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CHAR:
            if (!(SHORT1FROMMP(mp1) & KC_KEYUP) && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY)) {
                client.keyDowns.push_back(SHORT2FROMMP(mp2));
                if (SHORT2FROMMP(mp2) == VK_F2) {
                    client.dialogResult = WinDlgBox(HWND_DESKTOP, hwnd, TestDlgProc, NULLHANDLE,
                                                    TestDialogId, nullptr);
                    client.dialogReturned = true;
                    WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
                }
            }
            break;
        case WM_COMMAND:
            client.commands.push_back(SHORT1FROMMP(mp1));
            WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
            return 0;
        case WM_TIMER:
            if (client.terminateOnTick && client.dialog &&
                WinIsWindow(WinQueryAnchorBlock(hwnd), client.dialog)) {
                WinTerminate(WinQueryAnchorBlock(hwnd));
                return 0;
            }
            if (client.destroyDialogOnTick && client.dialog &&
                WinIsWindow(WinQueryAnchorBlock(hwnd), client.dialog)) {
                WinDestroyWindow(client.dialog);
            }
            return 0;
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ModalTest : public LayerTest {
  protected:
    void SetUp() override {
        client = Client{};
        LayerTest::SetUp();
        PmSetModuleResources(TestResources, 2);
        WinRegisterClass(hab, "ModalClient", ClientProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_MENU;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ModalClient", "Main", 0, NULLHANDLE,
                                   TestMenuId, &hwndClient);
        WinSetWindowPos(frame, HWND_TOP, 100, 300, 300, 200,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
        WinSetFocus(HWND_DESKTOP, hwndClient);
        WinStartTimer(hab, hwndClient, 1, 50);
        // A dialog that a fault leaves open is closed after a while, so that
        // the test ends and reports it.
        HeadlessOnWait([this] {
            if (atWait) {
                atWait();
            }
            if (HeadlessNow() > 5000 && client.dialog && WinIsWindow(hab, client.dialog)) {
                WinDismissDlg(client.dialog, 999);
            }
            if (HeadlessNow() > 10000) {
                WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
            }
        });
    }
    void TearDown() override {
        HeadlessOnWait(nullptr);
        WinDestroyWindow(frame);
        LayerTest::TearDown();
    }

    HWND frame = NULLHANDLE;
    HWND hwndClient = NULLHANDLE;
    std::function<void()> atWait; // also called whenever the program waits
};

// Keys typed in one burst go to the window that has the keyboard when each
// is read, as on a real keyboard: the ones after the key that opens a dialog
// or the menu reach the dialog or the menu, not the window behind it.
TEST_F(ModalTest, KeysOfABurstReachTheDialogOrMenuThatAnEarlierKeyOpened) {
    HeadlessPress(100, PmKeyF2);
    HeadlessPress(100, PmKeyEscape);
    RunUntilQuit();
    EXPECT_TRUE(client.dialogReturned);
    EXPECT_EQ(client.dialogResult, (ULONG)DID_CANCEL);
    EXPECT_EQ(client.keyDowns, std::vector<USHORT>{VK_F2});
}

TEST_F(ModalTest, KeysOfABurstAfterF10WorkTheMenu) {
    HeadlessPress(100, PmKeyF10);
    HeadlessPress(100, PmKeyDown);
    HeadlessPress(100, PmKeyReturn);
    RunUntilQuit();
    EXPECT_EQ(client.commands, std::vector<USHORT>{IdFirstCommand});
    EXPECT_EQ(client.keyDowns, std::vector<USHORT>{VK_F10});
}

// A dialog window destroyed instead of dismissed ends its modal loop.
TEST_F(ModalTest, ADialogDestroyedWhileModalEndsItsLoop) {
    client.destroyDialogOnTick = true;
    HeadlessPress(100, PmKeyF2);
    RunUntilQuit();
    EXPECT_TRUE(client.dialogReturned);
    EXPECT_EQ(client.dialogResult, (ULONG)DID_ERROR);
    EXPECT_LT(HeadlessNow(), 5000u);
    EXPECT_TRUE(WinIsWindowEnabled(hwndClient));
    EXPECT_TRUE(WinIsWindowEnabled(frame));
}

// The layer ends cleanly whatever is open: a pull-down in menu mode, or a
// dialog whose modal loop is running when the connection ends.
TEST_F(ModalTest, TerminatingWithAPullDownOrADialogOpenEndsCleanly) {
    HeadlessPress(100, PmKeyF10);
    HeadlessPress(100, PmKeyDown);
    HeadlessOnWait([] {
        if (HeadlessNow() >= 300) {
            WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
        }
    });
    RunUntilQuit();
    EXPECT_EQ(HeadlessWindows().size(), 2u); // the frame and its open pull-down
    ASSERT_TRUE(WinTerminate(hab));
    EXPECT_TRUE(HeadlessWindows().empty());

    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "ModalClient", ClientProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_MENU;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "ModalClient", "Main", 0,
                               NULLHANDLE, TestMenuId, &hwndClient);
    WinSetFocus(HWND_DESKTOP, hwndClient);
    WinStartTimer(hab, hwndClient, 1, 50);
    HeadlessPress(HeadlessNow() + 100, PmKeyF2);
    client.terminateOnTick = true;
    RunUntilQuit();
    EXPECT_TRUE(client.dialogReturned);
    EXPECT_EQ(WinQueryAnchorBlock(HWND_DESKTOP), NULLHANDLE);
    EXPECT_TRUE(HeadlessWindows().empty());
}

// Closing a dialog with the host's close button goes through WM_CLOSE and
// then its command, both posted: a key typed just after it must wait for
// them and reach the window behind, not the dialog that is going away.
TEST_F(ModalTest, AKeyTypedRightAfterADialogIsClosedReachesTheWindowBehindIt) {
    HeadlessPress(100, PmKeyF2);
    bool scripted = false;
    atWait = [&] {
        if (!scripted && client.dialog && WinIsWindowVisible(client.dialog)) {
            scripted = true;
            HeadlessCloseButton(HeadlessNow(), client.dialog);
            HeadlessPress(HeadlessNow(), PmKeyF5);
        }
    };
    RunUntilQuit();
    DispatchPending();
    EXPECT_EQ(client.dialogResult, (ULONG)DID_CANCEL);
    EXPECT_EQ(client.keyDowns, (std::vector<USHORT>{VK_F2, VK_F5}));
}

// While a dialog is modal its owner's whole frame is out of reach: neither
// the menu bar nor the close button does anything.
TEST_F(ModalTest, WhileADialogIsModalTheOwnersFrameTakesNoInput) {
    HeadlessPress(100, PmKeyF2);
    bool frameEnabled = true, clientEnabled = true, scripted = false, clicked = false;
    atWait = [&] {
        if (!scripted && client.dialog && WinIsWindowVisible(client.dialog)) {
            scripted = true;
            frameEnabled = WinIsWindowEnabled(frame);
            clientEnabled = WinIsWindowEnabled(hwndClient);
            const HWND bar = WinWindowFromID(frame, FID_MENU);
            RECTL r;
            WinQueryWindowRect(bar, &r);
            clicked = HeadlessClickAt(HeadlessNow(), bar, 10, r.yTop / 2); // on "File"
            HeadlessCloseButton(HeadlessNow() + 50, frame);
            HeadlessPress(HeadlessNow() + 100, PmKeyEscape);
        }
    };
    RunUntilQuit();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(frameEnabled);
    EXPECT_FALSE(clientEnabled);
    EXPECT_EQ(client.dialogResult, (ULONG)DID_CANCEL);
    EXPECT_TRUE(client.commands.empty());
    EXPECT_EQ(HeadlessWindows().size(), 1u); // no pull-down was opened
    EXPECT_TRUE(WinIsWindowEnabled(frame));
    EXPECT_TRUE(WinIsWindowEnabled(hwndClient));
}

} // namespace
