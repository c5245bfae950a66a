// A small program for trying the web host on its own: a window with the
// program's menu and a 20-pixel square that the arrow keys move, Space
// recolours and a click places; every input shows in the title. Enter
// sounds a tone, S saves a counter in Probe.INI (loaded at start), T shows
// the ticks of a 50 ms timer, the About item runs the About dialog, Exit ends.
#include "pm/hosts/web/web.h"
#include "pm/os2.h"
#include "resources/module_table.h"

#include <cstdio>

namespace {

constexpr LONG Side = 20;
// The client area is 10 x 20 = 200 pixels wide and 8 x 20 = 160 high; main sizes the frame from
// the same constants, so the grid and the window change together.
constexpr LONG Columns = 10, Rows = 8;
// Space steps through these with a literal modulo of 4, so a colour added or removed here needs
// that number changed too.
constexpr LONG Colours[] = {CLR_BLUE, CLR_RED, CLR_GREEN, CLR_YELLOW};

HAB hab;
HWND frame;
// Kept within 0..9 and 0..7 by the wrap in Move. Row 0 is the bottom one, as window coordinates
// grow upwards.
LONG squareX = 0, squareY = 0; // cells
int colour = 0;
ULONG saved = 0;
int characters = 0; // WM_CHAR messages with a character, to show doubles
ULONG ticks = 0;

void Title(const char* text) {
    WinSetWindowText(frame, text);
}

void Save() {
    // Raised before the write, so a failed save also uses up a number: the title shows the count
    // that was tried, and the next save goes on from there.
    ++saved;
    HINI ini = PrfOpenProfile(hab, "Probe.INI");
    const BOOL ok = PrfWriteProfileData(ini, "Probe", "Count", &saved, sizeof saved);
    PrfCloseProfile(ini);
    char title[64];
    std::snprintf(title, sizeof title, ok ? "Probe saved %u" : "Probe failed %u", saved);
    Title(title);
}

void Load() {
    HINI ini = PrfOpenProfile(hab, "Probe.INI");
    // Goes in as the room in the buffer and comes back as the stored length. A missing entry, or
    // one of another length, restarts the count at 0.
    ULONG size = sizeof saved;
    if (!PrfQueryProfileData(ini, "Probe", "Count", &saved, &size) || size != sizeof saved) {
        saved = 0;
    }
    PrfCloseProfile(ini);
}

MRESULT AboutProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The default procedure dismisses the dialog on a button's command, which is what lets
    // WinDlgBox return.
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

// Moves by cells and wraps at the edges. Adding the grid size before the remainder keeps a step
// left from column 0 positive: (0 - 1 + 10) % 10 = 9.
void Move(HWND client, LONG dx, LONG dy) {
    RECTL old{squareX * Side, squareY * Side, squareX * Side + Side, squareY * Side + Side};
    squareX = (squareX + dx + Columns) % Columns;
    squareY = (squareY + dy + Rows) % Rows;
    RECTL now{squareX * Side, squareY * Side, squareX * Side + Side, squareY * Side + Side};
    // The cell left behind needs repainting as well, or the square would stay visible there.
    WinInvalidateRect(client, &old, FALSE);
    WinInvalidateRect(client, &now, FALSE);
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    char title[64];
    switch (msg) {
        case WM_PAINT: {
            RECTL update;
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
            // Background first, then the square, then the label, so the text stays readable when
            // the square is in the top row.
            WinFillRect(hps, &update, CLR_PALEGRAY);
            RECTL square{squareX * Side, squareY * Side, squareX * Side + Side,
                         squareY * Side + Side};
            WinFillRect(hps, &square, Colours[colour]);
            // The top 16 pixels of the client, y from 144 to 160.
            RECTL label{0, Rows * Side - 16, Columns * Side, Rows * Side};
            WinDrawText(hps, -1, "Probe", &label, CLR_BLACK, 0, DT_RIGHT | DT_TOP);
            WinEndPaint(hps);
            return 0;
        }
        case WM_CHAR: {
            const USHORT flags = SHORT1FROMMP(mp1);
            const USHORT vk = SHORT2FROMMP(mp2);
            const USHORT ch = SHORT1FROMMP(mp2);
            // Releases go to the default procedure, so a key acts once for its press and not again
            // when let go.
            if (flags & KC_KEYUP) {
                break;
            }
            // Tested before KC_CHAR: a message with both flags counts as a key only and leaves the
            // character count alone.
            if (flags & KC_VIRTUALKEY) {
                std::snprintf(title, sizeof title, "Probe key %u char %u", vk, ch);
                Title(title);
                switch (vk) {
                    case VK_LEFT:
                        Move(hwnd, -1, 0);
                        return 0;
                    case VK_RIGHT:
                        Move(hwnd, 1, 0);
                        return 0;
                    case VK_UP:
                        Move(hwnd, 0, 1);
                        return 0;
                    case VK_DOWN:
                        Move(hwnd, 0, -1);
                        return 0;
                    case VK_SPACE:
                        colour = (colour + 1) % 4;
                        WinInvalidateRect(hwnd, nullptr, FALSE);
                        return 0;
                    case VK_NEWLINE:
                        DosBeep(440, 200);
                        Title("Probe beeped");
                        return 0;
                    default:
                        // Leaves the inner switch only; the key has been reported in the title and
                        // still reaches the default procedure.
                        break;
                }
            } else if (flags & KC_CHAR) {
                if (ch == 's' || ch == 'S') {
                    Save();
                    return 0;
                }
                if (ch == 't') {
                    std::snprintf(title, sizeof title, "Probe ticks %u", ticks);
                    Title(title);
                    return 0;
                }
                std::snprintf(title, sizeof title, "Probe char %u #%d", ch, ++characters);
                Title(title);
            }
            break;
        }
        case WM_BUTTON1DOWN: {
            const LONG x = SHORT1FROMMP(mp1), y = SHORT2FROMMP(mp1);
            std::snprintf(title, sizeof title, "Probe click %d %d", (int)x, (int)y);
            Title(title);
            // Move takes a distance, so the current cell is subtracted. A click at (47, 130) is
            // cell (2, 6); from cell (5, 1) that is a move of (-3, 5).
            Move(hwnd, x / Side - squareX, y / Side - squareY);
            return 0;
        }
        case WM_COMMAND: {
            const USHORT command = SHORT1FROMMP(mp1);
            if (command == IDM_EXIT) {
                // WM_QUIT makes WinGetMsg return false, so the loop in main ends and the clean-up
                // after it runs.
                WinPostMsg(hwnd, WM_QUIT, 0, 0);
            } else if (command == IDM_ABOUT) {
                // Returns only once the dialog is dismissed, so the title below marks its end.
                WinDlgBox(HWND_DESKTOP, frame, AboutProc, NULLHANDLE, IDD_ABOUT, nullptr);
                Title("Probe about closed");
            } else {
                std::snprintf(title, sizeof title, "Probe command %u", command);
                Title(title);
            }
            return 0;
        }
        case WM_TIMER:
            // Counted silently, so that the timer does not overwrite the last input shown in the
            // title.
            ++ticks;
            return 0;
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

int main() {
    // Comes before the window is created, which looks up its menu and icon under ID_MAINWND.
    InstallProgramResources();
    PmUseHost(PmWebHost);
    hab = WinInitialize(0);
    if (!hab) {
        return 1;
    }
    HMQ queue = WinCreateMsgQueue(hab, 0);
    Load();
    WinRegisterClass(hab, "Probe", ClientProc, CS_SIZEREDRAW, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_BORDER | FCF_TASKLIST | FCF_ICON;
    HWND client;
    frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Probe", "Probe", 0, NULLHANDLE, ID_MAINWND,
                               &client);
    char title[64];
    std::snprintf(title, sizeof title, "Probe loaded %u", saved);
    Title(title);
    // The client's size plus the thin border, the menu bar and the title bar.
    const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
    const LONG cx = Columns * Side + 2 * border;
    const LONG cy = Rows * Side + 2 * border + WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) +
                    WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    // Created without the visible style, the frame is first shown here, already at its final size.
    WinSetWindowPos(frame, HWND_TOP, 100, 140, cx, cy,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    WinStartTimer(hab, client, 1, 50);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
        WinDispatchMsg(hab, &qmsg);
    }
    // Taken down in the reverse order of creation: window, queue, then the anchor block.
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(queue);
    WinTerminate(hab);
    return 0;
}
