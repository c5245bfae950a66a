// The trilith executable: the program on the desktop's host.
#include "game/front_end.h"
#include "pm/hosts/desktop/desktop.h"

int main() {
    PmUseHost(PmDesktopHost);
    return TrilithMain();
}
