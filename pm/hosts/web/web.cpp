// The web host: every top-level window is an element of the page's desktop
// area with a canvas, input comes from the page's key and pointer events,
// time from the page's clocks, sound from Web Audio. The page's own script
// (host.js) keeps the elements; this file is the host record over it.
//
// Waiting is the one place where the program gives the browser its turn: the
// wait suspends the program (Asyncify) until an input event or the deadline,
// and so does a tone for its duration. The page's event handlers only queue
// events and wake the wait; they never run program code.
#include "web.h"
#include "host.h"
#include "os2.h"
#include "web_keys.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <vector>

// clang-format off
EM_JS(int, HostStart, (int titleHeight), { return TrilithHost.start(titleHeight); });
EM_JS(void, HostStop, (), { TrilithHost.stop(); });
EM_JS(void, HostCreate, (int id, const char* title, int x, int y, int width, int height,
                         int decorated), {
    TrilithHost.createWindow(id, UTF8ToString(title), x, y, width, height, decorated);
});
EM_JS(void, HostDestroy, (int id), { TrilithHost.destroyWindow(id); });
EM_JS(void, HostMove, (int id, int x, int y, int width, int height), {
    TrilithHost.moveWindow(id, x, y, width, height);
});
EM_JS(void, HostShow, (int id, int visible), { TrilithHost.showWindow(id, visible); });
EM_JS(void, HostRaise, (int id), { TrilithHost.raiseWindow(id); });
EM_JS(void, HostOwner, (int id, int owner), { TrilithHost.setOwner(id, owner); });
EM_JS(void, HostTitle, (int id, const char* title), {
    TrilithHost.setTitle(id, UTF8ToString(title));
});
EM_JS(void, HostIcon, (int id, const uint32_t* pixels, int width, int height), {
    TrilithHost.setIcon(id, HEAPU32, pixels >> 2, width, height);
});
EM_JS(void, HostPresent, (int id, const uint32_t* pixels, int stride, const PixelRect* rects,
                          int count), {
    TrilithHost.present(id, HEAPU32, pixels >> 2, stride, HEAP32, rects >> 2, count);
});
// Fields: type, window, x, y, touch; then the key code and the typed text as
// UTF-8.
EM_JS(int, HostTakeEvent, (int* fields, char* code, int codeSize, char* text, int textSize), {
    const e = TrilithHost.takeEvent();
    if (!e) {
        return 0;
    }
    HEAP32[fields >> 2] = e.type;
    HEAP32[(fields >> 2) + 1] = e.window || 0;
    HEAP32[(fields >> 2) + 2] = e.x || 0;
    HEAP32[(fields >> 2) + 3] = e.y || 0;
    HEAP32[(fields >> 2) + 4] = e.touch ? 1 : 0;
    stringToUTF8(e.code || "", code, codeSize);
    stringToUTF8(e.text || "", text, textSize);
    return 1;
});
// Fields: window, x, y of a window that the page placed elsewhere.
EM_JS(int, HostTakePlacement, (int* fields), {
    const p = TrilithHost.takePlacement();
    if (!p) {
        return 0;
    }
    HEAP32.set(p, fields >> 2);
    return 1;
});
EM_JS(void, HostKeyboard, (int kind, int id, int left, int top, int right, int bottom), {
    TrilithHost.setKeyboard(kind, id, left, top, right, bottom);
});
// The wait sleeps without a promise: the page's timer or event calls the
// program back directly (Asyncify.handleSleep), and a wait that has an event
// already does not unwind the program at all.
EM_JS(void, HostWait, (double milliseconds), {
    Asyncify.handleSleep((done) => TrilithHost.wait(milliseconds, done));
});
EM_ASYNC_JS(void, HostTone, (int frequency, double milliseconds), {
    await TrilithHost.tone(frequency, milliseconds);
});
EM_JS(double, HostNow, (), { return TrilithHost.now(); });
EM_JS(int, HostScreenWidth, (), { return TrilithHost.screenWidth(); });
EM_JS(int, HostScreenHeight, (), { return TrilithHost.screenHeight(); });
// clang-format on

// host.js numbers the event types the same way.
static_assert(PmEventKeyDown == 1 && PmEventKeyRepeat == 2 && PmEventKeyUp == 3 &&
              PmEventText == 4 && PmEventMouseMove == 5 && PmEventButtonDown == 6 &&
              PmEventButtonUp == 7 && PmEventClose == 8 && PmEventFocusLost == 9);

