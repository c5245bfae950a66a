// The host under the layer: top-level windows with their pixel surfaces,
// input, time and sound. One record of function pointers: each host exports
// its own, and the executable hands it to the layer (PmUseHost) before
// WinInitialize. Members a host leaves null keep the layer's null defaults.
//
// Host coordinates: screen pixels from the top-left corner of the work area
// (the screen less the panels that reserve a strip of it), y downward. A
// host window's position and size are those of its content area, the part
// that the layer draws; a decorated window's title bar and close button are
// the host's own and lie above the content. Where the window system draws a
// frame of its own round the content, the host puts that frame's lower-left
// corner where the layer's frame would have it (the content's lower-left
// corner), and reports moves in the same terms.
#pragma once

#include "os2.h"
#include "surface.h"

#include <cstdint>

// Physical keys, named after the key caps of a US keyboard.
enum PmHostKey : int {
    PmKeyNone,
    PmKeyA,
    PmKeyB,
    PmKeyC,
    PmKeyD,
    PmKeyE,
    PmKeyF,
    PmKeyG,
    PmKeyH,
    PmKeyI,
    PmKeyJ,
    PmKeyK,
    PmKeyL,
    PmKeyM,
    PmKeyN,
    PmKeyO,
    PmKeyP,
    PmKeyQ,
    PmKeyR,
    PmKeyS,
    PmKeyT,
    PmKeyU,
    PmKeyV,
    PmKeyW,
    PmKeyX,
    PmKeyY,
    PmKeyZ,
    PmKey0,
    PmKey1,
    PmKey2,
    PmKey3,
    PmKey4,
    PmKey5,
    PmKey6,
    PmKey7,
    PmKey8,
    PmKey9,
    PmKeyReturn,
    PmKeyKeypadEnter,
    PmKeySpace,
    PmKeyTab,
    PmKeyEscape,
    PmKeyBackspace,
    PmKeyInsert,
    PmKeyDelete,
    PmKeyHome,
    PmKeyEnd,
    PmKeyPageUp,
    PmKeyPageDown,
    PmKeyLeft,
    PmKeyRight,
    PmKeyUp,
    PmKeyDown,
    PmKeyF1,
    PmKeyF2,
    PmKeyF3,
    PmKeyF4,
    PmKeyF5,
    PmKeyF6,
    PmKeyF7,
    PmKeyF8,
    PmKeyF9,
    PmKeyF10,
    PmKeyF11,
    PmKeyF12,
    PmKeyLeftShift,
    PmKeyRightShift,
    PmKeyLeftCtrl,
    PmKeyRightCtrl,
    PmKeyLeftAlt,
    PmKeyRightAlt,
    PmKeyMinus,
    PmKeyEquals,
    PmKeyLeftBracket,
    PmKeyRightBracket,
    PmKeyBackslash,
    PmKeySemicolon,
    PmKeyApostrophe,
    PmKeyGrave,
    PmKeyComma,
    PmKeyPeriod,
    PmKeySlash,
    // Right Alt where the layout makes it a level shift (AltGr): it types
    // characters with other keys and is no Alt key of its own.
    PmKeyAltGr,
    PmKeyCount
};

enum PmHostEventType : int {
    PmEventNone,
    PmEventKeyDown,   // key: first press
    PmEventKeyRepeat, // key: auto-repeat while held
    PmEventKeyUp,     // key
    PmEventText,      // text: UTF-8 typed text, NUL-terminated
    PmEventMouseMove, // window, x, y
    PmEventButtonDown,
    PmEventButtonUp,
    PmEventClose,     // window: the host's close button
    PmEventFocusLost, // another program took the keyboard
    PmEventMoved      // window, x, y: the player or the window system moved it there
};

// What createWindow's decorated asks for.
enum PmHostFrame : int {
    PmFrameNone,     // pull-downs: no title bar, no frame
    PmFrameClosable, // a title bar with a close button
    PmFrameNoClose   // a title bar only: a dialog without a system menu
};

