// What SDL does not tell on X11: the screen's density as desktops publish it
// (SDL_GetDisplayDPI fails on servers whose outputs report no size) and
// whether right Alt is AltGr (SDL reports it as right Alt either way).
#include "pm/hosts/sdl/sdl_host.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>

namespace {

// The right Alt key on the evdev keycodes that X servers use today.
constexpr int RightAltKeycode = 108;

Display* display = nullptr;
bool rightAltIsAltGr = false;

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

} // namespace

void SdlX11Open() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!display && driver && std::strcmp(driver, "x11") == 0) {
        display = XOpenDisplay(nullptr);
    }
    SdlKeymapChanged();
}

void SdlX11Close() {
    if (display) {
        XCloseDisplay(display);
        display = nullptr;
    }
    rightAltIsAltGr = false;
}

void SdlKeymapChanged() {
    rightAltIsAltGr = false;
    if (!display) {
        return;
    }
    // Asked of the server each time: this connection reads no events, so
    // Xlib's own copy of the map would not follow a change.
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
