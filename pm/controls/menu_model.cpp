// The menu tree and its keyboard navigation.
#include "menu_model.h"

// Templates become a tree in which each item owns its submenu and the submenu points back to its
// parent. The open menus form a chain through that tree, held as highlighted and submenuOpen in
// each node. While submenuOpen is set, highlighted must index an item that has a submenu, because
// the chain is followed without checks; so submenus are closed before a highlight above them
// moves. Keys go to the last menu of the chain, and the outcome returns as an action for the
// caller to carry out.
std::unique_ptr<PmMenuNode> PmBuildMenu(const MenuTemplate& menuTemplate, bool bar) {
    auto menu = std::make_unique<PmMenuNode>();
    menu->bar = bar;
    menu->items.resize(menuTemplate.count);
    for (int i = 0; i < menuTemplate.count; ++i) {
        const MenuItemTemplate& source = menuTemplate.items[i];
        PmMenuItem& item = menu->items[i];
        item.id = source.id;
        item.style = source.style;
        item.attribute = source.attribute;
        if (source.text != nullptr) {
            item.text = source.text;
        }
        // An MIS_SUBMENU item whose template gives no submenu keeps a null pointer, so the style
        // bit alone does not prove there is something to open.
        if ((source.style & MIS_SUBMENU) != 0 && source.submenu != nullptr) {
            item.submenu = PmBuildMenu(*source.submenu, false);
            // The node lives on the heap, so this address stays valid when the unique_ptr is
            // returned and moved.
            item.submenu->parent = menu.get();
        }
    }
    return menu;
}

PmMenuNode* PmFindMenuOfItem(PmMenuNode& menu, USHORT id, bool searchSubmenus, int* index) {
    for (size_t i = 0; i < menu.items.size(); ++i) {
        PmMenuItem& item = menu.items[i];
        // The item is compared before its submenu is searched, so a parent wins over a descendant
        // with the same id. The index is written on a hit only.
        if (item.id == id) {
            *index = static_cast<int>(i);
            return &menu;
        }
        if (searchSubmenus && item.submenu != nullptr) {
            if (PmMenuNode* found = PmFindMenuOfItem(*item.submenu, id, true, index)) {
                return found;
            }
        }
    }
    return nullptr;
}

PmMenuItem* PmFindMenuItem(PmMenuNode& menu, USHORT id, bool searchSubmenus) {
    int index = -1;
    PmMenuNode* found = PmFindMenuOfItem(menu, id, searchSubmenus, &index);
    // The pointer refers into the items vector and lasts as long as that vector is not resized.
    return found != nullptr ? &found->items[index] : nullptr;
}

bool PmIsSelectable(const PmMenuItem& item) {
    return (item.style & MIS_SEPARATOR) == 0 && (item.attribute & MIA_DISABLED) == 0;
}

int PmStepSelection(const PmMenuNode& menu, int from, int step) {
    const int count = static_cast<int>(menu.items.size());
    if (from < 0) {
        from = step > 0 ? -1 : count;
    }
    for (int i = 1; i <= count; ++i) {
        // Adding count keeps the remainder from going negative: from 0 with step -1 among 3 items
        // gives (-1 + 3) % 3 = 2. The last round comes back to the start, so a sole selectable
        // item yields itself, and an empty menu never reaches the division.
        const int index = ((from + step * i) % count + count) % count;
        if (PmIsSelectable(menu.items[index])) {
            return index;
        }
    }
    return -1;
}

static char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char PmMnemonicOf(const PmMenuItem& item) {
    const size_t tilde = item.text.find('~');
    // A "~" at the very end has no letter after it and counts as no mnemonic.
    if (tilde == std::string::npos || tilde + 1 >= item.text.size()) {
        return 0;
    }
    return LowerAscii(item.text[tilde + 1]);
}

std::string PmLabelOf(const PmMenuItem& item) {
    // Without a tab, find returns npos and substr yields the whole text.
    return item.text.substr(0, item.text.find('\t'));
}

std::string PmKeyNameOf(const PmMenuItem& item) {
    const size_t tab = item.text.find('\t');
    return tab == std::string::npos ? std::string() : item.text.substr(tab + 1);
}

void PmStartMenuMode(PmMenuNode& bar) {
    // This must come first, since closing finds the open submenu through the old highlight.
    PmCloseSubmenusBelow(bar);
    bar.highlighted = PmStepSelection(bar, -1, 1);
}

void PmEndMenuMode(PmMenuNode& bar) {
    PmCloseSubmenusBelow(bar);
    bar.highlighted = -1;
}

PmMenuNode& PmDeepestOpenMenu(PmMenuNode& bar) {
    PmMenuNode* menu = &bar;
    while (menu->submenuOpen) {
        menu = menu->items[menu->highlighted].submenu.get();
    }
    return *menu;
}

void PmCloseSubmenusBelow(PmMenuNode& menu) {
    if (!menu.submenuOpen) {
        return;
    }
    PmMenuNode& child = *menu.items[menu.highlighted].submenu;
    // The deepest menu is closed first: the recursion still needs the child's highlight, which the
    // next line clears. The menu's own highlight stays.
    PmCloseSubmenusBelow(child);
    child.highlighted = -1;
    menu.submenuOpen = false;
}

