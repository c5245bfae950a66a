// The resource data, as the module table of module_table.cpp lists it.
#pragma once

#include "ids.h"
#include "module_resources.h"

extern const MenuTemplate MainMenu;

extern const DialogTemplate AboutDialog;
extern const DialogTemplate NameDialog;
extern const DialogTemplate HighScoresDialog;
extern const DialogTemplate NotSavedDialog;
extern const DialogTemplate NotReadDialog;
extern const DialogTemplate SetAsideDialog;

// Element i is the tile whose TileId is TILE_FIRST + i.
extern const BitmapResource TileBitmaps[TILE_COUNT];
// Element k is the jewel of kind k with its symbol, SYMBOL_TILE_FIRST + k.
extern const BitmapResource SymbolTileBitmaps[SYMBOL_TILE_COUNT];

extern const BitmapResource ProgramIcon;
