// The SDL host: one SDL window per top-level window of the layer, drawn from
// a buffer of our own in the layer's pixels and put on the window surface
// rectangle by rectangle, scaled by a whole factor on dense screens; input,
// time and the wait come from SDL's event queue.
#include "sdl_host.h"
#include "sdl.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Window {
    int id;
    SDL_Window* sdl;
    int width, height; // in the layer's pixels
    std::vector<uint32_t> pixels;
    bool decorated = false;
    int owner = 0; // the window it belongs to
    // Where the layer wants the content, in screen pixels from the corner of
    // the layer's screen, as if the frame round it were the layer's own.
    int x = 0, y = 0;
    bool wanted = false;            // shown by the layer; on screen once it has an area
    bool focusWhenViewable = false; // given the keyboard before its frame was mapped
    bool presentFailed = false;     // said once on stderr
    bool drawn = false;             // the layer has put pixels in it
};

// The layer's smallest screen: a dense screen is scaled only as far as this
// still fits.
constexpr int MinimumWidth = 640;
constexpr int MinimumHeight = 480;
constexpr int BaseDpi = 96;
// A focus change between two of our windows comes as a loss and a gain,
// which SDL may deliver apart: look again after this long.
constexpr uint32_t FocusSettleMs = 30;
// SDL holds back a focus change on X11 for 200 ms and hands it out only when
// it next reads: after the window system has sent something, read again
// after this long.
constexpr uint32_t HeldFocusMs = 250;

std::vector<std::unique_ptr<Window>> windows;
char typed[PmKeyCount]
          [sizeof(PmHostEvent::text)]; // what each key's last press typed, for its release
std::string failure;
int nextId = 1;
bool presentedOnce = false; // some window has been put on the screen
// Looking for controllers takes a few milliseconds: done once the first
// frame is on the screen, where it no longer holds up the window.
bool gamepadsWaiting = false;
// The factor that the desktop's density asks for, and the one drawn at: the
// largest up to it at which every frame fits the work area.
int dpiScale = 1;
int scale = 1;
// The layer's screen is the work area (the screen less the panels), in its
// own pixels: screenWidth x screenHeight of them, from (originX, originY) of
// the real screen, its lower-left corner the work area's.
int screenWidth = 0, screenHeight = 0, screenDpi = BaseDpi;
int workX = 0, workY = 0, workWidth = 0, workHeight = 0;
int originX = 0, originY = 0;
uint32_t focusCheckAt = UINT32_MAX;
uint32_t readAgainAt = UINT32_MAX;
bool focusLost = false;

Window* Find(int id) {
    for (auto& w : windows) {
        if (w->id == id) {
            return w.get();
        }
    }
    return nullptr;
}

Window* FindSdl(Uint32 sdlId) {
    SDL_Window* sdl = SDL_GetWindowFromID(sdlId);
    for (auto& w : windows) {
        if (w->sdl == sdl) {
            return w.get();
        }
    }
    return nullptr;
}

void SetScale(int factor) {
    scale = factor;
    screenWidth = workWidth / scale;
    screenHeight = workHeight / scale;
    originX = workX;
    originY = workY + workHeight - screenHeight * scale;
}

// The largest factor up to the density's at which the frame, the manager's
// decoration included where it is known, fits the work area; at least 1.
int FittingScale(const Window& w) {
    int left = 0, right = 0, top = 0, bottom = 0;
    SdlX11FrameExtents(w.sdl, &left, &right, &top, &bottom);
    int factor = dpiScale;
    while (factor > 1 && (w.width * factor + left + right > workWidth ||
                          w.height * factor + top + bottom > workHeight)) {
        --factor;
    }
    return factor;
}

// The factor at which every frame fits.
int FittingScale() {
    int factor = dpiScale;
    for (const auto& w : windows) {
        if (w->decorated && w->width > 0 && w->height > 0) {
            factor = std::min(factor, FittingScale(*w));
        }
    }
    return factor;
}

void Place(Window& w);
void PresentAll(Window& w);

