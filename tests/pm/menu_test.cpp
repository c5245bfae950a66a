// Menus: the tree built from a template, attributes through submenus, keyboard
// navigation, and the WC_MENU windows on the headless host.
#include "layer_fixture.h"
#include "pm/controls/menu_look.h"
#include "pm/controls/menu_model.h"
#include "pm/hosts/headless/headless.h"
#include "pm/hosts/headless/png_file.h"
#include "resources/module_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The program's menu: Game (with the nested Level menu) and Help.
const MenuItemTemplate levelItems[] = {
    {800, MIS_TEXT, 0, "~0", nullptr}, {801, MIS_TEXT, 0, "~1", nullptr},
    {802, MIS_TEXT, 0, "~2", nullptr}, {803, MIS_TEXT, 0, "~3", nullptr},
    {804, MIS_TEXT, 0, "~4", nullptr}, {805, MIS_TEXT, 0, "~5", nullptr},
    {806, MIS_TEXT, 0, "~6", nullptr}, {807, MIS_TEXT, 0, "~7", nullptr},
    {808, MIS_TEXT, 0, "~8", nullptr}, {809, MIS_TEXT, 0, "~9", nullptr},
};
// The count is written by hand and must agree with the array above, since a plain pointer carries
// no length.
const MenuTemplate levelMenu = {437, levelItems, 10};
// The key tests depend on this order and on the underlined letters. N, E and H stand on two items
// apiece (New and Normal, Easy and Exit, Hard and High Scores), while L, P and S are unique. The
// four separators share one id and have no text.
const MenuItemTemplate gameItems[] = {
    {111, MIS_TEXT, 0, "~New", nullptr},
    {799, MIS_TEXT | MIS_SUBMENU, 0, "~Level", &levelMenu},
    {112, MIS_TEXT, 0, "~Pause\tEnter", nullptr},
    {65535, MIS_SEPARATOR, MIA_DISABLED, nullptr, nullptr},
    {115, MIS_TEXT, 0, "~Sound", nullptr},
    {65535, MIS_SEPARATOR, MIA_DISABLED, nullptr, nullptr},
    {116, MIS_TEXT, 0, "~Easy", nullptr},
    {117, MIS_TEXT, 0, "~Normal", nullptr},
    {118, MIS_TEXT, 0, "~Hard", nullptr},
    {65535, MIS_SEPARATOR, MIA_DISABLED, nullptr, nullptr},
    {114, MIS_TEXT, 0, "~High Scores...", nullptr},
    {65535, MIS_SEPARATOR, MIA_DISABLED, nullptr, nullptr},
    {119, MIS_TEXT, 0, "~Exit", nullptr},
};
const MenuTemplate gameMenu = {437, gameItems, 13};
const MenuItemTemplate helpItems[] = {{125, MIS_TEXT, 0, "~About...", nullptr}};
const MenuTemplate helpMenu = {437, helpItems, 1};
const MenuItemTemplate barItems[] = {
    {110, MIS_TEXT | MIS_SUBMENU, 0, "~Game", &gameMenu},
    {120, MIS_TEXT | MIS_SUBMENU, 0, "~Help", &helpMenu},
};
const MenuTemplate programMenu = {437, barItems, 2};

// The highlighted ids along the open chain: "110>799>803" is the Level menu
// open from the Game menu with 3 highlighted.
std::string OpenChain(PmMenuNode& bar) {
    std::string chain;
    // The step to the next menu goes through the highlighted item, so an open submenu has to
    // belong to the highlight. The loop ends at the first menu whose submenuOpen is false.
    for (PmMenuNode* menu = &bar;; menu = menu->items[menu->highlighted].submenu.get()) {
        // A negative index means no highlight and adds no id: an open pull-down without a
        // highlight would give "110>".
        if (menu->highlighted >= 0) {
            chain += std::to_string(menu->items[menu->highlighted].id);
        }
        if (!menu->submenuOpen) {
            return chain;
        }
        chain += ">";
    }
}

TEST(MenuTree, TemplateBecomesItemsInOrderWithSubmenus) {
    auto bar = PmBuildMenu(programMenu, true);
    ASSERT_EQ(bar->items.size(), 2u);
    EXPECT_TRUE(bar->bar);
    PmMenuNode& game = *bar->items[0].submenu;
    EXPECT_FALSE(game.bar);
    // The link upwards is a plain pointer to the node that owns the submenu, so it is valid as
    // long as the bar is kept.
    EXPECT_EQ(game.parent, bar.get());
    ASSERT_EQ(game.items.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(game.items[i].id, gameItems[i].id) << i;
        EXPECT_EQ(game.items[i].style, gameItems[i].style) << i;
        // Separators have a null text in the template, which becomes an empty string in the tree.
        EXPECT_EQ(game.items[i].text, gameItems[i].text ? gameItems[i].text : "") << i;
    }
    EXPECT_EQ(game.items[1].submenu->items.size(), 10u);
    EXPECT_EQ(game.items[1].submenu->parent, &game);
    EXPECT_EQ(bar->items[1].submenu->items[0].id, 125);
    // The tab splits an item's text into label and key name. The label keeps its tilde, and a text
    // without a tab has an empty key name.
    EXPECT_EQ(PmLabelOf(game.items[2]), "~Pause");
    EXPECT_EQ(PmKeyNameOf(game.items[2]), "Enter");
    EXPECT_EQ(PmKeyNameOf(game.items[0]), "");
    // Mnemonics come back in lower case, although the text has "~High"; an item without one gives
    // 0.
    EXPECT_EQ(PmMnemonicOf(game.items[10]), 'h');
    EXPECT_EQ(PmMnemonicOf(game.items[3]), 0);
}

TEST(MenuTree, FindsItemsInSubmenusOnlyWhenAsked) {
    auto bar = PmBuildMenu(programMenu, true);
    // The result points at the item inside the tree, not at a copy. The test of disabled items
    // relies on this when it changes attributes through it.
    EXPECT_EQ(PmFindMenuItem(*bar, 120, false), &bar->items[1]);
    EXPECT_EQ(PmFindMenuItem(*bar, 115, false), nullptr);
    PmMenuItem* sound = PmFindMenuItem(*bar, 115, true);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound, &bar->items[0].submenu->items[4]);
    // Two levels down, and the later top-level submenu after the first.
    EXPECT_EQ(PmFindMenuItem(*bar, 807, true), &bar->items[0].submenu->items[1].submenu->items[7]);
    EXPECT_EQ(PmFindMenuItem(*bar, 125, true), &bar->items[1].submenu->items[0]);
    // The template's ids go from 112 to 114, so 113 is found nowhere even with the deep search.
    EXPECT_EQ(PmFindMenuItem(*bar, 113, true), nullptr);
}

// One row of the navigation table: keys to send, then the result of the last key and the open
// chain. The field chosen is compared only when that result is PmMenuChoose, so other rows put 0
// there.
struct KeyCase {
    const char* name;
    std::vector<std::pair<USHORT, char>> keys; // after menu mode started
    PmMenuActionKind last;                     // what the last key did
    USHORT chosen;                             // for PmMenuChoose
    const char* chain;                         // the open chain afterwards
};

// GoogleTest finds this by argument lookup and prints the row's name instead of the bytes of the
// struct.
void PrintTo(const KeyCase& keyCase, std::ostream* out) {
    *out << keyCase.name;
}

constexpr char kNone = 0;
const std::pair<USHORT, char> Up{VK_UP, kNone}, Down{VK_DOWN, kNone}, Left{VK_LEFT, kNone},
    Right{VK_RIGHT, kNone}, Enter{VK_NEWLINE, kNone}, PadEnter{VK_ENTER, kNone}, Esc{VK_ESC, kNone};
