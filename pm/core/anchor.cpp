// The thread's connection to the layer: one anchor block at a time. Each
// connection starts from a fresh layer, so tests can connect again and again.
#include "connection.h"
#include "core_private.h"

namespace {

// Anchor blocks count up, so that a handle from an earlier connection is never
// taken for the current one.
HAB lastHab = 0;

void ResetLayer() {
    PmResetQueue();
    PmResetTimers();
    PmResetPaint();
    PmResetBitmaps();
    PmResetInput();
    PmResetWindows();
}

} // namespace

HAB PmCurrentHab = NULLHANDLE;

HAB PmConnect() {
    if (!PmHost.start()) {
        PmSetError(PMERR_NOT_IN_A_PM_SESSION, PmHost.failure());
        return NULLHANDLE;
    }
    PmCurrentHab = ++lastHab;
    ResetLayer();
    PmRegisterFrameClass();
    return PmCurrentHab;
}

BOOL WinTerminate(HAB hab) {
    if (!PmCheckAnchor(hab)) {
        return FALSE;
    }
    // Windows still open go now, each told with WM_DESTROY.
    while (!PmRootWindow().children.empty()) {
        WinDestroyWindow(PmRootWindow().children.back());
    }
    ResetLayer();
    PmHost.stop();
    PmCurrentHab = NULLHANDLE;
    return TRUE;
}

bool PmCheckAnchor(HAB hab) {
    if (hab == NULLHANDLE || hab != PmCurrentHab) {
        PmSetError(PMERR_NOT_IN_A_PM_SESSION);
        return false;
    }
    return true;
}

HAB WinQueryAnchorBlock(HWND hwnd) {
    if (hwnd == HWND_DESKTOP || PmFind(hwnd)) {
        return PmCurrentHab;
    }
    return NULLHANDLE;
}
