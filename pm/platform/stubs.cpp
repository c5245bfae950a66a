// Calls not built yet: each fails.
#include "pm/platform/os2.h"

HMQ WinCreateMsgQueue(HAB, LONG) {
    return 0;
}

BOOL WinDestroyMsgQueue(HMQ) {
    return 0;
}

// FALSE is also the answer for WM_QUIT, so the usual loop on this call ends at once without
// dispatching anything.
BOOL WinGetMsg(HAB, PQMSG, HWND, ULONG, ULONG) {
    return 0;
}

MRESULT WinDispatchMsg(HAB, PQMSG) {
    return nullptr;
}

BOOL WinPostMsg(HWND, ULONG, MPARAM, MPARAM) {
    return 0;
}

// No window procedure runs, and the null result looks the same as a handler's reply of 0.
MRESULT WinSendMsg(HWND, ULONG, MPARAM, MPARAM) {
    return nullptr;
}

MRESULT WinDefWindowProc(HWND, ULONG, MPARAM, MPARAM) {
    return nullptr;
}

BOOL WinRegisterClass(HAB, PCSZ, PFNWP, ULONG, ULONG) {
    return 0;
}

// The client window handle behind the last parameter is not written, so it keeps whatever the
// caller put there.
HWND WinCreateStdWindow(HWND, ULONG, PULONG, PCSZ, PCSZ, ULONG, HMODULE, ULONG, PHWND) {
    return 0;
}

HWND WinCreateWindow(HWND, PCSZ, PCSZ, ULONG, LONG, LONG, LONG, LONG, HWND, HWND, ULONG, PVOID,
                     PVOID) {
    return 0;
}

BOOL WinDestroyWindow(HWND) {
    return 0;
}

HWND WinWindowFromID(HWND, ULONG) {
    return 0;
}

HWND WinQueryWindow(HWND, LONG) {
    return 0;
}

USHORT WinQueryWindowUShort(HWND, LONG) {
    return 0;
}

BOOL WinSetWindowPos(HWND, HWND, LONG, LONG, LONG, LONG, ULONG) {
    return 0;
}

// The rectangle is left untouched; its contents mean nothing unless the caller set them
// beforehand.
BOOL WinQueryWindowRect(HWND, PRECTL) {
    return 0;
}

BOOL WinShowWindow(HWND, BOOL) {
    return 0;
}

BOOL WinIsWindowVisible(HWND) {
    return 0;
}

BOOL WinEnableWindow(HWND, BOOL) {
    return 0;
}

BOOL WinIsWindowEnabled(HWND) {
    return 0;
}

BOOL WinIsWindow(HAB, HWND) {
    return 0;
}

BOOL WinSetFocus(HWND, HWND) {
    return 0;
}

HWND WinQueryFocus(HWND) {
    return 0;
}

HWND WinQueryActiveWindow(HWND) {
    return 0;
}

BOOL WinSetWindowText(HWND, PCSZ) {
    return 0;
}

// Zero characters are reported and the buffer gets no terminator, so it must not be read as a
// string on the strength of this call.
LONG WinQueryWindowText(HWND, LONG, PCH) {
    return 0;
}

LONG WinQueryWindowTextLength(HWND) {
    return 0;
}

LONG WinQuerySysValue(HWND, LONG) {
    return 0;
}

// There is no former procedure to hand back, so a subclassing caller has nothing to chain to.
PFNWP WinSubclassWindow(HWND, PFNWP) {
    return nullptr;
}

// Window procedures that keep their state in window words get null here and must test it before
// use.
PVOID WinQueryWindowPtr(HWND, LONG) {
    return nullptr;
}

BOOL WinSetWindowPtr(HWND, LONG, PVOID) {
    return 0;
}

BOOL WinSetPresParam(HWND, ULONG, ULONG, PVOID) {
    return 0;
}

ULONG WinQueryPresParam(HWND, ULONG, ULONG, PULONG, ULONG, PVOID, ULONG) {
    return 0;
}

BOOL WinSetCapture(HWND, HWND) {
    return 0;
}

HWND WinQueryCapture(HWND) {
    return 0;
}

BOOL WinMapWindowPoints(HWND, HWND, PPOINTL, LONG) {
    return 0;
}

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG) {
    return 0;
}

BOOL WinDestroyPointer(HPOINTER) {
    return 0;
}

BOOL WinDrawPointer(HPS, LONG, LONG, HPOINTER, ULONG) {
    return 0;
}

BOOL WinInvalidateRect(HWND, PCRECTL, BOOL) {
    return 0;
}

BOOL WinUpdateWindow(HWND) {
    return 0;
}

// Neither a presentation space nor an update rectangle is supplied.
HPS WinBeginPaint(HWND, HPS, PRECTL) {
    return 0;
}

BOOL WinEndPaint(HPS) {
    return 0;
}

HPS WinGetPS(HWND) {
    return 0;
}

BOOL WinReleasePS(HPS) {
    return 0;
}

BOOL WinFillRect(HPS, PCRECTL, LONG) {
    return 0;
}

BOOL WinDrawBitmap(HPS, HBITMAP, PCRECTL, PCPOINTL, LONG, LONG, ULONG) {
    return 0;
}

// The result counts characters drawn, so a loop that advances through the text by it would stay in
// place.
LONG WinDrawText(HPS, LONG, PCCH, PRECTL, LONG, LONG, ULONG) {
    return 0;
}

BOOL GpiCreateLogColorTable(HPS, ULONG, LONG, LONG, LONG, PLONG) {
    return 0;
}

HBITMAP GpiLoadBitmap(HPS, HMODULE, ULONG, LONG, LONG) {
    return 0;
}

BOOL GpiDeleteBitmap(HBITMAP) {
    return 0;
}

ULONG WinStartTimer(HAB, HWND, ULONG, ULONG) {
    return 0;
}

BOOL WinStopTimer(HAB, HWND, ULONG) {
    return 0;
}

APIRET DosBeep(ULONG, ULONG) {
    return 0;
}

#include "pm/platform/core.h"

// The three outputs are not written, so they may be used only after a true result.
bool PmSurfacePoint(HWND, LONG, LONG, int*, int*, int*) {
    return false;
}

int PmHostWindowOf(HWND) {
    return 0;
}

// FALSE reads as an empty queue, so a polling caller carries on with its idle work.
BOOL WinPeekMsg(HAB, PQMSG, HWND, ULONG, ULONG, ULONG) {
    return 0;
}
