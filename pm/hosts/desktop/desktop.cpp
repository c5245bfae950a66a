// The choice between the window back-ends, made once at start: WAYLAND_DISPLAY
// set and SDL_VIDEODRIVER unset takes Wayland; SDL_VIDEODRIVER set by the
// user is SDL's to follow; a Wayland that cannot start falls back to X11 and
// says so once. Every call then goes to the one chosen.
#include "desktop.h"
#include "sdl.h"
#include "wayland.h"

#include <cstdio>
#include <cstdlib>

namespace {

const PmHostTable* chosen = &PmSdlHost;

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

int Start() {
    chosen = &PmSdlHost;
    if (!IsSet("SDL_VIDEODRIVER") && IsSet("WAYLAND_DISPLAY")) {
        if (PmWaylandHost.start()) {
            chosen = &PmWaylandHost;
            return 1;
        }
        // Without the compositor's title bars SDL's Wayland windows draw
        // their own.
        if (!PmWaylandWithoutTitleBars()) {
            std::fprintf(stderr, "Wayland cannot start (%s): using X11\n", PmWaylandHost.failure());
            PmSdlHostOnX11();
        }
    }
    return PmSdlHost.start();
}

} // namespace

const PmHostTable PmDesktopHost{
    .start = Start,
    .failure = [] { return chosen->failure(); },
    .stop = [] { chosen->stop(); },
    .createWindow =
        [](const char* title, int x, int y, int width, int height, int decorated) {
            return chosen->createWindow(title, x, y, width, height, decorated);
        },
    .destroyWindow = [](int window) { chosen->destroyWindow(window); },
    .moveWindow = [](int window, int x, int y, int width,
                     int height) { chosen->moveWindow(window, x, y, width, height); },
    .showWindow = [](int window, int visible) { chosen->showWindow(window, visible); },
    .raiseWindow = [](int window) { chosen->raiseWindow(window); },
    .setOwner = [](int window, int owner) { chosen->setOwner(window, owner); },
    .setTitle = [](int window, const char* title) { chosen->setTitle(window, title); },
    .setIcon = [](int window, const uint32_t* pixels, int width,
                  int height) { chosen->setIcon(window, pixels, width, height); },
    .surface = [](int window) { return chosen->surface(window); },
    .present = [](int window, const PixelRect* rects,
                  int count) { chosen->present(window, rects, count); },
    .waitEvent = [](uint32_t deadline,
                    PmHostEvent* event) { return chosen->waitEvent(deadline, event); },
    .pollEvent = [](PmHostEvent* event) { return chosen->pollEvent(event); },
    .clockMs = [] { return chosen->clockMs(); },
    .screenWidth = [] { return chosen->screenWidth(); },
    .screenHeight = [] { return chosen->screenHeight(); },
    .tone = [](uint32_t frequency,
               uint32_t milliseconds) { chosen->tone(frequency, milliseconds); },
    .clipboardText = [] { return chosen->clipboardText(); },
    .setClipboardText = [](const char* utf8) { chosen->setClipboardText(utf8); },
};
