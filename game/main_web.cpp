// The trilith page: the program on the web host.
#include "front_end.h"
#include "web.h"

int main() {
    PmUseHost(PmWebHost);
    return TrilithMain();
}
