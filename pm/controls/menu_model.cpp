// The menu tree and its keyboard navigation.
#include "pm/controls/menu_model.h"

std::unique_ptr<MenuNode> BuildMenu(const MenuTemplate& menuTemplate, bool bar) {
    auto menu = std::make_unique<MenuNode>();
    menu->bar = bar;
    menu->items.resize(menuTemplate.count);
    for (int i = 0; i < menuTemplate.count; ++i) {
        const MenuItemTemplate& source = menuTemplate.items[i];
        MenuItem& item = menu->items[i];
        item.id = source.id;
        item.style = source.style;
        item.attribute = source.attribute;
        if (source.text != nullptr) {
            item.text = source.text;
        }
        if ((source.style & MIS_SUBMENU) != 0 && source.submenu != nullptr) {
            item.submenu = BuildMenu(*source.submenu, false);
            item.submenu->parent = menu.get();
        }
    }
    return menu;
}

MenuNode* FindMenuOfItem(MenuNode& menu, USHORT id, bool searchSubmenus, int* index) {
    for (size_t i = 0; i < menu.items.size(); ++i) {
        MenuItem& item = menu.items[i];
        if (item.id == id) {
            *index = static_cast<int>(i);
            return &menu;
        }
        if (searchSubmenus && item.submenu != nullptr) {
            if (MenuNode* found = FindMenuOfItem(*item.submenu, id, true, index)) {
                return found;
            }
        }
    }
    return nullptr;
}

MenuItem* FindMenuItem(MenuNode& menu, USHORT id, bool searchSubmenus) {
    int index = -1;
    MenuNode* found = FindMenuOfItem(menu, id, searchSubmenus, &index);
    return found != nullptr ? &found->items[index] : nullptr;
}

bool IsSelectable(const MenuItem& item) {
    return (item.style & MIS_SEPARATOR) == 0 && (item.attribute & MIA_DISABLED) == 0;
}

int StepSelection(const MenuNode& menu, int from, int step) {
    const int count = static_cast<int>(menu.items.size());
    if (from < 0) {
        from = step > 0 ? -1 : count;
    }
    for (int i = 1; i <= count; ++i) {
        const int index = ((from + step * i) % count + count) % count;
        if (IsSelectable(menu.items[index])) {
            return index;
        }
    }
    return -1;
}

static char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char MnemonicOf(const MenuItem& item) {
    const size_t tilde = item.text.find('~');
    if (tilde == std::string::npos || tilde + 1 >= item.text.size()) {
        return 0;
    }
    return LowerAscii(item.text[tilde + 1]);
}

std::string LabelOf(const MenuItem& item) {
    return item.text.substr(0, item.text.find('\t'));
}

std::string KeyNameOf(const MenuItem& item) {
    const size_t tab = item.text.find('\t');
    return tab == std::string::npos ? std::string() : item.text.substr(tab + 1);
}

void StartMenuMode(MenuNode& bar) {
    CloseSubmenusBelow(bar);
    bar.highlighted = StepSelection(bar, -1, 1);
}

void EndMenuMode(MenuNode& bar) {
    CloseSubmenusBelow(bar);
    bar.highlighted = -1;
}

MenuNode& DeepestOpenMenu(MenuNode& bar) {
    MenuNode* menu = &bar;
    while (menu->submenuOpen) {
        menu = menu->items[menu->highlighted].submenu.get();
    }
    return *menu;
}

void CloseSubmenusBelow(MenuNode& menu) {
    if (!menu.submenuOpen) {
        return;
    }
    MenuNode& child = *menu.items[menu.highlighted].submenu;
    CloseSubmenusBelow(child);
    child.highlighted = -1;
    menu.submenuOpen = false;
}

bool OpenHighlightedSubmenu(MenuNode& menu, bool highlightFirst) {
    if (menu.highlighted < 0 || menu.items[menu.highlighted].submenu == nullptr) {
        return false;
    }
    MenuNode& child = *menu.items[menu.highlighted].submenu;
    child.highlighted = highlightFirst ? StepSelection(child, -1, 1) : -1;
    child.submenuOpen = false;
    menu.submenuOpen = true;
    return true;
}

MenuAction ChooseItem(MenuNode& menu, int index) {
    if (index < 0 || !IsSelectable(menu.items[index])) {
        return {MenuStay, 0};
    }
    CloseSubmenusBelow(menu);
    menu.highlighted = index;
    const MenuItem& item = menu.items[index];
    if ((item.style & MIS_SUBMENU) != 0) {
        OpenHighlightedSubmenu(menu, true);
        return {MenuStay, 0};
    }
    return {MenuChoose, item.id};
}

// Moves along the bar and opens the new item's pull-down, as Left and Right do
// from a pull-down hanging from the bar.
static void SwitchBarItem(MenuNode& bar, int step) {
    CloseSubmenusBelow(bar);
    bar.highlighted = StepSelection(bar, bar.highlighted, step);
    OpenHighlightedSubmenu(bar, true);
}

static MenuAction Mnemonic(MenuNode& menu, char ch) {
    const char key = LowerAscii(ch);
    int matches = 0;
    int next = -1;
    const int count = static_cast<int>(menu.items.size());
    for (int i = 1; i <= count; ++i) {
        const int index = (menu.highlighted + i + count) % count;
        const MenuItem& item = menu.items[index];
        if (IsSelectable(item) && MnemonicOf(item) == key) {
            ++matches;
            if (next < 0) {
                next = index;
            }
        }
    }
    if (matches == 1) {
        return ChooseItem(menu, next);
    }
    if (matches > 1) {
        menu.highlighted = next;
    }
    return {MenuStay, 0};
}

MenuAction MenuKeyDown(MenuNode& bar, USHORT vk, char ch) {
    MenuNode& menu = DeepestOpenMenu(bar);
    switch (vk) {
        case VK_ESC:
            if (menu.bar) {
                return {MenuLeave, 0};
            }
            CloseSubmenusBelow(*menu.parent);
            return {MenuStay, 0};
        case VK_NEWLINE:
        case VK_ENTER:
            return ChooseItem(menu, menu.highlighted);
        case VK_LEFT:
        case VK_RIGHT: {
            const int step = vk == VK_RIGHT ? 1 : -1;
            if (menu.bar) {
                menu.highlighted = StepSelection(menu, menu.highlighted, step);
            } else if (vk == VK_RIGHT && menu.highlighted >= 0 &&
                       (menu.items[menu.highlighted].style & MIS_SUBMENU) != 0) {
                OpenHighlightedSubmenu(menu, true);
            } else if (vk == VK_LEFT && !menu.parent->bar) {
                CloseSubmenusBelow(*menu.parent);
            } else {
                SwitchBarItem(bar, step);
            }
            return {MenuStay, 0};
        }
        case VK_UP:
        case VK_DOWN:
            if (menu.bar) {
                if (vk == VK_DOWN && menu.highlighted >= 0 &&
                    (menu.items[menu.highlighted].style & MIS_SUBMENU) != 0) {
                    return ChooseItem(menu, menu.highlighted);
                }
            } else {
                menu.highlighted = StepSelection(menu, menu.highlighted, vk == VK_DOWN ? 1 : -1);
            }
            return {MenuStay, 0};
        default:
            break;
    }
    if (ch != 0) {
        return Mnemonic(menu, ch);
    }
    return {MenuStay, 0};
}
