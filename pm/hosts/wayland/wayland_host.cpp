// The Wayland host's windows: a wl_surface per top-level window of the
// layer, as an xdg-shell toplevel with the compositor's title bar, or with
// libdecor's where the compositor draws none (GNOME, weston), or, for a
// pull-down, as an xdg-shell pop-up of its owner at its place over it.
// Frames are drawn in shared-memory buffers at the output's whole scale. The wait
// sleeps on the connection until input or the deadline.
#include "wayland_host.h"
#include "sdl_devices.h"
#include "wayland.h"
#include "wayland_buffers.h"
#include "whole_scale.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <libdecor.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

PmWaylandGlobals PmWaylandLink;

namespace {

constexpr const char* AppId = "trilith";

struct Output {
    uint32_t name;
    wl_output* output;
    int scale = 1;
    int width = 0, height = 0; // its current mode, in pixels
};

struct Window {
    int id = 0;
    int width = 0, height = 0; // in the layer's pixels, which are surface units
    std::vector<uint32_t> pixels;
    int frame = PmFrameNone;
    int owner = 0;
    int x = 0, y = 0; // where the layer has it, for a pull-down's place over its owner
    std::string title;
    bool wanted = false; // shown by the layer
    PmWaylandPicture picture;
    // A frame or a dialog.
    xdg_surface* xdg = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    libdecor_frame* decor = nullptr; // libdecor's title bar, which owns xdg and toplevel
    bool configured = false;         // the compositor has said how it shows it
    int offeredWidth = 0, offeredHeight = 0;
    bool offeredFills = false;
    bool fills = false;                        // tiled or maximised: the area is the compositor's
    int geometryWidth = 0, geometryHeight = 0; // the window's geometry as last set
    xdg_popup* popup = nullptr;                // a pull-down
    std::vector<wl_output*> on;                // the outputs that the surface is on
    bool drawWhole = false;                    // to be put on the screen whole after dispatching
    bool presentFailed = false;                // said once on stderr
};

wl_registry* registry = nullptr;
xdg_wm_base* shell = nullptr;
zxdg_decoration_manager_v1* decorations = nullptr;
libdecor* decorContext = nullptr; // where the compositor offers no xdg-decoration
std::vector<std::unique_ptr<Output>> outputs;
std::vector<std::unique_ptr<Window>> windows;
std::deque<PmHostEvent> events;
std::string failure;
int nextId = 1;
bool presentedOnce = false;
bool gamepadsWaiting = false;

Window* Find(int id) {
    for (auto& w : windows) {
        if (w->id == id) {
            return w.get();
        }
    }
    return nullptr;
}

Window* FindSurface(wl_surface* surface) {
    for (auto& w : windows) {
        if (w->picture.surface == surface) {
            return w.get();
        }
    }
    return nullptr;
}

// The toplevel that a pull-down belongs to, through its owners.
const Window* Root(const Window* w) {
    while (w && !w->toplevel && !w->decor && w->owner) {
        w = Find(w->owner);
    }
    return w;
}

// The scale of the outputs the window is on, or of all before it is on one.
int ScaleOf(const Window* w) {
    int scale = 1;
    const Window* root = Root(w);
    for (const auto& o : outputs) {
        if (!root || root->on.empty() ||
            std::find(root->on.begin(), root->on.end(), o->output) != root->on.end()) {
            scale = std::max(scale, o->scale);
        }
    }
    return scale;
}

// The whole factor it is drawn at: the scale, or less where an output that
// it is on would not hold the layer's smallest screen at the scale.
int FactorOf(const Window* w) {
    const int scale = ScaleOf(w);
    int factor = scale;
    const Window* root = Root(w);
    for (const auto& o : outputs) {
        if (o->width > 0 && o->height > 0 &&
            (!root || root->on.empty() ||
             std::find(root->on.begin(), root->on.end(), o->output) != root->on.end())) {
            factor = std::min(factor, PmWholeScaleThatFits(scale, o->width, o->height));
        }
    }
    return factor;
}

// Surface units of n of the window's pixels.
int Units(const Window& w, int n) {
    return PmWaylandUnits(n, ScaleOf(&w), FactorOf(&w));
}

void DrawAllWhole() {
    for (auto& w : windows) {
        w->drawWhole = true;
    }
}

// --- outputs -----------------------------------------------------------------

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t) {}
void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        static_cast<Output*>(data)->width = width;
        static_cast<Output*>(data)->height = height;
    }
}
void OutputDone(void*, wl_output*) {}
void OutputScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->scale = std::max(1, (int)factor);
    DrawAllWhole();
}
// Bound at version 2: the later events never come.
const wl_output_listener outputListener{OutputGeometry, OutputMode, OutputDone,
                                        OutputScale,    nullptr,    nullptr};

