// Menus: the tree built from a template, attributes through submenus, keyboard
// navigation, and the WC_MENU windows on the headless host.
#include "pm/platform/menu_model.h"

#include <gtest/gtest.h>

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
// The last number is the item count. The template holds a bare pointer, so nothing else tells
// BuildMenu where the array ends, and the count must follow any item added or removed.
const MenuTemplate levelMenu = {437, levelItems, 10};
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
// The 13 counts the four separators too. They take up indexes in the built menu, which is why the
// tests below find Sound at index 4 and High Scores at index 10.
const MenuTemplate gameMenu = {437, gameItems, 13};
const MenuItemTemplate helpItems[] = {{125, MIS_TEXT, 0, "~About...", nullptr}};
const MenuTemplate helpMenu = {437, helpItems, 1};
const MenuItemTemplate barItems[] = {
    {110, MIS_TEXT | MIS_SUBMENU, 0, "~Game", &gameMenu},
    {120, MIS_TEXT | MIS_SUBMENU, 0, "~Help", &helpMenu},
};
// The templates are declared from the innermost menu outwards, because each submenu item takes the
// address of its menu.
const MenuTemplate programMenu = {437, barItems, 2};

// The highlighted ids along the open chain: "110>799>803" is the Level menu
// open from the Game menu with 3 highlighted.
std::string OpenChain(MenuNode& bar) {
    // Follows the highlighted item from menu to menu for as long as a submenu is open. It relies
    // on an open submenu belonging to the highlighted item, since the loop indexes with that
    // highlight. A menu without a highlight adds no id, and a closed bar on Game gives just "110".
    std::string chain;
    for (MenuNode* menu = &bar;; menu = menu->items[menu->highlighted].submenu.get()) {
        if (menu->highlighted >= 0) {
            chain += std::to_string(menu->items[menu->highlighted].id);
        }
        if (!menu->submenuOpen) {
            return chain;
        }
        chain += ">";
    }
}

// The flag passed to BuildMenu marks the top menu as a bar; the submenus built beneath it are not
// bars, and each points back to the menu that holds it.
TEST(MenuTree, TemplateBecomesItemsInOrderWithSubmenus) {
    auto bar = BuildMenu(programMenu, true);
    ASSERT_EQ(bar->items.size(), 2u);
    EXPECT_TRUE(bar->bar);
    MenuNode& game = *bar->items[0].submenu;
    EXPECT_FALSE(game.bar);
    EXPECT_EQ(game.parent, bar.get());
    ASSERT_EQ(game.items.size(), 13u);
    // Separators have a null text in the template and must come out as an empty string, so the
    // expected value is chosen per item.
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(game.items[i].id, gameItems[i].id) << i;
        EXPECT_EQ(game.items[i].style, gameItems[i].style) << i;
        EXPECT_EQ(game.items[i].text, gameItems[i].text ? gameItems[i].text : "") << i;
    }
    EXPECT_EQ(game.items[1].submenu->items.size(), 10u);
    EXPECT_EQ(game.items[1].submenu->parent, &game);
    EXPECT_EQ(bar->items[1].submenu->items[0].id, 125);
    // The text is split at the tab: "~Pause\tEnter" gives the label "~Pause", with its tilde kept,
    // and the key name "Enter". The mnemonic is the letter after the tilde in lower case, so
    // "~High Scores..." gives 'h', and a separator gives 0.
    EXPECT_EQ(LabelOf(game.items[2]), "~Pause");
    EXPECT_EQ(KeyNameOf(game.items[2]), "Enter");
    EXPECT_EQ(KeyNameOf(game.items[0]), "");
    EXPECT_EQ(MnemonicOf(game.items[10]), 'h');
    EXPECT_EQ(MnemonicOf(game.items[3]), 0);
}

