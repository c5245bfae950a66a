// What the window core tells the controls about a pointer message beyond the
// documented fields: WM_MOUSEMOVE, WM_BUTTON1DOWN and WM_BUTTON1UP that come
// from a finger on a touch screen carry PmPointerTouch among the flags in the
// high word of mp2.
#pragma once

#include "os2.h"

constexpr USHORT PmPointerTouch = 0x8000;

inline bool PmIsTouch(MPARAM mp2) {
    return (SHORT2FROMMP(mp2) & PmPointerTouch) != 0;
}