// --- the registry ------------------------------------------------------------

void Ping(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener shellListener{Ping};

template <typename T>
T* Bind(wl_registry* r, uint32_t name, const wl_interface* interface, uint32_t version,
        uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(r, name, interface, std::min(version, wanted)));
}

void Global(void*, wl_registry* r, uint32_t name, const char* interface, uint32_t version) {
    auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    if (is(wl_compositor_interface) && !PmWaylandLink.compositor && version >= 3) {
        PmWaylandLink.compositor =
            Bind<wl_compositor>(r, name, &wl_compositor_interface, version, 4);
    } else if (is(wl_shm_interface) && !PmWaylandLink.shm) {
        PmWaylandLink.shm = Bind<wl_shm>(r, name, &wl_shm_interface, version, 1);
    } else if (is(xdg_wm_base_interface) && !shell) {
        // Version 2 tells a tiled window from a floating one.
        shell = Bind<xdg_wm_base>(r, name, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(shell, &shellListener, nullptr);
    } else if (is(zxdg_decoration_manager_v1_interface) && !decorations) {
        decorations = Bind<zxdg_decoration_manager_v1>(
            r, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (is(wl_output_interface) && version >= 2) {
        auto o = std::make_unique<Output>(Output{name, nullptr});
        o->output = Bind<wl_output>(r, name, &wl_output_interface, version, 2);
        wl_output_add_listener(o->output, &outputListener, o.get());
        outputs.push_back(std::move(o));
    } else if (is(wl_seat_interface)) {
        PmWaylandBindSeat(r, name, version);
    } else if (is(wl_data_device_manager_interface)) {
        PmWaylandBindDataDevices(r, name, version);
    }
}

void GlobalRemove(void*, wl_registry*, uint32_t name) {
    auto it = std::find_if(outputs.begin(), outputs.end(),
                           [name](const auto& o) { return o->name == name; });
    if (it != outputs.end()) {
        for (auto& w : windows) {
            std::erase(w->on, (*it)->output);
        }
        wl_output_destroy((*it)->output);
        outputs.erase(it);
        DrawAllWhole();
    }
}
const wl_registry_listener registryListener{Global, GlobalRemove};

// --- surfaces ----------------------------------------------------------------

void SurfaceEnter(void* data, wl_surface*, wl_output* output) {
    auto* w = static_cast<Window*>(data);
    w->on.push_back(output);
    DrawAllWhole(); // its pull-downs follow its scale
}
void SurfaceLeave(void* data, wl_surface*, wl_output* output) {
    auto* w = static_cast<Window*>(data);
    std::erase(w->on, output);
    DrawAllWhole();
}
const wl_surface_listener surfaceListener{SurfaceEnter, SurfaceLeave};

void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
    auto* w = static_cast<Window*>(data);
    w->offeredWidth = width;
    w->offeredHeight = height;
    w->offeredFills = false;
    const auto* state = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
        switch (state[i]) {
            case XDG_TOPLEVEL_STATE_MAXIMIZED:
            case XDG_TOPLEVEL_STATE_FULLSCREEN:
            case XDG_TOPLEVEL_STATE_TILED_LEFT:
            case XDG_TOPLEVEL_STATE_TILED_RIGHT:
            case XDG_TOPLEVEL_STATE_TILED_TOP:
            case XDG_TOPLEVEL_STATE_TILED_BOTTOM:
                w->offeredFills = true;
                break;
            default:
                break;
        }
    }
}
void ToplevelClose(void* data, xdg_toplevel*) {
    PmHostEvent e{};
    e.type = PmEventClose;
    e.window = static_cast<Window*>(data)->id;
    PmWaylandQueue(e);
}
void ToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevelListener{ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                             ToplevelCapabilities};

// The compositor shows the window: a tiling one at a size of its own, where
// the frame keeps its size at the top left and the rest is the desktop's.
void XdgConfigure(void* data, xdg_surface* xdg, uint32_t serial) {
    auto* w = static_cast<Window*>(data);
    xdg_surface_ack_configure(xdg, serial);
    w->fills = w->offeredFills && w->offeredWidth > 0 && w->offeredHeight > 0;
    w->configured = true;
    w->drawWhole = true;
}
const xdg_surface_listener xdgListener{XdgConfigure};

void DecorationConfigure(void*, zxdg_toplevel_decoration_v1*, uint32_t) {}
const zxdg_toplevel_decoration_v1_listener decorationListener{DecorationConfigure};

// The size the window is shown at, in its pixels.
void Area(const Window& w, int* width, int* height) {
    if (w.fills) {
        const int scale = ScaleOf(&w), factor = FactorOf(&w);
        *width = w.offeredWidth * scale / factor;
        *height = w.offeredHeight * scale / factor;
    } else {
        *width = w.width;
        *height = w.height;
    }
}

void Refuse(const Window& w);

// Not resizable: the smallest and the largest size are the frame's.
void SizeLimits(const Window& w) {
    if (w.decor && w.width > 0 && w.height > 0) {
        Refuse(w);
    } else if (w.toplevel && w.width > 0 && w.height > 0) {
        xdg_toplevel_set_min_size(w.toplevel, Units(w, w.width), Units(w, w.height));
        xdg_toplevel_set_max_size(w.toplevel, Units(w, w.width), Units(w, w.height));
    }
}

void MapDecorated(Window& w);

void MapToplevel(Window& w) {
    if (!decorations) {
        MapDecorated(w);
        return;
    }
    w.xdg = xdg_wm_base_get_xdg_surface(shell, w.picture.surface);
    xdg_surface_add_listener(w.xdg, &xdgListener, &w);
    w.toplevel = xdg_surface_get_toplevel(w.xdg);
    xdg_toplevel_add_listener(w.toplevel, &toplevelListener, &w);
    xdg_toplevel_set_title(w.toplevel, w.title.c_str());
    xdg_toplevel_set_app_id(w.toplevel, AppId);
    SizeLimits(w);
    if (const Window* o = Find(w.owner); o && o->toplevel) {
        xdg_toplevel_set_parent(w.toplevel, o->toplevel);
    }
    w.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations, w.toplevel);
    zxdg_toplevel_decoration_v1_add_listener(w.decoration, &decorationListener, &w);
    zxdg_toplevel_decoration_v1_set_mode(w.decoration,
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    w.configured = false;
    w.geometryWidth = w.geometryHeight = 0;
    // The first commit carries no buffer: the compositor answers with the
    // configure that the first picture waits for.
    wl_surface_commit(w.picture.surface);
}

// --- libdecor's title bars ------------------------------------------------------

// A fixed size: no resizing, no maximising, nothing that would change it,
// and no close button on a dialog without a system menu. Said again at each
// configure: libdecor takes what it is told before it has met the compositor
// as its defaults again.
void Refuse(const Window& w) {
    int refused = LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_MINIMIZE | LIBDECOR_ACTION_FULLSCREEN;
    if (w.frame == PmFrameNoClose) {
        refused |= LIBDECOR_ACTION_CLOSE;
    }
    libdecor_frame_unset_capabilities(w.decor, static_cast<libdecor_capabilities>(refused));
    libdecor_frame_set_min_content_size(w.decor, Units(w, w.width), Units(w, w.height));
    libdecor_frame_set_max_content_size(w.decor, Units(w, w.width), Units(w, w.height));
}

void DecorConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
    auto* w = static_cast<Window*>(data);
    int width = 0, height = 0;
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height)) {
        width = height = 0;
    }
    libdecor_configuration_get_window_state(configuration, &state);
    constexpr int fillingStates =
        LIBDECOR_WINDOW_STATE_MAXIMIZED | LIBDECOR_WINDOW_STATE_FULLSCREEN |
        LIBDECOR_WINDOW_STATE_TILED_LEFT | LIBDECOR_WINDOW_STATE_TILED_RIGHT |
        LIBDECOR_WINDOW_STATE_TILED_TOP | LIBDECOR_WINDOW_STATE_TILED_BOTTOM;
    w->offeredWidth = width;
    w->offeredHeight = height;
    w->fills = (state & fillingStates) && width > 0 && height > 0;
    int areaWidth, areaHeight;
    Area(*w, &areaWidth, &areaHeight);
    Refuse(*w);
    libdecor_state* content = libdecor_state_new(Units(*w, areaWidth), Units(*w, areaHeight));
    libdecor_frame_commit(frame, content, configuration);
    libdecor_state_free(content);
    // libdecor makes them once it has met the compositor.
    w->xdg = libdecor_frame_get_xdg_surface(frame);
    w->toplevel = libdecor_frame_get_xdg_toplevel(frame);
    w->configured = true;
    w->drawWhole = true;
}
void DecorClose(libdecor_frame*, void* data) {
    ToplevelClose(data, nullptr);
}
// The title bar is drawn in subsurfaces that follow our commits.
void DecorCommit(libdecor_frame*, void* data) {
    wl_surface_commit(static_cast<Window*>(data)->picture.surface);
}
void DecorDismissPopup(libdecor_frame*, const char*, void*) {}
libdecor_frame_interface decorFrameInterface{.configure = DecorConfigure,
                                             .close = DecorClose,
                                             .commit = DecorCommit,
                                             .dismiss_popup = DecorDismissPopup,
                                             .reserved0 = nullptr,
                                             .reserved1 = nullptr,
                                             .reserved2 = nullptr,
                                             .reserved3 = nullptr,
                                             .reserved4 = nullptr,
                                             .reserved5 = nullptr,
                                             .reserved6 = nullptr,
                                             .reserved7 = nullptr,
                                             .reserved8 = nullptr,
                                             .reserved9 = nullptr};