// Addresses are compared, not ids, because the result must be the item within the tree: callers
// change attributes through it, as the test of disabled items does.
TEST(MenuTree, FindsItemsInSubmenusOnlyWhenAsked) {
    auto bar = BuildMenu(programMenu, true);
    EXPECT_EQ(FindMenuItem(*bar, 120, false), &bar->items[1]);
    EXPECT_EQ(FindMenuItem(*bar, 115, false), nullptr);
    MenuItem* sound = FindMenuItem(*bar, 115, true);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound, &bar->items[0].submenu->items[4]);
    // Two levels down, and the later top-level submenu after the first.
    EXPECT_EQ(FindMenuItem(*bar, 807, true), &bar->items[0].submenu->items[1].submenu->items[7]);
    EXPECT_EQ(FindMenuItem(*bar, 125, true), &bar->items[1].submenu->items[0]);
    // No template has the id 113, so even the search through all submenus has to end with null.
    EXPECT_EQ(FindMenuItem(*bar, 113, true), nullptr);
}

// One row of the table below: the keys to press, then what the last of them did and where the
// highlights stand. The chosen id is compared just for MenuChoose, and other rows put 0 there.
struct KeyCase {
    const char* name;
    std::vector<std::pair<USHORT, char>> keys; // after menu mode started
    MenuActionKind last;                       // what the last key did
    USHORT chosen;                             // for MenuChoose
    const char* chain;                         // the open chain afterwards
};

// Googletest finds this by argument type, which is why it sits in the same namespace as KeyCase,
// and prints the name in place of the raw bytes.
void PrintTo(const KeyCase& keyCase, std::ostream* out) {
    *out << keyCase.name;
}

constexpr char kNone = 0;
// A key is a pair of virtual key and character, with one half zero: these named keys carry no
// character, and Letter gives a character without a virtual key.
const std::pair<USHORT, char> Up{VK_UP, kNone}, Down{VK_DOWN, kNone}, Left{VK_LEFT, kNone},
    Right{VK_RIGHT, kNone}, Enter{VK_NEWLINE, kNone}, PadEnter{VK_ENTER, kNone}, Esc{VK_ESC, kNone};
std::pair<USHORT, char> Letter(char c) {
    return {0, c};
}

class MenuKeys : public testing::TestWithParam<KeyCase> {};

// Replays the keys on a fresh menu and keeps the action of the last one, so earlier keys are
// checked through the final chain alone. The action starts as MenuStay, which lets the row without
// keys pass. The chain is compared after a choice too, since choosing leaves the menus open and
// highlighted.
TEST_P(MenuKeys, MoveOpenAndChoose) {
    auto bar = BuildMenu(programMenu, true);
    StartMenuMode(*bar);
    MenuAction action{MenuStay, 0};
    for (auto [vk, ch] : GetParam().keys) {
        action = MenuKeyDown(*bar, vk, ch);
    }
    EXPECT_EQ(action.kind, GetParam().last);
    if (action.kind == MenuChoose) {
        EXPECT_EQ(action.id, GetParam().chosen);
    }
    EXPECT_EQ(OpenChain(*bar), GetParam().chain);
}

