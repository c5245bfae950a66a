// Modal dialogs from the module's templates, and their default procedure.
#include "classes.h"
#include "control.h"
#include "dialog_focus.h"
#include "dialog_layout.h"
#include "module_resources.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Shared state between WinDlgBox, which waits on it, and WinDismissDlg, which fills it in from
// whatever message handler is running at the time.
struct Dialog {
    PFNWP frameProc = nullptr;  // the frame's own procedure, for the defaults
    std::vector<HWND> controls; // template order
    bool dismissed = false;
    // Stays DID_ERROR when the modal loop ends without WinDismissDlg, that is on WM_QUIT or when
    // the window is destroyed.
    ULONG result = DID_ERROR;
};

// Open dialogs by window; a dialog's record lives on WinDlgBox's stack.
std::unordered_map<HWND, Dialog*> openDialogs;

Dialog* Find(HWND hwnd) {
    const auto it = openDialogs.find(hwnd);
    return it == openDialogs.end() ? nullptr : it->second;
}

// PRESPARAMS as PM lays them out: the byte count, then id, size, bytes.
void AddParam(std::vector<BYTE>& params, ULONG id, const void* data, ULONG size) {
    // Expects params to begin with its ULONG count already, even if zero. With a four-byte ULONG,
    // a first entry of 7 data bytes grows the block from 4 to 19 bytes and sets the count to 15,
    // since the count leaves itself out. Entries are not padded, so the next one may start
    // unaligned; hence memcpy throughout.
    const size_t at = params.size();
    params.resize(at + 2 * sizeof(ULONG) + size);
    std::memcpy(&params[at], &id, sizeof id);
    std::memcpy(&params[at + sizeof(ULONG)], &size, sizeof size);
    std::memcpy(&params[at + 2 * sizeof(ULONG)], data, size);
    const ULONG total = static_cast<ULONG>(params.size() - sizeof(ULONG));
    std::memcpy(params.data(), &total, sizeof total);
}

std::vector<BYTE> PresParamsOf(const ControlTemplate& control) {
    std::vector<BYTE> params(sizeof(ULONG), 0);
    if (control.font) {
        AddParam(params, PP_FONTNAMESIZE, control.font,
                 static_cast<ULONG>(std::strlen(control.font) + 1));
    }
    // A negative colour means that the template sets none; 0 is a colour like the others and is
    // passed on.
    if (control.foreground >= 0) {
        AddParam(params, PP_FOREGROUNDCOLOR, &control.foreground, sizeof control.foreground);
    }
    return params;
}

// A template may ask for its border by window style or by frame flag. The frame is created from
// flags, so the style bits are folded into them here.
ULONG FrameFlagsOf(const DialogTemplate& dialog) {
    ULONG flags = dialog.frameFlags;
    if (dialog.style & FS_DLGBORDER) {
        flags |= FCF_DLGBORDER;
    }
    if (dialog.style & FS_BORDER) {
        flags |= FCF_BORDER;
    }
    return flags;
}

// Maps the owner's own (0, 0) to the desktop. Without an owner, or with the desktop as owner, the
// template's position counts from the desktop's origin.
POINTL OriginOf(HWND owner) {
    POINTL origin{0, 0};
    if (owner != NULLHANDLE && owner != HWND_DESKTOP) {
        WinMapWindowPoints(owner, HWND_DESKTOP, &origin, 1);
    }
    return origin;
}

// The window of hwnd's that is a child of the desktop: the frame of a client.
HWND TopLevelOf(HWND hwnd) {
    for (HWND parent = WinQueryWindow(hwnd, QW_PARENT);
         parent != NULLHANDLE && parent != HWND_DESKTOP; parent = WinQueryWindow(hwnd, QW_PARENT)) {
        hwnd = parent;
    }
    return hwnd;
}

