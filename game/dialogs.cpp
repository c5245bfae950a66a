// The dialogs, and the entry of a finished game's score: reload the tables,
// insert the score, ask for the name, show the outcome on the face, save, and
// show the table as stored.
#include "front_end.h"

#include "engine.h"
#include "ids.h"
#include "options.h"

#include <cstdio>
#include <cstring>

char PlayerName[PlayerNameSize];
int notSavedShown;

namespace {

constexpr int NumberSize = 12; // "%d" of any int32_t with its NUL
constexpr int NotSavedTextSize = 256;

void SetNumber(HWND dialog, ULONG item, int32_t value) {
    char text[NumberSize];
    std::snprintf(text, sizeof text, "%d", value);
    WinSetDlgItemText(dialog, item, text);
}

// A stored record may name a difficulty without a table: its lines stay empty.
void FillTable(HWND dialog) {
    const HighScoreEntry* table = DifficultyTable(options.difficulty);
    for (int r = 0; r < HighScoreRanks; ++r) {
        char name[HighScoreNameSize + 1] = "";
        int32_t score = 0;
        if (table) {
            ReadEntryName(table[r], name);
            score = table[r].score;
        }
        WinSetDlgItemText(dialog, IDC_SCORES_NAME0 + r, name);
        SetNumber(dialog, IDC_SCORES_SCORE0 + r, score);
    }
}

// A box over the main window, with the text of its red line. A running game
// waits while it is open, so that reading it costs the player nothing.
void ShowBox(ULONG dialogId, const char* text) {
    const bool running = !gameState.gameOver && !gameState.paused;
    if (running) {
        TogglePause();
    }
    WinDlgBox(HWND_DESKTOP, frontEndHandles.hwndFrame, NoticeDlgProc, NULLHANDLE, dialogId,
              const_cast<char*>(text));
    if (running) {
        TogglePause();
    }
}

} // namespace

void SayIfNotSaved(int saved) {
    SayIfSetAside(); // a save may have found the profile damaged
    if (saved) {
        notSavedShown = 0;
        return;
    }
    if (notSavedShown) {
        return;
    }
    notSavedShown = 1;
    // The profile call's reason: disk full, read-only, no permission, locked.
    char text[NotSavedTextSize];
    LastFailureReason(frontEndHandles.hab, text, sizeof text);
    if (!*text) {
        std::snprintf(text, sizeof text, "unknown reason");
    }
    ShowBox(IDD_NOT_SAVED, text);
}

void SayIfNotRead(const char* reason) {
    if (*reason) {
        ShowBox(IDD_NOT_READ, reason);
    }
}

void SayIfSetAside() {
    char keptAs[NotSavedTextSize];
    if (PmQueryProfileSetAside(keptAs, sizeof keptAs)) {
        ShowBox(IDD_SET_ASIDE, keptAs);
    }
}

void EnterHighScore() {
    ReloadScores(frontEndHandles.hab);
    SayIfSetAside();
    const int d = options.difficulty;
    const int r = InsertScore(d, gameState.score, gameState.level);
    if (r < 0) {
        SetFace(FaceSad);
        ShowHighScores(); // nothing is saved
        return;
    }
    WriteEntryName(DifficultyTable(d)[r], AskPlayerName());
    SetFace(FaceHappy); // only once the name dialog has closed
    SayIfNotSaved(SaveScore(frontEndHandles.hab, d, r));
    ShowHighScores();
}

const char* AskPlayerName() {
    WinDlgBox(HWND_DESKTOP, frontEndHandles.hwndFrame, NameDlgProc, NULLHANDLE, IDD_NAME, nullptr);
    return PlayerName;
}

void ShowHighScores() {
    ReloadScores(frontEndHandles.hab);
    SayIfSetAside();
    WinDlgBox(HWND_DESKTOP, frontEndHandles.hwndFrame, HighScoresDlgProc, NULLHANDLE,
              IDD_HIGHSCORES, nullptr);
}

MRESULT AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) {
        WinDismissDlg(hwnd, 1);
        return MRFROMLONG(0);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The red line comes as the dialog's creation parameter.
MRESULT NoticeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            WinSetDlgItemText(hwnd, IDC_NOTICE_TEXT, static_cast<PCSZ>(mp2));
            return MRFROMLONG(FALSE);
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) == DID_OK) {
                WinDismissDlg(hwnd, 0);
            }
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT NameDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            SetNumber(hwnd, IDC_NAME_SCORE, gameState.score);
            return MRFROMLONG(FALSE); // the platform focuses the entry field
        case WM_COMMAND:
            // Cancelled, the name stays the one confirmed last in this run.
            if (SHORT1FROMMP(mp1) == DID_OK) {
                WinQueryDlgItemText(hwnd, IDC_NAME_ENTRY, NameReadSize, PlayerName);
                WinDismissDlg(hwnd, 0);
            }
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT HighScoresDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            FillTable(hwnd);
            return MRFROMLONG(FALSE);
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) == DID_OK) {
                WinDismissDlg(hwnd, 0);
            }
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
