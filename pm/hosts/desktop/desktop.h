// The desktop hosts, in the order that the trilith executable tries them:
// the Wayland host where the session names a compositor (unless the user
// sets SDL_VIDEODRIVER=x11), then the SDL host on X11.
#pragma once

#include "host.h"

// Starts the first of them that starts and returns its own record, whose
// start then stands for the start already made. When none starts, a record
// whose start fails, its failure each host's reason on one line.
const PmHostTable& PmStartDesktopHost();
