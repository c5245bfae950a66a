// Menu 1: the menu bar of the main window.
#include "resources/data.h"

namespace {

// Describes the menu bar as constant tables built from the innermost level outwards. Each item
// array is wrapped in a template holding the code page and an item count, and a submenu item
// points at its child's template, so a child has to be defined before its parent.
constexpr USHORT CodePage = 437;

// The ids run in step with the digits, so level 7 is item 807 and the level can be had by
// subtracting IDM_LEVEL0.
const MenuItemTemplate LevelItems[] = {
    {IDM_LEVEL0 + 0, MIS_TEXT, 0, "~0", nullptr}, {IDM_LEVEL0 + 1, MIS_TEXT, 0, "~1", nullptr},
    {IDM_LEVEL0 + 2, MIS_TEXT, 0, "~2", nullptr}, {IDM_LEVEL0 + 3, MIS_TEXT, 0, "~3", nullptr},
    {IDM_LEVEL0 + 4, MIS_TEXT, 0, "~4", nullptr}, {IDM_LEVEL0 + 5, MIS_TEXT, 0, "~5", nullptr},
    {IDM_LEVEL0 + 6, MIS_TEXT, 0, "~6", nullptr}, {IDM_LEVEL0 + 7, MIS_TEXT, 0, "~7", nullptr},
    {IDM_LEVEL0 + 8, MIS_TEXT, 0, "~8", nullptr}, {IDM_LEVEL0 + 9, MIS_TEXT, 0, "~9", nullptr},
};
const MenuTemplate LevelMenu = {CodePage, LevelItems, sizeof LevelItems / sizeof LevelItems[0]};

// All separators share one id, so a single one can't be picked out by id.
#define SEPARATOR                                                                                  \
    { IDM_SEPARATOR, MIS_SEPARATOR, MIA_DISABLED, nullptr, nullptr }

// The tab sets "Enter", the name of the Pause key, apart at the right.
const MenuItemTemplate GameItems[] = {
    {IDM_NEW, MIS_TEXT, 0, "~New", nullptr},
    {IDM_LEVEL, MIS_TEXT | MIS_SUBMENU, 0, "~Level", &LevelMenu},
    {IDM_PAUSE, MIS_TEXT, 0, "~Pause\tEnter", nullptr},
    SEPARATOR,
    {IDM_SOUND, MIS_TEXT, 0, "~Sound", nullptr},
    {IDM_SYMBOLS, MIS_TEXT, 0, "S~ymbols", nullptr},
    SEPARATOR,
    {IDM_EASY, MIS_TEXT, 0, "~Easy", nullptr},
    {IDM_NORMAL, MIS_TEXT, 0, "~Normal", nullptr},
    {IDM_HARD, MIS_TEXT, 0, "~Hard", nullptr},
    SEPARATOR,
    {IDM_HIGHSCORES, MIS_TEXT, 0, "~High Scores...", nullptr},
    SEPARATOR,
    {IDM_EXIT, MIS_TEXT, 0, "~Exit", nullptr},
};
// The count comes from the array itself, 14 here with the separators, so added items are included
// without further edits.
const MenuTemplate GameMenu = {CodePage, GameItems, sizeof GameItems / sizeof GameItems[0]};

#undef SEPARATOR

const MenuItemTemplate HelpItems[] = {
    {IDM_ABOUT, MIS_TEXT, 0, "~About...", nullptr},
};
const MenuTemplate HelpMenu = {CodePage, HelpItems, sizeof HelpItems / sizeof HelpItems[0]};

const MenuItemTemplate BarItems[] = {
    {IDM_GAME, MIS_TEXT | MIS_SUBMENU, 0, "~Game", &GameMenu},
    {IDM_HELP, MIS_TEXT | MIS_SUBMENU, 0, "~Help", &HelpMenu},
};

} // namespace

// Outside the unnamed namespace because the module table takes its address.
const MenuTemplate MainMenu = {CodePage, BarItems, sizeof BarItems / sizeof BarItems[0]};
