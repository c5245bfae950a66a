// Presenting on Wayland: SDL's Wayland driver has a window surface only
// through EGL, which without a GPU renders in software at many times the
// cost. We attach shared-memory buffers of our own to SDL's wl_surface
// instead, at the output's whole scale, on a private event queue so that
// SDL's dispatching and ours stay apart.
#include "pm/hosts/sdl/sdl_host.h"

#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Where the compositor gives a window more room than its frame (a tiling
// one does), the rest shows this, as the desktop around a window would.
constexpr uint32_t DesktopColour = 0x808080;
// Three buffers: one on screen, one that the compositor may still read,
// one to draw into.
constexpr size_t MaxBuffers = 3;
// Past this many stale rectangles a buffer is drawn whole.
constexpr size_t MaxStale = 32;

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

struct SdlWaylandBuffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    bool busy = false;            // the compositor has it and has not let go
    bool whole = true;            // must be drawn whole before it is shown
    std::vector<PixelRect> stale; // what changed since it was last shown

    ~SdlWaylandBuffer() {
        if (buffer) {
            wl_buffer_destroy(buffer);
        }
        if (pixels) {
            munmap(pixels, bytes);
        }
    }
};

namespace {

void Release(void* data, wl_buffer*) {
    static_cast<SdlWaylandBuffer*>(data)->busy = false;
}
const wl_buffer_listener bufferListener{Release};

// A new buffer of width x height pixels; null with SDL's error set.
std::unique_ptr<SdlWaylandBuffer> NewBuffer(int width, int height) {
    const int stride = width * 4;
    const size_t bytes = (size_t)stride * height;
    const int fd = memfd_create("trilith-window", MFD_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("no buffer: %s", std::strerror(errno));
        return nullptr;
    }
    auto b = std::make_unique<SdlWaylandBuffer>();
    if (ftruncate(fd, (off_t)bytes) != 0) {
        SDL_SetError("no buffer: %s", std::strerror(errno));
        close(fd);
        return nullptr;
    }
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        SDL_SetError("no buffer: %s", std::strerror(errno));
        close(fd);
        return nullptr;
    }
    b->pixels = static_cast<uint32_t*>(map);
    b->bytes = bytes;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)bytes);
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b->buffer, &bufferListener, b.get());
    return b;
}

} // namespace

struct SdlWaylandWindow {
    SDL_Window* sdl = nullptr;
    wl_surface* surface = nullptr;
    int scale = 0;             // the buffer scale set on the surface
    int width = 0, height = 0; // the buffers' size in surface units
    // A pull-down: a part of its owner's surface, shown only while mapped.
    wl_subsurface* child = nullptr;
    bool mapped = true;
    std::vector<std::unique_ptr<SdlWaylandBuffer>> buffers;
};

namespace {

// Copies rectangle r of the frame (layer pixels, clipped to the frame and
// the buffer) into the buffer, each pixel a scale x scale block.
void Draw(const SdlWaylandWindow& w, SdlWaylandBuffer& b, const uint32_t* pixels, int width,
          int height, PixelRect r) {
    const int s = w.scale, stride = w.width * s;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min({r.right, width, w.width});
    r.bottom = std::min({r.bottom, height, w.height});
    for (int y = r.top; y < r.bottom; ++y) {
        const uint32_t* from = pixels + (size_t)y * width;
        uint32_t* row = b.pixels + (size_t)y * s * stride;
        for (int x = r.left; x < r.right; ++x) {
            std::fill_n(row + (size_t)x * s, s, from[x]);
        }
        for (int sy = 1; sy < s; ++sy) {
            std::copy_n(row + (size_t)r.left * s, (size_t)(r.right - r.left) * s,
                        row + (size_t)sy * stride + (size_t)r.left * s);
        }
    }
}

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
    w->surface = info.info.wl.surface;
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
        w->child = wl_subcompositor_get_subsurface(subcompositor, w->surface, owner->surface);
        wl_subsurface_set_desync(w->child);
        w->mapped = false;
    }
    // Takes effect with the owner's next commit: commit it now.
    wl_subsurface_set_position(w->child, x, y);
    wl_surface_commit(owner->surface);
    if (!w->mapped) {
        w->mapped = true;
        for (auto& b : w->buffers) {
            b->whole = true;
        }
    }
}

void SdlWaylandHideChild(SdlWaylandWindow* w) {
    if (w->child && w->mapped) {
        w->mapped = false;
        wl_surface_attach(w->surface, nullptr, 0, 0);
        wl_surface_commit(w->surface);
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
    areaWidth = std::max(areaWidth, 1);
    areaHeight = std::max(areaHeight, 1);
    const int scale = Scale();
    bool whole = false;
    if (scale != w->scale || areaWidth != w->width || areaHeight != w->height) {
        w->buffers.clear();
        w->scale = scale;
        w->width = areaWidth;
        w->height = areaHeight;
        wl_surface_set_buffer_scale(w->surface, scale);
        whole = true;
    }
    auto firstFree = [w] {
        return std::find_if(w->buffers.begin(), w->buffers.end(),
                            [](const auto& b) { return !b->busy; });
    };
    auto it = firstFree();
    if (it == w->buffers.end() && w->buffers.size() < MaxBuffers) {
        auto b = NewBuffer(w->width * scale, w->height * scale);
        if (!b) {
            return false;
        }
        w->buffers.push_back(std::move(b));
        it = w->buffers.end() - 1;
    }
    // All three with the compositor: wait until it lets one go.
    while (it == w->buffers.end()) {
        if (wl_display_roundtrip_queue(display, queue) < 0) {
            SDL_SetError("the compositor closed the connection");
            return false;
        }
        it = firstFree();
    }
    SdlWaylandBuffer& b = **it;
    for (auto& other : w->buffers) {
        if (other.get() != &b && !other->whole) {
            other->stale.insert(other->stale.end(), rects, rects + count);
            other->whole = other->stale.size() > MaxStale;
        }
    }
    if (b.whole || whole) {
        std::fill_n(b.pixels, (size_t)w->width * scale * w->height * scale, DesktopColour);
        Draw(*w, b, pixels, width, height, PixelRect{0, 0, width, height});
        whole = true;
    } else {
        for (const PixelRect& r : b.stale) {
            Draw(*w, b, pixels, width, height, r);
        }
        for (int i = 0; i < count; ++i) {
            Draw(*w, b, pixels, width, height, rects[i]);
        }
    }
    b.stale.clear();
    b.whole = false;
    b.busy = true;
    wl_surface_attach(w->surface, b.buffer, 0, 0);
    if (whole) {
        wl_surface_damage(w->surface, 0, 0, w->width, w->height);
    } else {
        for (int i = 0; i < count; ++i) {
            wl_surface_damage(w->surface, rects[i].left, rects[i].top,
                              rects[i].right - rects[i].left, rects[i].bottom - rects[i].top);
        }
    }
    wl_surface_commit(w->surface);
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        SDL_SetError("the compositor closed the connection: %s", std::strerror(errno));
        return false;
    }
    return true;
}
