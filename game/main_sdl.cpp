// The trilith executable: the program on the SDL host.
#include "game/front_end.h"
#include "pm/hosts/sdl/sdl.h"

int main() {
    PmUseHost(PmSdlHost);
    return TrilithMain();
}