// Draws every window at another factor: each keeps its size and its place
// in the layer's pixels, measured from the lower-left corner as the layer
// measures them.
void Rescale(int factor) {
    const int before = scale, layerHeight = screenHeight;
    SetScale(factor);
    for (auto& w : windows) {
        const int fromBottom = layerHeight - w->y / before - w->height;
        w->x = w->x / before * scale;
        w->y = (screenHeight - fromBottom - w->height) * scale;
        SDL_SetWindowSize(w->sdl, std::max(w->width, 1) * scale, std::max(w->height, 1) * scale);
        Place(*w);
        if (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN) {
            if (w->drawn) {
                PresentAll(*w);
            }
        }
    }
}

// When a frame is sized or learns its decoration.
void Refit() {
    if (const int factor = FittingScale(); factor != scale) {
        Rescale(factor);
    }
}

void ChooseScale() {
    SDL_DisplayMode mode{};
    workX = workY = 0;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        mode.w = MinimumWidth;
        mode.h = MinimumHeight;
    }
    const int dpi = SdlDesktopDpi();
    screenDpi = dpi > 0 ? dpi : BaseDpi;
    dpiScale = SdlScaleForDpi(screenDpi);
    while (dpiScale > 1 &&
           (mode.w / dpiScale < MinimumWidth || mode.h / dpiScale < MinimumHeight)) {
        --dpiScale;
    }
    if (!SdlX11WorkArea(&workX, &workY, &workWidth, &workHeight)) {
        workWidth = mode.w;
        workHeight = mode.h;
    }
    SetScale(dpiScale);
}

// SDL's windows on X11 only, whatever SDL_VIDEODRIVER says: on Wayland the
// program has windows of its own.
bool StartVideo() {
    const char* display = SDL_getenv("DISPLAY");
    if (!display || !*display) {
        failure = "no display: DISPLAY names no X server";
        return false;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        failure = std::string("no display: cannot reach the X server at DISPLAY=") + display;
        return false;
    }
    return true;
}

int Start() {
    failure.clear();
    // A plain window surface: SDL's default goes through OpenGL, which on a
    // software stack costs ten times the CPU and most of the memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Ctrl+C and kill end the program as usual instead of becoming SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // We read the controllers ourselves, so that the wait can sleep.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // SDL drops a click that comes within 10 ms of the window getting the
    // keyboard: the click that brings the game to the front must still open
    // the menu it lands on.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SdlNoBusLaunch();
    SdlX11UseComposeCache();
    if (!StartVideo()) {
        return 0;
    }
    gamepadsWaiting = true;
    SdlX11Open();
    ChooseScale();
    focusCheckAt = UINT32_MAX;
    readAgainAt = UINT32_MAX;
    focusLost = false;
    presentedOnce = false;
    return 1;
}

const char* Failure() {
    return failure.empty() ? "no display" : failure.c_str();
}

void Stop() {
    for (auto& w : windows) {
        SDL_DestroyWindow(w->sdl);
    }
    windows.clear();
    SdlGamepadStop();
    SdlToneStop();
    SdlX11Close();
    SDL_Quit();
}

int CreateWindow(const char* title, int x, int y, int width, int height, int decorated) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!decorated) {
        // Pull-downs: no frame, above their owner, not in the window list.
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    SDL_Window* sdl =
        SDL_CreateWindow(title ? title : "", originX + x * scale, originY + y * scale,
                         std::max(width, 1) * scale, std::max(height, 1) * scale, flags);
    if (!sdl) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        return 0;
    }
    auto w = std::make_unique<Window>(Window{nextId++, sdl, width, height, {}});
    w->pixels.assign((size_t)width * height, 0);
    w->decorated = decorated != PmFrameNone;
    w->x = x * scale;
    w->y = y * scale;
    if (w->decorated) {
        SdlX11SetControls(sdl, decorated == PmFrameClosable);
    }
    windows.push_back(std::move(w));
    if (decorated) {
        Refit();
    }
    return windows.back()->id;
}

void DestroyWindow(int id) {
    auto it =
        std::find_if(windows.begin(), windows.end(), [id](const auto& w) { return w->id == id; });
    if (it != windows.end()) {
        const bool decorated = (*it)->decorated;
        SDL_DestroyWindow((*it)->sdl);
        windows.erase(it);
        if (decorated) {
            Refit(); // the others may fit at a larger factor now
        }
    }
}

bool IsPopup(const Window& w) {
    return (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_POPUP_MENU) != 0;
}

