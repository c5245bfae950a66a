// What SDL does not do for us on X11, on SDL's own connection: the screen's
// density as desktops publish it (SDL_GetDisplayDPI fails on servers whose
// outputs report no size), whether right Alt is AltGr (SDL reports it as
// right Alt either way), the window manager's frame, the controls it offers,
// focus that waits for the map, and X errors that must not end the program.
#include "sdl_host.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The right Alt key on the evdev keycodes that X servers use today.
constexpr int RightAltKeycode = 108;
// How long a manager is given to say what frame it will put round a window
// (a few milliseconds where it answers at all).
constexpr int ExtentsWaitMs = 100;
constexpr int ExtentsLookMs = 2;
// How long a move is watched until the window stays put.
constexpr int SettleLooks = 10;
constexpr int SettleMs = 10;

Display* display = nullptr;
bool rightAltIsAltGr = false;
// Some managers list the frame request as supported and never answer it
// (fluxbox 1.3): after one wait in vain it is not asked again.
bool extentsAnswered = true;
std::set<std::pair<int, int>> reported; // (request, error) already logged

// Xlib's own handler ends the program. A window manager may refuse a request
// (focus on a window it has not mapped yet, a window it has just destroyed):
// that is no reason to lose the game.
int LogError(Display* d, XErrorEvent* e) {
    if (reported.insert({e->request_code, e->error_code}).second) {
        char text[128] = "";
        XGetErrorText(d, e->error_code, text, sizeof text);
        std::fprintf(stderr, "X request %d failed: %s\n", e->request_code, text);
    }
    return 0;
}

::Window X11Window(SDL_Window* sdl) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (display && SDL_GetWindowWMInfo(sdl, &info) && info.subsystem == SDL_SYSWM_X11) {
        return info.info.x11.window;
    }
    return 0;
}

int X11Dpi() {
    int dpi = 0;
    // Xft.dpi: what GNOME, KDE and Xfce set when the user scales.
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase db = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
                dpi = (int)(std::atof(value.addr) + 0.5);
            }
            XrmDestroyDatabase(db);
        }
    }
    if (dpi <= 0) {
        const int screen = DefaultScreen(display);
        if (const int mm = DisplayHeightMM(display, screen); mm > 0) {
            dpi = (int)(DisplayHeight(display, screen) * 25.4 / mm + 0.5);
        }
    }
    return dpi;
}

// The functions and decorations that a window manager offers, as the Motif
// hints name them.
struct MotifHints {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
};
constexpr unsigned long HintFunctions = 1, HintDecorations = 2;
constexpr unsigned long FunctionMove = 4, FunctionClose = 32;
constexpr unsigned long DecorationBorder = 2, DecorationTitle = 8, DecorationMenu = 16;

// A property of 32-bit items of one type, at most max of them; empty when
// the window has none of that name and type.
std::vector<long> PropertyLongs(::Window w, const char* name, Atom type, long max) {
    const Atom property = XInternAtom(display, name, True);
    if (property == None) {
        return {};
    }
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(display, w, property, 0, max, False, type, &actualType, &format, &count,
                           &after, &data) == Success &&
        actualType == type && format == 32) {
        const long* v = (const long*)data;
        items.assign(v, v + count);
    }
    if (data) {
        XFree(data);
    }
    return items;
}

} // namespace

void SdlX11UseComposeCache() {
    if (getuid() == 0 || getenv("XCOMPOSECACHE")) {
        return; // libX11 keeps no cache for root; one the user names stays
    }
    std::string folder;
    if (const char* cache = getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
        folder = cache;
    } else if (const char* home = getenv("HOME"); home && home[0] == '/') {
        folder = std::string(home) + "/.cache";
    } else {
        return;
    }
    mkdir(folder.c_str(), 0700); // usually there already
    folder += "/trilith";
    if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        setenv("XCOMPOSECACHE", folder.c_str(), 0);
    }
}

void SdlX11Open() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (display || !driver || std::strcmp(driver, "x11") != 0) {
        return;
    }
    // SDL hands out its connection only with a window: a hidden one that is
    // never mapped lends it, before the scale is chosen.
    if (SDL_Window* lender = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(lender, &info) && info.subsystem == SDL_SYSWM_X11) {
            display = info.info.x11.display;
        }
        SDL_DestroyWindow(lender);
    }
    if (display) {
        reported.clear();
        extentsAnswered = true;
        XSetErrorHandler(LogError);
    }
    SdlKeymapChanged();
}

void SdlX11Close() {
    display = nullptr; // SDL closes it
    rightAltIsAltGr = false;
}

int SdlX11Fd() {
    return display ? ConnectionNumber(display) : -1;
}

