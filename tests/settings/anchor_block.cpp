// The settings tests run in the program-start state, before WinInitialize,
// where the thread has no anchor block yet.
#include "pm/platform/os2.h"

HAB WinQueryAnchorBlock(HWND) {
    return NULLHANDLE;
}
