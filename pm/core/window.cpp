// Windows: classes, the window tree, positions, text, words, presentation
// parameters, focus, enabled state and capture.
#include "core_private.h"
#include "text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Hosts take titles in UTF-8; the layer holds text in code page 437, whose
// every byte takes at most three bytes of UTF-8.
std::string HostTitle(const std::string& text) {
    // Three bytes for each character and one spare is the worst case, so a title of 4 characters
    // reserves 13 bytes. The converter's result then cuts the string to the length really written.
    std::string utf8(text.size() * 3 + 1, '\0');
    utf8.resize(PmCp437ToUtf8(text.c_str(), (int)text.size(), utf8.data(), (int)utf8.size()));
    return utf8;
}

// Window handles count up from here and are never reused within a connection,
// so that a stale handle finds no window.
constexpr HWND FirstHwnd = 0x00010000;

// PmWindow::classIndex points into this list, so an entry is replaced in place and none is removed
// before PmResetWindows.
std::vector<PmClass> classes;
// A destroyed window leaves an empty slot, which keeps every later handle at its index. The
// unique_ptr keeps a PmWindow at its address while the vector grows.
std::vector<std::unique_ptr<PmWindow>> slots; // handle FirstHwnd + index
// Kept outside slots: PmFind returns it for HWND_DESKTOP, while Live filters it out, so calls that
// change a window cannot be aimed at the desktop.
PmWindow root; // HWND_DESKTOP: the screen, parent of the top-level windows
HWND focus = NULLHANDLE;
HWND active = NULLHANDLE;
HWND capture = NULLHANDLE;

bool IsAtom(PCSZ name) {
    // An atom is a number in place of a pointer, with 0xffff above its low 16 bits: 0xFFFF0003 >>
    // 16 gives 0xffff. Such a value must not be read as a string.
    return ((uintptr_t)name >> 16) == 0xffff;
}

int FindClass(PCSZ name) {
    if (!name) {
        return -1;
    }
    for (size_t i = 0; i < classes.size(); ++i) {
        // Atoms are compared as values, names by their text. Atom classes are stored with an empty
        // name, so the test of classes[i].atom keeps the name "" from matching one of them.
        if (IsAtom(name) ? classes[i].atom == name
                         : (!classes[i].atom && classes[i].name == name)) {
            return (int)i;
        }
    }
    return -1;
}

PmWindow* Live(HWND hwnd) {
    PmWindow* w = PmFind(hwnd);
    return w && w != &root ? w : nullptr;
}

// The window that a call acts on: a handle of none is the caller's error.
PmWindow* Target(HWND hwnd) {
    PmWindow* w = Live(hwnd);
    if (!w) {
        PmSetError(PMERR_INVALID_HWND);
    }
    return w;
}

void Unlink(PmWindow& w) {
    // If the parent can no longer be found there is no list to correct, and nothing is done.
    if (PmWindow* parent = PmFind(w.parent)) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), w.hwnd), list.end());
    }
}

// Puts w into its parent's stack behind `behind` (HWND_TOP, HWND_BOTTOM or a
// sibling).
void Link(PmWindow& w, HWND behind) {
    PmWindow* parent = PmFind(w.parent);
    if (!parent) {
        return;
    }
    // The list runs from the bottom of the stack to the top. With {A, B}, linking C behind B
    // inserts it at B's place and gives {A, C, B}. A sibling that is not in the list puts w on
    // top, like HWND_TOP.
    auto& list = parent->children;
    if (behind == HWND_BOTTOM) {
        list.insert(list.begin(), w.hwnd);
        return;
    }
    auto it = std::find(list.begin(), list.end(), behind);
    list.insert(behind == HWND_TOP || it == list.end() ? list.end() : it, w.hwnd);
}

// The host window's content rectangle for a top-level window: screen pixels
// from the top left, without the title strip.
void HostRect(const PmWindow& w, int* x, int* y, int* width, int* height) {
    *x = w.x;
    *y = PmHost.screenHeight() - (w.y + w.cy) + w.titleHeight;
    *width = std::max<LONG>(w.cx, 0);
    *height = std::max<LONG>(w.cy - w.titleHeight, 0);
}

