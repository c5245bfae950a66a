// The player's input: menu commands and keys. There is no accelerator table
// and no mouse handling; these are all the controls of the game.
#include "game/front_end.h"

#include "engine/engine.h"
#include "resources/ids.h"

namespace {

void StartAtLevel(int level) {
    gameState.level = level;
    NewGame();
}

// The keys of a running game.
void ActOnKey(USHORT vk) {
    switch (vk) {
        case VK_NEWLINE:
        case VK_ENTER:
            TogglePause();
            break;
        case VK_SPACE:
        case VK_PAGEDOWN:
        case VK_END:
        case VK_DOWN:
            HardDrop();
            break;
        case VK_PAGEUP:
        case VK_RIGHT:
            MoveRight();
            break;
        case VK_HOME:
        case VK_LEFT:
            MoveLeft();
            break;
        case VK_UP:
            CyclePiece();
            break;
        default:
            break;
    }
}

} // namespace

MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const USHORT id = SHORT1FROMMP(mp1);
    switch (id) {
        case IDM_NEW:
            StartAtLevel(4);
            break;
        case IDM_PAUSE:
            TogglePause(); // also when the game is over
            break;
        case IDM_HIGHSCORES:
            if (!gameState.gameOver && !gameState.paused) {
                TogglePause();
            }
            ShowHighScores();
            break;
        case IDM_SOUND:
            ToggleSound(1);
            break;
        case IDM_SYMBOLS:
            ToggleSymbols(1);
            break;
        case IDM_EASY:
        case IDM_NORMAL:
        case IDM_HARD:
            SelectDifficulty(id);
            break;
        case IDM_EXIT:
            WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
            break;
        case IDM_ABOUT:
            // Owned by the client, so placed over it; the game goes on behind it.
            WinDlgBox(HWND_DESKTOP, hwnd, AboutDlgProc, NULLHANDLE, IDD_ABOUT, nullptr);
            break;
        default:
            if (id >= IDM_LEVEL0 && id <= IDM_LEVEL9) {
                StartAtLevel(id - IDM_LEVEL0);
                break;
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    return MRFROMLONG(0);
}

MRESULT OnChar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    const USHORT vk = SHORT2FROMMP(mp2);
    if (!(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY)) {
        if (gameState.gameOver || gameState.paused) {
            if (vk == VK_NEWLINE || vk == VK_ENTER) {
                if (gameState.paused) {
                    TogglePause();
                } else {
                    NewGame();
                }
            }
        } else {
            ActOnKey(vk);
        }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
