// The trilith executable: the program on the first desktop host that starts.
#include "desktop.h"
#include "front_end.h"

int main() {
    PmUseHost(PmStartDesktopHost());
    return TrilithMain();
}
