// Creation, invalidation and painting: which messages arrive, and which
// pixels change.
#include "layer_fixture.h"

#include "module_resources.h"

#include <png.h>

#include <cstdio>
#include <string>

namespace {

using Paint = LayerTest;

// Fills the update region with a colour each time the window is painted.
void PaintWith(LONG color, RECTL* seen = nullptr) {
    // The lambda keeps the pointer, not the rectangle, so what `seen` points to must outlive each
    // paint that this handler may still answer.
    loggedHandler = [color, seen](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_PAINT) {
            RECTL update;
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
            if (seen) {
                *seen = update;
            }
            // The fill covers the whole window, not just the update rectangle. The presentation
            // space has to clip it, so a test that finds old pixels outside the region has checked
            // that clipping.
            RECTL all;
            WinQueryWindowRect(hwnd, &all);
            WinFillRect(hps, &all, color);
            WinEndPaint(hps);
            return MRFROMLONG(0);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    };
}

TEST_F(Paint, CreateSendsWmCreateToTheClientBeforeReturning) {
    HWND client = 0xDEAD;
    std::vector<ULONG> duringCreate;
    HWND handleSeen = NULLHANDLE;
    // The handler has to be in place before the window is created, because WM_CREATE arrives
    // inside WinCreateStdWindow.
    loggedHandler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_CREATE) {
            handleSeen = hwnd;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    };
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Logged", "Main", 0,
                                    NULLHANDLE, 1, &client);
    ASSERT_NE(frame, NULLHANDLE);
    ASSERT_NE(client, NULLHANDLE);
    // No message loop has run by now, so the handler can have seen the handle only if WM_CREATE
    // was sent during the call. The odd start value of `client` would show here if the call never
    // stored a handle.
    EXPECT_EQ(handleSeen, client);
    ASSERT_FALSE(messageLog.empty());
    EXPECT_EQ(messageLog.front().msg, (ULONG)WM_CREATE);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
}

TEST_F(Paint, UpdateWindowPaintsAtOnceAndOnlyInsideTheRegion) {
    HWND client;
    CreateMain(&client);
    PaintWith(CLR_BLUE);
    DispatchPending(); // the first full paint
    EXPECT_EQ(HeadlessPixel(client, 0, 0), 0x0000FFu);

    PaintWith(CLR_RED);
    // The members are left, bottom, right and top, with y counted upwards. Right and top are
    // exclusive: a covers columns 20 to 39 and rows 40 to 59.
    RECTL a{20, 40, 40, 60}, b{100, 0, 120, 20};
    WinInvalidateRect(client, &a, TRUE);
    WinInvalidateRect(client, &b, TRUE);
    // Cleared after the two invalidations, so that the log holds only what WinUpdateWindow causes.
    // Both rectangles must come out as one erase and one paint.
    messageLog.clear();
    WinUpdateWindow(client);
    EXPECT_EQ(LoggedMessages(client), (std::vector<ULONG>{WM_ERASEBACKGROUND, WM_PAINT}));

    struct Probe {
        LONG x, y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {20, 40, 0xFF0000}, {39, 59, 0xFF0000},  // corners of a
        {40, 40, 0x0000FF}, {20, 60, 0x0000FF},  // just outside a (right and top edges)
        {19, 40, 0x0000FF}, {20, 39, 0x0000FF},  // just outside a (left and bottom)
        {100, 0, 0xFF0000}, {119, 19, 0xFF0000}, // b
        {60, 30, 0x0000FF},                      // between them: not a bounding box
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(HeadlessPixel(client, p.x, p.y), p.rgb) << p.x << "," << p.y;
    }
    // Nothing left to paint.
    messageLog.clear();
    // The paint above has used up the update region, so a second call must send neither an erase
    // nor a paint.
    WinUpdateWindow(client);
    EXPECT_TRUE(messageLog.empty());
}