// A letter has virtual key 0, as letter keys do in WM_CHAR, so the menu has to go by the
// character.
std::pair<USHORT, char> Letter(char c) {
    return {0, c};
}

class MenuKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(MenuKeys, MoveOpenAndChoose) {
    auto bar = PmBuildMenu(programMenu, true);
    PmStartMenuMode(*bar);
    // A row without keys, such as the one that checks the start, must compare as PmMenuStay.
    PmMenuAction action{PmMenuStay, 0};
    for (auto [vk, ch] : GetParam().keys) {
        action = PmMenuKeyDown(*bar, vk, ch);
    }
    EXPECT_EQ(action.kind, GetParam().last);
    if (action.kind == PmMenuChoose) {
        EXPECT_EQ(action.id, GetParam().chosen);
    }
    // Choosing leaves the tree open and highlighted: after Enter on Pause the chain still reads
    // "110>112".
    EXPECT_EQ(OpenChain(*bar), GetParam().chain);
}

// Some rows traced: Down opens Game on New (111), and three more pass Level and Pause and step
// over the separator to Sound (115). From Pause, E moves to Easy (116), the next E after the
// highlight, and not to Exit. N twice from New goes to Normal and wraps back to New. In Level, Up
// from 0 wraps to 9, so Enter chooses 809. The row names become parts of test names and must
// therefore be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuKeys,
    testing::Values(
        KeyCase{"StartsOnTheFirstBarItem", {}, PmMenuStay, 0, "110"},
        KeyCase{"RightAndLeftWrapAcrossTheBar", {Right, Right, Left}, PmMenuStay, 0, "120"},
        KeyCase{"DownOpensWithTheFirstItem", {Down}, PmMenuStay, 0, "110>111"},
        KeyCase{"EnterOpensFromTheBar", {Enter}, PmMenuStay, 0, "110>111"},
        KeyCase{"DownSkipsSeparators", {Down, Down, Down, Down}, PmMenuStay, 0, "110>115"},
        KeyCase{"UpWrapsToTheLast", {Down, Up}, PmMenuStay, 0, "110>119"},
        KeyCase{"DownWrapsToTheFirst", {Down, Up, Down}, PmMenuStay, 0, "110>111"},
        KeyCase{"RightOpensANestedSubmenu", {Down, Down, Right}, PmMenuStay, 0, "110>799>800"},
        KeyCase{"LeftClosesTheNestedSubmenu", {Down, Down, Right, Left}, PmMenuStay, 0, "110>799"},
        KeyCase{"RightOnAPlainItemSwitchesPullDown", {Down, Right}, PmMenuStay, 0, "120>125"},
        KeyCase{"LeftFromATopPullDownSwitches", {Down, Left}, PmMenuStay, 0, "120>125"},
        KeyCase{"EscClosesOneLevel", {Down, Down, Right, Esc}, PmMenuStay, 0, "110>799"},
        KeyCase{"EscBackToTheBar", {Down, Esc}, PmMenuStay, 0, "110"},
        KeyCase{"EscOnTheBarLeaves", {Down, Esc, Esc}, PmMenuLeave, 0, "110"},
        KeyCase{"EnterChooses", {Down, Down, Down, Enter}, PmMenuChoose, 112, "110>112"},
        KeyCase{"KeypadEnterChooses", {Down, PadEnter}, PmMenuChoose, 111, "110>111"},
        KeyCase{"EnterInANestedSubmenu",
                {Down, Down, Right, Up, Enter},
                PmMenuChoose,
                809,
                "110>799>809"},
        KeyCase{"UniqueMnemonicChooses", {Down, Letter('s')}, PmMenuChoose, 115, "110>115"},
        KeyCase{"MnemonicIgnoresCase", {Down, Letter('S')}, PmMenuChoose, 115, "110>115"},
        KeyCase{"HelpMnemonicFromTheBarOpens", {Letter('h')}, PmMenuStay, 0, "120>125"},
        KeyCase{"AboutMnemonicChooses", {Letter('h'), Letter('a')}, PmMenuChoose, 125, "120>125"},
        KeyCase{"SubmenuMnemonicOpens", {Down, Letter('L')}, PmMenuStay, 0, "110>799>800"},
        KeyCase{"DigitMnemonicChooses",
                {Down, Letter('l'), Letter('5')},
                PmMenuChoose,
                805,
                "110>799>805"},
        KeyCase{"SharedMnemonicMovesToTheNext", {Down, Letter('N')}, PmMenuStay, 0, "110>117"},
        KeyCase{"SharedMnemonicWraps", {Down, Letter('n'), Letter('n')}, PmMenuStay, 0, "110>111"},
        KeyCase{"SharedMnemonicFromTheHighlight",
                {Down, Down, Down, Letter('e')},
                PmMenuStay,
                0,
                "110>116"},
        KeyCase{"SharedMnemonicThenEnter",
                {Down, Letter('h'), Letter('h'), Enter},
                PmMenuChoose,
                114,
                "110>114"},
        KeyCase{"LetterWithoutItemStays", {Down, Letter('z')}, PmMenuStay, 0, "110>111"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(MenuKeysOnDisabledItems, AreSkippedAndCannotBeChosen) {
    auto bar = PmBuildMenu(programMenu, true);
    // Attributes are set before menu mode starts, because the first highlight of a pull-down
    // depends on them.
    PmFindMenuItem(*bar, 112, true)->attribute |= MIA_DISABLED; // Pause
    PmFindMenuItem(*bar, 111, true)->attribute |= MIA_DISABLED; // New
    PmStartMenuMode(*bar);
    PmMenuKeyDown(*bar, VK_DOWN, 0);
    EXPECT_EQ(OpenChain(*bar), "110>799"); // opens on the first item that can be chosen
    // From Level the highlight passes two entries in one step, the disabled Pause and the
    // separator, and lands on Sound.
    PmMenuKeyDown(*bar, VK_DOWN, 0);
    EXPECT_EQ(OpenChain(*bar), "110>115");
    // P is the mnemonic of Pause alone; with Pause disabled the letter neither chooses nor moves
    // the highlight.
    PmMenuAction action = PmMenuKeyDown(*bar, 0, 'p');
    EXPECT_EQ(action.kind, PmMenuStay);
    EXPECT_EQ(OpenChain(*bar), "110>115");
    // With New disabled, Normal is the only N left and is chosen at once.
    action = PmMenuKeyDown(*bar, 0, 'n');
    EXPECT_EQ(action.kind, PmMenuChoose);
    EXPECT_EQ(action.id, 117);
}

} // namespace

// ---------------------------------------------------------------------------
// The menu windows on a frame of the program's size, on the headless host.
// ---------------------------------------------------------------------------

namespace {

// What the client window has received. It is a global because the window procedure is a plain
// function without access to the fixture; SetUp replaces it before a window exists.
struct Seen {
    std::vector<std::pair<USHORT, USHORT>> commands; // id, source
    std::vector<USHORT> keys;                        // virtual keys of WM_CHAR key-downs
    int ticks = 0;
    int paints = 0;
};
Seen seen;

// Commands, timer ticks and paints are recorded for the tests to compare. Keys and ticks still go
// on to WinDefWindowProc, and the keys must: that is how an unhandled F10 or Alt reaches the frame
// and starts menu mode.
MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_COMMAND:
            // mp1 has the command id in its low half, mp2 the source, which tells a menu choice
            // from other origins.
            seen.commands.emplace_back(SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
            return MRFROMLONG(0);
        case WM_CHAR:
            // Masking both flags and comparing with one of them keeps key-downs that have a
            // virtual key. Key-ups fail the test, and so do plain letters, so typing G adds
            // nothing to the list.
            if ((SHORT1FROMMP(mp1) & (KC_KEYUP | KC_VIRTUALKEY)) == KC_VIRTUALKEY) {
                seen.keys.push_back(SHORT2FROMMP(mp2));
            }
            break;
        case WM_TIMER:
            ++seen.ticks;
            break;
        case WM_USER: // a dialog that comes up by itself, as the high-score entry does
            // The box runs its own message loop and returns when it is dismissed, so the handler
            // for WM_USER stays on the stack meanwhile.
            WinDlgBox(HWND_DESKTOP, hwnd, WinDefDlgProc, NULLHANDLE, IDD_ABOUT, nullptr);
            return MRFROMLONG(0);
        case WM_ERASEBACKGROUND:
            // The background is left alone here, as WM_PAINT fills the whole update rectangle.
            return MRFROMLONG(FALSE);
        case WM_PAINT: {
            RECTL update{};
            ++seen.paints;
            // The begin and end pair also validates the update region; without it WM_PAINT would
            // come again without end.
            const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
            WinFillRect(hps, &update, CLR_DARKGRAY);
            WinEndPaint(hps);
            return MRFROMLONG(0);
        }
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class MenuWindows : public LayerTest {
  protected:
    void SetUp() override {
        seen = Seen{};
        LayerTest::SetUp();
        // This comes before the frame is created, because FCF_MENU makes the frame load its menu
        // from the resources under ID_MAINWND. It also puts back the program's table after a test
        // that installed its own.
        InstallProgramResources();
        WinRegisterClass(hab, "MenuTestClient", ClientProc, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_BORDER | FCF_TASKLIST | FCF_ICON;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "MenuTestClient", "Trilith", 0,
                                   NULLHANDLE, ID_MAINWND, &client);
        ASSERT_NE(frame, NULLHANDLE);
        // The frame of the program on Easy: a client of 160 x 420.
        const LONG cx = 160 + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
        // The height adds up the client, the title bar, the menu bar and the border above and
        // below, so that 420 is left for the client.
        const LONG cy = 420 + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                        WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) +
                        2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
        WinSetWindowPos(frame, HWND_TOP, 200, 20, cx, cy,
                        SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
        // The bar is the frame's child with the id FID_MENU. Helpers send to this handle, and a
        // test may point it at another bar.
        menu = WinWindowFromID(frame, FID_MENU);
        ASSERT_NE(menu, NULLHANDLE);
        // A steady 50 ms tick that seen.ticks counts; one test uses it to show that timers run on
        // while a pull-down is open.
        WinStartTimer(hab, client, 1, 50);
    }

    void TearDown() override {
        // The frame is destroyed here, before the base destroys the queue that its windows belong
        // to.
        HeadlessOnWait(nullptr);
        WinDestroyWindow(frame);
        LayerTest::TearDown();
    }

    // Runs the thread's message loop until the virtual clock reaches ms; `look`
    // is called at every wait before that.
    void RunUntil(uint32_t ms, std::function<void()> look = nullptr) {
        bool quitting = false;
        // The hook refers to locals of this function, so it has to be taken out again before the
        // function returns.
        HeadlessOnWait([&] {
            if (look) {
                look();
            }
            // The flag allows one WM_QUIT per run. A second one left in the queue would end the
            // next RunUntil at once.
            if (!quitting && HeadlessNow() >= ms) {
                quitting = true;
                WinPostMsg(client, WM_QUIT, MPVOID, MPVOID);
            }
        });
        RunUntilQuit();
        HeadlessOnWait(nullptr);
    }

    HWND SubmenuOf(USHORT id) {
        // The zeroed item matters: when the id is not in the menu, the answer is NULLHANDLE, which
        // ClickItem takes as no pull-down to look in.
        MENUITEM item{};
        WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&item));
        return item.hwndSubMenu;
    }

    // A click at the middle of a menu item, wherever its menu window is.
    void ClickItem(uint32_t atMs, USHORT id) {
        MENUITEM item{};
        RECTL rect{};
        // The rectangle is read when the click is scripted, not when it takes place, so it is also
        // asked for items of a pull-down that is still closed.
        ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, TRUE), MPFROMP(&rect)));
        // The rectangle is in coordinates of the window that shows the item, so that window has to
        // be found before the click can be placed.
        HWND holder = menu;
        for (USHORT sub : {USHORT(IDM_GAME), USHORT(IDM_LEVEL), USHORT(IDM_HELP)}) {
            const HWND pullDown = SubmenuOf(sub);
            // The search stays within the one pull-down. With a deep search Game would also claim
            // the digits, which belong to Level. If no pull-down has the id, the bar itself is the
            // holder.
            if (pullDown != NULLHANDLE &&
                WinSendMsg(pullDown, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item))) {
                holder = pullDown;
            }
        }
        ClickAt(atMs, holder, (rect.xLeft + rect.xRight) / 2, (rect.yBottom + rect.yTop) / 2);
    }

    // A click at a point of a window (y up), sent as the host would.
    void ClickAt(uint32_t atMs, HWND hwnd, LONG x, LONG y) {
        // A fatal assertion in a helper leaves the helper alone; the calling test is marked failed
        // but runs on.
        ASSERT_TRUE(HeadlessClickAt(atMs, hwnd, x, y));
    }

    // A finger at a point of a window (y up), as the web host reports it.
    void TouchAt(uint32_t atMs, HWND hwnd, PmHostEventType type, LONG x, LONG y) {
        PmHostEvent e{};
        e.type = type;
        e.touch = true;
        ASSERT_TRUE(PmSurfacePoint(hwnd, x, y, &e.window, &e.x, &e.y));
        HeadlessEvent(atMs, e);
    }

    void TapAt(uint32_t atMs, HWND hwnd, LONG x, LONG y) {
        TouchAt(atMs, hwnd, PmEventMouseMove, x, y);
        TouchAt(atMs, hwnd, PmEventButtonDown, x, y);
        TouchAt(atMs, hwnd, PmEventButtonUp, x, y);
    }

    RECTL ItemRect(USHORT id) {
        RECTL rect{};
        WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, TRUE), MPFROMP(&rect));
        return rect;
    }

    // A tap at the middle of a bar item or of an item of the Game pull-down.
    void TapItem(uint32_t atMs, USHORT id) {
        const RECTL rect = ItemRect(id);
        const HWND holder = id == IDM_GAME || id == IDM_HELP ? menu : SubmenuOf(IDM_GAME);
        TapAt(atMs, holder, (rect.xLeft + rect.xRight) / 2, (rect.yBottom + rect.yTop) / 2);
    }

    // A window's rectangle on the desktop.
    static RECTL DesktopRect(HWND hwnd) {
        RECTL rect{};
        WinQueryWindowRect(hwnd, &rect);
        WinMapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<POINTL*>(&rect), 2);
        return rect;
    }

    USHORT Attribute(USHORT id, BOOL searchSubmenus, USHORT mask) {
        // The mask limits the answer to the wanted bits. An id that is not found gives 0 as well,
        // the same as an item with none of those bits set.
        return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, searchSubmenus),
                                       MPFROMSHORT(mask)));
    }

    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
    HWND menu = NULLHANDLE;
};

