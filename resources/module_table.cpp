// The module table: every resource of the program by type and id.
#include "module_table.h"

#include "data.h"

namespace {

// clang-format off
#define TILE(i) {RT_BITMAP, TILE_FIRST + i, &TileBitmaps[i]}
// One index picks both id and bitmap, keeping them in step: SYMBOL_TILE(2) pairs id 92 with the
// cyan jewel's bitmap.
#define SYMBOL_TILE(k) {RT_BITMAP, SYMBOL_TILE_FIRST + k, &SymbolTileBitmaps[k]}
// Ids need to be unique only within a type: the menu and the pointer are both ID_MAINWND. A new
// tile needs its own line here as well as a larger TILE_COUNT.
const ResourceEntry ModuleTable[] = {
    {RT_MENU, ID_MAINWND, &MainMenu},
    {RT_POINTER, ID_MAINWND, &ProgramIcon},
    {RT_DIALOG, IDD_ABOUT, &AboutDialog},
    {RT_DIALOG, IDD_NAME, &NameDialog},
    {RT_DIALOG, IDD_HIGHSCORES, &HighScoresDialog},
    {RT_DIALOG, IDD_NOT_SAVED, &NotSavedDialog},
    {RT_DIALOG, IDD_NOT_READ, &NotReadDialog},
    {RT_DIALOG, IDD_SET_ASIDE, &SetAsideDialog},
    TILE(0),  TILE(1),  TILE(2),  TILE(3),  TILE(4),  TILE(5),  TILE(6),  TILE(7),
    TILE(8),  TILE(9),  TILE(10), TILE(11), TILE(12), TILE(13), TILE(14), TILE(15),
    TILE(16), TILE(17), TILE(18), TILE(19), TILE(20), TILE(21), TILE(22), TILE(23),
    TILE(24), TILE(25), TILE(26), TILE(27), TILE(28), TILE(29), TILE(30),
    SYMBOL_TILE(0), SYMBOL_TILE(1), SYMBOL_TILE(2), SYMBOL_TILE(3), SYMBOL_TILE(4),
    SYMBOL_TILE(5),
};
// clang-format on
#undef TILE
#undef SYMBOL_TILE

} // namespace

void InstallProgramResources() {
    // The table has static storage, so its address stays valid after this returns. The count is
    // 45: 8 single entries, 31 tiles and 6 symbol tiles.
    PmSetModuleResources(ModuleTable, sizeof ModuleTable / sizeof ModuleTable[0]);
}
