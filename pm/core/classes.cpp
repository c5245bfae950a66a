// Which system class a window is of, from its class record: the atom itself,
// not the "#n" name that WinQueryClassName makes of it.
#include "classes.h"
#include "core_private.h"

int PmIsClass(HWND hwnd, PCSZ atom) {
    const PmWindow* w = hwnd != HWND_DESKTOP ? PmFind(hwnd) : nullptr;
    const PmClass* c = w ? PmClassOf(*w) : nullptr;
    return c && c->atom && c->atom == atom;
}