// Whether the keyboard is ours to move: with one of our windows, or with no
// window at all (where it goes when the window that had it is gone).
bool KeyboardIsOurs() {
    std::vector<SDL_Window*> ours;
    for (const auto& w : windows) {
        ours.push_back(w->sdl);
    }
    return SdlX11HasKeyboard(ours.data(), (int)ours.size());
}

// From the layer's place to the screen's: a window manager's frame has its
// lower-left corner where the layer's frame would have it, which moves the
// content by the frame's left and bottom edges, and a pull-down with it.
void FrameOffset(const Window& w, int* dx, int* dy) {
    int left = 0, right = 0, top = 0, bottom = 0;
    const Window* framed = &w; // a nested pull-down follows its frame too
    while (framed && !framed->decorated) {
        framed = framed->owner ? Find(framed->owner) : nullptr;
    }
    if (framed) {
        SdlX11FrameExtents(framed->sdl, &left, &right, &top, &bottom);
    }
    *dx = left;
    *dy = -bottom;
}

void ContentPlace(const Window& w, int* x, int* y) {
    FrameOffset(w, x, y);
    *x += originX + w.x;
    *y += originY + w.y;
}

// Managers differ in what a move asks for (the frame's corner or the
// content's) and learn their frame only when they map the window: ask, look
// where the content went, and ask again by the difference.
void Place(Window& w) {
    int x, y, atX, atY;
    ContentPlace(w, &x, &y);
    const bool shown = (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_SHOWN) != 0;
    if (!shown || !SdlX11Position(w.sdl, &atX, &atY)) {
        SDL_SetWindowPosition(w.sdl, x, y);
        return;
    }
    int askX = x, askY = y;
    for (int tries = 0; tries < 3 && (atX != x || atY != y); ++tries) {
        if (tries > 0) {
            askX += x - atX;
            askY += y - atY;
        }
        SDL_SetWindowPosition(w.sdl, askX, askY);
        if (!SdlX11SettledPosition(w.sdl, &atX, &atY)) {
            return;
        }
        ContentPlace(w, &x, &y);
    }
}

// The keyboard once the manager has mapped the window's frame: asked any
// earlier, the server refuses it.
void FocusWhenViewable(Window& w) {
    if (w.focusWhenViewable && SdlX11Viewable(w.sdl)) {
        w.focusWhenViewable = false;
        if (KeyboardIsOurs()) {
            SDL_SetWindowInputFocus(w.sdl);
        }
    }
}

void Reveal(Window& w) {
    if (IsPopup(w)) {
        SdlX11ShowPopup(w.sdl);
        return;
    }
    // A manager that says beforehand what frame it will put round the
    // window maps the frame where it belongs; otherwise the window is moved
    // once it is on the screen.
    if (w.decorated && !(SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_SHOWN) &&
        SdlX11AskFrameExtents(w.sdl)) {
        Refit(); // the decoration may not fit beside the window
        int x, y, left = 0, right = 0, top = 0, bottom = 0;
        ContentPlace(w, &x, &y);
        SdlX11FrameExtents(w.sdl, &left, &right, &top, &bottom);
        SdlX11PlaceFrameBeforeMap(w.sdl, x - left, y - top);
    }
    SDL_ShowWindow(w.sdl);
    Place(w);
}

void ShowWindow(int id, int visible) {
    Window* w = Find(id);
    if (!w) {
        return;
    }
    w->wanted = visible != 0;
    if (!visible) {
        if (IsPopup(*w)) {
            SdlX11HidePopup(w->sdl);
        } else {
            SDL_HideWindow(w->sdl);
        }
        return;
    }
    // A frame may be shown before it is given its size: the player would
    // see a speck at the corner of the screen until then.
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
    w->x = x * scale;
    w->y = y * scale;
    if (width != w->width || height != w->height) {
        w->width = width;
        w->height = height;
        w->pixels.assign((size_t)width * height, 0);
        SDL_SetWindowSize(w->sdl, std::max(width, 1) * scale, std::max(height, 1) * scale);
        if (w->decorated) {
            Refit();
        }
    }
    Place(*w);
    if (w->wanted && width > 0 && height > 0 && !(SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN)) {
        Reveal(*w);
    }
}

