// The headless host: windows are memory surfaces, time is a virtual clock and
// input comes from a script.
#include "headless.h"
#include "png_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// surface and screen each hold width * height pixels, row after row from the top, so one index, y
// * width + x, fits both. CreateWindow and MoveWindow keep the two the same size.
struct HostWindow {
    int id;
    std::string title;
    int x, y, width, height;
    bool visible;
    bool decorated;
    int iconWidth = 0, iconHeight = 0;
    std::vector<uint32_t> surface; // what the layer draws
    std::vector<uint32_t> screen;  // what has been presented
};

struct ScriptedEvent {
    uint32_t at;
    uint64_t order; // keeps events of the same time in the order scripted
    PmHostEvent event;
};

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

std::vector<HostWindow> windows; // bottom of the stack first
// Sorted by time and then by order, so that the front entry is the next one due.
std::vector<ScriptedEvent> script;
std::function<void()> onWait;
std::function<void(const HeadlessTone&)> onTone;
std::vector<HeadlessTone> tones;
uint64_t scriptOrder = 0;
uint32_t now = 0;
uint32_t clockStep = 0;
uint32_t waitDeadline = UINT32_MAX;
// Ids start at 1, since 0 means no window, and go on counting over a restart, so an id from an
// earlier run finds no window.
int nextWindowId = 1;
bool failNextStart = false;

// The pointer leads into windows: creating, destroying or raising a window can end it or leave it
// at another window. Look the id up again after these.
HostWindow* Find(int id) {
    for (HostWindow& w : windows) {
        if (w.id == id) {
            return &w;
        }
    }
    return nullptr;
}

// Puts the event behind those of the same or an earlier time: with entries at 50, 100 and 200, a
// new one at 100 goes third. A time already past is accepted, and the event is then due at once.
void Schedule(uint32_t at, const PmHostEvent& event) {
    ScriptedEvent e{at, scriptOrder++, event};
    auto pos = std::upper_bound(script.begin(), script.end(), e, [](const auto& a, const auto& b) {
        return a.at < b.at || (a.at == b.at && a.order < b.order);
    });
    script.insert(pos, e);
}

int TakeDue(PmHostEvent* event) {
    if (script.empty() || script.front().at > now) {
        return 0;
    }
    *event = script.front().event;
    script.erase(script.begin());
    return 1;
}

// The script stays, so input scripted before the start is still delivered. The failure switch
// works once: it clears itself and the next start goes through.
int Start() {
    if (failNextStart) {
        failNextStart = false;
        return 0;
    }
    windows.clear();
    tones.clear();
    now = 0;
    return 1;
}

const char* Failure() {
    return "headless host: told to fail this start";
}

void Stop() {
    windows.clear();
}

// A negative size becomes 0 and gives empty pixel vectors. The new window is on top of the stack
// but hidden until ShowWindow.
int CreateWindow(const char* title, int x, int y, int width, int height, int decorated) {
    HostWindow w{nextWindowId++, title ? title : "", x, y, 0,  0,
                 false,          decorated != 0,     0, 0, {}, {}};
    windows.push_back(std::move(w));
    HostWindow& added = windows.back();
    added.width = std::max(width, 0);
    added.height = std::max(height, 0);
    added.surface.assign((size_t)added.width * added.height, 0);
    added.screen = added.surface;
    return added.id;
}

void DestroyWindow(int id) {
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [id](const HostWindow& w) { return w.id == id; }),
                  windows.end());
}

void MoveWindow(int id, int x, int y, int width, int height) {
    HostWindow* w = Find(id);
    if (!w) {
        return;
    }
    w->x = x;
    w->y = y;
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A plain move keeps the pixels. A new size turns both copies black and ends any PixelBuffer
    // taken before, so the layer has to draw and present again.
    if (width != w->width || height != w->height) {
        w->width = width;
        w->height = height;
        w->surface.assign((size_t)width * height, 0);
        w->screen = w->surface;
    }
}

