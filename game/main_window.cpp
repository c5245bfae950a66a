// The client window's procedure with its life-cycle messages, and the two
// settings that the menu shows: sound and difficulty.
#include "front_end.h"

#include "engine.h"
#include "ids.h"
#include "options.h"

int profileUnread;

namespace {

constexpr ULONG TimerId = 1;
constexpr ULONG TimerPeriod = 50;
constexpr LONG FrameX = 200;
constexpr LONG FrameY = 20;

void SetCheck(USHORT item, bool checked) {
    WinSendMsg(frontEndHandles.hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE),
               MPFROM2SHORT(MIA_CHECKED, checked ? MIA_CHECKED : 0));
}

MRESULT OnCreate(HWND hwnd) {
    // Never seen: the client is not known yet, so its drawing goes nowhere.
    NewGame();
    WinStartTimer(frontEndHandles.hab, hwnd, TimerId, TimerPeriod);
    gameState.tickCount = 0;
    HPS hps = WinGetPS(hwnd);
    for (int k = 0; k < TileCount; ++k) {
        tileSet[k] = GpiLoadBitmap(hps, NULLHANDLE, TILE_FIRST + k, TILE_SIZE, TILE_SIZE);
    }
    for (int k = 0; k < SYMBOL_TILE_COUNT; ++k) {
        symbolTileSet[k] =
            GpiLoadBitmap(hps, NULLHANDLE, SYMBOL_TILE_FIRST + k, TILE_SIZE, TILE_SIZE);
    }
    WinReleasePS(hps);
    return MRFROMLONG(0);
}

MRESULT OnDestroy(HWND hwnd) {
    WinStopTimer(frontEndHandles.hab, hwnd, TimerId);
    for (int k = 0; k < TileCount; ++k) {
        GpiDeleteBitmap(tileSet[k]);
    }
    for (int k = 0; k < SYMBOL_TILE_COUNT; ++k) {
        GpiDeleteBitmap(symbolTileSet[k]);
    }
    return MRFROMLONG(0);
}

} // namespace

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            return OnCreate(hwnd);
        case WM_DESTROY:
            return OnDestroy(hwnd);
        case WM_COMMAND:
            return OnCommand(hwnd, msg, mp1, mp2);
        case WM_PAINT:
            PaintClient(hwnd);
            return MRFROMLONG(0);
        case WM_TIMER:
            OnTick(); // whatever the timer id
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_CLOSE:
            // The loop ends on WM_QUIT; the entry function destroys the windows.
            WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
            return MRFROMLONG(0);
        case WM_ERASEBACKGROUND:
            return MRFROMLONG(FALSE); // painting covers the whole client itself
        case WM_CHAR:
            return OnChar(hwnd, msg, mp1, mp2);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

int ToggleSound(int toggle) {
    if (toggle != 0) {
        // The opposite of the check mark, which is what the player sees.
        MRESULT checked = WinSendMsg(frontEndHandles.hwndMenu, MM_QUERYITEMATTR,
                                     MPFROM2SHORT(IDM_SOUND, TRUE), MPFROMSHORT(MIA_CHECKED));
        options.sound = LONGFROMMR(checked) == 0 ? 1 : 0;
    }
    SetCheck(IDM_SOUND, options.sound != 0);
    if (toggle != 0) {
        SayIfNotSaved(SaveSound(frontEndHandles.hab));
    } else if (!profileUnread) {
        SaveOptions(frontEndHandles.hab); // at start, which chooses nothing
    }
    return 0;
}

int ToggleSymbols(int toggle) {
    if (toggle != 0) {
        symbols = symbols != 0 ? 0 : 1;
    }
    SetCheck(IDM_SYMBOLS, symbols != 0);
    if (toggle != 0) {
        InvalidateAll();
        SayIfNotSaved(SaveSymbols(frontEndHandles.hab));
    }
    return 0;
}

int SelectDifficulty(int commandId) {
    const int32_t previous = options.difficulty;
    if (commandId != 0) {
        options.difficulty = commandId - IDM_EASY;
        if (options.difficulty == previous) {
            return 0; // the running game goes on
        }
    }
    for (int d = DifficultyEasy; d <= DifficultyHard; ++d) {
        SetCheck(static_cast<USHORT>(IDM_EASY + d), options.difficulty == d);
    }
    // At start (0) nothing is chosen: the save only stamps the stored record.
    int saved = 1;
    if (commandId != 0) {
        saved = SaveDifficulty(frontEndHandles.hab);
    } else if (!profileUnread) {
        SaveOptions(frontEndHandles.hab);
    }
    if (options.difficulty >= DifficultyEasy && options.difficulty <= DifficultyHard) {
        boardGeometry = DifficultyGeometry[options.difficulty];
    }
    ResizeFrame();
    NewGame(); // at the level the game state holds
    // Only now, so that the well already is the chosen one behind the box.
    SayIfNotSaved(saved);
    return 0;
}

void ResizeFrame() {
    const LONG titleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    const LONG menu = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    const LONG xBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
    const LONG yBorder = WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
    const LONG cx = CellSize * boardGeometry.width + 2 * xBorder;
    const LONG cy = CellSize * (boardGeometry.height + 1) + titleBar + menu + 2 * yBorder;
    WinSetWindowPos(frontEndHandles.hwndFrame, HWND_TOP, FrameX, FrameY, cx, cy,
                    SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
}