const std::pair<USHORT, USHORT> FromMenu(USHORT id) {
    return {id, CMDSRC_MENU};
}

TEST_F(MenuWindows, AttributesAreSetAndQueriedThroughSubmenus) {
    // Sound lives in the Game pull-down: the bar finds it only when asked to search.
    EXPECT_TRUE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_SOUND, TRUE),
                           MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));
    EXPECT_EQ(Attribute(IDM_SOUND, TRUE, MIA_CHECKED), MIA_CHECKED);
    EXPECT_EQ(Attribute(IDM_SOUND, FALSE, MIA_CHECKED), 0);
    EXPECT_FALSE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_EASY, FALSE),
                            MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));
    // The shallow request above returned FALSE; the deep query shows that it did not change Easy
    // on the way.
    EXPECT_EQ(Attribute(IDM_EASY, TRUE, MIA_CHECKED), 0);
    // Only the bits under the mask change, and only those are reported.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_SOUND, TRUE),
               MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED | MIA_DISABLED));
    // The mask covered both bits and the value had one of them: checked is set and disabled is
    // clear.
    EXPECT_EQ(Attribute(IDM_SOUND, TRUE, MIA_CHECKED | MIA_DISABLED), MIA_CHECKED);
    EXPECT_EQ(Attribute(IDM_SOUND, TRUE, MIA_DISABLED), 0);
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_SOUND, TRUE), MPFROM2SHORT(MIA_CHECKED, 0));
    // Value 0 under the mask MIA_CHECKED takes the check mark away again.
    EXPECT_EQ(Attribute(IDM_SOUND, TRUE, MIA_CHECKED), 0);
    // Two levels down, and sent to the pull-down itself.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_LEVEL0 + 5, TRUE),
               MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
    // With the full mask, equality also shows that no other attribute bit is set on the item.
    EXPECT_EQ(Attribute(IDM_LEVEL0 + 5, TRUE, 0xFFFF), MIA_CHECKED);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(SubmenuOf(IDM_GAME), MM_QUERYITEMATTR,
                                      MPFROM2SHORT(IDM_LEVEL0 + 5, TRUE), MPFROMSHORT(0xFFFF))),
              MIA_CHECKED);
    EXPECT_EQ(Attribute(113, TRUE, 0xFFFF), 0);
}

