// Menus: the WC_MENU window class. The menu bar is a child of its frame;
// every submenu is a pop-up top-level window of its own, owned by the menu
// that opens it, made when it first opens and hidden while closed. The bar
// holds the item tree (menu_model.h) and runs menu mode: while it is on, the
// bar has the keyboard focus and the mouse capture, so that every key and
// click comes to it, whichever menu window it concerns. Menu mode needs no
// loop of its own: the thread's ordinary loop goes on meanwhile.
#include "classes.h"
#include "control.h"
#include "menu_draw.h"
#include "menu_look.h"
#include "menu_model.h"
#include "pointer.h"
#include "text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct MenuBarState {
    std::unique_ptr<PmMenuNode> root;
    bool active = false;                // menu mode
    HWND focusBefore = NULLHANDLE;      // where the keyboard goes when menu mode ends
    bool pressedOnPlainBarItem = false; // a bar item without submenu chooses on release
    // A finger pressed: pull-downs that open now get rows for fingers. The
    // finger's press, in desktop coordinates, and whether it was on the bar.
    bool touch = false;
    POINTL touchFrom{};
    bool touchOnBar = false;
};

// The window words of every WC_MENU window.
struct MenuWindow {
    PmMenuNode* node = nullptr;
    MenuBarState* bar = nullptr;         // the tree that the window belongs to
    std::unique_ptr<MenuBarState> owned; // the bar's own
};

MenuWindow* WindowData(HWND hwnd) {
    return static_cast<MenuWindow*>(WinQueryWindowPtr(hwnd, QWL_USER));
}

// Every menu of the tree, parents before their submenus.
void ForEachMenu(PmMenuNode& menu, const std::function<void(PmMenuNode&)>& visit) {
    visit(menu);
    for (PmMenuItem& item : menu.items) {
        if (item.submenu != nullptr) {
            ForEachMenu(*item.submenu, visit);
        }
    }
}

bool IsOpen(const PmMenuNode& menu) {
    const PmMenuNode* parent = menu.parent;
    if (parent == nullptr) {
        return true;
    }
    return parent->submenuOpen && parent->items[parent->highlighted].submenu.get() == &menu &&
           IsOpen(*parent);
}

void LayoutBarWindow(PmMenuNode& bar) {
    RECTL rect{};
    WinQueryWindowRect(bar.hwnd, &rect);
    PmLayoutBar(bar, PmSystemFont(), rect.yTop - rect.yBottom);
}

// A pull-down's window: made on first use, owned by the menu that opens it.
HWND PullDownWindow(PmMenuNode& menu, MenuBarState& state) {
    if (menu.hwnd == NULLHANDLE) {
        PmMenuNode& parent = *menu.parent;
        const HWND owner = parent.bar ? parent.hwnd : PullDownWindow(parent, state);
        const HWND hwnd = WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, 0, 0, 0, menu.cx, menu.cy,
                                          owner, HWND_TOP, 0, nullptr, nullptr);
        if (MenuWindow* data = WindowData(hwnd)) {
            data->node = &menu;
            data->bar = &state;
            menu.hwnd = hwnd;
        }
    }
    return menu.hwnd;
}

// Where a pull-down goes, in desktop coordinates: under its bar item, or
// beside its item for a nested submenu; moved back onto the screen when it
// would stick out, a nested one flipping to the other side of its parent.
POINTL PullDownPosition(const PmMenuNode& menu) {
    const PmMenuNode& parent = *menu.parent;
    const RECTL& item = parent.items[parent.highlighted].rect;
    const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    POINTL at{};
    if (parent.bar) {
        POINTL corner{item.xLeft, item.yBottom};
        WinMapWindowPoints(parent.hwnd, HWND_DESKTOP, &corner, 1);
        at = POINTL{corner.x, corner.y - menu.cy};
        if (at.x + menu.cx > screenWidth) {
            at.x = screenWidth - menu.cx;
        }
    } else {
        POINTL corners[2] = {{0, item.yTop + kFrameWidth}, {parent.cx, 0}};
        WinMapWindowPoints(parent.hwnd, HWND_DESKTOP, corners, 2);
        at = POINTL{corners[1].x - kSubmenuOverlap, corners[0].y - menu.cy};
        if (at.x + menu.cx > screenWidth) {
            at.x = corners[0].x - menu.cx + kSubmenuOverlap;
        }
    }
    if (at.y + menu.cy > screenHeight) {
        at.y = screenHeight - menu.cy;
    }
    at.x = at.x < 0 ? 0 : at.x;
    at.y = at.y < 0 ? 0 : at.y;
    return at;
}

