// The trilith executable: the program on the desktop's host.
#include "desktop.h"
#include "front_end.h"

int main() {
    PmUseHost(PmDesktopHost);
    return TrilithMain();
}
