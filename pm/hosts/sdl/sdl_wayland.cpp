// Presenting on Wayland: SDL's Wayland driver has a window surface only
// through EGL, which without a GPU renders in software at many times the
// cost. We attach shared-memory buffers of our own to SDL's wl_surface
// instead, at the output's whole scale, on a private event queue so that
// SDL's dispatching and ours stay apart.
#include "sdl_host.h"
#include "wayland_buffers.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Output {
    uint32_t name;
    wl_output* output;
    int scale = 1;
};

// A hidden window of SDL's, kept while we run: SDL shares its connection
// only through a window, and its Wayland driver loads EGL anew (about 10 ms)
// each time its last window goes.
SDL_Window* probe = nullptr;
wl_display* display = nullptr;
wl_event_queue* queue = nullptr;
wl_registry* registry = nullptr;
wl_shm* shm = nullptr;
wl_subcompositor* subcompositor = nullptr;
std::vector<std::unique_ptr<Output>> outputs;

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t) {}
void OutputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OutputDone(void*, wl_output*) {}
void OutputScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->scale = std::max(1, (int)factor);
}
// Bound at version 2: the later events never come.
const wl_output_listener outputListener{OutputGeometry, OutputMode, OutputDone,
                                        OutputScale,    nullptr,    nullptr};

void Global(void*, wl_registry* r, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !shm) {
        shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !subcompositor) {
        subcompositor = static_cast<wl_subcompositor*>(
            wl_registry_bind(r, name, &wl_subcompositor_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
        auto o = std::make_unique<Output>(Output{name, nullptr});
        o->output = static_cast<wl_output*>(wl_registry_bind(r, name, &wl_output_interface, 2));
        wl_output_add_listener(o->output, &outputListener, o.get());
        outputs.push_back(std::move(o));
    }
}

void GlobalRemove(void*, wl_registry*, uint32_t name) {
    auto it = std::find_if(outputs.begin(), outputs.end(),
                           [name](const auto& o) { return o->name == name; });
    if (it != outputs.end()) {
        wl_output_destroy((*it)->output);
        outputs.erase(it);
    }
}
const wl_registry_listener registryListener{Global, GlobalRemove};

// The whole scale that the outputs ask for. A fractional output announces
// the whole factor above its own (1.5 as 2), and the compositor maps that
// to the screen.
int Scale() {
    int scale = 1;
    for (const auto& o : outputs) {
        scale = std::max(scale, o->scale);
    }
    return scale;
}

} // namespace

struct SdlWaylandWindow {
    SDL_Window* sdl = nullptr;
    PmWaylandPicture picture;
    // A pull-down: a part of its owner's surface, shown only while mapped.
    wl_subsurface* child = nullptr;
    bool mapped = true;
};

namespace {

// Dispatches what came for us: buffer releases, output scales.
bool Dispatch() {
    if (wl_display_dispatch_queue_pending(display, queue) < 0) {
        SDL_SetError("the compositor closed the connection: %s",
                     std::strerror(wl_display_get_error(display)));
        return false;
    }
    return true;
}

} // namespace

bool SdlWaylandStart(std::string* failure) {
    probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!probe || !SDL_GetWindowWMInfo(probe, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
        *failure = std::string("no Wayland surface: ") + SDL_GetError();
        SdlWaylandStop();
        return false;
    }
    display = info.info.wl.display;
    queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    // The globals, then what the outputs say about themselves.
    if (wl_display_roundtrip_queue(display, queue) < 0 ||
        wl_display_roundtrip_queue(display, queue) < 0) {
        *failure = "the compositor does not answer";
        SdlWaylandStop();
        return false;
    }
    if (!shm || !subcompositor) {
        *failure = "the compositor offers no shared-memory buffers or subsurfaces";
        SdlWaylandStop();
        return false;
    }
    return true;
}

void SdlWaylandStop() {
    for (auto& o : outputs) {
        wl_output_destroy(o->output);
    }
    outputs.clear();
    if (shm) {
        wl_shm_destroy(shm);
        shm = nullptr;
    }
    if (subcompositor) {
        wl_subcompositor_destroy(subcompositor);
        subcompositor = nullptr;
    }
    if (registry) {
        wl_registry_destroy(registry);
        registry = nullptr;
    }
    if (queue) {
        wl_event_queue_destroy(queue);
        queue = nullptr;
    }
    if (probe) {
        SDL_DestroyWindow(probe);
        probe = nullptr;
    }
    display = nullptr;
}

bool SdlWaylandActive() {
    return display != nullptr;
}

SdlWaylandWindow* SdlWaylandAttach(SDL_Window* sdl) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!display || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
        return nullptr;
    }
    auto* w = new SdlWaylandWindow;
    w->sdl = sdl;
    w->picture.surface = info.info.wl.surface;
    return w;
}

void SdlWaylandDetach(SdlWaylandWindow* w) {
    if (w && w->child) {
        wl_subsurface_destroy(w->child);
    }
    delete w;
}

void SdlWaylandShowChild(SdlWaylandWindow* w, SdlWaylandWindow* owner, int x, int y) {
    if (!w->child) {
        w->child = wl_subcompositor_get_subsurface(subcompositor, w->picture.surface,
                                                   owner->picture.surface);
        wl_subsurface_set_desync(w->child);
        w->mapped = false;
    }
    // Takes effect with the owner's next commit: commit it now.
    wl_subsurface_set_position(w->child, x, y);
    wl_surface_commit(owner->picture.surface);
    if (!w->mapped) {
        w->mapped = true;
        PmWaylandDrawWhole(w->picture);
    }
}

void SdlWaylandHideChild(SdlWaylandWindow* w) {
    if (w->child && w->mapped) {
        w->mapped = false;
        wl_surface_attach(w->picture.surface, nullptr, 0, 0);
        wl_surface_commit(w->picture.surface);
        wl_display_flush(display);
    }
}

bool SdlWaylandPresent(SdlWaylandWindow* w, const uint32_t* pixels, int width, int height,
                       const PixelRect* rects, int count) {
    if (!Dispatch()) {
        return false;
    }
    if (!w->mapped) {
        return true; // drawn whole once it is shown
    }
    // The compositor may have given the window another size than the frame's.
    int areaWidth = 0, areaHeight = 0;
    SDL_GetWindowSize(w->sdl, &areaWidth, &areaHeight);
    std::string failure;
    if (!PmWaylandShow(PmWaylandTarget{display, queue, shm}, w->picture, pixels, width, height,
                       rects, count, areaWidth, areaHeight, Scale(), &failure)) {
        SDL_SetError("%s", failure.c_str());
        return false;
    }
    return true;
}
