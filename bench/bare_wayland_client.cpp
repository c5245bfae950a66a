// The floor of game-idle on Wayland: a bare client with nothing of ours. One
// xdg toplevel of the Easy frame's size (162 x 442) in one shared-memory
// buffer; every 50 ms it fills one 20 x 20 cell with the next colour,
// damages that cell and commits.
#include "xdg-shell-client-protocol.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int Width = 162, Height = 442, Cell = 20, TickMs = 50;

// These three stay null until Global binds them during the round trip in main, which then checks
// them before use.
wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
xdg_wm_base* shell = nullptr;
bool configured = false, closed = false;

// A compositor may treat a client that leaves pings unanswered as hung. This runs only while main
// dispatches events, so the tick loop has to keep dispatching.
void Ping(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener shellListener{Ping};

void Global(void*, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        compositor =
            static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        shell = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
        // Added right after the bind, so that no ping can be dispatched before the listener is
        // there.
        xdg_wm_base_add_listener(shell, &shellListener, nullptr);
    }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{Global, GlobalRemove};

// The acknowledgement has to come before the commit that shows the first buffer; the flag lets
// main go on to that commit.
void Configure(void*, xdg_surface* xdg, uint32_t serial) {
    xdg_surface_ack_configure(xdg, serial);
    configured = true;
}
const xdg_surface_listener xdgListener{Configure};

// The suggested size is ignored: the one buffer fixes the window at Width x Height.
void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void ToplevelClose(void*, xdg_toplevel*) {
    closed = true;
}
// These two events belong to later versions of xdg_toplevel than the version 1 bound in Global, so
// they only fill their slots in the listener.
void Bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void Capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevelListener{ToplevelConfigure, ToplevelClose, Bounds,
                                             Capabilities};

// The count wraps at 32 bits, after about 49.7 days, so times are compared by their signed
// difference.
uint32_t NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

} // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "bare-wayland-client: no compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!compositor || !shm || !shell) {
        std::fprintf(stderr, "bare-wayland-client: no xdg-shell windows in shared memory\n");
        return 1;
    }
    wl_surface* surface = wl_compositor_create_surface(compositor);
    xdg_surface* xdg = xdg_wm_base_get_xdg_surface(shell, surface);
    xdg_surface_add_listener(xdg, &xdgListener, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "Bare Wayland Client");
    // This commit carries no buffer: it asks for the first configure event, and attaching a buffer
    // before that event is a protocol error.
    wl_surface_commit(surface);
    while (!configured && wl_display_dispatch(display) >= 0) {
    }

    const size_t bytes = (size_t)Width * Height * 4;
    // A new memfd has length zero, so ftruncate must size it before it is mapped. Here that is 162
    // * 442 * 4 = 286416 bytes.
    const int fd = memfd_create("bare-wayland-client", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, (off_t)bytes) != 0) {
        std::perror("bare-wayland-client");
        return 1;
    }
    // MAP_SHARED lets the compositor, which gets the same descriptor through the pool, see what is
    // drawn here.
    auto* pixels =
        static_cast<uint32_t*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)bytes);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, Width, Height, Width * 4, WL_SHM_FORMAT_XRGB8888);
    std::fill_n(pixels, (size_t)Width * Height, 0xFFCCCCCC);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, Width, Height);
    wl_surface_commit(surface);
    wl_display_flush(display);

    uint32_t next = NowMs() + TickMs;
    for (int tick = 0; !closed;) {
        // Signed, so that it holds across the wrap: with next at 10 and the clock at 4294967290 it
        // gives 16. Zero or less means the tick is due.
        const int32_t wait = (int32_t)(next - NowMs());
        if (wait > 0) {
            // prepare_read fails while events are still queued, so they are dispatched first;
            // otherwise poll could sleep on events already received.
            while (wl_display_prepare_read(display) != 0) {
                wl_display_dispatch_pending(display);
            }
            wl_display_flush(display);
            pollfd p{wl_display_get_fd(display), POLLIN, 0};
            if (poll(&p, 1, wait) > 0) {
                if (wl_display_read_events(display) < 0) {
                    return 1;
                }
            } else {
                // Each successful prepare_read must end in a read or a cancel, here after a
                // timeout or an interrupted poll.
                wl_display_cancel_read(display);
            }
            if (wl_display_dispatch_pending(display) < 0) {
                return 1;
            }
            // An event does not bring the tick forward: the loop tests closed again and waits out
            // the rest of the interval.
            continue;
        }
        // Counted from the last due time, not from now, so lateness does not add up; overdue ticks
        // run one after another.
        next += TickMs;
        ++tick;
        const uint32_t colour = 0xFF000000 | ((uint32_t)(tick * 0x3F1F0F) & 0xFFFFFF);
        for (int y = 0; y < Cell; ++y) {
            std::fill_n(pixels + (size_t)(Cell + y) * Width + Cell, Cell, colour);
        }
        wl_surface_attach(surface, buffer, 0, 0);
        wl_surface_damage(surface, Cell, Cell, Cell, Cell);
        wl_surface_commit(surface);
        wl_display_flush(display);
    }
    wl_buffer_destroy(buffer);
    wl_shm_pool_destroy(pool);
    munmap(pixels, bytes);
    close(fd);
    wl_display_disconnect(display);
    return 0;
}
