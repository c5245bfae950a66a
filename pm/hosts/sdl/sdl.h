// The SDL host: real windows on X11, keyboard, gamepad, sound.
#pragma once

#include "host.h"

extern const PmHostTable PmSdlHost;