void InvalidateAll(PmWindow& w) {
    PmInvalidate(w, PmBox{0, 0, w.cx, w.cy}, true);
}

// The parent's area under a child, so that what it covered is painted again.
void InvalidateUnder(PmWindow& w) {
    PmWindow* parent = PmFind(w.parent);
    // The desktop is not painted by the layer, so top-level windows are left out. The box comes
    // from the window's present place and visibility, so callers must ask before they move, hide
    // or destroy it.
    if (parent && parent != &root && PmIsShowing(w)) {
        PmInvalidate(*parent, PmBox{w.x, w.y, w.x + w.cx, w.y + w.cy}, true);
    }
}

void ParsePresParams(PmWindow& w, const PRESPARAMS* pp) {
    if (!pp) {
        return;
    }
    const BYTE* p = (const BYTE*)pp->aparam;
    ULONG left = pp->cb;
    // Each parameter is an id, a byte count and that many bytes, with no padding: a count of 5
    // moves on by 13 bytes. The fields can therefore lie at odd addresses, hence memcpy. A
    // remainder shorter than a header is ignored.
    while (left >= 8) {
        ULONG id, cb;
        std::memcpy(&id, p, 4);
        std::memcpy(&cb, p + 4, 4);
        // Comparing with left - 8 cannot wrap, since the loop guarantees at least 8; adding 8 to a
        // huge cb could.
        if (cb > left - 8) {
            break; // a parameter that overruns the block ends it
        }
        WinSetPresParam(w.hwnd, id, cb, (PVOID)(p + 8));
        p += 8 + cb;
        left -= 8 + cb;
    }
}

void DestroyTree(HWND hwnd) {
    PmWindow* w = Live(hwnd);
    // The flag ends the recursion when a WM_DESTROY handler destroys the same window again, or
    // when owners form a ring.
    if (!w || w->destroying) {
        return;
    }
    w->destroying = true;
    // Sent while the window is still in the tree with its children, so its procedure can still
    // query them, its text and its words.
    WinSendMsg(hwnd, WM_DESTROY, MPVOID, MPVOID);
    // Windows owned by this one (pull-downs, for instance) go with it.
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] && slots[i]->parent == HWND_DESKTOP && slots[i]->owner == hwnd) {
            DestroyTree(slots[i]->hwnd);
        }
    }
    w = Live(hwnd);
    // A copy, since each child takes itself out of w->children as it goes.
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        DestroyTree(child);
    }
    w = Live(hwnd);
    if (w->host) {
        PmHost.destroyWindow(w->host);
    }
    // Timers and queued messages go before the slot is emptied, so that none is left for a dead
    // handle. Unlink still needs the window, so reset comes last.
    PmStopTimersOf(hwnd);
    PmWindowGone(hwnd);
    PmDropMessagesOf(hwnd);
    Unlink(*w);
    slots[hwnd - FirstHwnd].reset();
}

void SendFocusChange(HWND from, HWND to) {
    // The loser hears first. Its handler may destroy the window that gains the focus, so that one
    // is looked up only after the message has returned.
    if (Live(from)) {
        WinSendMsg(from, WM_SETFOCUS, MPFROMHWND(to), MPFROMSHORT(FALSE));
    }
    if (Live(to)) {
        WinSendMsg(to, WM_SETFOCUS, MPFROMHWND(from), MPFROMSHORT(TRUE));
    }
}

// Only frames become active: a pull-down that takes the focus leaves its
// frame active.
void SetActive(HWND top) {
    PmWindow* w = Live(top);
    if (top == active || !w || !w->isFrame) {
        return;
    }
    HWND old = active;
    // Set before either message is sent, so that a handler asking WinQueryActiveWindow gets the
    // new frame.
    active = top;
    if (Live(old)) {
        WinSendMsg(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(top));
    }
    if (Live(top)) {
        WinSendMsg(top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(old));
    }
}

