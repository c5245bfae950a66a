// The web host: the program in a browser page.
#pragma once

#include "host.h"

extern const PmHostTable PmWebHost;
