// The Wayland host: the program's own Wayland windows (xdg-shell toplevels
// with the compositor's title bars, pull-downs as parts of their owner's
// surface), keyboard through xkbcommon, pointer, clipboard; sound and game
// controllers through SDL.
#pragma once

#include "host.h"

extern const PmHostTable PmWaylandHost;

// After a start that failed: whether a compositor answered but draws no
// title bars for its clients (no xdg-decoration), where SDL's windows with
// their own title bars serve instead.
bool PmWaylandWithoutTitleBars();