[[noreturn]] void Lost();
void DecorError(libdecor*, libdecor_error, const char* message) {
    std::fprintf(stderr, "Trilith: the title bar failed: %s\n", message);
    Lost();
}
libdecor_interface decorInterface{.error = DecorError,
                                  .reserved0 = nullptr,
                                  .reserved1 = nullptr,
                                  .reserved2 = nullptr,
                                  .reserved3 = nullptr,
                                  .reserved4 = nullptr,
                                  .reserved5 = nullptr,
                                  .reserved6 = nullptr,
                                  .reserved7 = nullptr,
                                  .reserved8 = nullptr,
                                  .reserved9 = nullptr};

void MapDecorated(Window& w) {
    w.decor = libdecor_decorate(decorContext, w.picture.surface, &decorFrameInterface, &w);
    libdecor_frame_set_title(w.decor, w.title.c_str());
    libdecor_frame_set_app_id(w.decor, AppId);
    Refuse(w);
    if (const Window* o = Find(w.owner); o && o->decor) {
        libdecor_frame_set_parent(w.decor, o->decor);
    }
    w.configured = false;
    w.geometryWidth = w.geometryHeight = 0;
    libdecor_frame_map(w.decor);
}

void Present(int id, const PixelRect* rects, int count);

void PopupConfigure(void*, xdg_popup*, int32_t, int32_t, int32_t, int32_t) {}
// The compositor took it down: it comes back when the layer shows it again.
void PopupDone(void* data, xdg_popup*);
void PopupRepositioned(void*, xdg_popup*, uint32_t) {}
const xdg_popup_listener popupListener{PopupConfigure, PopupDone, PopupRepositioned};