TEST_F(MenuWindows, TheBarHoldsTheTemplatesItems) {
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 2);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID)),
              IDM_GAME);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), MPVOID)),
              IDM_HELP);
    EXPECT_EQ(static_cast<SHORT>(
                  SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(2), MPVOID))),
              MIT_ERROR);
    // Asked for first, the nested Level menu still hangs from the Game pull-down.
    const HWND level = SubmenuOf(IDM_LEVEL);
    const HWND game = SubmenuOf(IDM_GAME);
    ASSERT_NE(game, NULLHANDLE);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(game, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 14);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(level, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 10);
    EXPECT_EQ(WinQueryWindow(game, QW_OWNER), menu);
    EXPECT_EQ(WinQueryWindow(level, QW_OWNER), game);
    EXPECT_FALSE(WinIsWindowVisible(game));
    char text[32];
    EXPECT_EQ(SHORT1FROMMR(
                  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(IDM_PAUSE, 32), MPFROMP(text))),
              12);
    EXPECT_STREQ(text, "~Pause\tEnter");
    EXPECT_EQ(
        SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(IDM_PAUSE, 4), MPFROMP(text))),
        3);
    EXPECT_STREQ(text, "~Pa");
}

TEST_F(MenuWindows, KeysChooseAndGiveTheFocusBack) {
    struct Case {
        const char* name;
        std::vector<PmHostKey> keys;
        std::vector<std::pair<USHORT, USHORT>> commands;
    };
    // In the nested row Down opens on New, the next Down reaches Level, Right opens it on 0, and
    // Up wraps to 9. In the row with H twice, G opens Game, H goes to Hard and then to High
    // Scores, and Enter chooses it.
    const Case cases[] = {
        {"F10, arrows, Enter",
         {PmKeyF10, PmKeyDown, PmKeyDown, PmKeyDown, PmKeyReturn},
         {FromMenu(IDM_PAUSE)}},
        {"Right to Help, Down, Enter",
         {PmKeyF10, PmKeyRight, PmKeyDown, PmKeyReturn},
         {FromMenu(IDM_ABOUT)}},
        {"nested Level by Right",
         {PmKeyF10, PmKeyDown, PmKeyDown, PmKeyRight, PmKeyUp, PmKeyKeypadEnter},
         {FromMenu(IDM_LEVEL0 + 9)}},
        {"mnemonics G, S", {PmKeyF10, PmKeyG, PmKeyS}, {FromMenu(IDM_SOUND)}},
        {"shared mnemonic H twice, Enter",
         {PmKeyF10, PmKeyG, PmKeyH, PmKeyH, PmKeyReturn},
         {FromMenu(IDM_HIGHSCORES)}},
        {"Esc closes without a command", {PmKeyF10, PmKeyDown, PmKeyEscape, PmKeyEscape}, {}},
        {"F10 again leaves", {PmKeyF10, PmKeyDown, PmKeyF10}, {}},
        {"a lone Alt opens", {PmKeyLeftAlt, PmKeyH, PmKeyA}, {FromMenu(IDM_ABOUT)}},
    };
    // The virtual clock runs on from one case to the next, so the times keep growing and never
    // start over.
    uint32_t at = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.commands.clear();
        seen.keys.clear();
        for (PmHostKey key : c.keys) {
            HeadlessPress(at += 50, key);
        }
        // Then Space, which must reach the client again.
        HeadlessPress(at += 50, PmKeySpace);
        RunUntil(at += 50);
        EXPECT_EQ(seen.commands, c.commands);
        // The client saw the key that opened the menu, then Space, nothing between.
        EXPECT_EQ(seen.keys.size(), 2u);
        EXPECT_EQ(seen.keys.back(), VK_SPACE);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
        EXPECT_FALSE(WinIsWindowVisible(SubmenuOf(IDM_GAME)));
        // Menu mode holds the mouse capture to see clicks outside its windows; it must be released
        // on each way out that the table takes.
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    }
}

// Only a lone Alt leaves menu mode: letting go of Alt after Alt with a
// letter leaves the menu open.
TEST_F(MenuWindows, AltWithAMnemonicKeepsTheMenuOpen) {
    HeadlessPress(100, PmKeyF10);
    // Game is already open from F10's menu mode when G arrives with Alt held. The Alt key-up then
    // has no KC_LONEKEY, so it does not count as the key that leaves the menu.
    HeadlessKey(150, PmKeyLeftAlt, PmEventKeyDown);
    HeadlessPress(150, PmKeyG);
    HeadlessKey(150, PmKeyLeftAlt, PmEventKeyUp);
    RunUntil(200);
    EXPECT_TRUE(WinIsWindowVisible(SubmenuOf(IDM_GAME)));
    // S arrives as a plain letter and chooses Sound, which shows that the open pull-down still
    // takes the keys.
    HeadlessPress(250, PmKeyS);
    RunUntil(300);
    EXPECT_EQ(seen.commands, (std::vector<std::pair<USHORT, USHORT>>{FromMenu(IDM_SOUND)}));
}

