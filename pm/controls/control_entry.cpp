// WC_ENTRYFIELD: one line of code page 437 text with a cursor. The text is
// the window's own (WinSetWindowText and WinQueryWindowText give and take
// it); the field keeps only the cursor, the limit and the scroll. The cursor
// blinks on a timer of the field's own while it has the focus, and stops
// (shown) after a while without input, so an idle dialog costs nothing.
#include "clipboard.h"
#include "control.h"
#include "control_entry_text.h"
#include "dialog_layout.h"

#include <algorithm>
#include <string>

namespace {

constexpr ULONG BlinkTimer = 0x7FF0;
constexpr ULONG BlinkMs = 500;
constexpr int BlinksBeforeRest = 20; // ten seconds without input
constexpr LONG CursorWidth = 1;

struct EntryField {
    PmEntryFieldState edit;
    bool hasFocus = false;
    bool cursorShown = false;
    int blinks = 0; // since the last input
};

EntryField* State(HWND hwnd) {
    return static_cast<EntryField*>(WinQueryWindowPtr(hwnd, QWL_USER));
}

// Where the text goes inside the window: inside the border with ES_MARGIN.
RECTL TextArea(HWND hwnd) {
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    if (PmControlStyle(hwnd) & ES_MARGIN) {
        rect.xLeft += EntryFieldMargin;
        rect.yBottom += EntryFieldMargin;
        rect.xRight -= EntryFieldMargin;
        rect.yTop -= EntryFieldMargin;
    }
    return rect;
}

void ScrollToCursor(HWND hwnd, const std::string& text, EntryField& field) {
    if (!(PmControlStyle(hwnd) & ES_AUTOSCROLL)) {
        return;
    }
    const PmFont* font = PmControlFont(hwnd);
    const RECTL area = TextArea(hwnd);
    PmEntryFieldScrollToCursor(
        text, field.edit, [font](const char* t, int count) { return PmTextWidth(font, t, count); },
        area.xRight - area.xLeft - CursorWidth);
}

void StartBlinking(HWND hwnd, EntryField& field) {
    field.cursorShown = true;
    field.blinks = 0;
    WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, BlinkTimer, BlinkMs);
}

// After an edit: the new text (when it changed) to the window, the cursor
// shown at once. The view follows the cursor when it is painted.
void Changed(HWND hwnd, EntryField& field, const std::string* text) {
    if (text) {
        WinSetWindowText(hwnd, text->c_str());
    }
    if (field.hasFocus) {
        StartBlinking(hwnd, field);
    }
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

void Paint(HWND hwnd, EntryField& field) {
    const std::string text = PmControlText(hwnd);
    ScrollToCursor(hwnd, text, field);
    const int cursor = PmEntryFieldCursor(text, field.edit);
    const HPS hps = PmBeginControlPaint(hwnd);
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    const RECTL area = TextArea(hwnd);
    PmFillBox(hps, rect.xLeft, rect.yBottom, rect.xRight, rect.yTop, EntryFieldGround);
    const PmFont* font = PmControlFont(hwnd);
    RECTL textRect{area.xLeft - field.edit.scroll, area.yBottom, area.xRight, area.yTop};
    WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &textRect,
                PmControlForeground(hwnd, DialogText), EntryFieldGround, DT_LEFT | DT_VCENTER);
    if (PmControlStyle(hwnd) & ES_MARGIN) {
        // Cover text scrolled out at the left, then the sunken border.
        PmFillBox(hps, rect.xLeft, rect.yBottom, area.xLeft, rect.yTop, EntryFieldGround);
        PmFillBox(hps, area.xRight, rect.yBottom, rect.xRight, rect.yTop, EntryFieldGround);
        PmDrawEdge(hps, rect, DialogShadow, DialogLight);
        PmDrawEdge(hps, RECTL{rect.xLeft + 1, rect.yBottom + 1, rect.xRight - 1, rect.yTop - 1},
                   DialogDark, DialogGround);
    }
    if (field.hasFocus && field.cursorShown) {
        const PmFontMetrics metrics = PmQueryFontMetrics(font);
        const LONG x = area.xLeft - field.edit.scroll + PmTextWidth(font, text.c_str(), cursor);
        const LONG middle = (area.yBottom + area.yTop) / 2;
        PmFillBox(hps, x, middle - metrics.height / 2, x + CursorWidth,
                  middle - metrics.height / 2 + metrics.height, DialogDark);
    }
    WinEndPaint(hps);
}

int EditOf(USHORT virtualKey) {
    switch (virtualKey) {
        case VK_LEFT:
            return PmEditLeft;
        case VK_RIGHT:
            return PmEditRight;
        case VK_HOME:
            return PmEditHome;
        case VK_END:
            return PmEditEnd;
        case VK_BACKSPACE:
            return PmEditBackspace;
        case VK_DELETE:
            return PmEditDelete;
        default:
            return -1;
    }
}

enum ClipboardKey { NoClipboardKey, CopyKey, CutKey, PasteKey };

// Ctrl+Insert or Ctrl+C copies, Shift+Delete or Ctrl+X cuts, Shift+Insert
// or Ctrl+V pastes.
ClipboardKey ClipboardKeyOf(USHORT flags, USHORT virtualKey, char c) {
    const bool shift = (flags & KC_SHIFT) != 0;
    const bool ctrl = (flags & KC_CTRL) != 0;
    if ((flags & KC_ALT) || shift == ctrl) {
        return NoClipboardKey;
    }
    if ((flags & KC_VIRTUALKEY) && virtualKey == VK_INSERT) {
        return ctrl ? CopyKey : PasteKey;
    }
    if ((flags & KC_VIRTUALKEY) && virtualKey == VK_DELETE && shift) {
        return CutKey;
    }
    if (!ctrl || !(flags & KC_CHAR)) {
        return NoClipboardKey;
    }
    switch (c) {
        case 'c':
        case 'C':
            return CopyKey;
        case 'x':
        case 'X':
            return CutKey;
        case 'v':
        case 'V':
            return PasteKey;
        default:
            return NoClipboardKey;
    }
}