// The window to activate when the keyboard goes back to top: top itself,
// or, while a dialog that it owns is still open and has disabled it, the
// topmost such dialog: the window shown active and on top is the one with
// the keyboard.
HWND ActivationTarget(HWND top) {
    const PmWindow* t = Live(top);
    if (!t || !(t->style & WS_DISABLED)) {
        return top;
    }
    // From the back of the list, so the topmost dialog wins. Hidden and disabled frames are passed
    // over: a dialog that is itself disabled by a second dialog gives way to that one.
    for (auto it = root.children.rbegin(); it != root.children.rend(); ++it) {
        const PmWindow* w = Live(*it);
        if (!w || !w->isFrame || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) {
            continue;
        }
        // An owner may be a child window, so its top-level window is compared. If dialog B is
        // owned by dialog A, and A by the client of frame F, the walk from B meets A, then the
        // client, whose top level is F.
        for (const PmWindow* o = Live(w->owner); o; o = Live(o->owner)) {
            if (PmTopLevelOf(o->hwnd) == top) {
                return *it;
            }
        }
    }
    return top;
}

} // namespace

// --- internal -------------------------------------------------------------

PmWindow* PmFind(HWND hwnd) {
    if (hwnd == HWND_DESKTOP) {
        // Without a connection even the desktop is no window, which makes calls that start from it
        // fail.
        return PmCurrentHab ? &root : nullptr;
    }
    // The first test keeps small handles, NULLHANDLE among them, from giving a wrapped index. A
    // destroyed window passes both tests and yields the null pointer of its slot.
    if (hwnd < FirstHwnd || hwnd - FirstHwnd >= slots.size()) {
        return nullptr;
    }
    return slots[hwnd - FirstHwnd].get();
}

PmWindow& PmRootWindow() {
    return root;
}

const PmClass* PmClassOf(const PmWindow& w) {
    // The pointer leads into classes, so it must not be held across WinRegisterClass, which may
    // reallocate the list or overwrite the entry.
    return w.classIndex >= 0 ? &classes[w.classIndex] : nullptr;
}

HWND PmTopLevelOf(HWND hwnd) {
    PmWindow* w = Live(hwnd);
    while (w && w->parent != HWND_DESKTOP) {
        w = Live(w->parent);
    }
    return w ? w->hwnd : NULLHANDLE;
}

bool PmIsShowing(const PmWindow& w) {
    const PmWindow* p = &w;
    // Every window on the way up must have WS_VISIBLE, and the walk must end at the desktop. A
    // chain that breaks off earlier counts as not showing.
    while (p && p != &root) {
        if (!(p->style & WS_VISIBLE)) {
            return false;
        }
        p = PmFind(p->parent);
    }
    return p != nullptr;
}

bool PmIsDescendant(HWND hwnd, HWND ancestor) {
    // A window counts as its own descendant, which the focus and capture checks rely on.
    // HWND_DESKTOP is never found as an ancestor, because Live leaves it out.
    for (PmWindow* w = Live(hwnd); w; w = Live(w->parent)) {
        if (w->hwnd == ancestor) {
            return true;
        }
    }
    return false;
}

POINTL PmScreenOrigin(const PmWindow& w) {
    POINTL p{0, 0};
    // Positions are relative to the parent's bottom left corner, so they add up: a child at (10,
    // 20) in a frame at (100, 200) starts at (110, 220).
    for (const PmWindow* c = &w; c && c != &root; c = PmFind(c->parent)) {
        p.x += c->x;
        p.y += c->y;
    }
    return p;
}

void PmResetWindows() {
    classes.clear();
    slots.clear();
    root = PmWindow{};
    root.hwnd = HWND_DESKTOP;
    root.style = WS_VISIBLE;
    // The host must already know its screen size here; the desktop's rectangle is taken from it
    // once.
    root.cx = PmHost.screenWidth();
    root.cy = PmHost.screenHeight();
    focus = active = capture = NULLHANDLE;
}

