// The thread's error state, which WinGetLastError and WinGetErrorInfo report.
// Kept apart from the window core so that the profile calls, which need no
// window system, can say why they failed.
#pragma once

#include "os2.h"

// The failure that WinGetLastError reports next; text defaults to the error's own.
void PmSetError(USHORT error, const char* text = nullptr);
