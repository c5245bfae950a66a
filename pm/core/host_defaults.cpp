// The host record that the layer uses, and its null defaults: without a host
// the layer draws into nothing, never waits and sounds nothing.
#include "core_private.h"

#include <chrono>

namespace {
int NoStart() {
    return 0;
}
const char* NoFailure() {
    return "no window system";
}
void NoStop() {}
// Zero stands for no host window: Place in paint.cpp asks for no surface when a top-level window's
// host is 0.
int NoCreate(const char*, int, int, int, int, int) {
    return 0;
}
void NoWindow(int) {}
void NoMove(int, int, int, int, int) {}
void NoShow(int, int) {}
void NoOwner(int, int) {}
void NoTitle(int, const char*) {}
void NoIcon(int, const uint32_t*, int, int) {}
// The null pixel pointer is what Place tests: it then leaves the clip empty, so the drawing calls
// touch no memory.
PixelBuffer NoSurface(int) {
    return PixelBuffer{nullptr, 0, 0, 0};
}
void NoPresent(int, const PixelRect*, int) {}
// Returns at once with the event unwritten, so a caller must not read the event after a 0.
int NoWait(uint32_t, PmHostEvent*) {
    return 0;
}
int NoPoll(PmHostEvent*) {
    return 0;
}
// A steady clock does not jump when the system time is set. The cast to 32 bits wraps after about
// 49.7 days.
uint32_t SteadyMs() {
    using namespace std::chrono;
    return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
int NoScreen() {
    return 0;
}
void NoTone(uint32_t, uint32_t) {}
const char* NoClipboard() {
    return "";
}
void NoSetClipboard(const char*) {}

// Being constexpr, it lets PmHost below be initialised statically, before any constructor at
// program start can call through it.
constexpr PmHostTable Defaults{
    .start = NoStart,
    .failure = NoFailure,
    .stop = NoStop,
    .createWindow = NoCreate,
    .destroyWindow = NoWindow,
    .moveWindow = NoMove,
    .showWindow = NoShow,
    .raiseWindow = NoWindow,
    .setOwner = NoOwner,
    .setTitle = NoTitle,
    .setIcon = NoIcon,
    .surface = NoSurface,
    .present = NoPresent,
    .waitEvent = NoWait,
    .pollEvent = NoPoll,
    .clockMs = SteadyMs,
    .screenWidth = NoScreen,
    .screenHeight = NoScreen,
    .tone = NoTone,
    .clipboardText = NoClipboard,
    .setClipboardText = NoSetClipboard,
};
} // namespace

// Usable before WinInitialize (DosBeep, the clocks).
PmHostTable PmHost = Defaults;

// Replaces the whole table: a member left null gets the default, not the function of a host given
// earlier.
void PmUseHost(const PmHostTable& host) {
    PmHost = host;
    // Every member the host left null falls back to its default.
    auto keep = [](auto& member, auto fallback) {
        // A generic lambda, because the members are pointers to functions of different types. A
        // new member of PmHostTable needs a default above and a call below, or a host that leaves
        // it null gets a null call.
        if (member == nullptr) {
            member = fallback;
        }
    };
    keep(PmHost.start, Defaults.start);
    keep(PmHost.failure, Defaults.failure);
    keep(PmHost.stop, Defaults.stop);
    keep(PmHost.createWindow, Defaults.createWindow);
    keep(PmHost.destroyWindow, Defaults.destroyWindow);
    keep(PmHost.moveWindow, Defaults.moveWindow);
    keep(PmHost.showWindow, Defaults.showWindow);
    keep(PmHost.raiseWindow, Defaults.raiseWindow);
    keep(PmHost.setOwner, Defaults.setOwner);
    keep(PmHost.setTitle, Defaults.setTitle);
    keep(PmHost.setIcon, Defaults.setIcon);
    keep(PmHost.surface, Defaults.surface);
    keep(PmHost.present, Defaults.present);
    keep(PmHost.waitEvent, Defaults.waitEvent);
    keep(PmHost.pollEvent, Defaults.pollEvent);
    keep(PmHost.clockMs, Defaults.clockMs);
    keep(PmHost.screenWidth, Defaults.screenWidth);
    keep(PmHost.screenHeight, Defaults.screenHeight);
    keep(PmHost.tone, Defaults.tone);
    keep(PmHost.clipboardText, Defaults.clipboardText);
    keep(PmHost.setClipboardText, Defaults.setClipboardText);
}