int PmHostWindowOf(HWND topLevel) {
    PmWindow* w = Live(topLevel);
    return w ? w->host : 0;
}

void PmHostWindowMoved(int hostWindow, int hostX, int hostY) {
    for (HWND hwnd : root.children) {
        PmWindow* w = Live(hwnd);
        if (w && w->host == hostWindow) {
            // HostRect the other way round.
            const LONG x = hostX;
            // With a screen 600 high, hostY 120, cy 200 and a title of 20, y is 600 - 120 - 200 +
            // 20 = 300. HostRect turns that back into 600 - 500 + 20 = 120.
            const LONG y = PmHost.screenHeight() - hostY - w->cy + w->titleHeight;
            if (x != w->x || y != w->y) {
                // Only the layer's idea of the place changes: the host is there already.
                w->x = x;
                w->y = y;
                PmWindowMoved(hwnd);
            }
            return;
        }
    }
}

void PmActivate(HWND topLevel) {
    PmWindow* w = Live(topLevel);
    if (!w) {
        return;
    }
    PmHost.raiseWindow(w->host);
    HWND target = w->lastFocus;
    // The remembered window may have been destroyed since. Then the focus goes to the frame's
    // client, or to the top-level window itself when it has none.
    if (!Live(target) || !PmIsDescendant(target, topLevel)) {
        HWND client = WinWindowFromID(topLevel, FID_CLIENT);
        target = client ? client : topLevel;
    }
    WinSetFocus(HWND_DESKTOP, target);
}

void PmMoveWindow(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy) {
    PmWindow* w = Live(hwnd);
    if (!w) {
        return;
    }
    cx = std::max<LONG>(cx, 0);
    cy = std::max<LONG>(cy, 0);
    bool sized = cx != w->cx || cy != w->cy;
    if (!sized && x == w->x && y == w->y) {
        return;
    }
    LONG oldCx = w->cx, oldCy = w->cy;
    // Must come before the new position is stored, since it marks the area the window is about to
    // leave.
    InvalidateUnder(*w);
    w->x = x;
    w->y = y;
    w->cx = cx;
    w->cy = cy;
    if (w->host) {
        int hx, hy, hw, hh;
        HostRect(*w, &hx, &hy, &hw, &hh);
        PmHost.moveWindow(w->host, hx, hy, hw, hh);
    }
    PmWindowMoved(hwnd);
    // The frame's parts are laid out before the frame's own WM_SIZE, so its procedure finds them
    // in their new places.
    if (w->isFrame && sized) {
        PmLayoutFrame(hwnd);
    }
    w = Live(hwnd);
    if (w) {
        // A new surface or a moved child: everything of it is painted again.
        InvalidateAll(*w);
    }
    if (sized) {
        WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(cx, cy));
    }
}

// --- classes and creation -------------------------------------------------

BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP windowProc, ULONG classStyle,
                      ULONG windowWords) {
    if (!PmCheckAnchor(hab)) {
        return FALSE;
    }
    if (!className || !windowProc) {
        PmSetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    PmClass c{IsAtom(className) ? className : nullptr, IsAtom(className) ? "" : className,
              windowProc, classStyle, windowWords};
    int index = FindClass(className);
    // Registering a name again replaces the entry, so class indices stay valid. Existing windows
    // keep the procedure they copied at creation; new ones get the new procedure.
    if (index >= 0) {
        classes[index] = c;
    } else {
        classes.push_back(c);
    }
    return TRUE;
}

HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx,
                     LONG cy, HWND owner, HWND insertBehind, ULONG id, PVOID controlData,
                     PVOID presParams) {
    int classIndex = FindClass(className);
    if (!PmFind(parent) || classIndex < 0) {
        return NULLHANDLE;
    }
    const PmClass& cls = classes[classIndex];
    auto w = std::make_unique<PmWindow>();
    // The handle is fixed by the present size of slots: the third window gets 0x00010002. No other
    // window may be added before the push_back below, or handle and index would part.
    w->hwnd = FirstHwnd + (HWND)slots.size();
    w->classIndex = classIndex;
    w->proc = cls.proc;
    w->parent = parent;
    w->owner = Live(owner) ? owner : NULLHANDLE;
    w->style = style & ~WS_VISIBLE; // shown after WM_CREATE
    w->id = (USHORT)id;
    w->x = x;
    w->y = y;
    w->cx = std::max<LONG>(cx, 0);
    w->cy = std::max<LONG>(cy, 0);
    w->text = text ? text : "";
    w->words.assign(cls.words, 0);
    w->isFrame = cls.atom == WC_FRAME;
    if (w->isFrame && controlData) {
        w->frameFlags = ((const FRAMECDATA*)controlData)->flCreateFlags;
    }
    // The title height must be known before HostRect is called, which takes it off the content: a
    // frame 200 high with a title of 20 gets a host window 180 high.
    if (w->isFrame && (w->frameFlags & FCF_TITLEBAR)) {
        w->titleHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    }
    HWND hwnd = w->hwnd;
    if (parent == HWND_DESKTOP) {
        int hx, hy, hw, hh;
        HostRect(*w, &hx, &hy, &hw, &hh);
        // A frame without a system menu has nothing to close it with.
        const int decoration = !w->isFrame                     ? PmFrameNone
                               : (w->frameFlags & FCF_SYSMENU) ? PmFrameClosable
                                                               : PmFrameNoClose;
        w->host = PmHost.createWindow(HostTitle(w->text).c_str(), hx, hy, hw, hh, decoration);
        // The host links only top-level windows, so an owner that is a child is replaced by the
        // top-level window around it.
        if (const PmWindow* o = Live(PmTopLevelOf(w->owner)); w->host && o && o->host) {
            PmHost.setOwner(w->host, o->host);
        }
    }
    slots.push_back(std::move(w));
    PmWindow& created = *slots.back();
    // The window is in slots and in its parent's list before WM_CREATE, so its procedure can
    // already use the handle, create children and read presentation parameters.
    Link(created, insertBehind);
    ParsePresParams(created, (const PRESPARAMS*)presParams);
    if (WinSendMsg(hwnd, WM_CREATE, MPFROMP(controlData), MPVOID)) {
        WinDestroyWindow(hwnd); // the window refused to be created
        return NULLHANDLE;
    }
    if (style & WS_VISIBLE) {
        WinShowWindow(hwnd, TRUE);
    }
    return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd) {
    PmWindow* w = Target(hwnd);
    if (!w) {
        return FALSE;
    }
    InvalidateUnder(*w);
    // Asked before the tree is taken down, as the parent chain is gone afterwards. The owner's
    // handle is copied for the same reason.
    bool hadFocus = PmIsDescendant(focus, hwnd);
    HWND owner = w->owner;
    if (PmIsDescendant(capture, hwnd)) {
        capture = NULLHANDLE;
    }
    DestroyTree(hwnd);
    if (active != NULLHANDLE && !Live(active)) {
        active = NULLHANDLE;
    }
    // The second test catches the focus in an owned window, which is no descendant but was
    // destroyed along with this one. Clearing focus first keeps WinSetFocus from comparing with a
    // dead handle.
    if (hadFocus || (focus != NULLHANDLE && !Live(focus))) {
        focus = NULLHANDLE;
        // The focus goes back to the owner's top-level window, else to the
        // topmost one that is left.
        HWND next = PmTopLevelOf(owner);
        if (!next && !root.children.empty()) {
            next = root.children.back();
        }
        if (next) {
            PmActivate(ActivationTarget(next));
        }
    }
    return TRUE;
}

// --- tree queries ---------------------------------------------------------

HWND WinWindowFromID(HWND parent, ULONG id) {
    PmWindow* p = PmFind(parent);
    if (!p) {
        return NULLHANDLE;
    }
    // Direct children alone are searched, from the bottom of the stack up, so of two with the same
    // id the lower one is found.
    for (HWND child : p->children) {
        if (PmWindow* c = Live(child); c && c->id == id) {
            return child;
        }
    }
    return NULLHANDLE;
}