// Alt with the underlined letter of a bar item opens that pull-down, as on
// every desktop; Alt with a letter that no bar item underlines opens nothing.
TEST_F(MenuWindows, AltWithABarItemsLetterOpensItsPullDown) {
    struct Case {
        const char* name;
        PmHostKey letter;
        USHORT opened; // 0: nothing opens
    };
    const Case cases[] = {
        {"Alt+G", PmKeyG, IDM_GAME},
        {"Alt+H", PmKeyH, IDM_HELP},
        {"Alt+K", PmKeyK, 0},
    };
    uint32_t at = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessKey(at += 50, PmKeyLeftAlt, PmEventKeyDown);
        HeadlessPress(at += 50, c.letter);
        HeadlessKey(at += 50, PmKeyLeftAlt, PmEventKeyUp);
        RunUntil(at += 50);
        // Both pull-downs are checked in all three cases, so a letter that opened the wrong one
        // would fail too; with opened at 0 both must be hidden.
        EXPECT_EQ(WinIsWindowVisible(SubmenuOf(IDM_GAME)), c.opened == IDM_GAME);
        EXPECT_EQ(WinIsWindowVisible(SubmenuOf(IDM_HELP)), c.opened == IDM_HELP);
        // The first Esc closes the pull-down and goes back to the bar, the second leaves the bar,
        // so the next case starts with the focus on the client.
        HeadlessPress(at += 50, PmKeyEscape);
        HeadlessPress(at += 50, PmKeyEscape);
        RunUntil(at += 50);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    }
    // Opened so, the pull-down takes its own letters: Alt+H, A is About.
    HeadlessKey(at += 50, PmKeyLeftAlt, PmEventKeyDown);
    HeadlessPress(at += 50, PmKeyH);
    HeadlessKey(at += 50, PmKeyLeftAlt, PmEventKeyUp);
    HeadlessPress(at += 50, PmKeyA);
    RunUntil(at += 50);
    // The list is not cleared in this test, so the single entry also shows that the three cases
    // above sent no command.
    EXPECT_EQ(seen.commands, (std::vector<std::pair<USHORT, USHORT>>{FromMenu(IDM_ABOUT)}));
}

// After F10 the bar is highlighted with nothing open: moving the mouse over
// its items opens nothing until a click.
TEST_F(MenuWindows, AfterF10HoveringTheBarOpensNothing) {
    HeadlessPress(100, PmKeyF10);
    RunUntil(150);
    RECTL help{}, game{};
    WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_HELP, FALSE), MPFROMP(&help));
    WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_GAME, FALSE), MPFROMP(&game));
    // F10 highlights Game, so the mouse goes to Help first and then back: both moves change the
    // item under the pointer. The point is 3 pixels in from the item's left edge and 3 above the
    // bar's bottom.
    ASSERT_TRUE(HeadlessMouseAt(200, menu, PmEventMouseMove, help.xLeft + 3, 3));
    ASSERT_TRUE(HeadlessMouseAt(250, menu, PmEventMouseMove, game.xLeft + 3, 3));
    RunUntil(300);
    EXPECT_FALSE(WinIsWindowVisible(SubmenuOf(IDM_GAME)));
    EXPECT_FALSE(WinIsWindowVisible(SubmenuOf(IDM_HELP)));
    // The click shows that the bar was still usable and that hovering alone was what opened
    // nothing.
    ClickItem(350, IDM_HELP);
    RunUntil(400);
    EXPECT_TRUE(WinIsWindowVisible(SubmenuOf(IDM_HELP)));
}

TEST_F(MenuWindows, ClicksOpenChooseAndClose) {
    // A click on a bar item opens its pull-down, a click on an item chooses it.
    ClickItem(100, IDM_GAME);
    RunUntil(150);
    const HWND game = SubmenuOf(IDM_GAME);
    EXPECT_TRUE(WinIsWindowVisible(game));
    ClickItem(200, IDM_SOUND);
    RunUntil(250);
    EXPECT_EQ(seen.commands, (std::vector<std::pair<USHORT, USHORT>>{FromMenu(IDM_SOUND)}));
    EXPECT_FALSE(WinIsWindowVisible(game));

    // A click outside every menu closes them all and chooses nothing.
    seen.commands.clear();
    ClickItem(300, IDM_GAME);
    // y counts upwards, so 100 is in the lower part of the 420 high client, away from the
    // pull-down that hangs from the bar at the top.
    ClickAt(350, client, 80, 100);
    RunUntil(400);
    EXPECT_FALSE(WinIsWindowVisible(game));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);

    // A second click on the bar item closes its pull-down; separators choose nothing.
    ClickItem(450, IDM_GAME);
    // The clicks on the separator and on the disabled Pause must leave the pull-down open, which
    // is checked at 520, before the second click on Game closes it.
    ClickItem(500, IDM_SEPARATOR);
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_PAUSE, TRUE),
               MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    ClickItem(510, IDM_PAUSE);
    RunUntil(520);
    EXPECT_TRUE(WinIsWindowVisible(game));
    ClickItem(550, IDM_GAME);
    RunUntil(600);
    EXPECT_FALSE(WinIsWindowVisible(game));
    // The list was last cleared before the click outside, so this covers that click, the
    // separator, the disabled item and the closing click together.
    EXPECT_TRUE(seen.commands.empty());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);

    // A pull-down opened by the mouse takes keys too.
    ClickItem(650, IDM_GAME);
    // Down lands on New, so a pull-down opened by a click starts without a highlight. Had New been
    // highlighted, as after opening by key, Down would have moved on to Level.
    HeadlessPress(700, PmKeyDown);
    HeadlessPress(750, PmKeyReturn);
    RunUntil(800);
    EXPECT_EQ(seen.commands, (std::vector<std::pair<USHORT, USHORT>>{FromMenu(IDM_NEW)}));
}

TEST_F(MenuWindows, TouchesOpenChooseAndClose) {
    using Commands = std::vector<std::pair<USHORT, USHORT>>;
    // A touch on a bar item opens its pull-down and leaves it open; a second
    // touch chooses.
    TapItem(100, IDM_GAME);
    RunUntil(150);
    const HWND game = SubmenuOf(IDM_GAME);
    EXPECT_TRUE(WinIsWindowVisible(game));
    EXPECT_TRUE(seen.commands.empty());
    TapItem(200, IDM_PAUSE);
    RunUntil(250);
    EXPECT_EQ(seen.commands, Commands{FromMenu(IDM_PAUSE)});
    EXPECT_FALSE(WinIsWindowVisible(game));

    // A touch outside closes it and chooses nothing: here on the bar's
    // empty end, as the pull-down covers most of the client.
    seen.commands.clear();
    TapItem(300, IDM_GAME);
    TapAt(350, menu, DesktopRect(menu).xRight - DesktopRect(menu).xLeft - 3, 5);
    RunUntil(400);
    EXPECT_FALSE(WinIsWindowVisible(game));
    EXPECT_TRUE(seen.commands.empty());
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);

    // A finger that trembles as it lifts, just below the bar, has only
    // opened the pull-down.
    const RECTL bar = ItemRect(IDM_GAME);
    const LONG x = (bar.xLeft + bar.xRight) / 2;
    TouchAt(450, menu, PmEventButtonDown, x, bar.yBottom + 2);
    TouchAt(460, menu, PmEventMouseMove, x, bar.yBottom - 3);
    TouchAt(470, menu, PmEventButtonUp, x, bar.yBottom - 3);
    RunUntil(500);
    EXPECT_TRUE(WinIsWindowVisible(game));
    EXPECT_TRUE(seen.commands.empty());
    TapItem(550, IDM_GAME);
    RunUntil(600);
    EXPECT_FALSE(WinIsWindowVisible(game));

    // A finger that slides from the bar highlights what it passes and
    // chooses where it lifts.
    TouchAt(650, menu, PmEventButtonDown, x, (bar.yBottom + bar.yTop) / 2);
    RunUntil(700);
    const RECTL sound = ItemRect(IDM_SOUND);
    TouchAt(750, game, PmEventMouseMove, sound.xLeft + 30, (sound.yBottom + sound.yTop) / 2);
    RunUntil(800);
    EXPECT_EQ(HeadlessPixel(game, sound.xLeft, sound.yBottom), kMenuHighlight);
    EXPECT_TRUE(seen.commands.empty());
    TouchAt(850, game, PmEventButtonUp, sound.xLeft + 30, (sound.yBottom + sound.yTop) / 2);
    RunUntil(900);
    EXPECT_EQ(seen.commands, Commands{FromMenu(IDM_SOUND)});
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

