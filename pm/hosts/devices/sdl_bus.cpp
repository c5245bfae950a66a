// SDL connects to the session bus as it starts (for the screen saver and the
// input methods). Where no bus is named and none is at the user's own place,
// libdbus would start one by running dbus-launch, looked for along PATH when
// it is not installed: the game starts no program. Then it names an address
// that libdbus cannot connect to, and SDL goes on without a bus.
#include "sdl_devices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The user's bus, where a systemd user session keeps it: libdbus finds it by
// itself.
bool UserBusThere() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') {
        return false;
    }
    struct stat s;
    const std::string path = std::string(runtime) + "/bus";
    return stat(path.c_str(), &s) == 0 && S_ISSOCK(s.st_mode) && s.st_uid == getuid();
}

} // namespace

void SdlNoBusLaunch() {
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if ((named && *named) || UserBusThere()) {
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