HWND WinQueryWindow(HWND hwnd, LONG relation) {
    PmWindow* w = PmFind(hwnd);
    if (!w) {
        PmSetError(PMERR_INVALID_HWND);
        return NULLHANDLE;
    }
    if (relation == QW_PARENT) {
        return w == &root ? NULLHANDLE : w->parent;
    }
    if (relation == QW_OWNER) {
        return w->owner;
    }
    if (relation == QW_TOP || relation == QW_BOTTOM) {
        if (w->children.empty()) {
            return NULLHANDLE;
        }
        return relation == QW_TOP ? w->children.back() : w->children.front();
    }
    PmWindow* parent = PmFind(w->parent);
    if (!parent || w == &root) {
        return NULLHANDLE;
    }
    auto& list = parent->children;
    auto it = std::find(list.begin(), list.end(), hwnd);
    // The list runs upwards: in {A, B, C} the window after B in QW_NEXT order is A, and QW_PREV
    // gives C.
    if (relation == QW_NEXT) { // the next one below
        return it == list.begin() ? NULLHANDLE : *(it - 1);
    }
    if (relation == QW_PREV) { // the next one above
        return it + 1 == list.end() ? NULLHANDLE : *(it + 1);
    }
    return NULLHANDLE;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    PmWindow* w = Target(hwnd);
    if (w && index != QWS_ID) {
        PmSetError(PMERR_PARAMETER_OUT_OF_RANGE);
    }
    return w && index == QWS_ID ? w->id : 0;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    PmWindow* w = Target(hwnd);
    if (w && index != QWL_STYLE) {
        PmSetError(PMERR_PARAMETER_OUT_OF_RANGE);
    }
    return w && index == QWL_STYLE ? w->style : 0;
}

LONG WinQueryClassName(HWND hwnd, LONG bufferSize, PCH buffer) {
    PmWindow* w = Target(hwnd);
    const PmClass* c = w ? PmClassOf(*w) : nullptr;
    if (!c || bufferSize <= 0 || !buffer) {
        return 0;
    }
    // The longest atom text, "#65535", takes 7 bytes with its terminator. A short buffer truncates
    // the name: one of 5 bytes receives "#655" and the result is 4.
    char atom[8];
    if (c->atom) {
        std::snprintf(atom, sizeof atom, "#%u", (unsigned)((uintptr_t)c->atom & 0xFFFFu));
    }
    const char* name = c->atom ? atom : c->name.c_str();
    const LONG n = std::min<LONG>((LONG)std::strlen(name), bufferSize - 1);
    std::memcpy(buffer, name, n);
    buffer[n] = '\0';
    return n;
}

// Asks, so a handle of none is no error.
BOOL WinIsWindow(HAB hab, HWND hwnd) {
    const PmWindow* w = PmFind(hwnd);
    return hab == PmCurrentHab && hab != NULLHANDLE && w && w != &root ? TRUE : FALSE;
}

