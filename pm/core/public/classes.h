// What the controls, which live above the window core, ask of it about
// window classes.
#pragma once

#include "os2.h"

// A class style of the layer's own beside the documented CS_* bits: a window
// of the class that has the focus when another program takes the keyboard
// loses the focus and gets it back, so that it can end what it was doing (an
// open menu closes).
constexpr ULONG PmCsYieldsFocus = 0x00000100u;

// True when hwnd is a window of the system class with that WC_* atom.
int PmIsClass(HWND hwnd, PCSZ atom);
