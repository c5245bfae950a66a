// The trilith executable: the program on the SDL host.
#include "pm/front_end.h"

int main() {
    return TrilithMain();
}