// A letter that one item has acts at once, while a shared one moves to its next holder below the
// highlight and wraps. In Game, N belongs to 111 and 117, H to 118 and 114, E to 116 and 119. From
// 111, 'n' goes to 117 and a second 'n' back to 111; 'h' twice goes to 118, then 114. With two bar
// items, Left and Right both lead from Game to Help. The last argument names each test after its
// row, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuKeys,
    testing::Values(
        KeyCase{"StartsOnTheFirstBarItem", {}, MenuStay, 0, "110"},
        KeyCase{"RightAndLeftWrapAcrossTheBar", {Right, Right, Left}, MenuStay, 0, "120"},
        KeyCase{"DownOpensWithTheFirstItem", {Down}, MenuStay, 0, "110>111"},
        KeyCase{"EnterOpensFromTheBar", {Enter}, MenuStay, 0, "110>111"},
        KeyCase{"DownSkipsSeparators", {Down, Down, Down, Down}, MenuStay, 0, "110>115"},
        KeyCase{"UpWrapsToTheLast", {Down, Up}, MenuStay, 0, "110>119"},
        KeyCase{"DownWrapsToTheFirst", {Down, Up, Down}, MenuStay, 0, "110>111"},
        KeyCase{"RightOpensANestedSubmenu", {Down, Down, Right}, MenuStay, 0, "110>799>800"},
        KeyCase{"LeftClosesTheNestedSubmenu", {Down, Down, Right, Left}, MenuStay, 0, "110>799"},
        KeyCase{"RightOnAPlainItemSwitchesPullDown", {Down, Right}, MenuStay, 0, "120>125"},
        KeyCase{"LeftFromATopPullDownSwitches", {Down, Left}, MenuStay, 0, "120>125"},
        KeyCase{"EscClosesOneLevel", {Down, Down, Right, Esc}, MenuStay, 0, "110>799"},
        KeyCase{"EscBackToTheBar", {Down, Esc}, MenuStay, 0, "110"},
        KeyCase{"EscOnTheBarLeaves", {Down, Esc, Esc}, MenuLeave, 0, "110"},
        KeyCase{"EnterChooses", {Down, Down, Down, Enter}, MenuChoose, 112, "110>112"},
        KeyCase{"KeypadEnterChooses", {Down, PadEnter}, MenuChoose, 111, "110>111"},
        KeyCase{"EnterInANestedSubmenu",
                {Down, Down, Right, Up, Enter},
                MenuChoose,
                809,
                "110>799>809"},
        KeyCase{"UniqueMnemonicChooses", {Down, Letter('s')}, MenuChoose, 115, "110>115"},
        KeyCase{"MnemonicIgnoresCase", {Down, Letter('S')}, MenuChoose, 115, "110>115"},
        KeyCase{"HelpMnemonicFromTheBarOpens", {Letter('h')}, MenuStay, 0, "120>125"},
        KeyCase{"AboutMnemonicChooses", {Letter('h'), Letter('a')}, MenuChoose, 125, "120>125"},
        KeyCase{"SubmenuMnemonicOpens", {Down, Letter('L')}, MenuStay, 0, "110>799>800"},
        KeyCase{"DigitMnemonicChooses",
                {Down, Letter('l'), Letter('5')},
                MenuChoose,
                805,
                "110>799>805"},
        KeyCase{"SharedMnemonicMovesToTheNext", {Down, Letter('N')}, MenuStay, 0, "110>117"},
        KeyCase{"SharedMnemonicWraps", {Down, Letter('n'), Letter('n')}, MenuStay, 0, "110>111"},
        KeyCase{"SharedMnemonicFromTheHighlight",
                {Down, Down, Down, Letter('e')},
                MenuStay,
                0,
                "110>116"},
        KeyCase{"SharedMnemonicThenEnter",
                {Down, Letter('h'), Letter('h'), Enter},
                MenuChoose,
                114,
                "110>114"},
        KeyCase{"LetterWithoutItemStays", {Down, Letter('z')}, MenuStay, 0, "110>111"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Disabling goes through the found items before menu mode starts, so the first Down already has to
// pass over New and opens on Level (799).
TEST(MenuKeysOnDisabledItems, AreSkippedAndCannotBeChosen) {
    auto bar = BuildMenu(programMenu, true);
    FindMenuItem(*bar, 112, true)->attribute |= MIA_DISABLED; // Pause
    FindMenuItem(*bar, 111, true)->attribute |= MIA_DISABLED; // New
    StartMenuMode(*bar);
    MenuKeyDown(*bar, VK_DOWN, 0);
    EXPECT_EQ(OpenChain(*bar), "110>799"); // opens on the first item that can be chosen
    // One press passes two items here, the disabled Pause and the separator after it, and lands on
    // Sound (115).
    MenuKeyDown(*bar, VK_DOWN, 0);
    EXPECT_EQ(OpenChain(*bar), "110>115");
    // P belongs to the disabled Pause alone, so the letter neither chooses it nor moves the
    // highlight from 115.
    MenuAction action = MenuKeyDown(*bar, 0, 'p');
    EXPECT_EQ(action.kind, MenuStay);
    EXPECT_EQ(OpenChain(*bar), "110>115");
    // With New disabled, Normal is the only N left and is chosen at once.
    action = MenuKeyDown(*bar, 0, 'n');
    EXPECT_EQ(action.kind, MenuChoose);
    EXPECT_EQ(action.id, 117);
}

} // namespace
