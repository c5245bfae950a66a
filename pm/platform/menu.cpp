// Menus: the menu bar of a frame and its pull-downs.
#include "pm/platform/classes.h"

void PmRegisterMenuClass(HAB) {}

HWND WinLoadMenu(HWND, HMODULE, ULONG) {
    return NULLHANDLE;
}