// The layer raises the window that it activates: it gets the keyboard too,
// which a window manager would otherwise hand it (and without one nobody
// does), but never from another program.
void RaiseWindow(int id) {
    Window* w = Find(id);
    if (!w) {
        return;
    }
    SDL_RaiseWindow(w->sdl);
    if (!IsPopup(*w) && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN) && KeyboardIsOurs()) {
        w->focusWhenViewable = true;
        FocusWhenViewable(*w);
    }
}

void SetOwner(int id, int owner) {
    Window* w = Find(id);
    Window* o = Find(owner);
    if (!w || !o) {
        return;
    }
    w->owner = owner;
    if (IsPopup(*w)) {
        Place(*w);
    } else {
        SDL_SetWindowModalFor(w->sdl, o->sdl); // where the window system can say so
    }
}

void SetTitle(int id, const char* title) {
    if (Window* w = Find(id)) {
        SDL_SetWindowTitle(w->sdl, title ? title : "");
    }
}

void SetIcon(int id, const uint32_t* pixels, int width, int height) {
    Window* w = Find(id);
    if (!w || !pixels || width <= 0 || height <= 0) {
        return;
    }
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        auto* row = (uint32_t*)((uint8_t*)icon->pixels + (size_t)y * icon->pitch);
        for (int x = 0; x < width; ++x) {
            row[x] = pixels[(size_t)y * width + x] | 0xFF000000u;
        }
    }
    SDL_SetWindowIcon(w->sdl, icon);
    SDL_FreeSurface(icon);
}

PixelBuffer Surface(int id) {
    Window* w = Find(id);
    if (!w) {
        return PixelBuffer{nullptr, 0, 0, 0};
    }
    return PixelBuffer{w->pixels.data(), w->width, w->height, w->width};
}

// Copies one rectangle of our pixels to the window surface, each pixel
// repeated scale times each way; converts when the surface is not XRGB.
void CopyRect(const Window& w, SDL_Surface* target, const PixelRect& r) {
    if (scale == 1 && target->format->format == SDL_PIXELFORMAT_RGB888) {
        // The X server's usual format: the same pixels, a row at a time.
        const int right = std::min(r.right, target->w);
        for (int y = r.top; y < std::min(r.bottom, target->h) && right > r.left; ++y) {
            std::memcpy((uint8_t*)target->pixels + (size_t)y * target->pitch + (size_t)r.left * 4,
                        &w.pixels[(size_t)y * w.width + r.left], (size_t)(right - r.left) * 4);
        }
        return;
    }
    const bool direct = target->format->format == SDL_PIXELFORMAT_RGB888 ||
                        target->format->format == SDL_PIXELFORMAT_ARGB8888;
    const uint32_t alpha = target->format->format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0;
    for (int y = r.top; y < r.bottom; ++y) {
        const uint32_t* from = &w.pixels[(size_t)y * w.width];
        for (int sy = 0; sy < scale; ++sy) {
            const int ty = y * scale + sy;
            if (ty >= target->h) {
                break;
            }
            auto* row = (uint8_t*)target->pixels + (size_t)ty * target->pitch;
            for (int x = r.left; x < r.right; ++x) {
                const uint32_t p = from[x];
                for (int sx = 0; sx < scale; ++sx) {
                    const int tx = x * scale + sx;
                    if (tx >= target->w) {
                        break;
                    }
                    if (direct) {
                        ((uint32_t*)row)[tx] = p | alpha;
                    } else {
                        const Uint32 mapped =
                            SDL_MapRGB(target->format, (Uint8)(p >> 16), (Uint8)(p >> 8), (Uint8)p);
                        std::memcpy(row + (size_t)tx * target->format->BytesPerPixel, &mapped,
                                    target->format->BytesPerPixel);
                    }
                }
            }
        }
    }
}

// A window that cannot be shown is said on stderr, once; at start-up,
// before anything was ever on the screen, it ends the program as having no
// display does.
void PresentFailed(Window& w) {
    if (!presentedOnce) {
        std::fprintf(stderr, "cannot show a window: %s\n", SDL_GetError());
        std::exit(1);
    }
    if (!w.presentFailed) {
        std::fprintf(stderr, "cannot show a window: %s\n", SDL_GetError());
        w.presentFailed = true;
    }
}