TEST_F(Paint, PaintedPixelsAreShownWhenEndPaintReturns) {
    HWND client;
    CreateMain(&client);
    PaintWith(CLR_BLUE);
    DispatchPending();
    uint32_t beforeEnd = 0, afterEnd = 0;
    // Replaces the blue painter only after the first paint has put blue on the screen, which gives
    // the read before WinEndPaint a known old colour.
    loggedHandler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg != WM_PAINT) {
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
        RECTL update;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
        WinFillRect(hps, &update, CLR_YELLOW);
        // Pixel 5,5 lies inside the invalid square of 10 by 10, so it is one that the fill has
        // just drawn.
        beforeEnd = HeadlessPixel(hwnd, 5, 5);
        WinEndPaint(hps);
        afterEnd = HeadlessPixel(hwnd, 5, 5);
        return MRFROMLONG(0);
    };
    RECTL r{0, 0, 10, 10};
    WinInvalidateRect(client, &r, TRUE);
    WinUpdateWindow(client);
    EXPECT_EQ(beforeEnd, 0x0000FFu); // drawn, not yet on the screen
    EXPECT_EQ(afterEnd, 0xFFFF00u);
}

TEST_F(Paint, ShownPixelsExportAsPng) {
    HWND client;
    HWND frame = CreateMain(&client);
    PaintWith(CLR_RED);
    DispatchPending();
    std::string path = ::testing::TempDir() + "frame.png";
    ASSERT_TRUE(HeadlessWritePng(frame, path.c_str()));
    png_image image{};
    // libpng's simplified reader needs a zeroed structure with the version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // The format must be chosen before PNG_IMAGE_SIZE is used, since the buffer size follows from
    // it: three bytes a pixel here.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the index of the middle pixel relies on:
    // (row * width + column) * 3.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    PixelBuffer screen = HeadlessScreen(frame);
    EXPECT_EQ((int)image.width, screen.width);
    EXPECT_EQ((int)image.height, screen.height);
    // The top-left pixel is the frame's border, the middle one the client's red.
    size_t middle = ((size_t)(image.height / 2) * image.width + image.width / 2) * 3;
    EXPECT_EQ(rgb[middle], 0xFF);
    EXPECT_EQ(rgb[middle + 1], 0x00);
    EXPECT_EQ(rgb[0], 0x80);
    std::remove(path.c_str());
}

// Points just past each edge of the surface are outside it, not read from
// beyond the pixels.
TEST_F(Paint, PixelsJustOutsideTheSurfaceAreNone) {
    HWND client;
    HWND frame = CreateMain(&client);
    DispatchPending();
    RECTL r;
    WinQueryWindowRect(frame, &r);
    // The surface leaves out the title strip, so in frame coordinates its rows end that much below
    // the top of the window rectangle.
    const LONG top = r.yTop - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    // Right and top are exclusive, so r.xRight and `top` are themselves the first column and row
    // outside.
    const POINTL outside[] = {{0, -1}, {-1, 0}, {r.xRight, 0}, {0, top}};
    for (const POINTL& p : outside) {
        // All bits set stands for no pixel. The colours read in these tests keep the high byte
        // zero, so none of them can be mistaken for it.
        EXPECT_EQ(HeadlessPixel(frame, p.x, p.y), 0xFFFFFFFFu) << p.x << "," << p.y;
    }
    const POINTL inside[] = {{0, 0}, {r.xRight - 1, top - 1}};
    for (const POINTL& p : inside) {
        EXPECT_NE(HeadlessPixel(frame, p.x, p.y), 0xFFFFFFFFu) << p.x << "," << p.y;
    }
}

TEST_F(Paint, BeginPaintReportsTheBoundsAndInvalidatingLaterPaintsThroughTheQueue) {
    HWND client;
    CreateMain(&client);
    RECTL seen{};
    PaintWith(CLR_GREEN, &seen);
    DispatchPending();
    // The bounds expected below take the outermost edge of either rectangle: left min(20, 100) =
    // 20, bottom min(40, 0) = 0, right max(40, 120) = 120, top max(60, 20) = 60.
    RECTL a{20, 40, 40, 60}, b{100, 0, 120, 20};
    WinInvalidateRect(client, &a, TRUE);
    WinInvalidateRect(client, &b, TRUE);
    messageLog.clear();
    // Nothing calls WinUpdateWindow here, so the paint has to come from the message loop.
    DispatchPending();
    EXPECT_EQ(LoggedMessages(client), (std::vector<ULONG>{WM_ERASEBACKGROUND, WM_PAINT}));
    EXPECT_EQ(seen.xLeft, 20);
    EXPECT_EQ(seen.yBottom, 0);
    EXPECT_EQ(seen.xRight, 120);
    EXPECT_EQ(seen.yTop, 60);
}

