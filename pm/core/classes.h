// The system window classes that live outside the window core. WinInitialize
// registers them for every anchor block.
#pragma once

#include "pm/os2.h"

void PmRegisterMenuClass(HAB hab);      // WC_MENU
void PmRegisterControlClasses(HAB hab); // WC_STATIC, WC_BUTTON, WC_ENTRYFIELD

// True when hwnd is a window of the system class with that WC_* atom.
int PmIsClass(HWND hwnd, PCSZ atom);