void Present(int id, const PixelRect* rects, int count) {
    Window* w = Find(id);
    if (!w || count <= 0) {
        return;
    }
    w->drawn = true;
    SDL_Surface* target = SDL_GetWindowSurface(w->sdl);
    if (!target) {
        PresentFailed(*w);
        return;
    }
    std::vector<SDL_Rect> shown;
    shown.reserve(count);
    for (int i = 0; i < count; ++i) {
        PixelRect r{std::max(rects[i].left, 0), std::max(rects[i].top, 0),
                    std::min(rects[i].right, w->width), std::min(rects[i].bottom, w->height)};
        if (r.left >= r.right || r.top >= r.bottom) {
            continue;
        }
        CopyRect(*w, target, r);
        shown.push_back(SDL_Rect{r.left * scale, r.top * scale, (r.right - r.left) * scale,
                                 (r.bottom - r.top) * scale});
    }
    // Returns once the window system has the pixels.
    if (!shown.empty()) {
        if (SDL_UpdateWindowSurfaceRects(w->sdl, shown.data(), (int)shown.size()) != 0) {
            PresentFailed(*w);
            return;
        }
        presentedOnce = true;
    }
}

void PresentAll(Window& w) {
    const PixelRect all{0, 0, w.width, w.height};
    Present(w.id, &all, 1);
}

void FoldText(PmHostEvent* out) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_TEXTINPUT) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        std::snprintf(out->text, sizeof out->text, "%s", next.text.text);
    }
}

int Mouse(Uint32 sdlId, int x, int y, PmHostEventType type, PmHostEvent* out) {
    Window* w = FindSdl(sdlId);
    if (!w) {
        return 0;
    }
    *out = PmHostEvent{};
    out->type = type;
    out->window = w->id;
    out->x = x / scale;
    out->y = y / scale;
    return 1;
}

// One SDL event as the layer's event; 0 for events that it does not get.
int Translate(const SDL_Event& e, PmHostEvent* out) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const PmHostKey key =
                SdlHostKey(e.key.keysym.scancode, (e.key.keysym.mod & KMOD_NUM) != 0);
            if (key == PmKeyNone) {
                return 0; // its typed text, if any, comes on its own
            }
            *out = PmHostEvent{};
            out->key = key;
            out->textComplete = true; // SDL's text input composes dead keys
            if (e.type == SDL_KEYUP) {
                out->type = PmEventKeyUp;
                std::snprintf(out->text, sizeof out->text, "%s", typed[key]);
                typed[key][0] = '\0';
            } else {
                out->type = e.key.repeat ? PmEventKeyRepeat : PmEventKeyDown;
                FoldText(out); // one press, one WM_CHAR
                std::snprintf(typed[key], sizeof typed[key], "%s", out->text);
            }
            return 1;
        }
        case SDL_KEYMAPCHANGED:
            SdlKeymapChanged();
            return 0;
        case SDL_TEXTINPUT:
            *out = PmHostEvent{};
            out->type = PmEventText;
            std::snprintf(out->text, sizeof out->text, "%s", e.text.text);
            return 1;
        case SDL_MOUSEMOTION:
            return Mouse(e.motion.windowID, e.motion.x, e.motion.y, PmEventMouseMove, out);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) {
                return 0;
            }
            return Mouse(e.button.windowID, e.button.x, e.button.y,
                         e.type == SDL_MOUSEBUTTONDOWN ? PmEventButtonDown : PmEventButtonUp, out);
        case SDL_WINDOWEVENT: {
            Window* w = FindSdl(e.window.windowID);
            if (!w) {
                return 0;
            }
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    *out = PmHostEvent{};
                    out->type = PmEventClose;
                    out->window = w->id;
                    return 1;
                case SDL_WINDOWEVENT_EXPOSED:
                    FocusWhenViewable(*w);
                    // Before the layer's first paint there is nothing to show
                    // but black: its paint presents the window soon after.
                    if (w->drawn) {
                        PresentAll(*w);
                    }
                    return 0;
                case SDL_WINDOWEVENT_MOVED: {
                    // The layer's place: the manager's frame undone.
                    int dx, dy;
                    FrameOffset(*w, &dx, &dy);
                    w->x = e.window.data1 - dx - originX;
                    w->y = e.window.data2 - dy - originY;
                    *out = PmHostEvent{};
                    out->type = PmEventMoved;
                    out->window = w->id;
                    out->x = w->x / scale;
                    out->y = w->y / scale;
                    return 1;
                }
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focusCheckAt = SDL_GetTicks() + FocusSettleMs;
                    return 0;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focusLost = false;
                    focusCheckAt = UINT32_MAX;
                    return 0;
                default:
                    return 0;
            }
        }
        default:
            return SdlGamepadEvent(e, out) ? 1 : 0;
    }
}