bool SdlX11HasInput() {
    if (!display || XEventsQueued(display, QueuedAlready) > 0) {
        return true;
    }
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

void SdlKeymapChanged() {
    rightAltIsAltGr = false;
    if (!display) {
        return;
    }
    if (XkbDescPtr map = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd)) {
        if (RightAltKeycode >= map->min_key_code && RightAltKeycode <= map->max_key_code &&
            XkbKeyNumSyms(map, RightAltKeycode) > 0) {
            const KeySym sym = XkbKeySym(map, RightAltKeycode, 0);
            rightAltIsAltGr = sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch;
        }
        XkbFreeKeyboard(map, 0, True);
    }
}

bool SdlRightAltIsAltGr() {
    return rightAltIsAltGr;
}

int SdlDesktopDpi() {
    if (display) {
        if (const int dpi = X11Dpi(); dpi > 0) {
            return dpi;
        }
    }
    float vertical = 0;
    if (SDL_GetDisplayDPI(0, nullptr, nullptr, &vertical) == 0 && vertical > 0) {
        return (int)(vertical + 0.5f);
    }
    return 0;
}

void SdlX11SetControls(SDL_Window* sdl, bool closable) {
    const ::Window w = X11Window(sdl);
    if (!w) {
        return;
    }
    // Moved and closed, never minimised (the game would go on falling out
    // of sight) nor maximised (its size is the well's).
    MotifHints hints{HintFunctions | HintDecorations, FunctionMove,
                     DecorationBorder | DecorationTitle, 0, 0};
    if (closable) {
        hints.functions |= FunctionClose;
        hints.decorations |= DecorationMenu;
    }
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, w, motif, motif, 32, PropModeReplace, (unsigned char*)&hints, 5);
}

bool SdlX11Viewable(SDL_Window* sdl) {
    const ::Window w = X11Window(sdl);
    if (!w) {
        return true; // nothing to wait for elsewhere
    }
    XWindowAttributes a{};
    return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
}

bool SdlX11HasKeyboard(SDL_Window* const* ours, int count) {
    if (!display) {
        return true;
    }
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display)) {
        return true;
    }
    for (int i = 0; i < count; ++i) {
        if (X11Window(ours[i]) == focus) {
            return true;
        }
    }
    return false;
}

// Without a window manager SDL gives every window that it shows the
// keyboard, and takes it back at once: a key held meanwhile (Alt of Alt+G)
// then comes again from SDL's look at the keyboard, and a lone Alt ends the
// menu just opened. A pull-down is mapped here, SDL learning of it from the
// server.
void SdlX11ShowPopup(SDL_Window* sdl) {
    if (const ::Window w = X11Window(sdl)) {
        XMapRaised(display, w);
        XFlush(display);
    } else {
        SDL_ShowWindow(sdl);
    }
}

void SdlX11HidePopup(SDL_Window* sdl) {
    if (const ::Window w = X11Window(sdl)) {
        XUnmapWindow(display, w);
        XFlush(display);
    } else {
        SDL_HideWindow(sdl);
    }
}

// A manager that publishes no extents (i3): its frame is the window's
// ancestor just below the root.
bool PmFrameFromTree(::Window w, int* left, int* right, int* top, int* bottom) {
    const ::Window root = DefaultRootWindow(display);
    ::Window frame = w, up = w, parentOfUp = 0, *children = nullptr;
    unsigned int count = 0;
    while (XQueryTree(display, up, &parentOfUp, &up, &children, &count)) {
        if (children) {
            XFree(children);
        }
        if (up == root || up == None) {
            break;
        }
        frame = up;
    }
    XWindowAttributes f{}, c{};
    int x = 0, y = 0;
    ::Window child = 0;
    if (frame == w || !XGetWindowAttributes(display, frame, &f) ||
        !XGetWindowAttributes(display, w, &c) ||
        !XTranslateCoordinates(display, w, root, 0, 0, &x, &y, &child)) {
        return false;
    }
    const int fw = f.width + 2 * f.border_width, fh = f.height + 2 * f.border_width;
    *left = x - f.x;
    *top = y - f.y;
    *right = f.x + fw - (x + c.width);
    *bottom = f.y + fh - (y + c.height);
    return true;
}