// A painter may walk the cells of the update rectangle: it never reaches
// past the window, and what lies outside is not painted.
TEST_F(Paint, InvalidatingOutsideTheWindowPaintsOnlyWhatLiesInside) {
    HWND client;
    HWND frame = CreateMain(&client, 160, 420);
    PaintWith(CLR_BLUE);
    DispatchPending();
    // The first pixel belongs to the frame, not the client. It is compared after each paint to
    // show that a fill has not spilled over the client's edge.
    const uint32_t frameCorner = HeadlessScreen(frame).pixels[0];
    struct Case {
        RECTL invalid;
        RECTL update; // xRight 0: no paint at all
    };
    // The update is the invalid rectangle cut to 0..160 by 0..420: {150, 400, 400, 900} becomes
    // {150, 400, 160, 420}. The last three cases only touch an edge or a corner, such as left =
    // 160, and as edges are exclusive nothing remains.
    const Case cases[] = {
        {{-30, -30, 10, 10}, {0, 0, 10, 10}},      {{150, 400, 400, 900}, {150, 400, 160, 420}},
        {{-5, 100, 500, 110}, {0, 100, 160, 110}}, {{-100, -100, 1000, 1000}, {0, 0, 160, 420}},
        {{160, 0, 300, 10}, {0, 0, 0, 0}},         {{0, -20, 10, 0}, {0, 0, 0, 0}},
        {{-50, 420, 0, 500}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const RECTL& r = c.invalid;
        SCOPED_TRACE(testing::Message()
                     << r.xLeft << "," << r.yBottom << "," << r.xRight << "," << r.yTop);
        // No clipped rectangle has a negative edge, so these values would show that no paint had
        // filled it in.
        RECTL seen{-1, -1, -1, -1};
        PaintWith(CLR_RED, &seen);
        messageLog.clear();
        WinInvalidateRect(client, &c.invalid, FALSE);
        DispatchPending();
        if (c.update.xRight == 0) {
            EXPECT_TRUE(LoggedMessages(client).empty());
            // The window is still wholly blue, so the repaint at the end of the loop can be
            // skipped.
            continue;
        }
        EXPECT_EQ(seen.xLeft, c.update.xLeft);
        EXPECT_EQ(seen.yBottom, c.update.yBottom);
        EXPECT_EQ(seen.xRight, c.update.xRight);
        EXPECT_EQ(seen.yTop, c.update.yTop);
        EXPECT_EQ(HeadlessPixel(client, c.update.xLeft, c.update.yBottom), 0xFF0000u);
        EXPECT_EQ(HeadlessPixel(client, c.update.xRight - 1, c.update.yTop - 1), 0xFF0000u);
        // The neighbour is probed only while it is still in the client. With a right edge of 10,
        // pixel 10 must have stayed blue; with 160 it would be outside the window.
        if (c.update.xRight < 160) {
            EXPECT_EQ(HeadlessPixel(client, c.update.xRight, c.update.yBottom), 0x0000FFu);
        }
        if (c.update.yTop < 420) {
            EXPECT_EQ(HeadlessPixel(client, c.update.xLeft, c.update.yTop), 0x0000FFu);
        }
        EXPECT_EQ(HeadlessScreen(frame).pixels[0], frameCorner);
        // Back to blue all over, so that the next case again tells painted pixels from untouched
        // ones.
        PaintWith(CLR_BLUE);
        WinInvalidateRect(client, nullptr, FALSE);
        DispatchPending();
    }
    // No rectangle: the whole window, to its last row and column.
    RECTL seen{};
    PaintWith(CLR_RED, &seen);
    WinInvalidateRect(client, nullptr, FALSE);
    DispatchPending();
    EXPECT_EQ(seen.xLeft, 0);
    EXPECT_EQ(seen.yBottom, 0);
    EXPECT_EQ(seen.xRight, 160);
    EXPECT_EQ(seen.yTop, 420);
    for (POINTL p : {POINTL{0, 0}, POINTL{159, 419}, POINTL{0, 419}, POINTL{159, 0}}) {
        EXPECT_EQ(HeadlessPixel(client, p.x, p.y), 0xFF0000u) << p.x << "," << p.y;
    }
}

TEST_F(Paint, ClientAreaOfTheMainWindowFormulaIsExact) {
    // A well 8 wide and 20 high, with the menu bar that the program has.
    LONG cx = 20 * 8 + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
    // The height allows 21 rows of 20, which is 420, plus title bar, menu bar and two borders. The
    // frame must take off exactly these again to leave a client of 160 by 420.
    LONG cy = 20 * 21 + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
              WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) +
              2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
    static uint32_t iconPixels[32 * 32];
    static const BitmapResource icon{32, 32, iconPixels};
    static const ResourceEntry table[] = {{RT_POINTER, 1, &icon}};
    PmSetModuleResources(table, 1);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_ICON;
    HWND client;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Logged", "Trilith", 0,
                                    NULLHANDLE, 1, &client);
    // Without a menu resource the frame has no bar; a stand-in child takes its place.
    HWND bar = WinCreateWindow(frame, "Logged", "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP,
                               FID_MENU, nullptr, nullptr);
    ASSERT_NE(bar, NULLHANDLE);
    WinSetWindowPos(frame, HWND_TOP, 200, 20, cx, cy,
                    SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    RECTL r;
    WinQueryWindowRect(client, &r);
    EXPECT_EQ(r.xRight - r.xLeft, 160);
    EXPECT_EQ(r.yTop - r.yBottom, 420);

    // The host window: content without the title strip, placed from the lower left.
    std::vector<HeadlessWindow> list = HeadlessWindows();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "Trilith");
    EXPECT_TRUE(list[0].visible);
    EXPECT_TRUE(list[0].decorated);
    EXPECT_EQ(list[0].iconWidth, 32);
    EXPECT_EQ(list[0].width, cx);
    EXPECT_EQ(list[0].height, cy - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
    EXPECT_EQ(list[0].x, 200);
    // The host counts y down from the top of the screen, while the frame was placed 20 up from the
    // bottom. The host window's lower edge, y + height, is therefore the screen height less 20.
    EXPECT_EQ(list[0].y + list[0].height, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 20);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    // Takes the table away again, so that later tests in the same process don't find this icon.
    PmSetModuleResources(nullptr, 0);
}

