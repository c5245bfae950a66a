// A small program on our PM API for the window tests and the idle benchmark:
// a frame with a menu bar and a painted client, which reports on stdout what
// reaches it. Options:
//   --tick          a 50 ms timer that repaints six cells per tick
//   --beep F/MS,... plays the tones after start, reports and quits
//   --gamepad       plugs in a virtual game controller after start and works it
//   --gamepad-early the same, with the controller plugged in before start
// With WINDOW_PROBE_EXEC_NS set to the exec time (CLOCK_REALTIME, ns), the
// first paint reports the time from exec to the first frame on screen.
#include "module_resources.h"
#include "os2.h"
#include "sdl.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Builds a small PM window and turns what reaches it into single lines on stdout, so that a
// process driving it can wait for each event by name. The main function reads the options,
// installs the resources and the SDL host, then either plays tones and leaves or creates the frame
// and runs the message loop. From then on ClientProc does the work: it paints, reports keys and
// commands, and on timer messages advances the animation or the controller script. The options,
// the tick counter and the controller handle are file-wide state shared by main, ClientProc and
// GamepadStep.
constexpr LONG ClientWidth = 200;
constexpr LONG ClientHeight = 160;
constexpr ULONG MenuId = 1;
constexpr USHORT IdGame = 100, IdNew = 101, IdPause = 102, IdHelp = 110, IdAbout = 111;

const MenuItemTemplate GameItems[] = {
    {IdNew, MIS_TEXT, 0, "~New", nullptr},
    {IdPause, MIS_TEXT, 0, "~Pause", nullptr},
};
// The item count is written by hand here, as in the other menus, the dialog and the resource call
// in main, so it has to change together with its array.
const MenuTemplate GameMenu = {437, GameItems, 2};
const MenuItemTemplate HelpItems[] = {{IdAbout, MIS_TEXT, 0, "~About", nullptr}};
const MenuTemplate HelpMenu = {437, HelpItems, 1};
const MenuItemTemplate BarItems[] = {
    {IdGame, MIS_TEXT | MIS_SUBMENU, 0, "~Game", &GameMenu},
    {IdHelp, MIS_TEXT | MIS_SUBMENU, 0, "~Help", &HelpMenu},
};
const MenuTemplate Bar = {437, BarItems, 2};
constexpr ULONG AboutId = 2;
const ControlTemplate AboutControls[] = {
    {WC_STATIC, "A probe of the SDL host.", WS_VISIBLE | SS_TEXT, 8, 26, 120, 8, 10, nullptr, -1},
    {WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 45, 6, 40, 14, DID_OK,
     nullptr, -1},
};
const DialogTemplate About = {
    437,
    AboutId,
    "About Probe",
    WS_VISIBLE | FS_DLGBORDER,
    FCF_TITLEBAR | FCF_SYSMENU,
    20,
    40,
    136,
    44,
    AboutControls,
    2,
};
const ResourceEntry Resources[] = {{RT_MENU, MenuId, &Bar}, {RT_DIALOG, AboutId, &About}};

struct Options {
    bool tick = false;
    bool gamepad = false;
    bool gamepadEarly = false;
    std::string beeps;
};
Options options;
HAB hab = NULLHANDLE;
bool firstPaint = true;
// Counts up on timer messages: with --tick it selects the cells and their greys, with a gamepad
// option it is the script's step number.
int tickCount = 0;
// Open handle of the virtual controller, null while none is plugged in.
SDL_Joystick* pad = nullptr;

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    // Stdout into a pipe is block-buffered, so without the flush a waiting reader would see
    // nothing until the buffer filled or the program ended.
    std::fflush(stdout);
}

int64_t RealtimeNs() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

// The right and top edges are exclusive, so x0 = 10, x1 = 11 fills one column. The colour counts
// as RGB only because ClientProc switches the presentation space to RGB mode before drawing.
void Fill(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG rgb) {
    RECTL r{x0, y0, x1, y1};
    WinFillRect(hps, &r, rgb);
}

// Dark blue ground, a 40 x 40 chequer of single red and white pixels at
// (10, 10), a green square at (100, 60).
void PaintPicture(HPS hps) {
    Fill(hps, 0, 0, ClientWidth, ClientHeight, 0x000080);
    for (LONG y = 10; y < 50; ++y) {
        for (LONG x = 10; x < 50; ++x) {
            // An even coordinate sum gives white, an odd one red: (10, 10) sums to 20 and is
            // white, (11, 10) sums to 21 and is red.
            Fill(hps, x, y, x + 1, y + 1, ((x + y) & 1) ? 0xFF0000 : 0xFFFFFF);
        }
    }
    Fill(hps, 100, 60, 140, 100, 0x00FF00);
}