bool SdlX11FrameExtents(SDL_Window* sdl, int* left, int* right, int* top, int* bottom) {
    const ::Window w = X11Window(sdl);
    if (!w) {
        return false;
    }
    const std::vector<long> v = PropertyLongs(w, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (v.size() == 4) {
        *left = (int)v[0];
        *right = (int)v[1];
        *top = (int)v[2];
        *bottom = (int)v[3];
        return true;
    }
    return PmFrameFromTree(w, left, right, top, bottom);
}

namespace {

// Whether the manager lists the hint among those it supports (_NET_SUPPORTED).
bool ManagerSupports(const char* name) {
    const Atom wanted = XInternAtom(display, name, True);
    const std::vector<long> atoms =
        PropertyLongs(DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM, 1024);
    return wanted != None && std::find(atoms.begin(), atoms.end(), (long)wanted) != atoms.end();
}

// The struts that panels reserve along the screen's edges, where no manager
// sums them up for us: the root's windows and those one level down (a
// manager's frames), as far as they are on the screen.
void PanelStruts(long edges[4]) {
    const ::Window root = DefaultRootWindow(display);
    std::vector<::Window> windows;
    ::Window parent = 0, unused = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &unused, &parent, &children, &count)) {
        windows.assign(children, children + count);
        XFree(children);
    }
    for (size_t i = 0, top = windows.size(); i < top; ++i) {
        if (XQueryTree(display, windows[i], &unused, &parent, &children, &count)) {
            windows.insert(windows.end(), children, children + count);
            XFree(children);
        }
    }
    for (const ::Window w : windows) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, w, &a) || a.map_state != IsViewable) {
            continue;
        }
        std::vector<long> strut = PropertyLongs(w, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL, 12);
        if (strut.size() != 12) {
            strut = PropertyLongs(w, "_NET_WM_STRUT", XA_CARDINAL, 4);
        }
        if (strut.size() >= 4) {
            for (int edge = 0; edge < 4; ++edge) {
                edges[edge] = std::max(edges[edge], strut[edge]);
            }
        }
    }
}

} // namespace

bool SdlX11WorkArea(int* x, int* y, int* width, int* height) {
    if (!display) {
        return false;
    }
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    const ::Window root = DefaultRootWindow(display);
    // One work area per virtual desktop; the one the player is on.
    const std::vector<long> current = PropertyLongs(root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, 1);
    const long desktop = current.empty() ? 0 : current[0];
    const std::vector<long> areas =
        PropertyLongs(root, "_NET_WORKAREA", XA_CARDINAL, 4 * (desktop + 1));
    long left = 0, top = 0, right = screenWidth, bottom = screenHeight;
    if (desktop >= 0 && areas.size() >= (size_t)(4 * (desktop + 1))) {
        const long* a = &areas[(size_t)(4 * desktop)];
        left = a[0];
        top = a[1];
        right = a[0] + a[2];
        bottom = a[1] + a[3];
    } else {
        long edges[4] = {0, 0, 0, 0}; // left, right, top, bottom
        PanelStruts(edges);
        left = edges[0];
        right = screenWidth - edges[1];
        top = edges[2];
        bottom = screenHeight - edges[3];
    }
    // What no screen can hold is no work area.
    left = std::max(left, 0L);
    top = std::max(top, 0L);
    right = std::min(right, (long)screenWidth);
    bottom = std::min(bottom, (long)screenHeight);
    if (right <= left || bottom <= top) {
        left = top = 0;
        right = screenWidth;
        bottom = screenHeight;
    }
    *x = (int)left;
    *y = (int)top;
    *width = (int)(right - left);
    *height = (int)(bottom - top);
    return true;
}

bool SdlX11AskFrameExtents(SDL_Window* sdl) {
    const ::Window w = X11Window(sdl);
    if (!w || !extentsAnswered || !ManagerSupports("_NET_REQUEST_FRAME_EXTENTS")) {
        return false;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
    // The answer is the property itself; its change notice stays queued for
    // SDL, which keeps the frame's size too.
    int left, right, top, bottom;
    for (int waited = 0; waited < ExtentsWaitMs; waited += ExtentsLookMs) {
        if (SdlX11FrameExtents(sdl, &left, &right, &top, &bottom)) {
            return true;
        }
        SDL_Delay(ExtentsLookMs);
    }
    extentsAnswered = false;
    return false;
}

void SdlX11PlaceFrameBeforeMap(SDL_Window* sdl, int x, int y) {
    if (const ::Window w = X11Window(sdl)) {
        XMoveWindow(display, w, x, y);
        XFlush(display);
    }
}

bool SdlX11Position(SDL_Window* sdl, int* x, int* y) {
    const ::Window w = X11Window(sdl);
    if (!w) {
        return false;
    }
    ::Window child = 0;
    return XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, x, y, &child);
}

bool SdlX11SettledPosition(SDL_Window* sdl, int* x, int* y) {
    if (!SdlX11Position(sdl, x, y)) {
        return false;
    }
    // Some managers move the frame and then the window in it.
    for (int i = 0; i < SettleLooks; ++i) {
        SDL_Delay(SettleMs);
        int againX = 0, againY = 0;
        if (!SdlX11Position(sdl, &againX, &againY) || (againX == *x && againY == *y)) {
            break;
        }
        *x = againX;
        *y = againY;
    }
    return true;
}