// A presentation space kept while its window is resized draws into the new
// surface, not the one that the host has freed; one that was painting draws
// nothing more, and the resized window is painted again through the queue.
TEST_F(Paint, PresentationSpacesFollowAResizedWindow) {
    HWND hwndClient;
    const HWND frame = CreateMain(&hwndClient);
    // Taken before the resize and released only after drawing, so the fill below goes through a
    // space older than the surface it must reach.
    HPS kept = WinGetPS(hwndClient);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 700, 600, SWP_SIZE | SWP_MOVE);
    RECTL client;
    WinQueryWindowRect(hwndClient, &client);
    ASSERT_GT(client.xRight, 600);
    WinFillRect(kept, &client, CLR_RED);
    WinReleasePS(kept);
    EXPECT_EQ(HeadlessPixel(hwndClient, client.xRight - 1, client.yTop - 1), 0xFF0000u);

    WinInvalidateRect(hwndClient, nullptr, FALSE);
    RECTL update;
    HPS painting = WinBeginPaint(hwndClient, NULLHANDLE, &update);
    // The resize falls between WinBeginPaint and WinEndPaint on purpose: the space in use then
    // belongs to a paint of the old size.
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 900, 800, SWP_SIZE | SWP_MOVE);
    WinQueryWindowRect(hwndClient, &client);
    WinFillRect(painting, &client, CLR_BLUE);
    WinEndPaint(painting);
    EXPECT_NE(HeadlessPixel(hwndClient, 10, 10), 0x0000FFu);
    QMSG qmsg;
    // WinBeginPaint had already taken the earlier update region, so a WM_PAINT found now comes
    // from the resize. The peek leaves it in place and filters for that message alone.
    EXPECT_TRUE(WinPeekMsg(hab, &qmsg, hwndClient, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

} // namespace
