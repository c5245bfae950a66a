// Connecting the thread to the window core. WinInitialize, above the core,
// connects and then registers the classes of the controls.
#pragma once

#include "os2.h"

// Starts the host and a fresh core with the frame class registered: the new
// anchor block, or NULLHANDLE with the host's reason as the error.
HAB PmConnect();
