// Host input events become queued input messages for the window that should
// get them: keys for the focus window, mouse messages for the capture window
// or the deepest enabled window under the pointer. Input to a disabled window,
// or into a disabled top-level window, is dropped.
#include "classes.h"
#include "core_private.h"
#include "pointer.h"
#include "text.h"

namespace {

PmWindow* TopLevelOfHost(int host) {
    PmWindow& root = PmRootWindow();
    for (HWND hwnd : root.children) {
        PmWindow* w = PmFind(hwnd);
        if (w && w->host == host) {
            return w;
        }
    }
    return nullptr;
}

bool AcceptsInput(HWND hwnd) {
    for (PmWindow* w = PmFind(hwnd); w && w->hwnd != HWND_DESKTOP; w = PmFind(w->parent)) {
        if (w->style & WS_DISABLED) {
            return false;
        }
    }
    return PmFind(hwnd) != nullptr;
}

void Queue(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PmPushInput(QMSG{hwnd, msg, mp1, mp2, 0, {0, 0}, 0});
}

// The deepest enabled, visible window at (x, y) of w; topmost children first.
HWND WindowAt(PmWindow& w, LONG x, LONG y) {
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
        PmWindow* c = PmFind(*it);
        if (c && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && x >= c->x &&
            x < c->x + c->cx && y >= c->y && y < c->y + c->cy) {
            return WindowAt(*c, x - c->x, y - c->y);
        }
    }
    return w.hwnd;
}

void Mouse(const PmHostEvent& e) {
    PmWindow* top = TopLevelOfHost(e.window);
    if (!top) {
        return;
    }
    // Content pixel to window coordinates of the top-level window.
    POINTL p{e.x, top->cy - top->titleHeight - 1 - e.y};
    ULONG msg = e.type == PmEventMouseMove    ? WM_MOUSEMOVE
                : e.type == PmEventButtonDown ? WM_BUTTON1DOWN
                                              : WM_BUTTON1UP;
    HWND target = WinQueryCapture(HWND_DESKTOP);
    if (target) {
        WinMapWindowPoints(top->hwnd, target, &p, 1);
    } else {
        if (top->style & WS_DISABLED) {
            return;
        }
        target = WindowAt(*top, p.x, p.y);
        WinMapWindowPoints(top->hwnd, target, &p, 1);
        if (msg == WM_BUTTON1DOWN && top->isFrame &&
            WinQueryActiveWindow(HWND_DESKTOP) != top->hwnd) {
            PmActivate(top->hwnd);
        }
    }
    Queue(target, msg, MPFROM2SHORT(p.x, p.y), MPFROM2SHORT(0, e.touch ? PmPointerTouch : 0));
}

void Text(const PmHostEvent& e) {
    char converted[sizeof e.text];
    int n = PmUtf8ToCp437(e.text, converted, sizeof converted);
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (n <= 0 || !focus || !AcceptsInput(focus)) {
        return; // text outside the code page is refused whole
    }
    for (int i = 0; i < n; ++i) {
        Queue(focus, WM_CHAR, MPFROMLONG(KC_CHAR | (1u << 16)),
              MPFROM2SHORT((UCHAR)converted[i], 0));
    }
}

// Another program took the keyboard. A window of a class with
// PmCsYieldsFocus that has the focus loses it and gets it back, so that it
// can end what it was doing: an open menu closes, and the bar hands the focus
// back to the window that had it before.
void LoseFocus() {
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    const PmWindow* w = focus ? PmFind(focus) : nullptr;
    const PmClass* c = w ? PmClassOf(*w) : nullptr;
    if (c && (c->style & PmCsYieldsFocus)) {
        WinSetFocus(HWND_DESKTOP, NULLHANDLE);
        WinSetFocus(HWND_DESKTOP, focus);
    }
}

} // namespace

void PmTranslateHostEvent(const PmHostEvent& event) {
    switch (event.type) {
        case PmEventKeyDown:
        case PmEventKeyRepeat:
        case PmEventKeyUp: {
            MPARAM mp1, mp2;
            HWND focus = WinQueryFocus(HWND_DESKTOP);
            // The modifier state follows every key, even one that is dropped.
            if (PmKeyMessage(event, &mp1, &mp2) && focus && AcceptsInput(focus)) {
                Queue(focus, WM_CHAR, mp1, mp2);
            }
            break;
        }
        case PmEventText:
            Text(event);
            break;
        case PmEventMouseMove:
        case PmEventButtonDown:
        case PmEventButtonUp:
            Mouse(event);
            break;
        case PmEventClose:
            if (PmWindow* top = TopLevelOfHost(event.window); top && AcceptsInput(top->hwnd)) {
                Queue(top->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                      MPFROM2SHORT(CMDSRC_MENU, FALSE));
            }
            break;
        case PmEventFocusLost:
            LoseFocus();
            break;
        case PmEventMoved:
            PmHostWindowMoved(event.window, event.x, event.y);
            break;
        default:
            break;
    }
}

void PmResetInput() {
    PmResetKeys();
}
