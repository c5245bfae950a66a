// The trilith executable: the program on the first desktop host that starts.
#include "game/front_end.h"
#include "pm/hosts/desktop/desktop.h"

int main() {
    PmUseHost(PmStartDesktopHost());
    return TrilithMain();
}