void ShowWindow(int id, int visible) {
    if (HostWindow* w = Find(id)) {
        w->visible = visible != 0;
    }
}

void RaiseWindow(int id) {
    auto it = std::find_if(windows.begin(), windows.end(),
                           [id](const HostWindow& w) { return w.id == id; });
    if (it != windows.end()) {
        // Moves this window to the end, the top, and keeps the order of the others: raising 2 in
        // 1, 2, 3, 4 gives 1, 3, 4, 2.
        std::rotate(it, it + 1, windows.end());
    }
}

void SetTitle(int id, const char* title) {
    if (HostWindow* w = Find(id)) {
        w->title = title ? title : "";
    }
}

void SetIcon(int id, const uint32_t*, int width, int height) {
    if (HostWindow* w = Find(id)) {
        w->iconWidth = width;
        w->iconHeight = height;
    }
}

PixelBuffer Surface(int id) {
    HostWindow* w = Find(id);
    if (!w) {
        return PixelBuffer{nullptr, 0, 0, 0};
    }
    return PixelBuffer{w->surface.data(), w->width, w->height, w->width};
}

// Clips each rectangle to the window; right and bottom are exclusive. In a window 100 wide, a
// rectangle from -10 to 120 copies columns 0 to 99.
void Present(int id, const PixelRect* rects, int count) {
    HostWindow* w = Find(id);
    if (!w) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        int left = std::max(rects[i].left, 0), right = std::min(rects[i].right, w->width);
        int top = std::max(rects[i].top, 0), bottom = std::min(rects[i].bottom, w->height);
        // Without this, a rectangle wholly to one side would give memcpy a negative width, turned
        // into a huge size.
        if (left >= right) {
            continue;
        }
        for (int y = top; y < bottom; ++y) {
            size_t row = (size_t)y * w->width;
            std::memcpy(&w->screen[row + left], &w->surface[row + left],
                        sizeof(uint32_t) * (right - left));
        }
    }
}

int PollEvent(PmHostEvent* event) {
    return TakeDue(event);
}

// The program has nothing to do. Let the test look and act first; if that
// gives the program something, return at once without moving the clock.
int WaitEvent(uint32_t deadline, PmHostEvent* event) {
    if (onWait) {
        size_t scripted = script.size();
        uint32_t changes = PmQueueChanges();
        waitDeadline = deadline;
        onWait();
        waitDeadline = UINT32_MAX;
        if (TakeDue(event)) {
            return 1;
        }
        // Returning 0 before the deadline sends the program back to look at its queue. A callback
        // that scripts or posts something at every wait therefore keeps this function from moving
        // the clock.
        if (script.size() != scripted || PmQueueChanges() != changes) {
            return 0;
        }
    }
    // The clock jumps to whichever comes first. With a deadline of 500 and input scripted for 200,
    // now becomes 200 and the event is returned; with input for 800, now becomes 500 and the
    // result is 0.
    uint32_t next = deadline;
    if (!script.empty()) {
        next = std::min(next, script.front().at);
    }
    if (next == UINT32_MAX) {
        std::fprintf(stderr, "headless host: the program waits for input, but there is no timer, "
                             "no scripted input and the wait callback added nothing\n");
        std::abort();
    }
    now = std::max(now, next);
    return TakeDue(event);
}

uint32_t ClockMs() {
    now += clockStep;
    return now;
}

int Width() {
    return ScreenWidth;
}

int Height() {
    return ScreenHeight;
}

// Logs the tone with its start time and runs the callback before the clock moves on by the
// duration. Frequency 0 is a pause: it takes its time but is neither logged nor reported.
void Tone(uint32_t frequency, uint32_t milliseconds) {
    if (frequency != 0) {
        tones.push_back(HeadlessTone{now, frequency, milliseconds});
        if (onTone) {
            // A copy, because a callback that calls HeadlessReset empties tones while its argument
            // is still in use.
            const HeadlessTone tone = tones.back();
            onTone(tone);
        }
    }
    now += milliseconds;
}

