// The floor for bench/window-idle: a bare SDL window doing what the probe
// does at rest, without our layer. A 20 Hz tick repaints six 20 x 20 cells
// of a 202 x 182 window surface; with WINDOW_PROBE_EXEC_NS set it reports
// the time from exec to its first frame.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int64_t RealtimeNs() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

} // namespace

int main() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare-sdl-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Bare SDL Window", 100, 50, 202, 182, 0);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0x80));
    SDL_UpdateWindowSurface(window);
    if (const char* exec = std::getenv("WINDOW_PROBE_EXEC_NS")) {
        std::printf("first-frame %.1f ms\n", (RealtimeNs() - std::atoll(exec)) / 1e6);
        std::fflush(stdout);
    }
    Uint32 next = SDL_GetTicks() + 50;
    for (int tick = 0;;) {
        SDL_Event e;
        const int timeout = (int)(next - SDL_GetTicks());
        if (timeout > 0 && SDL_WaitEventTimeout(&e, timeout)) {
            if (e.type == SDL_QUIT) {
                break;
            }
            continue;
        }
        if ((int32_t)(SDL_GetTicks() - next) < 0) {
            continue;
        }
        next += 50;
        ++tick;
        SDL_Rect cells[6];
        for (int i = 0; i < 6; ++i) {
            cells[i] = SDL_Rect{((tick + i) % 10) * 20, 160 - (i % 2) * 20, 20, 20};
            const Uint8 v = (Uint8)(0x20 * ((tick + i) % 8));
            SDL_FillRect(surface, &cells[i], SDL_MapRGB(surface->format, v, v, v));
        }
        SDL_UpdateWindowSurfaceRects(window, cells, 6);
    }
    SDL_Quit();
    return 0;
}
