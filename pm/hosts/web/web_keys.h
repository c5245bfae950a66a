// The page's physical key codes (KeyboardEvent.code) as the layer's keys.
#pragma once

#include "host.h"

// PmKeyNone for a code that has no key of ours.
PmHostKey WebKeyFromCode(const char* code);