// --- position and visibility -------------------------------------------------

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags) {
    PmWindow* w = Target(hwnd);
    if (!w) {
        return FALSE;
    }
    if (flags & (SWP_MOVE | SWP_SIZE)) {
        // Whichever of place and size is not flagged keeps its present value, so both go through a
        // single move.
        PmMoveWindow(hwnd, (flags & SWP_MOVE) ? x : w->x, (flags & SWP_MOVE) ? y : w->y,
                     (flags & SWP_SIZE) ? cx : w->cx, (flags & SWP_SIZE) ? cy : w->cy);
    }
    w = Live(hwnd);
    // The window is looked up again because WM_SIZE may have destroyed it. Placing it behind
    // itself is skipped: once unlinked it would not be found, and Link would put it on top.
    if (w && (flags & SWP_ZORDER) && insertBehind != hwnd) {
        Unlink(*w);
        Link(*w, insertBehind);
        if (w->host && insertBehind == HWND_TOP) {
            PmHost.raiseWindow(w->host);
        }
        InvalidateAll(*w);
    }
    // Showing comes after placing, so the window appears where it belongs, and before activation,
    // so the focus goes to a window already shown.
    if (flags & SWP_SHOW) {
        WinShowWindow(hwnd, TRUE);
    }
    if (flags & SWP_HIDE) {
        WinShowWindow(hwnd, FALSE);
    }
    if (flags & SWP_ACTIVATE) {
        PmActivate(PmTopLevelOf(hwnd));
    }
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL rect) {
    PmWindow* w = PmFind(hwnd);
    if (!w || !rect) {
        return FALSE;
    }
    *rect = RECTL{0, 0, w->cx, w->cy};
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL show) {
    PmWindow* w = Target(hwnd);
    if (!w) {
        return FALSE;
    }
    bool visible = (w->style & WS_VISIBLE) != 0;
    if (visible == (show != 0)) {
        return TRUE;
    }
    if (!show) {
        // Must precede the clearing of WS_VISIBLE, because InvalidateUnder does nothing for a
        // window that is not showing.
        InvalidateUnder(*w);
        w->style &= ~WS_VISIBLE;
    } else {
        w->style |= WS_VISIBLE;
        InvalidateAll(*w);
    }
    if (w->host) {
        PmHost.showWindow(w->host, show ? 1 : 0);
    }
    WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(show ? TRUE : FALSE), MPVOID);
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd) {
    PmWindow* w = Target(hwnd);
    return w && PmIsShowing(*w) ? TRUE : FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable) {
    PmWindow* w = Target(hwnd);
    if (!w) {
        return FALSE;
    }
    bool enabled = !(w->style & WS_DISABLED);
    if (enabled == (enable != 0)) {
        return TRUE;
    }
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window must not go on holding the mouse, nor may a child inside it. The focus
        // is left where it is.
        if (PmIsDescendant(capture, hwnd)) {
            capture = NULLHANDLE;
        }
    }
    InvalidateAll(*w); // controls look different when disabled
    WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(enable ? TRUE : FALSE), MPVOID);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
    PmWindow* w = Target(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WinMapWindowPoints(HWND from, HWND to, PPOINTL points, LONG count) {
    PmWindow* a = PmFind(from);
    PmWindow* b = PmFind(to);
    if (!a || !b || (count > 0 && !points)) {
        return FALSE;
    }
    // Both origins are in screen coordinates. From a window at (110, 220) to one at (100, 200),
    // the point (5, 5) becomes (15, 25).
    POINTL pa = PmScreenOrigin(*a), pb = PmScreenOrigin(*b);
    for (LONG i = 0; i < count; ++i) {
        points[i].x += pa.x - pb.x;
        points[i].y += pa.y - pb.y;
    }
    return TRUE;
}

// --- focus, activation and capture ----------------------------------------

BOOL WinSetFocus(HWND, HWND hwnd) {
    if (hwnd != NULLHANDLE && !Live(hwnd)) {
        return FALSE;
    }
    HWND old = focus;
    if (old == hwnd) {
        return TRUE;
    }
    // Stored before any message goes out, so handlers see the new focus. WM_ACTIVATE is sent ahead
    // of WM_SETFOCUS. With NULLHANDLE there is no top-level window, and the active frame stays
    // active.
    focus = hwnd;
    HWND top = PmTopLevelOf(hwnd);
    if (PmWindow* t = Live(top)) {
        t->lastFocus = hwnd;
    }
    if (top) {
        SetActive(top);
    }
    SendFocusChange(old, hwnd);
    return TRUE;
}

HWND WinQueryFocus(HWND) {
    // The stored handle may outlive its window for a while during destruction, so a dead one is
    // reported as none.
    return Live(focus) ? focus : NULLHANDLE;
}

HWND WinQueryActiveWindow(HWND) {
    return Live(active) ? active : NULLHANDLE;
}

BOOL WinSetCapture(HWND, HWND hwnd) {
    if (hwnd != NULLHANDLE && !Live(hwnd)) {
        return FALSE;
    }
    capture = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND) {
    return Live(capture) ? capture : NULLHANDLE;
}

// --- text, words, subclassing, presentation parameters ---------------------

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
    PmWindow* w = Target(hwnd);
    if (!w) {
        return FALSE;
    }
    w->text = text ? text : "";
    if (w->host) {
        PmHost.setTitle(w->host, HostTitle(w->text).c_str());
    }
    InvalidateAll(*w);
    return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG bufferSize, PCH buffer) {
    PmWindow* w = Target(hwnd);
    if (!w || bufferSize <= 0 || !buffer) {
        return 0;
    }
    // One byte is kept for the terminator, which the result does not count: "Hello" in a buffer of
    // 4 gives "Hel" and 3.
    LONG n = std::min<LONG>((LONG)w->text.size(), bufferSize - 1);
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = '\0';
    return n;
}