bool PmOpenHighlightedSubmenu(PmMenuNode& menu, bool highlightFirst) {
    if (menu.highlighted < 0 || menu.items[menu.highlighted].submenu == nullptr) {
        return false;
    }
    PmMenuNode& child = *menu.items[menu.highlighted].submenu;
    child.highlighted = highlightFirst ? PmStepSelection(child, -1, 1) : -1;
    // The child starts with nothing open below it, whatever state it was left in.
    child.submenuOpen = false;
    menu.submenuOpen = true;
    return true;
}

PmMenuAction PmChooseItem(PmMenuNode& menu, int index) {
    // A negative index is what Enter passes when nothing is highlighted.
    if (index < 0 || !PmIsSelectable(menu.items[index])) {
        return {PmMenuStay, 0};
    }
    PmCloseSubmenusBelow(menu);
    menu.highlighted = index;
    const PmMenuItem& item = menu.items[index];
    if ((item.style & MIS_SUBMENU) != 0) {
        PmOpenHighlightedSubmenu(menu, true);
        return {PmMenuStay, 0};
    }
    // The menu itself and those above it stay open; ending menu mode is left to the caller.
    return {PmMenuChoose, item.id};
}

// Moves along the bar and opens the new item's pull-down, as Left and Right do
// from a pull-down hanging from the bar.
static void SwitchBarItem(PmMenuNode& bar, int step) {
    PmCloseSubmenusBelow(bar);
    bar.highlighted = PmStepSelection(bar, bar.highlighted, step);
    // If the new bar item has no submenu, this does nothing and the bar is left with just the
    // highlight.
    PmOpenHighlightedSubmenu(bar, true);
}

static PmMenuAction Mnemonic(PmMenuNode& menu, char ch) {
    const char key = LowerAscii(ch);
    int matches = 0;
    int next = -1;
    const int count = static_cast<int>(menu.items.size());
    for (int i = 1; i <= count; ++i) {
        // The search starts after the highlight and ends on it. With item 0 highlighted and items
        // 0 and 2 of 3 carrying the letter, it visits 1, 2, 0 and next becomes 2. With no
        // highlight, -1 + 1 + count wraps to item 0.
        const int index = (menu.highlighted + i + count) % count;
        const PmMenuItem& item = menu.items[index];
        if (PmIsSelectable(item) && PmMnemonicOf(item) == key) {
            ++matches;
            if (next < 0) {
                next = index;
            }
        }
    }
    if (matches == 1) {
        return PmChooseItem(menu, next);
    }
    if (matches > 1) {
        // The highlight can be moved directly because this is the deepest open menu, with no
        // submenu hanging from it.
        menu.highlighted = next;
    }
    return {PmMenuStay, 0};
}

PmMenuAction PmMenuKeyDown(PmMenuNode& bar, USHORT vk, char ch) {
    PmMenuNode& menu = PmDeepestOpenMenu(bar);
    switch (vk) {
        case VK_ESC:
            if (menu.bar) {
                return {PmMenuLeave, 0};
            }
            // Closing below the parent closes this menu alone, one level per Esc, and leaves the
            // parent's highlight in place.
            PmCloseSubmenusBelow(*menu.parent);
            return {PmMenuStay, 0};
        case VK_NEWLINE:
        case VK_ENTER:
            return PmChooseItem(menu, menu.highlighted);
        case VK_LEFT:
        case VK_RIGHT: {
            const int step = vk == VK_RIGHT ? 1 : -1;
            if (menu.bar) {
                menu.highlighted = PmStepSelection(menu, menu.highlighted, step);
            } else if (vk == VK_RIGHT && menu.highlighted >= 0 &&
                       (menu.items[menu.highlighted].style & MIS_SUBMENU) != 0) {
                PmOpenHighlightedSubmenu(menu, true);
            } else if (vk == VK_LEFT && !menu.parent->bar) {
                PmCloseSubmenusBelow(*menu.parent);
            } else {
                // What remains is Right on an item without a submenu, at any depth, or Left in a
                // pull-down directly under the bar. The whole chain is closed from the bar down.
                SwitchBarItem(bar, step);
            }
            return {PmMenuStay, 0};
        }
        case VK_UP:
        case VK_DOWN:
            if (menu.bar) {
                // Down opens the bar item's pull-down; Up on the bar has no effect.
                if (vk == VK_DOWN && menu.highlighted >= 0 &&
                    (menu.items[menu.highlighted].style & MIS_SUBMENU) != 0) {
                    return PmChooseItem(menu, menu.highlighted);
                }
            } else {
                menu.highlighted = PmStepSelection(menu, menu.highlighted, vk == VK_DOWN ? 1 : -1);
            }
            return {PmMenuStay, 0};
        default:
            break;
    }
    // The keys handled above have all returned, so their characters are never tried as mnemonics.
    if (ch != 0) {
        return Mnemonic(menu, ch);
    }
    return {PmMenuStay, 0};
}
