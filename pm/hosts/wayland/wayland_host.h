// What the parts of the Wayland host share. Private to this folder.
#pragma once

#include "host.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <string>

// Keys (wayland_keys.cpp): the physical key of a key code (the kernel's
// evdev numbering), PmKeyNone for keys that the layer does not know. The
// keypad's arrows and paging keys are those keys while NumLock is off; with
// it on they type digits, which come as text.
PmHostKey PmWaylandKeyOfCode(uint32_t code, bool numLock);
// The same by the key's symbol without modifiers, for keyboards whose codes
// do not follow the kernel's numbering.
PmHostKey PmWaylandKeyOfSymbol(xkb_keysym_t symbol);

// The connection and the globals that input needs (wayland_host.cpp).
struct PmWaylandGlobals {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
};
extern PmWaylandGlobals PmWaylandLink;
// The host window id of one of our surfaces, 0 for any other.
int PmWaylandWindowOf(wl_surface* surface);
// The whole scale of a surface of ours, and the whole factor, at most the
// scale, at which it is drawn: one of its pixels is factor x factor of the
// output's, and a surface unit scale / factor of its pixels.
int PmWaylandScaleOf(wl_surface* surface);
int PmWaylandFactorOf(wl_surface* surface);
// Hands an event to the layer's next wait or poll.
void PmWaylandQueue(const PmHostEvent& event);
uint32_t PmWaylandNow(); // the host's clock, milliseconds

// Input (wayland_input.cpp): the seat's keyboard and pointer, the clipboard.
void PmWaylandBindSeat(wl_registry* registry, uint32_t name, uint32_t version);
void PmWaylandBindDataDevices(wl_registry* registry, uint32_t name, uint32_t version);
// Once the globals are bound: what input needs before the first window.
bool PmWaylandInputStart(std::string* failure);
void PmWaylandInputStop();
// When the keyboard next has work by time (a repeat, a focus check), or
// UINT32_MAX; and doing it, which queues events.
uint32_t PmWaylandInputDue();
void PmWaylandInputTimed(uint32_t now);
const char* PmWaylandClipboardText();
void PmWaylandSetClipboardText(const char* utf8);
