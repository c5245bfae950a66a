// The SDL host: real windows on X11 and Wayland, keyboard, gamepad, sound.
#pragma once

#include "host.h"

extern const PmHostTable PmSdlHost;

// From now on the host opens its windows on X11 whatever WAYLAND_DISPLAY
// says: Wayland has been found unable to start, and that has been said.
void PmSdlHostOnX11();
