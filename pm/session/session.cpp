// WinInitialize: the window core and the controls, which live above it, are
// put together here. The core knows no control; their classes are registered
// once the core is connected.
#include "connection.h"
#include "controls.h"
#include "os2.h"

HAB WinInitialize(ULONG) {
    // A second call hands back the anchor block that the thread has.
    if (const HAB hab = WinQueryAnchorBlock(HWND_DESKTOP)) {
        return hab;
    }
    const HAB hab = PmConnect();
    if (hab != NULLHANDLE) {
        PmRegisterControlClasses(hab);
    }
    return hab;
}
