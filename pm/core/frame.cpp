// Frame windows: the border, the menu bar and the client, the frame's share
// of the keyboard, and the system values that size them.
//
// System values in pixels. A main window of a well w cells wide and h high
// asks for cx = 20w + 2 * SV_CXBORDER and cy = 20(h + 1) + SV_CYTITLEBAR +
// SV_CYMENU + 2 * SV_CYBORDER and gets exactly a 20w by 20(h + 1) client:
// the frame's rectangle holds the title strip (drawn by the host's own title
// bar, not part of the surface), a one-pixel border all round inside it, the
// menu bar SV_CYMENU high under the top border, and the client below.
//
// On the host, a top-level window's content is the frame's rectangle without
// the title strip: content left = x, content top = screen height - (y + cy) +
// SV_CYTITLEBAR (screen y downward), content size cx by cy - SV_CYTITLEBAR.
#include "core_private.h"
#include "module_resources.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr LONG CxBorder = 1;
constexpr LONG CyBorder = 1;
constexpr LONG CxDlgFrame = 2;
constexpr LONG CyDlgFrame = 2;
constexpr LONG CxSizeBorder = 4;
constexpr LONG CySizeBorder = 4;
constexpr LONG CyTitleBar = 22;
constexpr LONG CyMenu = 20;
constexpr LONG CxVScroll = 16;
constexpr LONG CyHScroll = 16;

// Dialog frames (FS_DLGBORDER, FS_BORDER, FCF_DLGBORDER) get the heavier
// border; FCF_BORDER alone is the main window's thin one.
bool DialogBorder(const PmWindow& w) {
    return (w.style & (FS_DLGBORDER | FS_BORDER)) || (w.frameFlags & FCF_DLGBORDER);
}

void PaintFrame(HWND hwnd) {
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    PmWindow* w = PmFind(hwnd);
    if (w) {
        RECTL all{0, 0, w->cx, w->cy};
        WinFillRect(hps, &all, CLR_PALEGRAY);
        LONG border = PmFrameBorder(*w);
        LONG top = w->cy - w->titleHeight;
        // Outer line dark; a dialog border has a lighter inner line.
        for (LONG i = 0; i < border; ++i) {
            LONG color = i == 0 ? CLR_DARKGRAY : CLR_WHITE;
            RECTL edges[4] = {{i, i, w->cx - i, i + 1},
                              {i, top - i - 1, w->cx - i, top - i},
                              {i, i, i + 1, top - i},
                              {w->cx - i - 1, i, w->cx - i, top - i}};
            for (const RECTL& e : edges) {
                WinFillRect(hps, &e, color);
            }
        }
    }
    WinEndPaint(hps);
}

bool StartsMenuMode(MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    USHORT vk = SHORT2FROMMP(mp2);
    if (!(flags & KC_VIRTUALKEY)) {
        return false;
    }
    if (vk == VK_F10 && !(flags & KC_KEYUP)) {
        return true;
    }
    return vk == VK_ALT && (flags & KC_KEYUP) && (flags & KC_LONEKEY);
}

// Whether an item of the menu bar that can be chosen has ch underlined.
bool BarUnderlines(HWND menu, char ch) {
    const SHORT count = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 0; i < count; ++i) {
        const USHORT id =
            SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID));
        if (SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE),
                                    MPFROMSHORT(MIA_DISABLED)))) {
            continue;
        }
        char text[64] = "";
        WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
        const char* tilde = std::strchr(text, '~');
        if (tilde && tilde[1] && std::tolower((UCHAR)tilde[1]) == std::tolower((UCHAR)ch)) {
            return true;
        }
    }
    return false;
}

MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE: {
            const FRAMECDATA* data = (const FRAMECDATA*)PVOIDFROMMP(mp1);
            if (data && (data->flCreateFlags & FCF_MENU)) {
                WinLoadMenu(hwnd, data->hmodResources, data->idResources);
            }
            if (data && (data->flCreateFlags & FCF_ICON)) {
                if (PmWindow* w = PmFind(hwnd)) {
                    w->icon = WinLoadPointer(HWND_DESKTOP, data->hmodResources, data->idResources);
                    const PmBitmap* icon = PmFindBitmap(w->icon);
                    if (icon && w->host) {
                        PmHost.setIcon(w->host, icon->pixels.data(), icon->width, icon->height);
                    }
                }
            }
            PmLayoutFrame(hwnd);
            return MRFROMLONG(0);
        }
        case WM_DESTROY:
            if (PmWindow* w = PmFind(hwnd); w && w->icon) {
                WinDestroyPointer(w->icon);
                w->icon = NULLHANDLE;
            }
            return MRFROMLONG(0);
        case WM_PAINT:
            PaintFrame(hwnd);
            return MRFROMLONG(0);
        case WM_COMMAND:
        case WM_HELP:
        case WM_CLOSE:
            if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) {
                return WinSendMsg(client, msg, mp1, mp2);
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_SYSCOMMAND:
            if (SHORT1FROMMP(mp1) == SC_CLOSE) {
                WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
            }
            return MRFROMLONG(0);
        case WM_CHAR:
            if (HWND menu = WinWindowFromID(hwnd, FID_MENU)) {
                if (StartsMenuMode(mp1, mp2)) {
                    WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, FALSE), MPVOID);
                    return MRFROMLONG(TRUE);
                }
                // Alt and the underlined letter of a bar item open its pull-down,
                // as the letter does in menu mode.
                const USHORT flags = SHORT1FROMMP(mp1);
                const char ch = (char)SHORT1FROMMP(mp2);
                if ((flags & (KC_ALT | KC_CHAR | KC_CTRL | KC_KEYUP)) == (KC_ALT | KC_CHAR) &&
                    BarUnderlines(menu, ch)) {
                    WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, FALSE), MPVOID);
                    WinSendMsg(menu, WM_CHAR, MPFROMLONG(KC_CHAR | (1u << 16)),
                               MPFROM2SHORT((UCHAR)ch, 0));
                    return MRFROMLONG(TRUE);
                }
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace

