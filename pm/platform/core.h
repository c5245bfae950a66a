// Shared inside the layer's window core.
#pragma once

#include "pm/platform/os2.h"

// The anchor block of the thread, NULLHANDLE when not connected.
extern HAB currentHab;

// Fills the driver record with null defaults and then with the linked host's.
void PmResetDriver();

// Where window point (x, y) of hwnd lies on its top-level window's surface:
// the host window id and the surface pixel (top-down). False when hwnd is no
// window or the point lies outside the surface.
bool PmSurfacePoint(HWND hwnd, LONG x, LONG y, int* hostWindow, int* sx, int* sy);
// The host window id of a top-level window, 0 when it has none.
int PmHostWindowOf(HWND topLevel);