// The height that a pull-down opened by a touch may take: under its bar item
// down to the bottom of the screen, or the whole screen for a nested one.
LONG TouchRoom(const PmMenuNode& menu) {
    const PmMenuNode& parent = *menu.parent;
    if (!parent.bar) {
        return WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    }
    POINTL corner{0, parent.items[parent.highlighted].rect.yBottom};
    WinMapWindowPoints(parent.hwnd, HWND_DESKTOP, &corner, 1);
    return corner.y;
}

// Has every open menu window of the tree repainted.
void Repaint(MenuBarState& state) {
    ForEachMenu(*state.root, [](PmMenuNode& menu) {
        if (menu.hwnd != NULLHANDLE && IsOpen(menu)) {
            WinInvalidateRect(menu.hwnd, nullptr, FALSE);
        }
    });
}

// Shows the open pull-downs where they belong and hides the others, then has
// every menu window of the tree repainted.
void ShowState(MenuBarState& state) {
    ForEachMenu(*state.root, [&state](PmMenuNode& menu) {
        if (menu.bar) {
            return;
        }
        if (!IsOpen(menu)) {
            if (menu.hwnd != NULLHANDLE && WinIsWindowVisible(menu.hwnd)) {
                WinShowWindow(menu.hwnd, FALSE);
            }
            return;
        }
        const HWND hwnd = PullDownWindow(menu, state);
        if (!WinIsWindowVisible(hwnd)) {
            if (state.touch) {
                PmLayoutPullDownForTouch(menu, PmSystemFont(), TouchRoom(menu));
            } else {
                PmLayoutPullDown(menu, PmSystemFont());
            }
            const POINTL at = PullDownPosition(menu);
            WinSetWindowPos(hwnd, HWND_TOP, at.x, at.y, menu.cx, menu.cy,
                            SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
        }
    });
    Repaint(state);
}

void EnterMenuMode(MenuBarState& state) {
    if (state.active) {
        return;
    }
    const HWND bar = state.root->hwnd;
    state.active = true;
    state.focusBefore = WinQueryFocus(HWND_DESKTOP);
    WinSetFocus(HWND_DESKTOP, bar);
    WinSetCapture(HWND_DESKTOP, bar);
}

// The keyboard goes back to the window that had it before menu mode, or to
// the frame's client when that one has gone.
void GiveFocusBack(MenuBarState& state) {
    HWND target = state.focusBefore;
    if (!WinIsWindow(WinQueryAnchorBlock(HWND_DESKTOP), target)) {
        target = WinWindowFromID(WinQueryWindow(state.root->hwnd, QW_OWNER), FID_CLIENT);
    }
    if (target != NULLHANDLE) {
        WinSetFocus(HWND_DESKTOP, target);
    }
}

// Ends menu mode; restoreFocus gives the keyboard back to the window that
// had it, unless it has gone meanwhile.
void LeaveMenuMode(MenuBarState& state, bool restoreFocus) {
    if (!state.active) {
        return;
    }
    state.active = false; // first: giving the focus away comes back here
    state.pressedOnPlainBarItem = false;
    state.touch = false;
    PmEndMenuMode(*state.root);
    ShowState(state);
    if (WinQueryCapture(HWND_DESKTOP) == state.root->hwnd) {
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    }
    if (restoreFocus) {
        GiveFocusBack(state);
    }
}

// Ends menu mode and hands the command to the bar's owner, the frame, which
// passes it on to its client.
void Choose(MenuBarState& state, USHORT id) {
    LeaveMenuMode(state, true);
    WinPostMsg(WinQueryWindow(state.root->hwnd, QW_OWNER), WM_COMMAND, MPFROMSHORT(id),
               MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

void Apply(MenuBarState& state, PmMenuAction action) {
    switch (action.kind) {
        case PmMenuChoose:
            Choose(state, action.id);
            break;
        case PmMenuLeave:
            LeaveMenuMode(state, true);
            break;
        case PmMenuStay:
            ShowState(state);
            break;
    }
}

MRESULT OnChar(MenuBarState& state, HWND hwnd, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    const USHORT vk = (flags & KC_VIRTUALKEY) != 0 ? SHORT2FROMMP(mp2) : 0;
    if (!state.active) {
        return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    }
    if ((flags & KC_KEYUP) != 0) {
        // A lone Alt leaves menu mode as it entered it.
        if (vk == VK_ALT && (flags & KC_LONEKEY) != 0) {
            LeaveMenuMode(state, true);
        }
        return MRFROMLONG(TRUE);
    }
    if (vk == VK_F10) {
        LeaveMenuMode(state, true);
        return MRFROMLONG(TRUE);
    }
    const char ch = (flags & KC_CHAR) != 0 ? static_cast<char>(SHORT1FROMMP(mp2)) : 0;
    Apply(state, PmMenuKeyDown(*state.root, vk, ch));
    return MRFROMLONG(TRUE);
}

// The deepest open menu under a desktop point and the item there (-1 for
// none), as a finger means it with touch; nullptr when the point lies
// outside every open menu.
PmMenuNode* MenuAt(MenuBarState& state, POINTL desktop, bool touch, int* index) {
    PmMenuNode* found = nullptr;
    for (PmMenuNode* menu = state.root.get(); menu != nullptr;
         menu = menu->submenuOpen ? menu->items[menu->highlighted].submenu.get() : nullptr) {
        if (menu->hwnd == NULLHANDLE) {
            break;
        }
        POINTL point = desktop;
        WinMapWindowPoints(HWND_DESKTOP, menu->hwnd, &point, 1);
        RECTL rect{};
        WinQueryWindowRect(menu->hwnd, &rect);
        if (point.x >= rect.xLeft && point.x < rect.xRight && point.y >= rect.yBottom &&
            point.y < rect.yTop) {
            found = menu;
            if (menu->bar) {
                LayoutBarWindow(*menu);
            }
            *index = touch && !menu->bar ? PmTouchItemAt(*menu, point.y)
                                         : PmItemAt(*menu, point.x, point.y);
        }
    }
    return found;
}

// Highlights an item under the mouse; a submenu item opens its submenu, with
// nothing in it highlighted yet.
void Point(PmMenuNode& menu, int index) {
    if (menu.highlighted == index &&
        (index < 0 || menu.submenuOpen || menu.items[index].submenu == nullptr)) {
        return;
    }
    PmCloseSubmenusBelow(menu);
    menu.highlighted = index >= 0 && PmIsSelectable(menu.items[index]) ? index : -1;
    PmOpenHighlightedSubmenu(menu, false);
}

void OnButtonDown(MenuBarState& state, PmMenuNode* menu, int index, bool touch, POINTL at) {
    PmMenuNode& bar = *state.root;
    state.touch = touch;
    state.touchFrom = at;
    state.touchOnBar = touch && menu != nullptr && menu->bar;
    if (menu == nullptr || (menu->bar && (index < 0 || !PmIsSelectable(bar.items[index])))) {
        LeaveMenuMode(state, true); // a click outside every open menu, or on nothing to open
        return;
    }
    if (menu->bar) {
        if (state.active && bar.highlighted == index && bar.submenuOpen) {
            LeaveMenuMode(state, true); // the second click on a bar item closes it
            return;
        }
        EnterMenuMode(state);
        PmCloseSubmenusBelow(bar);
        bar.highlighted = index;
        PmOpenHighlightedSubmenu(bar, false);
        state.pressedOnPlainBarItem = (bar.items[index].style & MIS_SUBMENU) == 0;
    } else {
        Point(*menu, index);
    }
    ShowState(state);
}

void OnMouseMove(MenuBarState& state, PmMenuNode* menu, int index) {
    if (!state.active || menu == nullptr) {
        return;
    }
    if (menu->bar) {
        // Hovering the bar switches pull-downs only while one is open.
        if (index < 0 || !menu->submenuOpen || index == menu->highlighted) {
            return;
        }
        if (!PmIsSelectable(menu->items[index])) {
            return;
        }
        PmCloseSubmenusBelow(*menu);
        menu->highlighted = index;
        PmOpenHighlightedSubmenu(*menu, false);
    } else {
        Point(*menu, index);
    }
    ShowState(state);
}

// A finger that lifts where it touched the bar has only opened its pull-down.
bool TouchStayedOnBar(const MenuBarState& state, POINTL at) {
    return state.touchOnBar && std::abs(at.x - state.touchFrom.x) < kTouchSlop &&
           std::abs(at.y - state.touchFrom.y) < kTouchSlop;
}

void OnButtonUp(MenuBarState& state, PmMenuNode* menu, int index, bool touch, POINTL at) {
    if (!state.active || menu == nullptr || index < 0 || (touch && TouchStayedOnBar(state, at))) {
        return;
    }
    if (menu->bar) {
        if (state.pressedOnPlainBarItem && index == menu->highlighted) {
            Choose(state, menu->items[index].id);
        }
        return;
    }
    const PmMenuItem& item = menu->items[index];
    if (PmIsSelectable(item) && (item.style & MIS_SUBMENU) == 0) {
        Choose(state, item.id);
    }
}

MRESULT OnMouse(MenuBarState& state, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    POINTL point{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &point, 1);
    const bool touch = PmIsTouch(mp2);
    int index = -1;
    PmMenuNode* menu = MenuAt(state, point, touch, &index);
    switch (msg) {
        case WM_BUTTON1DOWN:
            OnButtonDown(state, menu, index, touch, point);
            break;
        case WM_BUTTON1UP:
            OnButtonUp(state, menu, index, touch, point);
            break;
        default:
            OnMouseMove(state, menu, index);
            break;
    }
    return MRFROMLONG(TRUE);
}

MRESULT OnMenuMessage(MenuWindow& window, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PmMenuNode& menu = *window.node;
    MenuBarState& state = *window.bar;
    switch (msg) {
        case MM_QUERYITEMATTR: {
            const PmMenuItem* item =
                PmFindMenuItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
            return MRFROMSHORT(item != nullptr ? item->attribute & SHORT1FROMMP(mp2) : 0);
        }
        case MM_SETITEMATTR: {
            PmMenuItem* item = PmFindMenuItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
            if (item == nullptr) {
                return MRFROMLONG(FALSE);
            }
            const USHORT mask = SHORT1FROMMP(mp2);
            item->attribute =
                static_cast<USHORT>((item->attribute & ~mask) | (SHORT2FROMMP(mp2) & mask));
            Repaint(state);
            return MRFROMLONG(TRUE);
        }
        case MM_QUERYITEM:
        case MM_QUERYITEMRECT: {
            int index = -1;
            PmMenuNode* holder =
                PmFindMenuOfItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &index);
            if (holder == nullptr || mp2 == nullptr) {
                return MRFROMLONG(FALSE);
            }
            const PmMenuItem& item = holder->items[index];
            if (msg == MM_QUERYITEMRECT) {
                // In the window of the menu that holds the item.
                if (holder->bar) {
                    LayoutBarWindow(*holder);
                }
                *static_cast<RECTL*>(PVOIDFROMMP(mp2)) = item.rect;
                return MRFROMLONG(TRUE);
            }
            MENUITEM& out = *static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
            out = MENUITEM{static_cast<SHORT>(index),
                           item.style,
                           item.attribute,
                           item.id,
                           item.submenu != nullptr ? PullDownWindow(*item.submenu, state)
                                                   : NULLHANDLE,
                           0};
            return MRFROMLONG(TRUE);
        }
        case MM_QUERYITEMCOUNT:
            return MRFROMSHORT(menu.items.size());
        case MM_ITEMIDFROMPOSITION: {
            const SHORT position = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (position < 0 || position >= static_cast<SHORT>(menu.items.size())) {
                return MRFROMSHORT(MIT_ERROR);
            }
            return MRFROMSHORT(menu.items[position].id);
        }
        case MM_QUERYITEMTEXT: {
            // Like the attributes, the texts of the submenus' items are found too.
            const PmMenuItem* item = PmFindMenuItem(menu, SHORT1FROMMP(mp1), true);
            const SHORT size = static_cast<SHORT>(SHORT2FROMMP(mp1));
            char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
            if (item == nullptr || buffer == nullptr || size <= 0) {
                return MRFROMSHORT(0);
            }
            const size_t length = std::min<size_t>(item->text.size(), size - 1);
            std::memcpy(buffer, item->text.data(), length);
            buffer[length] = '\0';
            return MRFROMSHORT(length);
        }
        case MM_STARTMENUMODE:
            EnterMenuMode(state);
            PmStartMenuMode(*state.root);
            ShowState(state);
            return MRFROMLONG(TRUE);
        case MM_ENDMENUMODE:
            LeaveMenuMode(state, true);
            return MRFROMLONG(TRUE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Destroys the pull-downs of a bar, nested ones first.
void DestroyPullDowns(PmMenuNode& bar) {
    std::vector<PmMenuNode*> menus;
    ForEachMenu(bar, [&menus](PmMenuNode& menu) { menus.push_back(&menu); });
    for (auto menu = menus.rbegin(); menu != menus.rend(); ++menu) {
        if (!(*menu)->bar && (*menu)->hwnd != NULLHANDLE) {
            WinDestroyWindow((*menu)->hwnd);
        }
    }
}

MRESULT MenuWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MenuWindow* window = WindowData(hwnd);
    switch (msg) {
        case WM_CREATE: {
            // The bar comes with its template; pull-downs are given their menu
            // by the bar that makes them.
            auto* data = new MenuWindow;
            if (const auto* menuTemplate = static_cast<const MenuTemplate*>(PVOIDFROMMP(mp1))) {
                data->owned = std::make_unique<MenuBarState>();
                data->owned->root = PmBuildMenu(*menuTemplate, true);
                data->owned->root->hwnd = hwnd;
                ForEachMenu(*data->owned->root, [](PmMenuNode& menu) {
                    if (!menu.bar) {
                        PmLayoutPullDown(menu, PmSystemFont());
                    }
                });
                data->node = data->owned->root.get();
                data->bar = data->owned.get();
            }
            WinSetWindowPtr(hwnd, QWL_USER, data);
            return MRFROMLONG(FALSE);
        }
        case WM_DESTROY:
            if (window != nullptr) {
                if (window->owned != nullptr) {
                    LeaveMenuMode(*window->owned, false);
                    DestroyPullDowns(*window->owned->root);
                } else if (window->node != nullptr) {
                    window->node->hwnd = NULLHANDLE;
                }
                WinSetWindowPtr(hwnd, QWL_USER, nullptr);
                delete window;
            }
            return MRFROMLONG(FALSE);
        default:
            break;
    }
    if (window == nullptr || window->node == nullptr) {
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    MenuBarState& state = *window->bar;
    switch (msg) {
        case WM_PAINT:
            if (window->node->bar) {
                LayoutBarWindow(*window->node);
            }
            PmPaintMenu(hwnd, *window->node);
            return MRFROMLONG(FALSE);
        case WM_CHAR:
            return OnChar(state, hwnd, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            return OnMouse(state, hwnd, WM_BUTTON1DOWN, mp1, mp2);
        case WM_BUTTON1UP:
        case WM_MOUSEMOVE:
            return OnMouse(state, hwnd, msg, mp1, mp2);
        case WM_SETFOCUS:
            if (window->node->bar) {
                if (SHORT1FROMMP(mp2) == FALSE) {
                    LeaveMenuMode(state, false); // someone else took the keyboard
                } else if (!state.active) {
                    // Handed back to the bar after menu mode ended, by a dialog
                    // that had come up meanwhile or by the frame: pass it on.
                    GiveFocusBack(state);
                }
            }
            return MRFROMLONG(FALSE);
        default:
            return OnMenuMessage(*window, hwnd, msg, mp1, mp2);
    }
}

} // namespace

void PmRegisterMenuClass(HAB hab) {
    // An open menu closes when another program takes the keyboard.
    WinRegisterClass(hab, WC_MENU, MenuWindowProc, CS_SIZEREDRAW | PmCsYieldsFocus, sizeof(PVOID));
}
