// The trilith page: the program on the web host.
#include "game/front_end.h"
#include "pm/hosts/web/web.h"

int main() {
    PmUseHost(PmWebHost);
    return TrilithMain();
}
