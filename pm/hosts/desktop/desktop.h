// The host of the desktop program: on a Wayland session whose compositor
// draws title bars, the program's own Wayland windows; otherwise SDL's
// windows, on X11 or, where the compositor draws no title bars, on Wayland
// with SDL's own.
#pragma once

#include "host.h"

extern const PmHostTable PmDesktopHost;