// A pull-down: a pop-up of its owner at its place over it, which the
// compositor shows above the owner and takes away without a trace.
void MapPopup(Window& w) {
    const Window* o = Find(w.owner);
    if (!o || !o->xdg || w.popup) {
        return;
    }
    xdg_positioner* place = xdg_wm_base_create_positioner(shell);
    xdg_positioner_set_size(place, Units(w, w.width), Units(w, w.height));
    // Pop-ups are placed in the window geometry, which libdecor's title
    // bar is a part of.
    const int scale = ScaleOf(&w), factor = FactorOf(&w);
    int ax = (w.x - o->x) * factor / scale, ay = (w.y - o->y) * factor / scale;
    if (o->decor) {
        libdecor_frame_translate_coordinate(o->decor, ax, ay, &ax, &ay);
    }
    xdg_positioner_set_anchor_rect(place, ax, ay, 1, 1);
    xdg_positioner_set_anchor(place, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(place, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    w.xdg = xdg_wm_base_get_xdg_surface(shell, w.picture.surface);
    xdg_surface_add_listener(w.xdg, &xdgListener, &w);
    w.popup = xdg_surface_get_popup(w.xdg, o->xdg, place);
    xdg_popup_add_listener(w.popup, &popupListener, &w);
    xdg_positioner_destroy(place);
    w.configured = false;
    w.geometryWidth = w.geometryHeight = 0;
    wl_surface_commit(w.picture.surface);
}

void Unmap(Window& w) {
    // Pop-ups go before what they belong to.
    for (auto& other : windows) {
        if (other->owner == w.id && other->popup) {
            Unmap(*other);
        }
    }
    if (w.decoration) {
        zxdg_toplevel_decoration_v1_destroy(w.decoration);
        w.decoration = nullptr;
    }
    if (w.decor) {
        // libdecor's frame owns the toplevel and its xdg surface.
        libdecor_frame_unref(w.decor);
        w.decor = nullptr;
        w.toplevel = nullptr;
        w.xdg = nullptr;
        wl_surface_attach(w.picture.surface, nullptr, 0, 0);
        wl_surface_commit(w.picture.surface);
    }
    if (w.toplevel) {
        xdg_toplevel_destroy(w.toplevel);
        w.toplevel = nullptr;
    }
    if (w.popup) {
        xdg_popup_destroy(w.popup);
        w.popup = nullptr;
    }
    if (w.xdg) {
        xdg_surface_destroy(w.xdg);
        w.xdg = nullptr;
        wl_surface_attach(w.picture.surface, nullptr, 0, 0);
        wl_surface_commit(w.picture.surface);
    }
    w.configured = false;
    PmWaylandDrawWhole(w.picture);
}

void PopupDone(void* data, xdg_popup*) {
    Unmap(*static_cast<Window*>(data));
}

// The compositor is gone or has ended our connection: nothing can go on.
[[noreturn]] void Lost() {
    const int error = wl_display_get_error(PmWaylandLink.display);
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    if (error == EPROTO) {
        const uint32_t code = wl_display_get_protocol_error(PmWaylandLink.display, &interface, &id);
        std::fprintf(stderr, "Trilith: the compositor ended the connection: error %u on %s\n", code,
                     interface ? interface->name : "the display");
    } else {
        std::fprintf(stderr, "Trilith: the compositor closed the connection: %s\n",
                     std::strerror(error ? error : EPIPE));
    }
    std::exit(1);
}

void Flush() {
    if (wl_display_flush(PmWaylandLink.display) < 0 && errno != EAGAIN) {
        Lost();
    }
}

// --- the host record -----------------------------------------------------------

void Discard(std::vector<std::unique_ptr<Window>>::iterator it);

void Disconnect() {
    while (!windows.empty()) {
        Discard(windows.end() - 1);
    }
    PmWaylandInputStop();
    for (auto& o : outputs) {
        wl_output_destroy(o->output);
    }
    outputs.clear();
    if (decorContext) {
        libdecor_unref(decorContext);
        decorContext = nullptr;
    }
    if (decorations) {
        zxdg_decoration_manager_v1_destroy(decorations);
        decorations = nullptr;
    }
    if (shell) {
        xdg_wm_base_destroy(shell);
        shell = nullptr;
    }
    if (PmWaylandLink.shm) {
        wl_shm_destroy(PmWaylandLink.shm);
    }
    if (PmWaylandLink.compositor) {
        wl_compositor_destroy(PmWaylandLink.compositor);
    }
    if (registry) {
        wl_registry_destroy(registry);
        registry = nullptr;
    }
    if (PmWaylandLink.display) {
        wl_display_disconnect(PmWaylandLink.display);
    }
    PmWaylandLink = PmWaylandGlobals{};
    events.clear();
}

int Fail(const std::string& why) {
    failure = why;
    Disconnect();
    return 0;
}

int Start() {
    failure.clear();
    PmWaylandLink.display = wl_display_connect(nullptr);
    if (!PmWaylandLink.display) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        return Fail(std::string("cannot reach the compositor at WAYLAND_DISPLAY=") +
                    (name ? name : ""));
    }
    registry = wl_display_get_registry(PmWaylandLink.display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    // The globals, then what the outputs and the seat say about themselves.
    if (wl_display_roundtrip(PmWaylandLink.display) < 0 ||
        wl_display_roundtrip(PmWaylandLink.display) < 0) {
        return Fail("the compositor does not answer");
    }
    if (!PmWaylandLink.compositor || !PmWaylandLink.shm || !shell) {
        return Fail("the compositor offers no windows in shared memory (wl_compositor 3, wl_shm, "
                    "xdg_wm_base)");
    }
    if (!decorations && !(decorContext = libdecor_new(PmWaylandLink.display, &decorInterface))) {
        return Fail("the compositor draws no title bars (xdg-decoration), nor can libdecor");
    }
    if (!PmWaylandInputStart(&failure)) {
        return Fail(failure);
    }
    // Ctrl+C and kill end the program as usual; we read the controllers
    // ourselves, so that the wait can sleep.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    SdlNoBusLaunch();
    if (SDL_Init(0) != 0) {
        return Fail(std::string("SDL: ") + SDL_GetError());
    }
    gamepadsWaiting = true;
    presentedOnce = false;
    nextId = 1;
    return 1;
}

const char* Failure() {
    return failure.empty() ? "no display" : failure.c_str();
}

void Stop() {
    Disconnect();
    SdlGamepadStop();
    SdlToneStop();
    SDL_Quit();
}

int CreateWindow(const char* title, int x, int y, int width, int height, int decorated) {
    auto w = std::make_unique<Window>();
    w->picture.surface = wl_compositor_create_surface(PmWaylandLink.compositor);
    if (!w->picture.surface) {
        std::fprintf(stderr, "window: no surface\n");
        return 0;
    }
    wl_surface_add_listener(w->picture.surface, &surfaceListener, w.get());
    w->id = nextId++;
    w->frame = decorated;
    w->title = title ? title : "";
    w->x = x;
    w->y = y;
    w->width = std::max(width, 0);
    w->height = std::max(height, 0);
    w->pixels.assign((size_t)w->width * w->height, 0);
    windows.push_back(std::move(w));
    return windows.back()->id;
}

void Discard(std::vector<std::unique_ptr<Window>>::iterator it) {
    Window& w = **it;
    Unmap(w);
    wl_surface* surface = w.picture.surface;
    windows.erase(it); // its buffers go before the surface
    wl_surface_destroy(surface);
}

void DestroyWindow(int id) {
    auto it =
        std::find_if(windows.begin(), windows.end(), [id](const auto& w) { return w->id == id; });
    if (it != windows.end()) {
        Discard(it);
        Flush();
    }
}

void Reveal(Window& w) {
    if (w.frame == PmFrameNone) {
        MapPopup(w);
    } else if (!w.toplevel && !w.decor) {
        MapToplevel(w);
    }
    Flush();
}

void ShowWindow(int id, int visible) {
    Window* w = Find(id);
    if (!w) {
        return;
    }
    w->wanted = visible != 0;
    if (!visible) {
        Unmap(*w);
        Flush();
        return;
    }
    // A frame may be shown before it is given its size.
    if (w->width > 0 && w->height > 0) {
        Reveal(*w);
    }
}

void MoveWindow(int id, int x, int y, int width, int height) {
    Window* w = Find(id);
    if (!w) {
        return;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool changed = width != w->width || height != w->height || x != w->x || y != w->y;
    if (width != w->width || height != w->height) {
        w->width = width;
        w->height = height;
        w->pixels.assign((size_t)width * height, 0);
        SizeLimits(*w);
    }
    // A toplevel's place is the compositor's; a pull-down's is over its owner,
    // and a pop-up is placed once: it is made again elsewhere.
    w->x = x;
    w->y = y;
    if (w->popup && changed) {
        Unmap(*w);
    }
    if (w->wanted && width > 0 && height > 0 && !w->xdg && !w->decor) {
        Reveal(*w);
    }
    Flush();
}

void RaiseWindow(int) {
    // A client cannot raise itself on Wayland; the compositor gives a new
    // toplevel the keyboard, and a pull-down lies above its owner.
}

void SetOwner(int id, int owner) {
    Window* w = Find(id);
    Window* o = Find(owner);
    if (!w || !o) {
        return;
    }
    w->owner = owner;
    if (w->decor && o->decor) {
        libdecor_frame_set_parent(w->decor, o->decor);
    } else if (!w->decor && w->toplevel && o->toplevel) {
        xdg_toplevel_set_parent(w->toplevel, o->toplevel);
    }
}

void SetTitle(int id, const char* title) {
    if (Window* w = Find(id)) {
        w->title = title ? title : "";
        if (w->decor) {
            libdecor_frame_set_title(w->decor, w->title.c_str());
            Flush();
        } else if (w->toplevel) {
            xdg_toplevel_set_title(w->toplevel, w->title.c_str());
            Flush();
        }
    }
}

void SetIcon(int, const uint32_t*, int, int) {
    // The compositor takes the icon from the desktop entry of the app id.
}

PixelBuffer Surface(int id) {
    Window* w = Find(id);
    if (!w) {
        return PixelBuffer{nullptr, 0, 0, 0};
    }
    return PixelBuffer{w->pixels.data(), w->width, w->height, w->width};
}

// A window that cannot be shown is said on stderr, once; at start-up,
// before anything was ever on the screen, it ends the program as having no
// display does.
void PresentFailed(Window& w, const std::string& why) {
    if (!presentedOnce) {
        std::fprintf(stderr, "Trilith: cannot show a window: %s\n", why.c_str());
        std::exit(1);
    }
    if (!w.presentFailed) {
        std::fprintf(stderr, "cannot show a window: %s\n", why.c_str());
        w.presentFailed = true;
    }
}

void Present(int id, const PixelRect* rects, int count) {
    Window* w = Find(id);
    if (!w || count <= 0 || w->width <= 0 || w->height <= 0) {
        return;
    }
    // Drawn whole once the compositor has said how it shows it.
    if (!w->xdg || !w->configured) {
        return;
    }
    int width, height;
    Area(*w, &width, &height);
    const int units = Units(*w, width), unitsHigh = Units(*w, height);
    if (!w->decor && w->xdg && (units != w->geometryWidth || unitsHigh != w->geometryHeight)) {
        // The window is its area: without this the compositor would count
        // an open pull-down, which reaches past the frame, as a part of it.
        xdg_surface_set_window_geometry(w->xdg, 0, 0, units, unitsHigh);
        w->geometryWidth = units;
        w->geometryHeight = unitsHigh;
        SizeLimits(*w); // the factor may have changed with the output
    }
    std::string why;
    if (!PmWaylandShow(PmWaylandTarget{PmWaylandLink.display, nullptr, PmWaylandLink.shm},
                       w->picture, w->pixels.data(), w->width, w->height, rects, count, width,
                       height, ScaleOf(w), FactorOf(w), &why)) {
        PresentFailed(*w, why);
        return;
    }
    presentedOnce = true;
}

// What the compositor's events left to do: windows to show whole.
void AfterDispatch() {
    for (size_t i = 0; i < windows.size(); ++i) {
        Window& w = *windows[i];
        if (w.drawWhole) {
            w.drawWhole = false;
            PmWaylandDrawWhole(w.picture);
            const PixelRect all{0, 0, w.width, w.height};
            Present(w.id, &all, 1);
        }
    }
}

// Reads and dispatches what the compositor sent, waiting up to timeout ms
// (-1: no limit) for it.
void Read(int timeout) {
    wl_display* display = PmWaylandLink.display;
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) {
            Lost();
        }
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        Lost();
    }
    if (!events.empty()) {
        timeout = 0;
    }
    pollfd p{wl_display_get_fd(display), POLLIN, 0};
    const int ready = poll(&p, 1, timeout);
    if (ready > 0) {
        if (wl_display_read_events(display) < 0) {
            Lost();
        }
    } else {
        wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) {
        Lost();
    }
    AfterDispatch();
}

bool Pop(PmHostEvent* event) {
    if (events.empty()) {
        return false;
    }
    *event = events.front();
    events.pop_front();
    return true;
}

// Controllers, the keyboard's repeat and focus, a drained sound device.
void TimedWork() {
    const uint32_t now = PmWaylandNow();
    SdlToneIdle();
    PmHostEvent e;
    if (SdlGamepadRepeat(now, &e)) {
        events.push_back(e);
    }
    PmWaylandInputTimed(now);
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        SDL_GameControllerUpdate();
        SDL_PumpEvents();
        SDL_Event s;
        while (SDL_PeepEvents(&s, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            if (SdlGamepadEvent(s, &e)) {
                events.push_back(e);
            }
        }
    }
}

void StartGamepads() {
    if (gamepadsWaiting && presentedOnce) {
        gamepadsWaiting = false;
        SdlGamepadStart();
    }
}

int PollEvent(PmHostEvent* event) {
    if (Pop(event)) {
        return 1;
    }
    Read(0);
    TimedWork();
    return Pop(event) ? 1 : 0;
}

int WaitEvent(uint32_t deadline, PmHostEvent* event) {
    StartGamepads();
    for (;;) {
        TimedWork();
        if (Pop(event)) {
            return 1;
        }
        const uint32_t now = PmWaylandNow();
        if (deadline != UINT32_MAX && (int32_t)(deadline - now) <= 0) {
            return 0;
        }
        const uint32_t wake = SdlEarliest(SdlDevicesWake(deadline, now), PmWaylandInputDue(), now);
        Read(wake == UINT32_MAX ? -1 : std::max((int32_t)(wake - now), 0));
    }
}

int Width() {
    int width = 0;
    for (const auto& o : outputs) {
        width = std::max(width, o->width / PmWholeScaleThatFits(o->scale, o->width, o->height));
    }
    return std::max(width, PmSmallestScreenWidth);
}

int Height() {
    int height = 0;
    for (const auto& o : outputs) {
        height = std::max(height, o->height / PmWholeScaleThatFits(o->scale, o->width, o->height));
    }
    return std::max(height, PmSmallestScreenHeight);
}

} // namespace

