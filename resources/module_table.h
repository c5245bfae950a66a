// The program's module resources: menu 1, pointer 1, dialogs 2, 300 and 400,
// and the tile bitmaps 50 to 80, all compiled in.
#pragma once

#include "ids.h"

// Hands the module table to the layer; call it before WinInitialize.
void InstallProgramResources();
