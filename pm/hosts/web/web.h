// The web host: the program in a browser page.
#pragma once

#include "pm/hosts/host.h"

extern const PmHostTable PmWebHost;