int PmWaylandWindowOf(wl_surface* surface) {
    const Window* w = surface ? FindSurface(surface) : nullptr;
    return w ? w->id : 0;
}

int PmWaylandScaleOf(wl_surface* surface) {
    return ScaleOf(surface ? FindSurface(surface) : nullptr);
}

int PmWaylandFactorOf(wl_surface* surface) {
    return FactorOf(surface ? FindSurface(surface) : nullptr);
}

void PmWaylandQueue(const PmHostEvent& event) {
    events.push_back(event);
}

uint32_t PmWaylandNow() {
    return SDL_GetTicks();
}

const PmHostTable PmWaylandHost{
    .start = Start,
    .failure = Failure,
    .stop = Stop,
    .createWindow = CreateWindow,
    .destroyWindow = DestroyWindow,
    .moveWindow = MoveWindow,
    .showWindow = ShowWindow,
    .raiseWindow = RaiseWindow,
    .setOwner = SetOwner,
    .setTitle = SetTitle,
    .setIcon = SetIcon,
    .surface = Surface,
    .present = Present,
    .waitEvent = WaitEvent,
    .pollEvent = PollEvent,
    .clockMs = PmWaylandNow,
    .screenWidth = Width,
    .screenHeight = Height,
    .tone = SdlTone,
    .clipboardText = PmWaylandClipboardText,
    .setClipboardText = PmWaylandSetClipboardText,
};
