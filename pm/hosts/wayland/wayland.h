// The Wayland host: the program's own Wayland windows (xdg-shell toplevels
// with the compositor's title bars or libdecor's, pull-downs as pop-ups over
// their owner), keyboard through xkbcommon, pointer, clipboard; sound and
// game controllers through SDL.
#pragma once

#include "host.h"

extern const PmHostTable PmWaylandHost;
