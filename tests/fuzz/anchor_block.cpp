// The loader runs as at program start, before WinInitialize, where the layer
// answers NULLHANDLE. Standing in for the layer keeps the whole window system
// out of the fuzzer.
#include "pm/os2.h"

HAB WinQueryAnchorBlock(HWND) {
    return NULLHANDLE;
}
