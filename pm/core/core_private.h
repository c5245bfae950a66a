// Shared inside the layer's window core: the window records, the queue's
// input side, painting helpers and the host in use.
#pragma once

#include "host.h"
#include "os2.h"
#include "surface.h"

#include <cstdint>
#include <string>
#include <vector>

// The anchor block of the thread, NULLHANDLE when not connected.
extern HAB PmCurrentHab;

// The host in use (PmUseHost), null defaults until one is given.
extern PmHostTable PmHost;

// Errors: PmSetError.
#include "error.h"
#include "region.h"
// True for the thread's anchor block; else records the error.
bool PmCheckAnchor(HAB hab);

struct PmPresParam {
    ULONG id;
    std::vector<BYTE> value;
};

struct PmClass {
    PCSZ atom; // a WC_* atom, else nullptr
    std::string name;
    PFNWP proc;
    ULONG style;
    ULONG words;
};

struct PmWindow {
    HWND hwnd = NULLHANDLE;
    int classIndex = -1;
    PFNWP proc = nullptr;
    HWND parent = NULLHANDLE;
    HWND owner = NULLHANDLE;
    std::vector<HWND> children; // bottom of the stack first
    ULONG style = 0;
    USHORT id = 0;
    LONG x = 0, y = 0, cx = 0, cy = 0; // in the parent's coordinates
    std::string text;
    std::vector<BYTE> words;
    std::vector<PmPresParam> presParams;
    std::vector<PmBox> update; // disjoint boxes in window coordinates
    bool destroying = false;
    // Top-level windows: the host window and the strip at the top that the
    // host's title bar covers (not part of the surface).
    int host = 0;
    LONG titleHeight = 0;
    // Frames.
    bool isFrame = false;
    ULONG frameFlags = 0;
    HPOINTER icon = NULLHANDLE;
    HWND lastFocus = NULLHANDLE;
};

// Windows and classes (window.cpp).
PmWindow* PmFind(HWND hwnd); // live windows and the desktop; nullptr otherwise
PmWindow& PmRootWindow();    // HWND_DESKTOP
const PmClass* PmClassOf(const PmWindow& w);
HWND PmTopLevelOf(HWND hwnd);                  // the child of the desktop that holds hwnd
bool PmIsShowing(const PmWindow& w);           // visible itself and all its ancestors
bool PmIsDescendant(HWND hwnd, HWND ancestor); // hwnd itself counts
void PmResetWindows();
void PmActivate(HWND topLevel);
// Sets position and size without z-order or show changes, invalidating and
// sending WM_SIZE as needed. Coordinates in the parent's.
void PmMoveWindow(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy);
// The origin of a window on the screen (HWND_DESKTOP's coordinates).
POINTL PmScreenOrigin(const PmWindow& w);

// Frames (frame.cpp).
void PmRegisterFrameClass();
void PmLayoutFrame(HWND frame);
LONG PmFrameBorder(const PmWindow& frame);

// Painting (paint.cpp).
void PmInvalidate(PmWindow& w, const PmBox& box, bool includeChildren);
bool PmNeedsPaint(HWND filter, HWND* hwnd); // a window whose region is not empty
void PmSendPaint(HWND hwnd);                // WM_ERASEBACKGROUND for clients, then WM_PAINT
void PmResetPaint();
void PmWindowGone(HWND hwnd); // drops its presentation spaces and region count
// hwnd was moved or resized, and with a top-level window its host surface
// replaced: open presentation spaces of hwnd and its descendants follow, so
// that none draws through a freed surface or at the old place.
void PmWindowMoved(HWND hwnd);

// Timers (timer.cpp).
// The earliest due time of the timers that a read with this window filter
// can deliver, past ones included.
bool PmNextTimerDeadline(HWND filter, uint32_t* deadline);
bool PmDueTimer(HWND filter, uint32_t now, bool remove, QMSG* qmsg);
void PmStopTimersOf(HWND hwnd);
void PmResetTimers();

// Input (input.cpp, keys.cpp).
void PmTranslateHostEvent(const PmHostEvent& event);
void PmPushInput(const QMSG& qmsg);
void PmResetInput();
// The WM_CHAR parameters of a key event, updating the modifier state. False
// for keys that the table does not know.
bool PmKeyMessage(const PmHostEvent& event, MPARAM* mp1, MPARAM* mp2);
void PmResetKeys();

// Bitmaps and pointers (bitmap.cpp).
struct PmBitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // top row first
};
const PmBitmap* PmFindBitmap(LHANDLE handle); // HBITMAP or HPOINTER
void PmResetBitmaps();

// The queue (queue.cpp).
void PmNoteQueueChange();
void PmResetQueue();
void PmDropMessagesOf(HWND hwnd);
