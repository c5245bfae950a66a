// Repaint costs of the main window's client on the headless host: a 160 x 420
// client (an 8 x 20 well and its status row) drawn from 20 x 20 tiles, the
// way the game paints it.
#include "headless.h"
#include "module_resources.h"
#include "os2.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

// Heap allocations, counted so that each benchmark reports how many a repaint
// makes (none once warm).
static size_t allocations = 0;

void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

// GCC takes free() of what operator new returned for a mismatch, not seeing
// that this operator new is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr int Width = 8;
constexpr int Height = 20;
constexpr int Cell = 20;

uint32_t tilePixels[4][Cell * Cell];
BitmapResource tiles[4];
ResourceEntry table[4];
HBITMAP tileSet[4];

// Draws the status row whole and every cell near the update rectangle.
MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL u;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &u);
        for (int x = 0; x < Width; ++x) {
            POINTL p{Cell * x, Cell * Height};
            WinDrawBitmap(hps, tileSet[x % 4], nullptr, &p, CLR_BACKGROUND, CLR_BACKGROUND,
                          DBM_NORMAL);
        }
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                if (Cell * x >= u.xLeft - Cell && Cell * x <= u.xRight + Cell &&
                    Cell * y >= u.yBottom - Cell && Cell * y <= u.yTop + Cell) {
                    POINTL p{Cell * x, Cell * y};
                    WinDrawBitmap(hps, tileSet[(x + y) % 4], nullptr, &p, CLR_BACKGROUND,
                                  CLR_BACKGROUND, DBM_NORMAL);
                }
            }
        }
        WinEndPaint(hps);
        return MRFROMLONG(0);
    }
    if (msg == WM_ERASEBACKGROUND) {
        return MRFROMLONG(FALSE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Session {
    HAB hab;
    HMQ hmq;
    HWND frame;
    HWND client;
    Session() {
        for (int k = 0; k < 4; ++k) {
            for (uint32_t& p : tilePixels[k]) {
                p = 0x102030u * (k + 1);
            }
            tiles[k] = BitmapResource{Cell, Cell, tilePixels[k]};
            table[k] = ResourceEntry{RT_BITMAP, (ULONG)(50 + k), &tiles[k]};
        }
        PmSetModuleResources(table, 4);
        HeadlessReset();
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "Bench", ClientProc, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Bench", "Bench", 0,
                                   NULLHANDLE, 1, &client);
        LONG cx = Cell * Width + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
        LONG cy = Cell * (Height + 1) + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                  2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
        WinSetWindowPos(frame, HWND_TOP, 200, 20, cx, cy,
                        SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
        HPS hps = WinGetPS(client);
        for (int k = 0; k < 4; ++k) {
            tileSet[k] = GpiLoadBitmap(hps, NULLHANDLE, 50 + k, Cell, Cell);
        }
        WinReleasePS(hps);
        WinUpdateWindow(frame);
    }
    ~Session() {
        WinDestroyWindow(frame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        PmSetModuleResources(nullptr, 0);
    }
};

void BM_FullRepaint(benchmark::State& state) {
    Session s;
    size_t before = allocations;
    for (auto _ : state) {
        WinInvalidateRect(s.client, nullptr, TRUE);
        WinUpdateWindow(s.client);
    }
    state.counters["allocs"] =
        benchmark::Counter((double)(allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRepaint);

// The piece moved one column: its old and new columns, three cells high.
void BM_SidewaysMoveRepaint(benchmark::State& state) {
    Session s;
    RECTL moved{Cell * 3, Cell * 10, Cell * 5, Cell * 13};
    size_t before = allocations;
    for (auto _ : state) {
        WinInvalidateRect(s.client, &moved, TRUE);
        WinUpdateWindow(s.client);
    }
    state.counters["allocs"] =
        benchmark::Counter((double)(allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SidewaysMoveRepaint);

} // namespace

BENCHMARK_MAIN();