// Built afresh for each use, because the dialog's procedure may show, hide, enable or disable
// controls at any time. Indexes match dialog.controls, so a result from dialog_focus can go
// straight to FocusItem.
std::vector<PmDialogItem> ItemsOf(const Dialog& dialog) {
    std::vector<PmDialogItem> items;
    for (HWND control : dialog.controls) {
        const int canFocus = !PmIsClass(control, WC_STATIC) && WinIsWindowVisible(control) &&
                             WinIsWindowEnabled(control);
        items.push_back(PmDialogItem{PmControlStyle(control), canFocus});
    }
    return items;
}

// Gives -1 when the focus is on no control of this dialog; PmNextTabStop then starts from an end
// of the list, and PmNextGroupItem finds nothing.
int IndexOf(const Dialog& dialog, HWND hwnd) {
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        if (dialog.controls[i] == hwnd) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Takes the -1 of the dialog_focus functions as "leave the focus where it is".
void FocusItem(const Dialog& dialog, int index) {
    if (index >= 0) {
        WinSetFocus(HWND_DESKTOP, dialog.controls[index]);
    }
}

// A focused button wins over the default one, so Enter presses what the user has tabbed to.
// Otherwise the first enabled BS_DEFAULT button in template order is clicked, and without one
// Enter does nothing.
void PressDefault(const Dialog& dialog) {
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (IndexOf(dialog, focus) >= 0 && PmIsClass(focus, WC_BUTTON)) {
        WinSendMsg(focus, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        return;
    }
    for (HWND control : dialog.controls) {
        if (PmIsClass(control, WC_BUTTON) && (PmControlStyle(control) & BS_DEFAULT) &&
            WinIsWindowEnabled(control)) {
            WinSendMsg(control, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
            return;
        }
    }
}

// Esc and WM_CLOSE both end up here. The command is posted to the dialog window, so its own
// procedure sees it first and can keep the dialog open by not passing it to WinDefDlgProc.
void PostCancel(HWND hwnd) {
    WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

MRESULT OnChar(HWND hwnd, const Dialog& dialog, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    // Acts on the press only; otherwise releasing Tab would move the focus a second time.
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP)) {
        const std::vector<PmDialogItem> items = ItemsOf(dialog);
        const int count = static_cast<int>(items.size());
        const int current = IndexOf(dialog, WinQueryFocus(HWND_DESKTOP));
        const int shift = (flags & KC_SHIFT) != 0;
        switch (SHORT2FROMMP(mp2)) {
            case VK_TAB:
                // Shift turns Tab round, which gives the same move as VK_BACKTAB below.
                FocusItem(dialog, PmNextTabStop(items.data(), count, current, !shift));
                return MRFROMLONG(TRUE);
            case VK_BACKTAB:
                FocusItem(dialog, PmNextTabStop(items.data(), count, current, 0));
                return MRFROMLONG(TRUE);
            case VK_LEFT:
            case VK_UP:
                FocusItem(dialog, PmNextGroupItem(items.data(), count, current, 0));
                return MRFROMLONG(TRUE);
            case VK_RIGHT:
            case VK_DOWN:
                FocusItem(dialog, PmNextGroupItem(items.data(), count, current, 1));
                return MRFROMLONG(TRUE);
            case VK_NEWLINE:
            case VK_ENTER:
                PressDefault(dialog);
                return MRFROMLONG(TRUE);
            case VK_ESC:
                PostCancel(hwnd);
                return MRFROMLONG(TRUE);
            default:
                break;
        }
    }
    // While the dialog is modal its owner is disabled, so keys stay here.
    const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (owner != NULLHANDLE && WinIsWindowEnabled(owner)) {
        return WinSendMsg(owner, WM_CHAR, mp1, mp2);
    }
    return MRFROMLONG(FALSE);
}

// The dialog is both parent and owner, so the control is placed in its coordinates and notifies
// it. HWND_BOTTOM puts each new control behind the earlier ones, which makes the z-order follow
// the template.
HWND CreateControl(HWND dialog, const ControlTemplate& control) {
    const RECTL rect = PmDialogControlRect(control);
    std::vector<BYTE> params = PresParamsOf(control);
    // A block holding nothing but its count has no parameters, and null is passed instead.
    PVOID presParams = params.size() > sizeof(ULONG) ? params.data() : nullptr;
    return WinCreateWindow(dialog, control.windowClass, control.text, control.style, rect.xLeft,
                           rect.yBottom, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom, dialog,
                           HWND_BOTTOM, control.id, nullptr, presParams);
}

// Runs the dialog's messages, and every other window's, until it is
// dismissed or destroyed. A WM_QUIT ends it too and is posted again for the
// outer loop.
void RunModal(HAB hab, HWND hwnd, Dialog& dialog) {
    QMSG qmsg;
    // Both conditions are checked again after each dispatched message, since any handler may
    // dismiss or destroy the dialog.
    while (!dialog.dismissed && WinIsWindow(hab, hwnd)) {
        if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
            WinPostMsg(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
            return;
        }
        WinDispatchMsg(hab, &qmsg);
    }
}

} // namespace

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE, ULONG dialogId,
                PVOID createParams) {
    // A missing template or procedure fails before any window exists, so there is nothing to undo.
    const auto* tmpl = static_cast<const DialogTemplate*>(PmFindResource(RT_DIALOG, dialogId));
    if (!tmpl || !dialogProc) {
        return DID_ERROR;
    }
    const HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
    const LONG titleHeight =
        (tmpl->frameFlags & FCF_TITLEBAR) ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
    const RECTL frame = PmDialogFrameRect(*tmpl, OriginOf(owner), titleHeight,
                                          WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                                          WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    // The frame is created without WS_VISIBLE, whatever the template says, so that it does not
    // appear before its controls exist and WM_INITDLG has filled them.
    FRAMECDATA frameData{sizeof(FRAMECDATA), FrameFlagsOf(*tmpl), 0, 0};
    const HWND hwnd = WinCreateWindow(parent ? parent : HWND_DESKTOP, WC_FRAME, tmpl->title,
                                      tmpl->style & ~WS_VISIBLE, frame.xLeft, frame.yBottom,
                                      frame.xRight - frame.xLeft, frame.yTop - frame.yBottom, owner,
                                      HWND_TOP, tmpl->id, &frameData, nullptr);
    if (hwnd == NULLHANDLE) {
        return DID_ERROR;
    }
    Dialog dialog;
    // Recorded before subclassing, so that WinDefDlgProc finds the record from the first message
    // that dialogProc passes to it. The pointer is to a local variable and must be erased before
    // this function returns.
    openDialogs[hwnd] = &dialog;
    dialog.frameProc = WinSubclassWindow(hwnd, dialogProc);
    for (int i = 0; i < tmpl->count; ++i) {
        const HWND control = CreateControl(hwnd, tmpl->controls[i]);
        // A control that could not be created is left out and the dialog still runs, so positions
        // in dialog.controls can differ from those in the template.
        if (control != NULLHANDLE) {
            dialog.controls.push_back(control);
        }
    }

    // Queried before WM_INITDLG, whose handler may move the focus; this is the window that gets it
    // back at the end. A nonzero reply means that the handler has set the focus itself, and the
    // first tab stop is then not chosen.
    const HWND previousFocus = WinQueryFocus(HWND_DESKTOP);
    const BOOL focusSet = LONGFROMMR(WinSendMsg(hwnd, WM_INITDLG, MPFROMHWND(previousFocus),
                                                MPFROMP(createParams))) != 0;
    // The owner and, for a client, its frame: nothing behind the dialog
    // takes input until it is dismissed.
    std::vector<HWND> disabled;
    // Only windows that are enabled now are noted, so one that an outer dialog has already
    // disabled stays disabled when this one ends. An owner that is its own top-level window is
    // listed once.
    for (HWND window : {owner, TopLevelOf(owner)}) {
        if (window != NULLHANDLE && window != HWND_DESKTOP && WinIsWindowEnabled(window) &&
            std::find(disabled.begin(), disabled.end(), window) == disabled.end()) {
            WinEnableWindow(window, FALSE);
            disabled.push_back(window);
        }
    }
    // WM_INITDLG may already have dismissed the dialog; it is then neither shown nor run, and its
    // result is returned at once.
    if (!dialog.dismissed) {
        // Shown before the focus is chosen, because ItemsOf lets only visible controls take it.
        if (tmpl->style & WS_VISIBLE) {
            WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
        }
        if (!focusSet) {
            const std::vector<PmDialogItem> items = ItemsOf(dialog);
            const int first = PmFirstTabStop(items.data(), static_cast<int>(items.size()));
            FocusItem(dialog, first);
        }
        RunModal(hab, hwnd, dialog);
    }

    // Enabled again before the dialog's window goes and the focus moves, so that the focus returns
    // to a window that can take input.
    for (HWND window : disabled) {
        WinEnableWindow(window, TRUE);
    }
    openDialogs.erase(hwnd);
    WinDestroyWindow(hwnd);
    // The earlier focus window may have been destroyed while the dialog ran; the owner then takes
    // the focus instead.
    if (previousFocus != NULLHANDLE && WinIsWindow(hab, previousFocus)) {
        WinSetFocus(HWND_DESKTOP, previousFocus);
    } else if (owner != NULLHANDLE && owner != HWND_DESKTOP) {
        WinSetFocus(HWND_DESKTOP, owner);
    }
    return dialog.result;
}

// Only marks and hides the dialog. The window and its controls live on until WinDlgBox leaves its
// loop, so a procedure can still read them after this call. Returns FALSE for a window that is not
// an open dialog.
BOOL WinDismissDlg(HWND hwnd, ULONG result) {
    Dialog* dialog = Find(hwnd);
    if (!dialog) {
        return FALSE;
    }
    dialog->dismissed = true;
    dialog->result = result;
    WinShowWindow(hwnd, FALSE);
    // Wakes the modal loop when the call came from outside its messages.
    WinPostMsg(hwnd, WM_NULL, MPVOID, MPVOID);
    return TRUE;
}

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Dialog* dialog = Find(hwnd);
    if (!dialog) {
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    switch (msg) {
        case WM_COMMAND: {
            const USHORT command = SHORT1FROMMP(mp1);
            // Any push button ends the dialog with its own id as the result; from other sources,
            // such as a menu, only DID_OK and DID_CANCEL do. A procedure that wants a button to
            // leave the dialog open must handle its WM_COMMAND itself.
            if (SHORT1FROMMP(mp2) == CMDSRC_PUSHBUTTON || command == DID_OK ||
                command == DID_CANCEL) {
                WinDismissDlg(hwnd, command);
            }
            return 0;
        }
        case WM_CLOSE:
            PostCancel(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            if (SHORT1FROMMP(mp1) == SC_CLOSE) {
                // Through WM_CLOSE, which the dialog's procedure may want to see.
                WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
                return 0;
            }
            break;
        case WM_CHAR:
            return OnChar(hwnd, *dialog, mp1, mp2);
        default:
            break;
    }
    // Everything else goes to the procedure that WinSubclassWindow replaced, so the dialog still
    // behaves as a frame.
    return dialog->frameProc ? dialog->frameProc(hwnd, msg, mp1, mp2)
                             : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

BOOL WinSetDlgItemText(HWND dialog, ULONG itemId, PCSZ text) {
    const HWND item = WinWindowFromID(dialog, itemId);
    return item != NULLHANDLE && WinSetWindowText(item, text);
}

ULONG WinQueryDlgItemText(HWND dialog, ULONG itemId, LONG bufferSize, PSZ buffer) {
    if (bufferSize <= 0 || !buffer) {
        return 0;
    }
    const HWND item = WinWindowFromID(dialog, itemId);
    const std::string text = item != NULLHANDLE ? PmControlText(item) : std::string();
    // Leaves room for the terminator: with a buffer of 5, "Cancel" is cut to "Canc" and 4 is
    // returned. A missing item gives an empty string and 0.
    const size_t length = std::min(text.size(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<ULONG>(length);
}

// A missing item answers 0, which the caller cannot tell from a control's own reply of 0.
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG itemId, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const HWND item = WinWindowFromID(dialog, itemId);
    return item != NULLHANDLE ? WinSendMsg(item, msg, mp1, mp2) : MRFROMLONG(0);
}