LONG PmFrameBorder(const PmWindow& w) {
    if (DialogBorder(w)) {
        return CxDlgFrame;
    }
    if (w.frameFlags & FCF_BORDER) {
        return CxBorder;
    }
    return 0;
}

void PmLayoutFrame(HWND frame) {
    PmWindow* w = PmFind(frame);
    if (!w) {
        return;
    }
    LONG border = PmFrameBorder(*w);
    LONG width = std::max<LONG>(w->cx - 2 * border, 0);
    LONG top = w->cy - w->titleHeight - border;
    if (HWND menu = WinWindowFromID(frame, FID_MENU)) {
        top -= CyMenu;
        PmMoveWindow(menu, border, top, width, CyMenu);
    }
    if (HWND client = WinWindowFromID(frame, FID_CLIENT)) {
        PmMoveWindow(client, border, border, width, std::max<LONG>(top - border, 0));
    }
}

void PmRegisterFrameClass() {
    WinRegisterClass(PmCurrentHab, WC_FRAME, FrameProc, 0, 0);
}

LONG WinQuerySysValue(HWND, LONG index) {
    switch (index) {
        case SV_CXBORDER:
            return CxBorder;
        case SV_CYBORDER:
            return CyBorder;
        case SV_CXDLGFRAME:
            return CxDlgFrame;
        case SV_CYDLGFRAME:
            return CyDlgFrame;
        case SV_CXSIZEBORDER:
            return CxSizeBorder;
        case SV_CYSIZEBORDER:
            return CySizeBorder;
        case SV_CYTITLEBAR:
            return CyTitleBar;
        case SV_CYMENU:
            return CyMenu;
        case SV_CXVSCROLL:
            return CxVScroll;
        case SV_CYHSCROLL:
            return CyHScroll;
        case SV_CXSCREEN:
            return PmHost.screenWidth();
        case SV_CYSCREEN:
            return PmHost.screenHeight();
        default:
            return 0;
    }
}

HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, PULONG createFlags, PCSZ clientClass,
                        PCSZ title, ULONG clientStyle, HMODULE module, ULONG resourceId,
                        PHWND clientOut) {
    if (clientOut) {
        *clientOut = NULLHANDLE;
    }
    FRAMECDATA data{sizeof(FRAMECDATA), createFlags ? *createFlags : 0, (USHORT)module,
                    (USHORT)resourceId};
    HWND frame = WinCreateWindow(parent, WC_FRAME, title, frameStyle & ~WS_VISIBLE, 0, 0, 0, 0,
                                 NULLHANDLE, HWND_TOP, resourceId, &data, nullptr);
    if (!frame) {
        return NULLHANDLE;
    }
    if (clientClass) {
        HWND client = WinCreateWindow(frame, clientClass, nullptr, clientStyle | WS_VISIBLE, 0, 0,
                                      0, 0, frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        PmLayoutFrame(frame);
        if (clientOut) {
            *clientOut = client;
        }
    }
    if (frameStyle & WS_VISIBLE) {
        WinShowWindow(frame, TRUE);
    }
    return frame;
}

// The menu of a template among the resources, as a WC_MENU window: the
// frame's menu bar with FCF_MENU. The class itself is registered above the
// core, with the other controls.
HWND WinLoadMenu(HWND owner, HMODULE, ULONG id) {
    // Only the program's own module has resources.
    const void* menuTemplate = PmFindResource(RT_MENU, id);
    if (menuTemplate == nullptr) {
        return NULLHANDLE;
    }
    return WinCreateWindow(owner, WC_MENU, nullptr, WS_VISIBLE, 0, 0, 0, 0, owner, HWND_TOP,
                           FID_MENU, const_cast<void*>(menuTemplate), nullptr);
}