TEST_F(MenuWindows, ATouchHitsTheNearestItemWithinAFingersSlack) {
    using Commands = std::vector<std::pair<USHORT, USHORT>>;
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_NORMAL, TRUE),
               MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    TapItem(100, IDM_GAME);
    RunUntil(150);
    const HWND game = SubmenuOf(IDM_GAME);
    const RECTL pause = ItemRect(IDM_PAUSE);
    const RECTL sound = ItemRect(IDM_SOUND);
    const RECTL normal = ItemRect(IDM_NORMAL);
    // On a disabled item, away from its neighbours: nothing.
    TapAt(200, game, normal.xLeft + 30, (normal.yBottom + normal.yTop) / 2);
    RunUntil(250);
    EXPECT_TRUE(WinIsWindowVisible(game));
    EXPECT_TRUE(seen.commands.empty());
    // On the separator between Pause and Sound, nearer Sound; then at the
    // very right edge of the pull-down, past the item's own rectangle, and
    // a little above the top of Pause's row.
    TapAt(300, game, sound.xLeft + 30, sound.yTop + 1);
    TapItem(350, IDM_GAME);
    const RECTL whole = DesktopRect(game);
    TapAt(400, game, whole.xRight - whole.xLeft - 1, (pause.yBottom + pause.yTop) / 2);
    TapItem(450, IDM_GAME);
    TapAt(500, game, pause.xLeft + 30, pause.yBottom - 3);
    RunUntil(550);
    EXPECT_EQ(seen.commands,
              (Commands{FromMenu(IDM_SOUND), FromMenu(IDM_PAUSE), FromMenu(IDM_PAUSE)}));
}

TEST_F(MenuWindows, APullDownOpenedByATouchHasRowsForAFingerThatFitUnderTheBar) {
    const LONG mouseRow = ItemRect(IDM_NEW).yTop - ItemRect(IDM_NEW).yBottom;
    const HWND game = SubmenuOf(IDM_GAME);
    uint32_t at = 100;
    // The frame at the top of the screen, then low, where a finger's rows
    // would reach below the screen's bottom.
    RECTL frameRect{};
    WinQueryWindowRect(frame, &frameRect);
    const LONG top = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - frameRect.yTop;
    for (const LONG frameY : {top, LONG(-100)}) {
        WinSetWindowPos(frame, HWND_TOP, 200, frameY, 0, 0, SWP_MOVE);
        TapItem(at += 50, IDM_GAME);
        RunUntil(at += 50);
        ASSERT_TRUE(WinIsWindowVisible(game));
        const LONG row = ItemRect(IDM_NEW).yTop - ItemRect(IDM_NEW).yBottom;
        for (USHORT id : {IDM_PAUSE, IDM_SOUND, IDM_EXIT}) {
            EXPECT_EQ(ItemRect(id).yTop - ItemRect(id).yBottom, row) << frameY;
        }
        const RECTL pullDown = DesktopRect(game);
        const RECTL bar = DesktopRect(menu);
        EXPECT_EQ(pullDown.yTop, bar.yBottom) << frameY; // under the bar, not over it
        EXPECT_GE(pullDown.yBottom, 0) << frameY;
        if (frameY == top) {
            EXPECT_EQ(row, kTouchItemHeight);
        } else {
            EXPECT_GT(row, mouseRow);
            EXPECT_LT(row, kTouchItemHeight);
            EXPECT_LT(pullDown.yBottom, 9) << "as tall as fits: " << row;
        }
        TapItem(at += 50, IDM_GAME);
        RunUntil(at += 50);
        ASSERT_FALSE(WinIsWindowVisible(game));
    }
    // A nested menu opened by a touch: rows for a finger too, on the screen.
    WinSetWindowPos(frame, HWND_TOP, 200, 20, 0, 0, SWP_MOVE);
    TapItem(at += 50, IDM_GAME);
    TapItem(at += 50, IDM_LEVEL);
    RunUntil(at += 50);
    const HWND level = SubmenuOf(IDM_LEVEL);
    ASSERT_TRUE(WinIsWindowVisible(level));
    RECTL three{};
    WinSendMsg(level, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_LEVEL0 + 3, FALSE), MPFROMP(&three));
    EXPECT_EQ(three.yTop - three.yBottom, kTouchItemHeight);
    const RECTL levelRect = DesktopRect(level);
    EXPECT_GE(levelRect.yBottom, 0);
    EXPECT_LE(levelRect.yTop, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    TapAt(at += 50, level, (three.xLeft + three.xRight) / 2, (three.yBottom + three.yTop) / 2);
    RunUntil(at += 50);
    EXPECT_EQ(seen.commands, (std::vector<std::pair<USHORT, USHORT>>{FromMenu(IDM_LEVEL0 + 3)}));
    seen.commands.clear();
    // The mouse opens it as ever, and so do the keys after a touch.
    ClickItem(at += 50, IDM_GAME);
    RunUntil(at += 50);
    EXPECT_EQ(ItemRect(IDM_NEW).yTop - ItemRect(IDM_NEW).yBottom, mouseRow);
    ClickItem(at += 50, IDM_GAME);
    TapItem(at += 50, IDM_GAME);
    HeadlessPress(at += 50, PmKeyEscape);
    HeadlessPress(at += 50, PmKeyEscape);
    HeadlessPress(at += 50, PmKeyF10);
    HeadlessPress(at += 50, PmKeyDown);
    RunUntil(at += 50);
    ASSERT_TRUE(WinIsWindowVisible(game));
    EXPECT_EQ(ItemRect(IDM_NEW).yTop - ItemRect(IDM_NEW).yBottom, mouseRow);
    EXPECT_TRUE(seen.commands.empty());
}

TEST_F(MenuWindows, ADialogTakingTheFocusEndsMenuMode) {
    // The whole script is laid out beforehand: the menu opens at 100 and 150, the dialog is posted
    // from 175 on, it is looked at between 200 and 250, Esc ends it at 250, and Space tests the
    // focus at 350.
    HeadlessPress(100, PmKeyF10);
    HeadlessPress(150, PmKeyDown);
    HeadlessPress(250, PmKeyEscape); // to the dialog
    HeadlessPress(350, PmKeySpace);
    bool posted = false;
    bool dialogSawTheMenuClosed = false;
    RunUntil(400, [&] {
        if (HeadlessNow() >= 175 && !posted) {
            // The callback runs at many waits, so the flag makes sure that a single dialog is
            // asked for.
            posted = true;
            WinPostMsg(client, WM_USER, MPVOID, MPVOID);
        } else if (posted && HeadlessNow() >= 200 && HeadlessNow() < 250) {
            // The dialog's own message loop is running at this time. The wait hook is called there
            // too, which makes it possible to look at the menu while the dialog is up.
            dialogSawTheMenuClosed = !WinIsWindowVisible(SubmenuOf(IDM_GAME)) &&
                                     WinQueryCapture(HWND_DESKTOP) == NULLHANDLE;
        }
    });
    EXPECT_TRUE(dialogSawTheMenuClosed);
    // The dialog gave the keyboard back to the bar, which passed it on.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    EXPECT_EQ(seen.keys.back(), VK_SPACE);
    // Down went to the menu and Esc to the dialog, so neither may appear in the client's list.
    EXPECT_EQ(seen.keys.size(), 2u); // F10, Space
}

