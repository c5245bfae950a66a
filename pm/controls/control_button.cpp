// WC_BUTTON push buttons: bevelled, with a heavier border while they are the
// dialog's default, a focus frame, and a pressed look while the mouse holds
// them down. A click posts WM_COMMAND with the button's id to its owner.
#include "classes.h"
#include "control.h"

#include <string>

namespace {

constexpr ULONG StateWord = QWL_USER; // 1 while pressed

bool Pressed(HWND hwnd) {
    return WinQueryWindowPtr(hwnd, StateWord) != nullptr;
}

void SetPressed(HWND hwnd, bool pressed) {
    // Repaints only on a real change, since every mouse move during a press comes through here.
    if (Pressed(hwnd) != pressed) {
        // The word holds the value 1 dressed as a pointer; it is only compared with null and must
        // not be dereferenced.
        WinSetWindowPtr(hwnd, StateWord, pressed ? reinterpret_cast<PVOID>(1) : nullptr);
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
}

// The focused push button is the default while it has the focus; otherwise
// the BS_DEFAULT one is.
bool ShowsDefault(HWND hwnd) {
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus == hwnd) {
        return true;
    }
    // A focused button under the same parent takes the default look away from the BS_DEFAULT one.
    // With the focus on an entry field, or in another dialog, the style decides again.
    if (PmIsClass(focus, WC_BUTTON) &&
        WinQueryWindow(focus, QW_PARENT) == WinQueryWindow(hwnd, QW_PARENT)) {
        return false;
    }
    return (PmControlStyle(hwnd) & BS_DEFAULT) != 0;
}

void InvalidateSiblingButtons(HWND hwnd) {
    const HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    // Walks all children of the parent from the top of the z-order, this button included.
    for (HWND sibling = WinQueryWindow(parent, QW_TOP); sibling != NULLHANDLE;
         sibling = WinQueryWindow(sibling, QW_NEXT)) {
        if (PmIsClass(sibling, WC_BUTTON)) {
            WinInvalidateRect(sibling, nullptr, FALSE);
        }
    }
}

void Click(HWND hwnd) {
    // Space, the mouse and BM_CLICK all end here. The command is posted, not sent, so the button's
    // own procedure returns before the owner handles it.
    WinPostMsg(WinQueryWindow(hwnd, QW_OWNER), WM_COMMAND,
               MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

void DrawFocusFrame(HPS hps, const RECTL& rect) {
    // Dotted, every other pixel.
    for (LONG x = rect.xLeft; x < rect.xRight; x += 2) {
        // With xLeft 4 and xRight 10 the dots fall on x 4, 6 and 8, on the bottom and the top row
        // alike.
        PmFillBox(hps, x, rect.yBottom, x + 1, rect.yBottom + 1, DialogDark);
        PmFillBox(hps, x, rect.yTop - 1, x + 1, rect.yTop, DialogDark);
    }
    for (LONG y = rect.yBottom; y < rect.yTop; y += 2) {
        PmFillBox(hps, rect.xLeft, y, rect.xLeft + 1, y + 1, DialogDark);
        PmFillBox(hps, rect.xRight - 1, y, rect.xRight, y + 1, DialogDark);
    }
}

void Paint(HWND hwnd) {
    const HPS hps = PmBeginControlPaint(hwnd);
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    PmFillBox(hps, rect.xLeft, rect.yBottom, rect.xRight, rect.yTop, DialogGround);
    const bool pressed = Pressed(hwnd);
    if (ShowsDefault(hwnd)) {
        PmDrawEdge(hps, rect, DialogDark, DialogDark);
    } else {
        PmDrawEdge(hps, rect, DialogShadow, DialogShadow);
    }
    // The face is built in rings one pixel wide: border at 0, bevel at 1, a second bevel at 2 when
    // raised, text from 3, focus frame at 4. Changing one inset means checking the others.
    RECTL bevel{rect.xLeft + 1, rect.yBottom + 1, rect.xRight - 1, rect.yTop - 1};
    // Pressed swaps the light to the bottom right and drops the inner ring, so the face looks
    // sunken.
    if (pressed) {
        PmDrawEdge(hps, bevel, DialogShadow, DialogLight);
    } else {
        PmDrawEdge(hps, bevel, DialogLight, DialogDark);
        PmDrawEdge(hps, RECTL{bevel.xLeft + 1, bevel.yBottom + 1, bevel.xRight - 1, bevel.yTop - 1},
                   DialogLight, DialogShadow);
    }
    // For a button of 80 by 24 this is x 3 to 77 and y 3 to 21; pressed, it becomes 4 to 78 and 2
    // to 20, as y grows upwards.
    RECTL text{rect.xLeft + 3, rect.yBottom + 3, rect.xRight - 3, rect.yTop - 3};
    if (pressed) {
        // The face moves down and right as it goes in.
        text.xLeft += 1;
        text.xRight += 1;
        text.yBottom -= 1;
        text.yTop -= 1;
    }
    const std::string label = PmControlText(hwnd);
    WinDrawText(hps, -1, label.c_str(), &text, PmControlForeground(hwnd, DialogText), DialogGround,
                DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    if (WinQueryFocus(HWND_DESKTOP) == hwnd) {
        DrawFocusFrame(hps,
                       RECTL{rect.xLeft + 4, rect.yBottom + 4, rect.xRight - 4, rect.yTop - 4});
    }
    WinEndPaint(hps);
}

bool Inside(HWND hwnd, MPARAM mp1) {
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    // While the mouse is captured the pointer can be left of or below the window. An x of -5
    // arrives as 65531, and the cast to SHORT makes it -5 again.
    const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    return x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop;
}

MRESULT OnChar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    // Space clicks on the way down. Repeats from a held key carry KC_PREVDOWN and are swallowed,
    // so one press gives one click.
    if ((flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE && !(flags & KC_KEYUP)) {
        if (!(flags & KC_PREVDOWN)) {
            Click(hwnd);
        }
        return MRFROMLONG(TRUE);
    }
    if ((flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) {
        return MRFROMLONG(TRUE); // the release of a Space that pressed us
    }
    // Other keys, such as Tab or Enter, are left to the owner.
    return PmPassToOwner(hwnd, msg, mp1, mp2);
}

} // namespace

MRESULT PmButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
        case WM_DESTROY:
            return 0;
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_SETFOCUS:
            // The default border of every sibling depends on where the focus is, so gaining or
            // losing it can change buttons other than this one.
            InvalidateSiblingButtons(hwnd);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_ENABLE:
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_BUTTON1DOWN:
            WinSetFocus(HWND_DESKTOP, hwnd);
            // Capture brings the moves and the release here even when the pointer has left the
            // button; the two cases below rely on it.
            WinSetCapture(HWND_DESKTOP, hwnd);
            SetPressed(hwnd, true);
            return MRFROMLONG(TRUE);
        case WM_MOUSEMOVE:
            if (WinQueryCapture(HWND_DESKTOP) == hwnd) {
                // Dragging off the button raises it, and dragging back presses it again.
                SetPressed(hwnd, Inside(hwnd, mp1));
                return MRFROMLONG(TRUE);
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_BUTTON1UP:
            // Holding the capture shows that the press began on this button; a release without it
            // does nothing.
            if (WinQueryCapture(HWND_DESKTOP) == hwnd) {
                WinSetCapture(HWND_DESKTOP, NULLHANDLE);
                const bool inside = Inside(hwnd, mp1);
                SetPressed(hwnd, false);
                // Letting go outside cancels the press without a command.
                if (inside) {
                    Click(hwnd);
                }
            }
            return MRFROMLONG(TRUE);
        // A click asked for by message posts the command without showing the pressed look.
        case BM_CLICK:
            Click(hwnd);
            return 0;
        case WM_CHAR:
            return OnChar(hwnd, msg, mp1, mp2);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
