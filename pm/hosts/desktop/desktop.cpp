// The desktop hosts tried in order, as SDL's own video bootstrap list is:
// the first that starts is handed to the layer itself, with only its start
// replaced by one that reports the start made here (the executable starts
// the layer once).
#include "desktop.h"
#include "sdl.h"
#include "wayland.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Candidate {
    const char* name;
    const PmHostTable* host;
    // Why the host is not tried here, or null when it is.
    const char* (*skipped)();
};

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

const char* WaylandSkipped() {
    if (!IsSet("WAYLAND_DISPLAY")) {
        return "WAYLAND_DISPLAY names no compositor";
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "x11") == 0 ? "SDL_VIDEODRIVER=x11 asks for X11" : nullptr;
}

const Candidate candidates[] = {
    {"Wayland", &PmWaylandHost, WaylandSkipped},
    {"X11", &PmSdlHost, [] { return (const char*)nullptr; }},
};

PmHostTable chosen{};
std::string reasons;

} // namespace

const PmHostTable& PmStartDesktopHost() {
    reasons.clear();
    std::string failed; // of the hosts tried
    for (const Candidate& c : candidates) {
        const char* skipped = c.skipped();
        if (!skipped && c.host->start()) {
            if (!failed.empty()) {
                std::fprintf(stderr, "Trilith: %s: using %s\n", failed.c_str(), c.name);
            }
            chosen = *c.host;
            chosen.start = [] { return 1; };
            return chosen;
        }
        const std::string reason =
            std::string(c.name) + ": " + (skipped ? skipped : c.host->failure());
        reasons += (reasons.empty() ? "" : "; ") + reason;
        if (!skipped) {
            failed += (failed.empty() ? "" : "; ") + reason;
        }
    }
    chosen = PmHostTable{};
    chosen.start = [] { return 0; };
    chosen.failure = [] { return reasons.c_str(); };
    return chosen;
}