LONG WinQueryWindowTextLength(HWND hwnd) {
    PmWindow* w = Target(hwnd);
    return w ? (LONG)w->text.size() : 0;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP newProc) {
    PmWindow* w = Target(hwnd);
    if (!w || !newProc) {
        return nullptr;
    }
    // The caller needs the old procedure to pass on messages that the new one does not handle; the
    // window keeps no other record of it.
    PFNWP old = w->proc;
    w->proc = newProc;
    return old;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
    PmWindow* w = Target(hwnd);
    // The sign is tested before the cast, and the whole pointer must fit: with 8-byte pointers, 12
    // bytes of words allow index 0 to 4. Such an index need not be aligned, hence memcpy.
    if (!w || index < 0 || (size_t)index + sizeof(PVOID) > w->words.size()) {
        return nullptr;
    }
    PVOID p;
    std::memcpy(&p, &w->words[index], sizeof p);
    return p;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    PmWindow* w = Target(hwnd);
    if (!w || index < 0 || (size_t)index + sizeof(PVOID) > w->words.size()) {
        return FALSE;
    }
    std::memcpy(&w->words[index], &p, sizeof p);
    return TRUE;
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
    PmWindow* w = Target(hwnd);
    if (!w || (cbParam > 0 && !pbParam)) {
        return FALSE;
    }
    const BYTE* bytes = (const BYTE*)pbParam;
    std::vector<BYTE> value(bytes, bytes + cbParam);
    auto it = std::find_if(w->presParams.begin(), w->presParams.end(),
                           [id](const PmPresParam& p) { return p.id == id; });
    // An id is held at most once, so setting it again replaces the value. The bytes are copied,
    // and the caller may reuse its buffer.
    if (it != w->presParams.end()) {
        it->value = std::move(value);
    } else {
        w->presParams.push_back(PmPresParam{id, std::move(value)});
    }
    InvalidateAll(*w);
    return TRUE;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG idFound, ULONG bufferSize,
                        PVOID buffer, ULONG options) {
    // Inheritance follows owners, not parents. Both ids are tried on one window before its owner
    // is asked, so id2 here wins over id1 on the owner.
    for (PmWindow* w = Target(hwnd); w; w = Live(w->owner)) {
        for (ULONG id : {id1, id2}) {
            if (id == 0) {
                continue;
            }
            for (const PmPresParam& p : w->presParams) {
                if (p.id != id) {
                    continue;
                }
                ULONG n = std::min<ULONG>((ULONG)p.value.size(), bufferSize);
                if (buffer && n > 0) {
                    std::memcpy(buffer, p.value.data(), n);
                }
                if (idFound) {
                    *idFound = id;
                }
                // A null buffer and an empty value both give 0, so idFound is what tells a match
                // from none.
                return buffer ? n : 0;
            }
        }
        if (options & QPF_NOINHERIT) {
            break;
        }
    }
    if (idFound) {
        *idFound = 0;
    }
    return 0;
}