struct PmHostEvent {
    PmHostEventType type;
    int window; // host window id, for mouse and close events
    PmHostKey key;
    int x, y; // content coordinates of the window, y downward; for moves, the
              // content's place on the screen, as moveWindow takes it
    // Text events: the typed text. Key-downs and repeats: the character that
    // the press typed, when the host knows it (a host whose window system
    // reports typed text separately folds it into the key event), else empty
    // and the layer's key table decides; either way one press, one WM_CHAR.
    // UTF-8, NUL-terminated.
    char text[32];
    // Key events: the host reports every character typed, so empty text on
    // a character key means the press typed nothing (a dead key waiting for
    // the next). The table still gives the characters of keys with Ctrl or
    // Alt, and of Enter, Tab, Space, Backspace and Esc.
    bool textComplete;
    // Mouse events: the pointer is a finger on a touch screen.
    bool touch;
};

struct PmHostTable {
    // Connects to the window system; 0 when it cannot, and then failure
    // tells why in one line.
    int (*start)();
    const char* (*failure)();
    void (*stop)();
    // A new hidden window; decorated (a PmHostFrame) says whether it gets a
    // title bar and a close button. Titles here and in setTitle are UTF-8.
    // Returns the host's id for it (> 0), or 0 on failure.
    int (*createWindow)(const char* title, int x, int y, int width, int height, int decorated);
    void (*destroyWindow)(int window);
    void (*moveWindow)(int window, int x, int y, int width, int height);
    void (*showWindow)(int window, int visible);
    void (*raiseWindow)(int window);
    // The window belongs to owner: it stays above it, and a decorated one
    // is modal for it where the window system can say so.
    void (*setOwner)(int window, int owner);
    void (*setTitle)(int window, const char* title);
    // The window's icon: 0x00RRGGBB pixels, top row first.
    void (*setIcon)(int window, const uint32_t* pixels, int width, int height);
    // The window's pixels, valid until the next move, resize or destroy.
    PixelBuffer (*surface)(int window);
    // Puts these rectangles of the surface on the screen before returning.
    void (*present)(int window, const PixelRect* rects, int count);
    // Waits until an input event arrives or the clock reaches deadline
    // (milliseconds of clockMs); returns 1 with the event, 0 at the deadline.
    // deadline UINT32_MAX: no deadline.
    int (*waitEvent)(uint32_t deadline, PmHostEvent* event);
    // Returns 1 with an event that is already waiting, else 0 at once.
    int (*pollEvent)(PmHostEvent* event);
    uint32_t (*clockMs)(); // monotonic
    int (*screenWidth)();  // the work area's size
    int (*screenHeight)();
    // Sounds a tone and returns when it has ended; frequency 0, or no sound
    // device, waits the duration silently.
    void (*tone)(uint32_t frequency, uint32_t milliseconds);
    // The clipboard's text in UTF-8, valid until the next call ("" when it
    // holds none), and replacing it with UTF-8 text.
    const char* (*clipboardText)();
    void (*setClipboardText)(const char* utf8);
};

// ---------------------------------------------------------------------------
// Calls into the layer about hosts. A host includes this header and os2.h,
// nothing else of the layer.
// ---------------------------------------------------------------------------

// The host that the layer uses from now on; call it before WinInitialize.
// Without one the layer draws into nothing, never waits and sounds nothing.
void PmUseHost(const PmHostTable& host);

// Counts everything that may give a waiting program work: posted messages,
// input, invalidation and timer changes. A host that runs code of the
// program's while it waits compares it around that code.
uint32_t PmQueueChanges();
// The host window id of a top-level window, 0 when it has none.
int PmHostWindowOf(HWND topLevel);
// The host put a window elsewhere than the layer asked (a window manager, a
// drag, a page's desktop too small for it): its content's top-left corner is
// now at (x, y), host coordinates. The layer takes the place as the window's
// own, without moving the host window again, so that what opens over it opens
// where it is. A host may also report it as a PmEventMoved event.
void PmHostWindowMoved(int hostWindow, int x, int y);
// Where window point (x, y up) of hwnd lies on its top-level window's
// surface: the host window id and the surface pixel (top-down). False when
// hwnd is no window or the point lies outside the surface.
bool PmSurfacePoint(HWND hwnd, LONG x, LONG y, int* hostWindow, int* sx, int* sy);
