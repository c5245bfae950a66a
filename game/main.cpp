// The trilith executable: the program on the SDL host (on the web host in
// the browser build).
#include "game/front_end.h"

int main() {
    return TrilithMain();
}