std::string clipboard; // UTF-8

const char* ClipboardText() {
    return clipboard.c_str();
}

void SetClipboardText(const char* utf8) {
    clipboard = utf8;
}

} // namespace

constexpr PmHostTable HeadlessHost{
    .start = Start,
    .failure = Failure,
    .stop = Stop,
    .createWindow = CreateWindow,
    .destroyWindow = DestroyWindow,
    .moveWindow = MoveWindow,
    .showWindow = ShowWindow,
    .raiseWindow = RaiseWindow,
    .setOwner = nullptr,
    .setTitle = SetTitle,
    .setIcon = SetIcon,
    .surface = Surface,
    .present = Present,
    .waitEvent = WaitEvent,
    .pollEvent = PollEvent,
    .clockMs = ClockMs,
    .screenWidth = Width,
    .screenHeight = Height,
    .tone = Tone,
    .clipboardText = ClipboardText,
    .setClipboardText = SetClipboardText,
};

// Call it before scripting anything, as it empties the script. The windows and the clock keep
// their state until Start clears them.
void HeadlessReset() {
    PmUseHost(HeadlessHost);
    script.clear();
    onWait = nullptr;
    onTone = nullptr;
    tones.clear();
    failNextStart = false;
    clockStep = 0;
    clipboard.clear();
}

void HeadlessFailNextStart() {
    failNextStart = true;
}

void HeadlessSetClipboard(const char* utf8) {
    clipboard = utf8;
}

const std::string& HeadlessClipboard() {
    return clipboard;
}

uint32_t HeadlessNow() {
    return now;
}

void HeadlessClockStep(uint32_t ms) {
    clockStep = ms;
}

uint32_t HeadlessWaitDeadline() {
    return waitDeadline;
}

void HeadlessKey(uint32_t atMs, PmHostKey key, PmHostEventType type) {
    PmHostEvent e{};
    e.type = type;
    e.key = key;
    Schedule(atMs, e);
}

void HeadlessPress(uint32_t atMs, PmHostKey key) {
    HeadlessKey(atMs, key, PmEventKeyDown);
    HeadlessKey(atMs, key, PmEventKeyUp);
}

void HeadlessType(uint32_t atMs, const char* utf8) {
    PmHostEvent e{};
    e.type = PmEventText;
    // The text goes out as one event and is cut to the 31 bytes that fit before the NUL.
    std::snprintf(e.text, sizeof e.text, "%s", utf8);
    Schedule(atMs, e);
}

// The window id is looked up now, not on delivery, so the host window has to exist when the input
// is scripted.
void HeadlessMouse(uint32_t atMs, HWND topLevel, PmHostEventType type, int x, int y) {
    PmHostEvent e{};
    e.type = type;
    e.window = PmHostWindowOf(topLevel);
    e.x = x;
    e.y = y;
    Schedule(atMs, e);
}

void HeadlessClick(uint32_t atMs, HWND topLevel, int x, int y) {
    HeadlessMouse(atMs, topLevel, PmEventMouseMove, x, y);
    HeadlessMouse(atMs, topLevel, PmEventButtonDown, x, y);
    HeadlessMouse(atMs, topLevel, PmEventButtonUp, x, y);
}

void HeadlessCloseButton(uint32_t atMs, HWND topLevel) {
    PmHostEvent e{};
    e.type = PmEventClose;
    e.window = PmHostWindowOf(topLevel);
    Schedule(atMs, e);
}

void HeadlessEvent(uint32_t atMs, const PmHostEvent& event) {
    Schedule(atMs, event);
}

void HeadlessFocusLost(uint32_t atMs) {
    PmHostEvent e{};
    e.type = PmEventFocusLost;
    Schedule(atMs, e);
}

// The point is converted when scripted: if the window moves within its top-level window before
// atMs, the event still goes to the old surface pixel.
bool HeadlessMouseAt(uint32_t atMs, HWND hwnd, PmHostEventType type, LONG x, LONG y) {
    PmHostEvent e{};
    e.type = type;
    if (!PmSurfacePoint(hwnd, x, y, &e.window, &e.x, &e.y)) {
        return false;
    }
    Schedule(atMs, e);
    return true;
}