// The six cells that a tick repaints move along the bottom rows.
RECTL TickCell(int tick, int i) {
    const LONG x = ((tick + i) % 10) * 20, y = (i % 2) * 20;
    return RECTL{x, y, x + 20, y + 20};
}

// A virtual game controller with every standard button and axis.
SDL_Joystick* AttachPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Probe Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!joystick) {
        Say("gamepad-failed %s", SDL_GetError());
    }
    return joystick;
}

// The virtual controller's script, one step a tick of a 50 ms timer.
void GamepadStep(int step) {
    auto press = [](SDL_GameControllerButton b, bool down) {
        // SDL applies a virtual button's state at its next joystick update, so a press and its
        // release are put in different steps; set within one step, the release could replace the
        // press unseen.
        SDL_JoystickSetVirtualButton(pad, b, down ? SDL_PRESSED : SDL_RELEASED);
    };
    switch (step) {
        case 0:
            // With --gamepad-early main has already attached the controller, and a second one must
            // not appear.
            if (!pad) {
                pad = AttachPad();
            }
            break;
        case 2:
            press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
            break;
        case 3:
            press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
            break;
        case 4:
            press(SDL_CONTROLLER_BUTTON_A, true);
            break;
        case 5:
            press(SDL_CONTROLLER_BUTTON_A, false);
            break;
        case 6:
            press(SDL_CONTROLLER_BUTTON_Y, true);
            break;
        case 7:
            press(SDL_CONTROLLER_BUTTON_Y, false);
            break;
        case 8:
            press(SDL_CONTROLLER_BUTTON_START, true);
            break;
        case 9:
            press(SDL_CONTROLLER_BUTTON_START, false);
            break;
        case 10:
            press(SDL_CONTROLLER_BUTTON_B, true);
            break;
        case 11:
            press(SDL_CONTROLLER_BUTTON_B, false);
            break;
        case 12:
            press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
            break;
        case 24:
            press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
            break; // held 600 ms
        case 25:   // unplugged: the host lets go of it
            // The handle is closed before its device goes away. Detaching takes a device index,
            // not the handle, and index 0 relies on the virtual controller being the first
            // joystick.
            SDL_JoystickClose(pad);
            SDL_JoystickDetachVirtual(0);
            pad = nullptr;
            break;
        case 27: // and plugged in again, with Left pressed at once
            pad = AttachPad();
            press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
            break;
        case 28:
            press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
            break;
        case 30:
            Say("gamepad-done");
            // Posted without a window, WM_QUIT goes to this thread's own queue and makes WinGetMsg
            // in main return false.
            WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
            break;
        default:
            break;
    }
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT: {
            RECTL update;
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
            GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
            // The first paint draws the whole picture even with --tick, because the later tick
            // paints cover only cells in the two bottom rows.
            if (firstPaint) {
                PaintPicture(hps);
            } else if (options.tick) {
                for (int i = 0; i < 6; ++i) {
                    // The timer has already advanced tickCount before invalidating, so the same
                    // call yields the cells it marked. For tick 7 and i = 3 the grey is 0x202020 *
                    // (10 % 8) = 0x404040; the largest factor, 7, gives 0xE0E0E0, so no colour
                    // channel overflows into the next.
                    const RECTL c = TickCell(tickCount, i);
                    Fill(hps, c.xLeft, c.yBottom, c.xRight, c.yTop,
                         (LONG)(0x202020 * ((tickCount + i) % 8)));
                }
            } else {
                PaintPicture(hps);
            }
            WinEndPaint(hps);
            // The reports wait until WinEndPaint so that the measured time includes the drawing.
            // "ready" comes last, so whoever waits for it finds the other startup lines already
            // written.
            if (firstPaint) {
                firstPaint = false;
                if (const char* exec = std::getenv("WINDOW_PROBE_EXEC_NS")) {
                    Say("first-frame %.1f ms", (RealtimeNs() - std::atoll(exec)) / 1e6);
                }
                if (options.gamepad || options.gamepadEarly) {
                    // SDL's search for controllers comes after the first frame.
                    Say("controllers-searched %d", SDL_WasInit(SDL_INIT_GAMECONTROLLER) ? 1 : 0);
                }
                RECTL r;
                WinQueryWindowRect(hwnd, &r);
                Say("ready %d %d", (int)r.xRight, (int)r.yTop);
            }
            return MRFROMLONG(0);
        }
        case WM_ERASEBACKGROUND:
            // FALSE declines the default background erase; the client paints its whole area
            // itself.
            return MRFROMLONG(FALSE);
        case WM_TIMER:
            if (options.tick) {
                ++tickCount;
                for (int i = 0; i < 6; ++i) {
                    const RECTL c = TickCell(tickCount, i);
                    WinInvalidateRect(hwnd, &c, FALSE);
                }
            }
            if (options.gamepad || options.gamepadEarly) {
                // The increment comes after the call, so that the script begins at step 0.
                GamepadStep(tickCount++);
            }
            return MRFROMLONG(0);
        case WM_CHAR: {
            const ULONG flags = SHORT1FROMMP(mp1);
            Say("char flags=%04x repeat=%u scan=%02x ch=%u vk=%u", (unsigned)flags,
                (unsigned)CHAR3FROMMP(mp1), (unsigned)CHAR4FROMMP(mp1), (unsigned)SHORT1FROMMP(mp2),
                (unsigned)SHORT2FROMMP(mp2));
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
        case WM_COMMAND:
            Say("command %u", (unsigned)SHORT1FROMMP(mp1));
            if (SHORT1FROMMP(mp1) == IdAbout) {
                // The dialog is modal and runs its own message loop, so ClientProc can be entered
                // again for paints and timer ticks before this returns. The result is the id of
                // the button that closed it: OK reports "dialog 1".
                const ULONG result =
                    WinDlgBox(HWND_DESKTOP, hwnd, WinDefDlgProc, NULLHANDLE, AboutId, nullptr);
                Say("dialog %u", (unsigned)result);
            }
            return MRFROMLONG(0);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// DosBeep returns when its tone is over, so the elapsed time is roughly the sum of the lengths.
// For "440/200,0/30" the first number stops at the slash, the second at the comma, and p moves on
// to "0/30"; the total is about 230 ms. An entry without a slash gets length 0.
void PlayBeeps() {
    const int64_t start = RealtimeNs();
    const char* p = options.beeps.c_str();
    while (*p) {
        char* end = nullptr;
        const ULONG frequency = std::strtoul(p, &end, 10);
        const ULONG ms = *end == '/' ? std::strtoul(end + 1, &end, 10) : 0;
        DosBeep(frequency, ms);
        p = *end == ',' ? end + 1 : end;
    }
    Say("beeps %.1f ms", (RealtimeNs() - start) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tick") == 0) {
            options.tick = true;
        } else if (std::strcmp(argv[i], "--gamepad") == 0) {
            options.gamepad = true;
        } else if (std::strcmp(argv[i], "--gamepad-early") == 0) {
            options.gamepadEarly = true;
        } else if (std::strcmp(argv[i], "--beep") == 0 && i + 1 < argc) {
            options.beeps = argv[++i];
        }
    }
    if (options.gamepadEarly) {
        // The hint must precede the first SDL start, which would otherwise install handlers that
        // turn SIGINT and SIGTERM into quit events.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        pad = AttachPad();
    }
    // Resources and host are set before WinInitialize; the frame's menu and the About dialog are
    // later looked up by id in this table.
    PmSetModuleResources(Resources, 2);
    PmUseHost(PmSdlHost);
    hab = WinInitialize(0);
    if (hab == NULLHANDLE) {
        PERRINFO info = WinGetErrorInfo(NULLHANDLE);
        const char* base = reinterpret_cast<const char*>(info);
        USHORT offset = 0;
        if (info) {
            // The error block holds offsets from its own start: offaoffszMsg leads to an array of
            // offsets, whose first entry leads to the text. If that entry is 40, the message
            // begins at base + 40. The text lies inside the block, so the block is freed only
            // after printing.
            std::memcpy(&offset, base + info->offaoffszMsg, sizeof offset);
        }
        std::fprintf(stderr, "window-probe: %s\n", info ? base + offset : "cannot start");
        WinFreeErrorInfo(info);
        return 1;
    }
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    if (!options.beeps.empty()) {
        PlayBeeps();
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        return 0;
    }
    WinRegisterClass(hab, "WindowProbe", ClientProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_BORDER | FCF_TASKLIST;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "WindowProbe", "Window Probe", 0,
                                    NULLHANDLE, MenuId, &client);
    const LONG cx = ClientWidth + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
    const LONG cy = ClientHeight + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                    WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) +
                    2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
    // PM measures y upward from the bottom of the screen to the window's lower edge. Adding the
    // title bar back cancels its share of cy, leaving only the content's height: with 182 pixels
    // of content on a 1024-pixel screen, y is 1024 - 50 - 182 = 792.
    const LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // The content's top left at (100, 50) of the screen.
    WinSetWindowPos(frame, HWND_TOP, 100,
                    screenHeight - 50 - cy + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), cx, cy,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    if (options.tick || options.gamepad || options.gamepadEarly) {
        WinStartTimer(hab, client, 1, 50);
    }
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
        WinDispatchMsg(hab, &qmsg);
    }
    Say("quit");
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
