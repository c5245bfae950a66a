// Sound and game controllers through SDL, shared by the SDL host and the
// Wayland host, which keeps SDL for these alone.
#pragma once

#include "host.h"

#include <SDL.h>

#include <cstdint>

// Before SDL starts (sdl_bus.cpp): where there is no session bus, SDL is
// kept from having one started by a program found along PATH.
void SdlNoBusLaunch();

// Game controllers (sdl_gamepad.cpp): buttons become key events.
// The hosts call SdlGamepadStart once their first frame is on the screen:
// SDL's search for controllers (udev, /sys/class/input, hidraw) must not
// hold up the window. Controllers plugged in before then are announced as
// added as soon as it has run.
void SdlGamepadStart();
void SdlGamepadStop();
// Handles controller events; true with a key event for the layer.
bool SdlGamepadEvent(const SDL_Event& event, PmHostEvent* out);
// Auto-repeat of a held D-pad direction: the next due time (SDL ticks), or
// UINT32_MAX when nothing is held.
uint32_t SdlGamepadRepeatDue();
bool SdlGamepadRepeat(uint32_t now, PmHostEvent* out);
// True while a controller is open: SDL then has to look at it now and then.
bool SdlGamepadOpen();

// Sound (sdl_tone.cpp).
void SdlTone(uint32_t frequency, uint32_t milliseconds);
// The time (SDL ticks) at which a playing device should be looked at again
// to pause it once its queue has run dry; UINT32_MAX when none plays.
uint32_t SdlToneCheckDue();
void SdlToneIdle(); // pauses a device whose queue has run dry
void SdlToneStop();

// Waiting (sdl_wake.cpp), for both hosts' waits with a deadline.
// The earlier of two due times seen from now; UINT32_MAX is never.
uint32_t SdlEarliest(uint32_t a, uint32_t b, uint32_t now);
// The earlier of wake and the next time the controllers or the sound need a look.
uint32_t SdlDevicesWake(uint32_t wake, uint32_t now);
