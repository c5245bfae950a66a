// The menu as data: the tree of items built from a menu template, the state
// of menu mode (which item is highlighted, which submenus are open), the
// item layout, and the keyboard navigation. The WC_MENU windows in menu.cpp
// show this tree; everything here is free of windows so it can be tested alone.
#pragma once

#include "module_resources.h"
#include "os2.h"

#include <memory>
#include <string>
#include <vector>

struct PmFont;
struct PmMenuNode;

struct PmMenuItem {
    USHORT id = 0;
    USHORT style = 0;     // MIS_*
    USHORT attribute = 0; // MIA_*
    std::string text;     // as in the template: "~" before the mnemonic, a tab before the key name
    std::unique_ptr<PmMenuNode> submenu; // for MIS_SUBMENU items
    RECTL rect{};                        // in its menu window, y up; set by the layout
};

// One menu: the bar or a pull-down.
struct PmMenuNode {
    bool bar = false;
    std::vector<PmMenuItem> items;
    PmMenuNode* parent = nullptr;
    HWND hwnd = NULLHANDLE;   // the WC_MENU window that shows it
    int highlighted = -1;     // index into items, -1 for none
    bool submenuOpen = false; // the highlighted item's submenu is showing
    LONG cx = 0, cy = 0;      // a pull-down's size, from the layout
};

std::unique_ptr<PmMenuNode> PmBuildMenu(const MenuTemplate& menuTemplate, bool bar);

// The item with that id in the menu, or with searchSubmenus anywhere below it
// (depth first, in template order); nullptr when there is none.
PmMenuItem* PmFindMenuItem(PmMenuNode& menu, USHORT id, bool searchSubmenus);
// The same search, giving the menu that holds the item and its index there.
PmMenuNode* PmFindMenuOfItem(PmMenuNode& menu, USHORT id, bool searchSubmenus, int* index);

// Separators and disabled items can be neither highlighted nor chosen.
bool PmIsSelectable(const PmMenuItem& item);

// The next selectable item from `from` in direction step (+1 or -1), wrapping
// around; from -1 starts before the first item (or after the last for -1).
// -1 when the menu has no selectable item.
int PmStepSelection(const PmMenuNode& menu, int from, int step);

// The item's mnemonic letter in lower case, or 0 when its text has no "~".
char PmMnemonicOf(const PmMenuItem& item);

// The text before the tab (the label) and after it (the key name), "~" kept.
std::string PmLabelOf(const PmMenuItem& item);
std::string PmKeyNameOf(const PmMenuItem& item);

// Layout. The bar's items side by side in a bar `height` pixels high; a
// pull-down's items one under the other, its size in cx and cy. Both measure
// the text with the font given.
void PmLayoutBar(PmMenuNode& bar, const PmFont* font, LONG height);
void PmLayoutPullDown(PmMenuNode& pullDown, const PmFont* font);
// The same for a pull-down opened by a touch: its items kTouchItemHeight
// apart, or less where the whole would not fit in `room` pixels of height,
// but never less than the mouse's layout gives.
void PmLayoutPullDownForTouch(PmMenuNode& pullDown, const PmFont* font, LONG room);
// The item under a point of the menu's window (y up), -1 for none.
int PmItemAt(const PmMenuNode& menu, LONG x, LONG y);
// The item that a finger at a point of a pull-down's window means: of the
// selectable items whose rows, widened by kTouchSlack above and below, hold
// y, the one whose middle is nearest; -1 for none.
int PmTouchItemAt(const PmMenuNode& pullDown, LONG y);

// Menu mode. Starting it highlights the bar's first selectable item with
// nothing open; ending it closes everything and clears the highlights.
void PmStartMenuMode(PmMenuNode& bar);
void PmEndMenuMode(PmMenuNode& bar);
// The open chain runs from the bar through every highlighted item
// whose submenu is open; its last menu has the keyboard.
PmMenuNode& PmDeepestOpenMenu(PmMenuNode& bar);
// Closes the submenus below the menu (and their own highlights).
void PmCloseSubmenusBelow(PmMenuNode& menu);
// Opens the submenu of the menu's highlighted item, with its first selectable
// item highlighted (as the keyboard opens it) or none (as the mouse does);
// false when that item has no submenu.
bool PmOpenHighlightedSubmenu(PmMenuNode& menu, bool highlightFirst);

enum PmMenuActionKind { PmMenuStay, PmMenuChoose, PmMenuLeave };
struct PmMenuAction {
    PmMenuActionKind kind;
    USHORT id; // the chosen item for PmMenuChoose
};

// A key press in menu mode: vk is the virtual key (0 for none), ch the
// character (0 for none).
//
// Mnemonics: a letter, in either case, picks among the selectable items of the
// menu with the keyboard that carry it. When one item carries it, that item is
// chosen at once (a submenu item opens its submenu). When several do, the
// highlight moves to the next of them after the highlighted item, wrapping,
// and Enter chooses: in the Game menu opened on New, "n" moves to Normal and a
// second "n" back to New.
PmMenuAction PmMenuKeyDown(PmMenuNode& bar, USHORT vk, char ch);

// Chooses the item at index in the menu: a submenu item opens, another item
// yields its command, a separator or disabled item does nothing.
PmMenuAction PmChooseItem(PmMenuNode& menu, int index);
