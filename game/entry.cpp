// The entry function: settings first, then the connection, the queue, the
// class and the frame; the stored settings applied; the message loop; and
// everything taken down again in the reverse order.
#include "front_end.h"

#include "engine.h"
#include "front_end_services.h"
#include "module_table.h"
#include "options.h"

#include <cstdio>
#include <cstring>

FrontEndHandles frontEndHandles = {NULLHANDLE, NULLHANDLE, NULLHANDLE, NULLHANDLE};
TileSet tileSet;
SymbolTileSet symbolTileSet;

namespace {

constexpr ULONG FrameFlags =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_BORDER | FCF_TASKLIST | FCF_ICON;
static_assert(FrameFlags == 0x4A07);

void InstallServices() {
    FrontEnd.InvalidateCells = InvalidateCells;
    FrontEnd.InvalidateAll = InvalidateAll;
    FrontEnd.SetFace = SetFace;
    FrontEnd.PlayLandingSound = PlayLandingSound;
    FrontEnd.PlayClearSound = PlayClearSound;
    FrontEnd.EnterHighScore = EnterHighScore;
}

// One line on stderr, with the window system's own reason when it gave one.
void SayWhyNoWindow() {
    char reason[256];
    LastFailureReason(NULLHANDLE, reason, sizeof reason);
    std::fprintf(stderr, "Trilith: cannot open a window%s%s\n", *reason ? ": " : "", reason);
}

} // namespace

void LastFailureReason(HAB hab, char* out, int size) {
    PERRINFO info = WinGetErrorInfo(hab);
    const char* reason = "";
    if (info && info->cDetailLevel > 0) {
        const char* block = reinterpret_cast<const char*>(info);
        USHORT offset;
        std::memcpy(&offset, block + info->offaoffszMsg, sizeof offset);
        reason = block + offset;
    }
    const int length = static_cast<int>(std::strcspn(reason, "\r\n"));
    std::snprintf(out, size, "%.*s", length, reason);
    WinFreeErrorInfo(info);
}

int TrilithMain() {
    InstallProgramResources();
    InstallServices();

    frontEndHandles.hab = WinInitialize(0);
    if (frontEndHandles.hab == NULLHANDLE) {
        SayWhyNoWindow();
        return 1;
    }

    // Only with a window system, so that a start that cannot open a window
    // leaves the data folder as it was. Without a stored record the reset
    // one is used, and a record of another version is used as it was read.
    // A profile that cannot be read at all is said once the window shows.
    ResetOptions();
    WinGetLastError(frontEndHandles.hab); // only what the load says counts
    char unread[256] = "";
    if (!LoadOptions(frontEndHandles.hab)) {
        LastFailureReason(frontEndHandles.hab, unread, sizeof unread);
    }
    profileUnread = *unread != '\0';
    if (!profileUnread) {
        LoadSymbols(frontEndHandles.hab); // off where the profile cannot be read
    }

    HMQ hmq = WinCreateMsgQueue(frontEndHandles.hab, 0);
    WinRegisterClass(frontEndHandles.hab, "Trilith", MainWindowProc, CS_SIZEREDRAW, 0);
    ULONG flags = FrameFlags;
    frontEndHandles.hwndFrame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Trilith", "Trilith", 0, NULLHANDLE,
                           ID_MAINWND, &frontEndHandles.hwndClient);
    frontEndHandles.hwndMenu = WinWindowFromID(frontEndHandles.hwndFrame, FID_MENU);

    ToggleSound(0);
    ToggleSymbols(0);
    SelectDifficulty(0);
    SayIfNotRead(unread);
    SayIfSetAside();

    QMSG qmsg;
    while (WinGetMsg(frontEndHandles.hab, &qmsg, NULLHANDLE, 0, 0)) {
        WinDispatchMsg(frontEndHandles.hab, &qmsg);
    }

    WinDestroyWindow(frontEndHandles.hwndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(frontEndHandles.hab);
    // The settings were saved when they changed; nothing is stored on the way out.
    return 0;
}

void ResetFrontEndForTest() {
    frontEndHandles = FrontEndHandles{NULLHANDLE, NULLHANDLE, NULLHANDLE, NULLHANDLE};
    std::memset(tileSet, 0, sizeof tileSet);
    std::memset(symbolTileSet, 0, sizeof symbolTileSet);
    std::memset(PlayerName, 0, sizeof PlayerName);
    notSavedShown = 0;
    profileUnread = 0;
}