namespace {

struct Window {
    int id;
    int width, height;
    std::vector<uint32_t> pixels;
};

std::vector<Window> windows;
int nextId = 1;

Window* Find(int id) {
    auto it =
        std::find_if(windows.begin(), windows.end(), [id](const Window& w) { return w.id == id; });
    return it != windows.end() ? &*it : nullptr;
}

int Start() {
    windows.clear();
    return HostStart(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
}

const char* Failure() {
    return "the page has no element with the id \"desktop\" to show windows in";
}

void Stop() {
    for (const Window& w : windows) {
        HostDestroy(w.id);
    }
    windows.clear();
    HostStop();
}

int CreateWindow(const char* title, int x, int y, int width, int height, int decorated) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    windows.push_back(Window{nextId++, width, height, {}});
    Window& w = windows.back();
    w.pixels.assign(static_cast<size_t>(width) * height, 0);
    HostCreate(w.id, title ? title : "", x, y, width, height, decorated);
    return w.id;
}

void DestroyWindow(int id) {
    if (Find(id)) {
        std::erase_if(windows, [id](const Window& w) { return w.id == id; });
        HostDestroy(id);
    }
}

void MoveWindow(int id, int x, int y, int width, int height) {
    Window* w = Find(id);
    if (!w) {
        return;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != w->width || height != w->height) {
        w->width = width;
        w->height = height;
        w->pixels.assign(static_cast<size_t>(width) * height, 0);
    }
    HostMove(id, x, y, width, height);
}

void ShowWindow(int id, int visible) {
    if (Find(id)) {
        HostShow(id, visible);
    }
}

void RaiseWindow(int id) {
    if (Find(id)) {
        HostRaise(id);
    }
}

void SetOwner(int id, int owner) {
    if (Find(id)) {
        HostOwner(id, owner);
    }
}

void SetTitle(int id, const char* title) {
    if (Find(id)) {
        HostTitle(id, title ? title : "");
    }
}

void SetIcon(int id, const uint32_t* pixels, int width, int height) {
    if (Find(id) && pixels && width > 0 && height > 0) {
        HostIcon(id, pixels, width, height);
    }
}

PixelBuffer Surface(int id) {
    Window* w = Find(id);
    if (!w) {
        return PixelBuffer{nullptr, 0, 0, 0};
    }
    return PixelBuffer{w->pixels.data(), w->width, w->height, w->width};
}

void Present(int id, const PixelRect* rects, int count) {
    Window* w = Find(id);
    if (!w || count <= 0 || w->pixels.empty()) {
        return;
    }
    // The page clips each rectangle to the canvas.
    HostPresent(id, w->pixels.data(), w->width, rects, count);
}

// The layer learns where the page put a window before any input that may
// open something over it.
void TakePlacements() {
    int fields[3];
    while (HostTakePlacement(fields)) {
        PmHostWindowMoved(fields[0], fields[1], fields[2]);
    }
}

// Tells the page what has the keyboard: a frame's client takes the touch
// gestures, a text field gets the page's text input for a phone's keyboard.
enum KeyboardKind { KeyboardNone, KeyboardClient, KeyboardText };

void TellKeyboard() {
    static int told[6] = {-1};
    int now[6] = {KeyboardNone, 0, 0, 0, 0, 0};
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    const HWND parent = focus ? WinQueryWindow(focus, QW_PARENT) : NULLHANDLE;
    char name[8] = "";
    WinQueryClassName(focus, sizeof name, name);
    int kind = KeyboardNone;
    if (std::strcmp(name, "#6") == 0) { // WC_ENTRYFIELD
        kind = KeyboardText;
    } else if (parent && WinQueryWindow(parent, QW_PARENT) == HWND_DESKTOP &&
               WinWindowFromID(parent, FID_CLIENT) == focus) {
        kind = KeyboardClient;
    }
    RECTL rect{};
    int host = 0, x = 0, y = 0;
    if (kind != KeyboardNone && WinQueryWindowRect(focus, &rect) &&
        PmSurfacePoint(focus, 0, rect.yTop - 1, &host, &x, &y)) {
        now[0] = kind;
        now[1] = host;
        now[2] = x;
        now[3] = y;
        now[4] = x + rect.xRight;
        now[5] = y + rect.yTop;
    }
    if (std::memcmp(now, told, sizeof now) != 0) {
        std::memcpy(told, now, sizeof now);
        HostKeyboard(now[0], now[1], now[2], now[3], now[4], now[5]);
    }
}

int PollEvent(PmHostEvent* event) {
    TakePlacements();
    int fields[5];
    char code[32];
    PmHostEvent e{};
    if (!HostTakeEvent(fields, code, sizeof code, e.text, sizeof e.text)) {
        return 0;
    }
    e.type = static_cast<PmHostEventType>(fields[0]);
    e.window = fields[1];
    e.x = fields[2];
    e.y = fields[3];
    e.touch = fields[4] != 0;
    e.key = WebKeyFromCode(code);
    *event = e;
    return 1;
}

uint32_t ClockMs() {
    return static_cast<uint32_t>(static_cast<uint64_t>(HostNow()));
}

int WaitEvent(uint32_t deadline, PmHostEvent* event) {
    if (PollEvent(event)) {
        return 1;
    }
    TellKeyboard();
    if (deadline == UINT32_MAX) {
        HostWait(-1);
    } else {
        // Wraps like the clock does: a deadline just passed gives no wait.
        const int32_t left = static_cast<int32_t>(deadline - ClockMs());
        if (left > 0) {
            HostWait(left);
        }
    }
    return PollEvent(event);
}

int ScreenWidth() {
    return HostScreenWidth();
}

int ScreenHeight() {
    return HostScreenHeight();
}

void Tone(uint32_t frequency, uint32_t milliseconds) {
    HostTone(static_cast<int>(frequency), milliseconds);
}

} // namespace

const PmHostTable PmWebHost{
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
    .screenWidth = ScreenWidth,
    .screenHeight = ScreenHeight,
    .tone = Tone,
    .clipboardText = nullptr, // no clipboard: the layer's empty one
    .setClipboardText = nullptr,
};