// The field has no selection: copy and cut take the whole text, paste
// inserts at the cursor as much as the limit leaves room for. An empty field
// leaves the clipboard as it is.
void UseClipboard(HWND hwnd, EntryField& field, ClipboardKey key) {
    std::string text = PmControlText(hwnd);
    if (key == PasteKey) {
        if (PmEntryFieldInsertText(text, field.edit, PmClipboardText()) > 0) {
            Changed(hwnd, field, &text);
        }
        return;
    }
    if (text.empty()) {
        return;
    }
    PmSetClipboardText(text);
    if (key == CutKey) {
        text.clear();
        field.edit.cursor = 0;
        Changed(hwnd, field, &text);
    }
}

// Keys that belong to the dialog even when they carry a character.
bool IsDialogKey(USHORT virtualKey) {
    return virtualKey == VK_TAB || virtualKey == VK_BACKTAB || virtualKey == VK_NEWLINE ||
           virtualKey == VK_ENTER || virtualKey == VK_ESC || virtualKey == VK_UP ||
           virtualKey == VK_DOWN;
}

MRESULT OnChar(HWND hwnd, EntryField& field, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    const USHORT virtualKey = SHORT2FROMMP(mp2);
    if (flags & KC_KEYUP) {
        return PmPassToOwner(hwnd, msg, mp1, mp2);
    }
    const char c = static_cast<char>(SHORT1FROMMP(mp2));
    if (const ClipboardKey key = ClipboardKeyOf(flags, virtualKey, c); key != NoClipboardKey) {
        UseClipboard(hwnd, field, key);
        return MRFROMLONG(TRUE);
    }
    if (flags & KC_VIRTUALKEY) {
        const int edit = EditOf(virtualKey);
        if (edit >= 0) {
            std::string text = PmControlText(hwnd);
            const std::string before = text;
            if (PmEntryFieldApply(text, field.edit, static_cast<PmEntryFieldEdit>(edit))) {
                Changed(hwnd, field, text != before ? &text : nullptr);
            }
            return MRFROMLONG(TRUE);
        }
        if (IsDialogKey(virtualKey)) {
            return PmPassToOwner(hwnd, msg, mp1, mp2);
        }
    }
    // One press gives one WM_CHAR, whether its character came with the key
    // or as typed text; Ctrl and Alt combinations are commands, not text.
    if ((flags & KC_CHAR) && !(flags & (KC_CTRL | KC_ALT)) && c != 0) {
        // A full field refuses the character but still owns the key.
        std::string text = PmControlText(hwnd);
        if (PmEntryFieldInsert(text, field.edit, c)) {
            Changed(hwnd, field, &text);
        }
        return MRFROMLONG(TRUE);
    }
    return PmPassToOwner(hwnd, msg, mp1, mp2);
}

// A click puts the cursor before the character under the pointer.
void PlaceCursor(HWND hwnd, EntryField& field, LONG x) {
    const PmFont* font = PmControlFont(hwnd);
    const LONG textX = x - TextArea(hwnd).xLeft + field.edit.scroll;
    const std::string text = PmControlText(hwnd);
    int cursor = 0;
    while (cursor < static_cast<int>(text.size())) {
        const int left = PmTextWidth(font, text.c_str(), cursor);
        const int right = PmTextWidth(font, text.c_str(), cursor + 1);
        if (textX < (left + right) / 2) {
            break;
        }
        ++cursor;
    }
    field.edit.cursor = cursor;
    Changed(hwnd, field, nullptr);
}

} // namespace

MRESULT PmEntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    EntryField* field = State(hwnd);
    switch (msg) {
        case WM_CREATE:
            field = new EntryField;
            WinSetWindowPtr(hwnd, QWL_USER, field);
            return 0;
        case WM_DESTROY:
            WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, BlinkTimer);
            WinSetWindowPtr(hwnd, QWL_USER, nullptr);
            delete field;
            return 0;
        default:
            break;
    }
    if (!field) {
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, *field);
            return 0;
        case WM_SETFOCUS:
            field->hasFocus = SHORT1FROMMP(mp2) != 0;
            if (field->hasFocus) {
                StartBlinking(hwnd, *field);
            } else {
                WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, BlinkTimer);
            }
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_TIMER:
            if (SHORT1FROMMP(mp1) != BlinkTimer) {
                return WinDefWindowProc(hwnd, msg, mp1, mp2);
            }
            if (++field->blinks >= BlinksBeforeRest) {
                WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, BlinkTimer);
                field->cursorShown = true;
            } else {
                field->cursorShown = !field->cursorShown;
            }
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_CHAR:
            return OnChar(hwnd, *field, msg, mp1, mp2);
        case WM_BUTTON1DOWN:
            WinSetFocus(HWND_DESKTOP, hwnd);
            PlaceCursor(hwnd, *field, static_cast<SHORT>(SHORT1FROMMP(mp1)));
            return MRFROMLONG(TRUE);
        case EM_SETTEXTLIMIT: {
            std::string text = PmControlText(hwnd);
            const size_t before = text.size();
            PmEntryFieldSetLimit(text, field->edit, SHORT1FROMMP(mp1));
            Changed(hwnd, *field, text.size() != before ? &text : nullptr);
            return MRFROMLONG(TRUE);
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