TEST_F(MenuWindows, PlainBarItemsAreCommandsAndSubmenuItemsNever) {
    // A second bar from a template of its own, laid over the client.
    static const MenuItemTemplate items[] = {
        {501, MIS_TEXT, 0, "~Go", nullptr},
        {502, MIS_TEXT | MIS_SUBMENU, 0, "~Broken", nullptr}, // a submenu item without submenu
        {503, MIS_TEXT, MIA_DISABLED, "~Off", nullptr},
    };
    // The template and the table are static, so the pointers handed to the layer are good beyond
    // the end of the test body.
    static const MenuTemplate bar = {437, items, 3};
    static const ResourceEntry table[] = {{RT_MENU, 7, &bar}};
    // This replaces the program's resources; the next SetUp installs them again.
    PmSetModuleResources(table, 1);
    // The table has menu 7 and no menu 8: an unknown id gives NULLHANDLE and creates no window.
    EXPECT_EQ(WinLoadMenu(frame, NULLHANDLE, 8), NULLHANDLE);
    const HWND other = WinLoadMenu(frame, NULLHANDLE, 7);
    ASSERT_NE(other, NULLHANDLE);
    WinSetWindowPos(other, HWND_TOP, 10, 10, 150, 24, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
    // The click helper asks this handle for item rectangles, so it has to name the new bar. The
    // program's pull-downs are not found in it, and the bar itself stays the holder.
    menu = other; // for ClickItem

    // The same message that the frame sends on F10, sent straight to the second bar. It starts
    // with Go highlighted.
    WinSendMsg(other, MM_STARTMENUMODE, MPVOID, MPVOID);
    HeadlessPress(100, PmKeyRight);  // Broken
    HeadlessPress(150, PmKeyReturn); // opens nothing, sends nothing
    HeadlessPress(200, PmKeyRight);  // past Off, round to Go
    HeadlessPress(250, PmKeyReturn);
    RunUntil(300);
    // One command from four keys: Enter on Broken sends nothing, and the second Right passes the
    // disabled Off and wraps to Go.
    EXPECT_EQ(seen.commands, (std::vector<std::pair<USHORT, USHORT>>{FromMenu(501)}));

    seen.commands.clear();
    ClickItem(350, 502);
    ClickItem(400, 503);
    ClickItem(450, 501);
    RunUntil(500);
    // Clicks give the same result as keys: neither the submenu item without a submenu nor the
    // disabled item sends a command.
    EXPECT_EQ(seen.commands, (std::vector<std::pair<USHORT, USHORT>>{FromMenu(501)}));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

TEST_F(MenuWindows, PullDownsStayOnTheScreen) {
    // The frame at the right edge: Game moves left to fit, Level opens on the left of it.
    const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    // SWP_MOVE alone is given, so the zero width and height are ignored. With 120 pixels left on
    // the screen, Game has to be shifted.
    WinSetWindowPos(frame, HWND_TOP, screenWidth - 120, 20, 0, 0, SWP_MOVE);
    HeadlessPress(100, PmKeyF10);
    HeadlessPress(150, PmKeyDown);
    HeadlessPress(200, PmKeyDown);
    HeadlessPress(250, PmKeyRight);
    RunUntil(300);
    const HWND game = SubmenuOf(IDM_GAME);
    const HWND level = SubmenuOf(IDM_LEVEL);
    ASSERT_TRUE(WinIsWindowVisible(level));
    RECTL gameRect{}, levelRect{};
    WinQueryWindowRect(game, &gameRect);
    WinQueryWindowRect(level, &levelRect);
    // A RECTL is two points in a row, lower left and upper right, so one call with a count of 2
    // maps both corners to the desktop.
    WinMapWindowPoints(game, HWND_DESKTOP, reinterpret_cast<POINTL*>(&gameRect), 2);
    WinMapWindowPoints(level, HWND_DESKTOP, reinterpret_cast<POINTL*>(&levelRect), 2);
    // Game is moved just as far as needed: its right edge meets the edge of the screen.
    EXPECT_EQ(gameRect.xRight, screenWidth);
    // Together the two checks put Level's left edge beyond Game's and its right edge inside Game,
    // which is what opening to the left means.
    EXPECT_LT(levelRect.xLeft, gameRect.xLeft);
    EXPECT_GT(levelRect.xRight, gameRect.xLeft); // overlapping a little
    EXPECT_GE(levelRect.yBottom, 0);
}

TEST_F(MenuWindows, HoverSwitchesPullDownsAndOpensSubmenus) {
    ClickItem(100, IDM_GAME);
    RunUntil(150);
    RECTL help{};
    WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_HELP, FALSE), MPFROMP(&help));
    // With a pull-down open, moving over another bar item is enough to switch; after F10 with
    // nothing open it is not.
    ASSERT_TRUE(HeadlessMouseAt(200, menu, PmEventMouseMove, help.xLeft + 3, 3));
    RunUntil(250);
    EXPECT_FALSE(WinIsWindowVisible(SubmenuOf(IDM_GAME)));
    EXPECT_TRUE(WinIsWindowVisible(SubmenuOf(IDM_HELP)));

    // Hovering back opens Game again; a click there now closes it, as a
    // second click does.
    ASSERT_TRUE(HeadlessMouseAt(300, menu, PmEventMouseMove, 5, 3));
    RunUntil(350);
    EXPECT_TRUE(WinIsWindowVisible(SubmenuOf(IDM_GAME)));
    EXPECT_FALSE(WinIsWindowVisible(SubmenuOf(IDM_HELP)));
    ClickItem(400, IDM_LEVEL); // a submenu item opens its submenu and stays open
    RunUntil(450);
    const HWND level = SubmenuOf(IDM_LEVEL);
    EXPECT_TRUE(WinIsWindowVisible(level));
    // Beside its item, overlapping the Game pull-down a little.
    POINTL levelAt{0, 0}, gameRight{0, 0};
    // The origin of a window is its lower left corner, so this gives Level's left edge and bottom
    // in desktop coordinates.
    WinMapWindowPoints(level, HWND_DESKTOP, &levelAt, 1);
    RECTL gameRect{};
    WinQueryWindowRect(SubmenuOf(IDM_GAME), &gameRect);
    gameRight.x = gameRect.xRight;
    WinMapWindowPoints(SubmenuOf(IDM_GAME), HWND_DESKTOP, &gameRight, 1);
    EXPECT_LT(levelAt.x, gameRight.x);
    // The overlap is between 1 and 9 pixels: with Game's right edge at 300, Level may start from
    // 291 to 299.
    EXPECT_GT(levelAt.x, gameRight.x - 10);
    // Its first item level with its own, its edge just above.
    RECTL levelItem{}, levelRect{};
    WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_LEVEL, TRUE), MPFROMP(&levelItem));
    // y goes up, so adding the frame width gives the line one edge above the item. Level's top
    // must be there for its first item, which begins below that edge, to be level with the item
    // that opened it.
    POINTL itemTop{0, levelItem.yTop + kFrameWidth};
    WinMapWindowPoints(SubmenuOf(IDM_GAME), HWND_DESKTOP, &itemTop, 1);
    WinQueryWindowRect(level, &levelRect);
    EXPECT_EQ(levelAt.y + levelRect.yTop, itemTop.y);
    ClickItem(500, IDM_LEVEL0 + 3);
    RunUntil(550);
    // Nothing cleared the list before, so hovering and the click that opened Level have sent no
    // command.
    EXPECT_EQ(seen.commands, (std::vector<std::pair<USHORT, USHORT>>{FromMenu(IDM_LEVEL0 + 3)}));
    // Choosing in a nested menu closes the submenu as well, not just the menu it hangs from.
    EXPECT_FALSE(WinIsWindowVisible(level));
}