bool HeadlessClickAt(uint32_t atMs, HWND hwnd, LONG x, LONG y) {
    return HeadlessMouseAt(atMs, hwnd, PmEventMouseMove, x, y) &&
           HeadlessMouseAt(atMs, hwnd, PmEventButtonDown, x, y) &&
           HeadlessMouseAt(atMs, hwnd, PmEventButtonUp, x, y);
}

void HeadlessOnWait(std::function<void()> callback) {
    onWait = std::move(callback);
}

std::vector<HeadlessWindow> HeadlessWindows() {
    std::vector<HeadlessWindow> list;
    for (const HostWindow& w : windows) {
        list.push_back(HeadlessWindow{w.id, w.title, w.x, w.y, w.width, w.height, w.visible,
                                      w.decorated, w.iconWidth, w.iconHeight});
    }
    return list;
}

PixelBuffer HeadlessScreen(HWND topLevel) {
    HostWindow* w = Find(PmHostWindowOf(topLevel));
    if (!w) {
        return PixelBuffer{nullptr, 0, 0, 0};
    }
    return PixelBuffer{w->screen.data(), w->width, w->height, w->width};
}

// Reads the top-level window's own presented pixels, so a hidden or covered one answers too;
// HeadlessScreenPixel goes by stacking and visibility.
uint32_t HeadlessPixel(HWND hwnd, LONG x, LONG y) {
    int id = 0, sx = 0, sy = 0;
    if (!PmSurfacePoint(hwnd, x, y, &id, &sx, &sy)) {
        return 0xFFFFFFFFu;
    }
    HostWindow* w = Find(id);
    return w ? w->screen[(size_t)sy * w->width + sx] : 0xFFFFFFFFu;
}

bool HeadlessWritePng(HWND topLevel, const char* path) {
    HostWindow* w = Find(PmHostWindowOf(topLevel));
    if (!w || w->width == 0 || w->height == 0) {
        return false;
    }
    return PmWritePngFile(path, w->width, w->height, w->screen.data());
}

uint32_t HeadlessScreenPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) {
        return 0xFFFFFFFFu;
    }
    // From the top of the stack down, so the first hit is the window seen. For a window at (100,
    // 50) and 200 wide, screen point (130, 60) is column 30 of row 10, index 2030.
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
        if (w->visible && x >= w->x && x < w->x + w->width && y >= w->y && y < w->y + w->height) {
            return w->screen[(size_t)(y - w->y) * w->width + (x - w->x)];
        }
    }
    return 0;
}

bool HeadlessWriteScreenPng(const char* path) {
    // The bounds start inside out, so with no visible window left stays beyond right and the
    // result is false. Windows spanning x 100 to 300 and 250 to 500 give a picture from 100 to
    // 500.
    int left = ScreenWidth, top = ScreenHeight, right = 0, bottom = 0;
    for (const HostWindow& w : windows) {
        if (w.visible && w.width > 0 && w.height > 0) {
            left = std::min(left, std::max(w.x, 0));
            top = std::min(top, std::max(w.y, 0));
            right = std::max(right, std::min(w.x + w.width, ScreenWidth));
            bottom = std::max(bottom, std::min(w.y + w.height, ScreenHeight));
        }
    }
    if (left >= right || top >= bottom) {
        return false;
    }
    std::vector<uint32_t> pixels;
    pixels.reserve((size_t)(right - left) * (bottom - top));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            pixels.push_back(HeadlessScreenPixel(x, y));
        }
    }
    return PmWritePngFile(path, right - left, bottom - top, pixels.data());
}

const std::vector<HeadlessTone>& HeadlessTones() {
    return tones;
}

void HeadlessOnTone(std::function<void(const HeadlessTone&)> callback) {
    onTone = std::move(callback);
}