// Work that falls due by time rather than by event: controller repeat, the
// focus check, pausing a drained sound device. True with an event.
bool TimedWork(uint32_t now, PmHostEvent* out) {
    SdlToneIdle();
    if (SdlGamepadRepeat(now, out)) {
        return true;
    }
    if (focusCheckAt != UINT32_MAX && (int32_t)(now - focusCheckAt) >= 0) {
        focusCheckAt = UINT32_MAX;
        if (!SDL_GetKeyboardFocus() && !focusLost) {
            focusLost = true; // another program has the keyboard now
            *out = PmHostEvent{};
            out->type = PmEventFocusLost;
            return true;
        }
    }
    return false;
}

// The next event for the layer, if one is there. pump: let SDL read the
// window system and the controllers first.
int NextEvent(bool pump, PmHostEvent* event) {
    if (pump) {
        SDL_GameControllerUpdate();
        SDL_PumpEvents();
    }
    if (TimedWork(SDL_GetTicks(), event)) {
        return 1;
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (Translate(e, event)) {
            return 1;
        }
    }
    return 0;
}

// The layer looks for input often between waits: read from SDL only when
// the window system has sent something.
int PollEvent(PmHostEvent* event) {
    return NextEvent(SdlX11HasInput(), event);
}

void StartGamepads() {
    if (gamepadsWaiting && presentedOnce) {
        gamepadsWaiting = false;
        SdlGamepadStart();
    }
}

int WaitEvent(uint32_t deadline, PmHostEvent* event) {
    StartGamepads();
    for (;;) {
        if (NextEvent(true, event)) {
            return 1;
        }
        const uint32_t now = SDL_GetTicks();
        if (deadline != UINT32_MAX && (int32_t)(deadline - now) <= 0) {
            return 0;
        }
        uint32_t wake = SdlDevicesWake(deadline, now);
        wake = SdlEarliest(wake, focusCheckAt, now);
        if (readAgainAt != UINT32_MAX && (int32_t)(now - readAgainAt) >= 0) {
            readAgainAt = UINT32_MAX; // this round has read
        }
        wake = SdlEarliest(wake, readAgainAt, now);
        const int timeout = wake == UINT32_MAX ? -1 : std::max((int32_t)(wake - now), 0);
        if (const int fd = SdlX11Fd(); fd >= 0) {
            // On X11 we sleep on SDL's connection ourselves: SDL's own wait
            // wakes itself through one of our windows, and a window destroyed
            // just then makes the server answer with an error.
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, timeout) > 0) {
                readAgainAt = SDL_GetTicks() + HeldFocusMs;
            }
            continue; // the next round reads what came
        }
        SDL_Event e;
        const int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
        if (got && Translate(e, event)) {
            return 1;
        }
    }
}

uint32_t ClockMs() {
    return SDL_GetTicks();
}

int Width() {
    return screenWidth;
}

int Height() {
    return screenHeight;
}

// SDL gives a copy of the clipboard that is ours to free; it is kept until
// the next call.
const char* ClipboardText() {
    static std::string text;
    char* copy = SDL_GetClipboardText();
    text = copy ? copy : "";
    SDL_free(copy);
    return text.c_str();
}

void SetClipboardText(const char* utf8) {
    SDL_SetClipboardText(utf8);
}

} // namespace

int SdlScaleForDpi(int dpi) {
    // 96 dpi is 1, 192 is 2; a little below a step still counts as that step.
    return std::max(1, (dpi + BaseDpi / 24) / BaseDpi);
}

const PmHostTable PmSdlHost{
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
    .clockMs = ClockMs,
    .screenWidth = Width,
    .screenHeight = Height,
    .tone = SdlTone,
    .clipboardText = ClipboardText,
    .setClipboardText = SetClipboardText,
};