TEST_F(MenuWindows, TimersAndPaintsGoOnWhileAPullDownIsOpen) {
    ClickItem(100, IDM_GAME);
    // Minus one stands for "not taken yet", so the callback below records each of these two
    // numbers once, at the first wait after its time.
    int ticksAtOpen = -1;
    int paintsAsked = -1;
    bool stayedOpen = true;
    RunUntil(1100, [&] {
        const uint32_t now = HeadlessNow();
        if (now >= 150 && ticksAtOpen < 0) {
            ticksAtOpen = seen.ticks;
        }
        if (now >= 150) {
            // Once false, the value stays false, so a pull-down that closed for a moment and came
            // back would still fail the test.
            stayedOpen = stayedOpen && WinIsWindowVisible(SubmenuOf(IDM_GAME));
        }
        if (now >= 500 && paintsAsked < 0) {
            // The count is saved before the client is invalidated, so a higher count at the end
            // means a paint that came while the pull-down was open.
            paintsAsked = seen.paints;
            WinInvalidateRect(client, nullptr, FALSE);
        }
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_GT(seen.paints, paintsAsked);
    // From 150 to 1100 there are 950 / 50 = 19 ticks; 18 allows for one that falls on either end.
    EXPECT_GE(seen.ticks - ticksAtOpen, 18); // about one every 50 ms over 950 ms
}

// What the screen shows: every visible top-level window at its place, in
// stacking order, on a dark ground, as a PNG file.
bool WriteScreenPng(const std::string& path) {
    const std::vector<HeadlessWindow> windows = HeadlessWindows();
    // The box starts inside out, so the first visible window sets all four sides. Without a
    // visible window left stays above right, and the function returns false without writing a
    // file.
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const HeadlessWindow& w : windows) {
        if (w.visible) {
            left = std::min(left, w.x);
            top = std::min(top, w.y);
            right = std::max(right, w.x + w.width);
            bottom = std::max(bottom, w.y + w.height);
        }
    }
    if (left >= right || top >= bottom) {
        return false;
    }
    const int margin = 8;
    // The margin is added on both sides: windows from 200 to 368 give 168 + 16 = 184 pixels.
    const int width = right - left + 2 * margin;
    const int height = bottom - top + 2 * margin;
    // The cast comes before the multiplication, so the size is computed in size_t and not in int.
    std::vector<uint32_t> canvas(static_cast<size_t>(width) * height, 0xFF303030u);
    // Windows are copied in list order and overwrite what is there, so a later window covers an
    // earlier one where they overlap.
    for (const HeadlessWindow& w : windows) {
        if (!w.visible) {
            continue;
        }
        HWND hwnd = NULLHANDLE;
        // The list knows host windows by id, while the pixels are asked for by HWND, so the
        // desktop's children are searched for the one with that host window.
        for (HWND candidate = WinQueryWindow(HWND_DESKTOP, QW_TOP); candidate != NULLHANDLE;
             candidate = WinQueryWindow(candidate, QW_NEXT)) {
            if (PmHostWindowOf(candidate) == w.id) {
                hwnd = candidate;
            }
        }
        const PixelBuffer screen = HeadlessScreen(hwnd);
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                // Subtracting the left and top of the box moves the windows to the canvas origin,
                // whatever their place on the desktop, and the margin is added after that.
                const int cx = w.x - left + margin + x;
                const int cy = w.y - top + margin + y;
                // Source rows are stride pixels apart, which need not equal the width. The alpha
                // byte is set so that the picture is opaque.
                canvas[static_cast<size_t>(cy) * width + cx] =
                    0xFF000000u | screen.pixels[static_cast<size_t>(y) * screen.stride + x];
            }
        }
    }
    return PmWritePngFile(path.c_str(), width, height, canvas.data());
}

TEST_F(MenuWindows, PictureOfTheGamePullDown) {
    // As the program starts: sound off, Easy checked.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_EASY, TRUE),
               MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
    // F10 highlights Game, then three times Down goes over New and Level to Pause, the item whose
    // highlight is tested below.
    HeadlessPress(100, PmKeyF10);
    HeadlessPress(150, PmKeyDown);
    HeadlessPress(200, PmKeyDown);
    HeadlessPress(250, PmKeyDown);
    RunUntil(300);
    const HWND game = SubmenuOf(IDM_GAME);
    ASSERT_TRUE(WinIsWindowVisible(game));
    // Something dark in the check column of Easy, nothing in Normal's; Pause
    // highlighted across.
    auto darkPixelsLeftOf = [&](USHORT id) {
        RECTL rect{};
        WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, TRUE), MPFROMP(&rect));
        int dark = 0;
        // Rectangles leave out their top and right edge, hence the comparison with less-than. Only
        // the strip of kCheckColumn pixels at the left is counted, so the label text does not
        // enter the count.
        for (LONG y = rect.yBottom; y < rect.yTop; ++y) {
            for (LONG x = rect.xLeft; x < rect.xLeft + kCheckColumn; ++x) {
                dark += HeadlessPixel(game, x, y) == kMenuText;
            }
        }
        return dark;
    };
    // The limit asks for a visible mark without fixing its exact shape; the unchecked Normal must
    // have no pixel of the text colour in the same strip.
    EXPECT_GT(darkPixelsLeftOf(IDM_EASY), 8);
    EXPECT_EQ(darkPixelsLeftOf(IDM_NORMAL), 0);
    RECTL pause{};
    WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_PAUSE, TRUE), MPFROMP(&pause));
    // Two opposite corners, lower left and upper right, show that the highlight fills the whole
    // item. The -1 is needed because the right and top values lie just outside.
    EXPECT_EQ(HeadlessPixel(game, pause.xLeft, pause.yBottom), kMenuHighlight);
    EXPECT_EQ(HeadlessPixel(game, pause.xRight - 1, pause.yTop - 1), kMenuHighlight);
    // A raised edge on every side: lit above and left, dark and then shaded
    // below and right.
    RECTL r;
    WinQueryWindowRect(game, &r);
    // A window's own rectangle starts at 0, 0, so its right and top values are the size, and half
    // of them is the middle of a side.
    const LONG mx = r.xRight / 2, my = r.yTop / 2;
    struct Probe {
        LONG x, y;
        uint32_t rgb;
    };
    // Below and on the right the edge is two pixels deep: dark at 0, shadow at 1, ground from 2.
    // Above and on the left it is one light pixel, so the point one step in from the upper left
    // corner is already ground. The point at the right edge and height 1 shows the dark line
    // running on past the shaded one.
    for (const Probe& p : {Probe{mx, r.yTop - 1, kMenuLight}, Probe{0, my, kMenuLight},
                           Probe{mx, 0, kMenuDark}, Probe{r.xRight - 1, my, kMenuDark},
                           Probe{mx, 1, kMenuShadow}, Probe{r.xRight - 2, my, kMenuShadow},
                           Probe{mx, 2, kMenuGround}, Probe{r.xRight - 3, my, kMenuGround},
                           Probe{r.xRight - 1, 1, kMenuDark}, Probe{1, r.yTop - 2, kMenuGround}}) {
        EXPECT_EQ(HeadlessPixel(game, p.x, p.y), p.rgb) << p.x << "," << p.y;
    }
    // On Linux this link names the running program, so the picture lands beside the test binary
    // whatever the current directory is.
    const std::string path =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "menu-game.png").string();
    EXPECT_TRUE(WriteScreenPng(path)) << path;
    // Esc twice closes the pull-down and leaves the bar, so menu mode is over before TearDown
    // destroys the frame.
    HeadlessPress(350, PmKeyEscape);
    HeadlessPress(400, PmKeyEscape);
    RunUntil(450);
}

} // namespace
