// The program on top of the Presentation Manager: start-up, the main window,
// commands and keys, painting, sound and the dialogs. Everything lives in
// static storage and is reached through free functions, like the engine.
#pragma once

#include "ids.h"
#include "options.h"
#include "os2.h"

// Written only by the entry function; NULLHANDLE until each is known.
struct FrontEndHandles {
    HAB hab;
    HWND hwndClient; // still NULLHANDLE during the client's own WM_CREATE
    HWND hwndFrame;
    HWND hwndMenu;
};
extern FrontEndHandles frontEndHandles;

// Element k holds the bitmap of tile TILE_FIRST + k; loaded at WM_CREATE,
// deleted at WM_DESTROY.
constexpr int TileCount = TILE_COUNT;
typedef HBITMAP TileSet[TileCount];
extern TileSet tileSet;
// The jewels with their symbols, kind k in element k, loaded and deleted with
// the tile set.
typedef HBITMAP SymbolTileSet[SYMBOL_TILE_COUNT];
extern SymbolTileSet symbolTileSet;

constexpr int CellSize = 20;

// The whole program: returns the exit status, 0 after a normal end and 1
// (with the reason on stderr) when no window can be opened.
int TrilithMain();

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// 0 shows the stored sound setting on the menu, anything else flips it; saves.
int ToggleSound(int toggle);
// 0 shows the stored symbols setting on the menu; anything else flips it,
// saves it and repaints the well.
int ToggleSymbols(int toggle);
// 0 applies the stored difficulty; 116, 117, 118 choose Easy, Normal, Hard.
int SelectDifficulty(int commandId);
// 1 when the profile could not be read at start: the settings in use are then
// nobody's choice, and the start-up's saves store nothing.
extern int profileUnread;
// Fits the frame to the well, puts it at (200, 20), on top, shown and active.
void ResizeFrame();

// WM_COMMAND and WM_CHAR of the client.
MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT OnChar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// WM_PAINT of the client, and the drawing services for the engine.
void PaintClient(HWND hwnd);
void InvalidateCells(int x1, int y1, int x2, int y2);
void InvalidateAll();
void UpdateNow();
void SetFace(int faceId);

void PlayLandingSound();
void PlayClearSound();

// The name dialog reads at most 34 characters and the NUL: a byte fewer than
// the stored name field holds, so a name read always keeps its terminator.
constexpr int NameReadSize = HighScoreNameSize - 1;
static_assert(NameReadSize == 35);
// The last name confirmed in the name dialog during this run; the buffer is
// bigger than any read into it.
constexpr int PlayerNameSize = 40;
static_assert(PlayerNameSize >= NameReadSize);
extern char PlayerName[PlayerNameSize];

// The result of a save: on 0 a message box says that the scores could not be
// saved and why, once until a save succeeds again. A running game waits
// while any of these boxes is open.
void SayIfNotSaved(int saved);
// 1 while saves fail and the box has been shown.
extern int notSavedShown;
// A box over the main window with the reason why the profile could not be
// read at start; nothing when reason is empty.
void SayIfNotRead(const char* reason);
// A box naming the file that a damaged profile was set aside as, once for
// each, when the profile calls set one aside since the last time.
void SayIfSetAside();
// The reason that the layer gave for the thread's last failure, its first
// line, into out; empty when it gave none.
void LastFailureReason(HAB hab, char* out, int size);

void EnterHighScore();
const char* AskPlayerName();
void ShowHighScores();
MRESULT AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT NameDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT HighScoresDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The boxes above; the creation parameter is the text of their red line.
MRESULT NoticeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Puts the handles, the tile set, PlayerName, notSavedShown and profileUnread back to
// their values at program start, for tests that run the program more than once.
void ResetFrontEndForTest();
