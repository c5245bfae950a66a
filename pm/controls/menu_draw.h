// Painting of the menu windows.
#pragma once

#include "menu_model.h"

// Handles WM_PAINT of the window that shows the menu, laid out beforehand.
void PmPaintMenu(HWND hwnd, const PmMenuNode& menu);
