// The thread's connection to the layer: one anchor block at a time.
#include "pm/platform/classes.h"
#include "pm/platform/core.h"
#include "pm/platform/driver/driver.h"

namespace {
// Anchor blocks count up, so that a handle from an earlier connection is never
// taken for the current one.
HAB lastHab = 0;
} // namespace

HAB currentHab = NULLHANDLE;

HAB WinInitialize(ULONG) {
    if (currentHab != NULLHANDLE) {
        return currentHab;
    }
    PmResetDriver();
    if (!PmHost.start()) {
        return NULLHANDLE;
    }
    currentHab = ++lastHab;
    PmRegisterMenuClass(currentHab);
    PmRegisterControlClasses(currentHab);
    return currentHab;
}

BOOL WinTerminate(HAB hab) {
    if (hab == NULLHANDLE || hab != currentHab) {
        return FALSE;
    }
    PmHost.stop();
    currentHab = NULLHANDLE;
    return TRUE;
}

HAB WinQueryAnchorBlock(HWND hwnd) {
    if (hwnd == HWND_DESKTOP) {
        return currentHab;
    }
    return NULLHANDLE;
}
