// Dialog controls: the classes and what their procedures share.
#include "control.h"
#include "controls.h"
#include "os2.h"

#include <vector>

namespace {

// Room for one pointer in each window of the three classes. The button keeps its pressed flag
// there and the entry field the pointer to its state, so a class that needs more has to ask for
// more here.
constexpr ULONG ControlWindowWords = sizeof(void*);

} // namespace

ULONG PmControlStyle(HWND hwnd) {
    return WinQueryWindowULong(hwnd, QWL_STYLE);
}

void PmRegisterControlClasses(HAB hab) {
    PmRegisterMenuClass(hab);
    WinRegisterClass(hab, WC_STATIC, PmStaticProc, 0, ControlWindowWords);
    WinRegisterClass(hab, WC_BUTTON, PmButtonProc, 0, ControlWindowWords);
    WinRegisterClass(hab, WC_ENTRYFIELD, PmEntryFieldProc, 0, ControlWindowWords);
}

const PmFont* PmControlFont(HWND hwnd) {
    char name[64];
    ULONG found = 0;
    const ULONG bytes =
        WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof name - 1, name, 0);
    // The query is offered one byte less than the buffer, so the terminator written at name[bytes]
    // fits even after 63 bytes.
    if (bytes == 0) {
        return PmSystemFont();
    }
    name[bytes] = '\0';
    return PmOpenFont(name);
}

LONG PmControlForeground(HWND hwnd, LONG fallback) {
    LONG rgb = 0;
    ULONG found = 0;
    // A stored value of any size other than a LONG counts as absent.
    if (WinQueryPresParam(hwnd, PP_FOREGROUNDCOLOR, 0, &found, sizeof rgb, &rgb, 0) != sizeof rgb) {
        return fallback;
    }
    return rgb & 0xFFFFFF;
}

std::string PmControlText(HWND hwnd) {
    const LONG length = WinQueryWindowTextLength(hwnd);
    if (length <= 0) {
        return std::string();
    }
    // One byte more than the length, for the terminator.
    std::vector<char> buffer(length + 1);
    const LONG got = WinQueryWindowText(hwnd, length + 1, buffer.data());
    return std::string(buffer.data(), got > 0 ? got : 0);
}

void PmFillBox(HPS hps, LONG left, LONG bottom, LONG right, LONG top, LONG rgb) {
    const RECTL rect{left, bottom, right, top};
    WinFillRect(hps, &rect, rgb);
}

void PmDrawEdge(HPS hps, const RECTL& r, LONG topLeft, LONG bottomRight) {
    // The corners shared by both colours, bottom left and top right, end up in topLeft because
    // those edges are drawn last. Right and top are exclusive, hence the - 1.
    PmFillBox(hps, r.xLeft, r.yBottom, r.xRight, r.yBottom + 1, bottomRight);
    PmFillBox(hps, r.xRight - 1, r.yBottom, r.xRight, r.yTop, bottomRight);
    PmFillBox(hps, r.xLeft, r.yTop - 1, r.xRight, r.yTop, topLeft);
    PmFillBox(hps, r.xLeft, r.yBottom, r.xLeft + 1, r.yTop, topLeft);
}

HPS PmBeginControlPaint(HWND hwnd) {
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    // Without RGB mode the 0xRRGGBB values would be taken as colour table indices.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    return hps;
}

MRESULT PmPassToOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    return owner ? WinSendMsg(owner, msg, mp1, mp2) : MRFROMLONG(FALSE);
}
