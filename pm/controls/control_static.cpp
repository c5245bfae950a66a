// WC_STATIC: text, group boxes and icons. Statics only draw; they never
// take the focus or the mouse.
#include "control.h"
#include "region.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr ULONG StaticKindMask = 0x1F;
constexpr ULONG TextFlags =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_MNEMONIC | DT_WORDBREAK;
constexpr LONG GroupTextIndent = 6; // from the frame's left edge to its text

void DrawText(HPS hps, HWND hwnd, RECTL rect, ULONG flags) {
    const std::string text = PmControlText(hwnd);
    if (!text.empty()) {
        WinDrawText(hps, -1, text.c_str(), &rect, PmControlForeground(hwnd, DialogText),
                    DialogGround, flags);
    }
}

// A group box frames other controls, and siblings are not clipped from each
// other: it fills its ground only where none of them lies.
void FillAroundSiblings(HPS hps, HWND hwnd, const RECTL& rect) {
    std::vector<PmBox> ground{PmBox{rect.xLeft, rect.yBottom, rect.xRight, rect.yTop}};
    const HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    for (HWND sibling = WinQueryWindow(parent, QW_TOP); sibling != NULLHANDLE;
         sibling = WinQueryWindow(sibling, QW_NEXT)) {
        if (sibling == hwnd || !WinIsWindowVisible(sibling)) {
            continue;
        }
        RECTL r;
        WinQueryWindowRect(sibling, &r);
        POINTL corners[2] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}};
        WinMapWindowPoints(sibling, hwnd, corners, 2);
        PmRegionSubtract(ground, PmBox{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
    }
    for (const PmBox& b : ground) {
        PmFillBox(hps, b.x0, b.y0, b.x1, b.y1, DialogGround);
    }
}

// An etched frame: a shaded line with a lit one beside it, the top line
// through the middle of the text, which interrupts it.
void DrawGroupBox(HPS hps, HWND hwnd, const RECTL& rect) {
    const PmFontMetrics metrics = PmQueryFontMetrics(PmControlFont(hwnd));
    const LONG top = rect.yTop - metrics.height / 2;
    PmDrawEdge(hps, RECTL{rect.xLeft + 1, rect.yBottom, rect.xRight, top - 1}, DialogLight,
               DialogLight);
    PmDrawEdge(hps, RECTL{rect.xLeft, rect.yBottom + 1, rect.xRight - 1, top}, DialogShadow,
               DialogShadow);
    const std::string text = PmControlText(hwnd);
    if (text.empty()) {
        return;
    }
    const int width = PmTextWidth(PmControlFont(hwnd), text.c_str(), int(text.size()));
    RECTL label{rect.xLeft + GroupTextIndent, rect.yTop - metrics.height,
                rect.xLeft + GroupTextIndent + width + 4, rect.yTop};
    PmFillBox(hps, label.xLeft, label.yBottom, label.xRight, label.yTop, DialogGround);
    label.xLeft += 2;
    DrawText(hps, hwnd, label, DT_LEFT | DT_TOP | DT_MNEMONIC);
}

// "#n" names pointer resource n; the icon is centred in the control.
void DrawIcon(HPS hps, HWND hwnd, const RECTL& rect) {
    const std::string text = PmControlText(hwnd);
    if (text.size() < 2 || text[0] != '#') {
        return;
    }
    const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, std::atoi(text.c_str() + 1));
    if (icon == NULLHANDLE) {
        return;
    }
    constexpr LONG IconSize = 32;
    WinDrawPointer(hps, (rect.xLeft + rect.xRight - IconSize) / 2,
                   (rect.yBottom + rect.yTop - IconSize) / 2, icon, DP_NORMAL);
    WinDestroyPointer(icon);
}

void Paint(HWND hwnd) {
    const HPS hps = PmBeginControlPaint(hwnd);
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    const ULONG style = PmControlStyle(hwnd);
    if ((style & StaticKindMask) == SS_GROUPBOX) {
        FillAroundSiblings(hps, hwnd, rect);
    } else {
        PmFillBox(hps, rect.xLeft, rect.yBottom, rect.xRight, rect.yTop, DialogGround);
    }
    switch (style & StaticKindMask) {
        case SS_TEXT:
            DrawText(hps, hwnd, rect, style & TextFlags);
            break;
        case SS_GROUPBOX:
            DrawGroupBox(hps, hwnd, rect);
            break;
        case SS_ICON:
            DrawIcon(hps, hwnd, rect);
            break;
        default:
            break;
    }
    WinEndPaint(hps);
}

} // namespace

MRESULT PmStaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
        case WM_DESTROY:
            return 0;
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_CHAR:
            return PmPassToOwner(hwnd, msg, mp1, mp2);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
