// Painting: update regions, presentation spaces clipped to them, and the
// drawing calls. Every top-level window draws into its host surface; child
// windows into their part of it, their children clipped out.
#include "core_private.h"
#include "slot_table.h"
#include "text.h"
#include "text_layout.h"

#include <algorithm>
#include <cstring>

namespace {

// A window's view of its top-level window's host surface. Place sets the surface, origin and clip
// together, and the drawing calls rely on them without looking at the window's position again, so
// open spaces must be placed anew after a move.
struct Space {
    HPS hps = NULLHANDLE;
    bool painting = false; // from WinBeginPaint
    // Set by the drawing calls when they reach a clip box; while it is false, CloseSpace presents
    // nothing.
    bool drawn = false;
    bool rgb = false; // colours are 0x00RRGGBB (LCOLF_RGB)
    HWND hwnd = NULLHANDLE;
    int host = 0;
    // Borrowed from the host, never freed here; the pixels are null when there is nothing to draw
    // into.
    PixelBuffer surface{nullptr, 0, 0, 0};
    // Window coordinates to surface pixels: sx = ox + x, sy = base - 1 - y.
    int ox = 0, base = 0;
    std::vector<PmBox> clip; // surface coordinates, disjoint
};

// Kept, with their clip lists, for reuse; 0x20000000 tags their handles.
PmSlotTable<Space> spaces(0x20000000);
// Lets PmNeedsPaint skip the walk over the window tree when nothing is dirty. Whoever makes an
// update region empty or non-empty must adjust it, as PmInvalidate and SetRegion do.
int dirtyWindows = 0; // windows with a non-empty update region

Space* FindSpace(HPS hps) {
    return spaces.Find(hps);
}

// The offset of a window inside its top-level window and that top-level.
PmWindow* Placement(const PmWindow& w, int* ox, int* oy) {
    *ox = 0;
    *oy = 0;
    // Stops at the child of the desktop, whose own position is not added. A button at (10, 5) in a
    // client at (1, 1) of a frame gives (11, 6).
    const PmWindow* p = &w;
    while (p->parent != HWND_DESKTOP) {
        *ox += p->x;
        *oy += p->y;
        p = PmFind(p->parent);
        if (!p) {
            return nullptr;
        }
    }
    return const_cast<PmWindow*>(p);
}

// Window box to surface box.
PmBox ToSurface(const Space& s, const PmBox& b) {
    // The y axis turns over, so the upper edge y1 becomes the first row: with base 100, y from 10
    // to 30 becomes rows 70 to 89.
    return PmBox{s.ox + b.x0, s.base - b.y1, s.ox + b.x1, s.base - b.y0};
}

// Points s at w's part of its top-level surface, with the visible part of w
// (its children cut out) as the clip, restricted to `region` (window boxes)
// when given.
void Place(Space& s, PmWindow& w, const std::vector<PmBox>* region) {
    // Cleared first, so that each early return below leaves an empty clip, with which the drawing
    // calls change no pixel.
    s.clip.clear();
    int ox, oy;
    PmWindow* top = Placement(w, &ox, &oy);
    s.host = top ? top->host : 0;
    s.surface = s.host ? PmHost.surface(s.host) : PixelBuffer{nullptr, 0, 0, 0};
    s.ox = ox;
    // A top-level window 122 high with a title strip of 22 has 100 surface rows; for a child at
    // offset 10 base is 90, and the child's y = 0 lies in row 89.
    s.base = (top ? top->cy - top->titleHeight : 0) - oy;
    if (!top || !PmIsShowing(w) || !s.surface.pixels) {
        return;
    }
    // Visible: inside the surface and inside every ancestor.
    PmBox visible{0, 0, s.surface.width, s.surface.height};
    // The origin of the current ancestor as seen from w, so usually negative: a window at x = 10
    // sees its parent's left edge at -10.
    int ax = 0, ay = 0;
    for (const PmWindow* p = &w; p && p->parent != HWND_DESKTOP; p = PmFind(p->parent)) {
        const PmWindow* parent = PmFind(p->parent);
        if (!parent) {
            break;
        }
        // The parent's box in w's coordinates.
        ax -= p->x;
        ay -= p->y;
        visible =
            PmIntersect(visible, ToSurface(s, PmBox{ax, ay, ax + parent->cx, ay + parent->cy}));
    }
    visible = PmIntersect(visible, ToSurface(s, PmBox{0, 0, w.cx, w.cy}));
    if (PmBoxEmpty(visible)) {
        return;
    }
    // The update boxes are disjoint, and cutting each to the same rectangle keeps them so;
    // overlapping clip boxes would be painted and presented twice.
    if (region) {
        for (const PmBox& r : *region) {
            PmBox b = PmIntersect(ToSurface(s, r), visible);
            if (!PmBoxEmpty(b)) {
                s.clip.push_back(b);
            }
        }
    } else {
        s.clip.push_back(visible);
    }
    for (HWND child : w.children) {
        PmWindow* c = PmFind(child);
        if (c && (c->style & WS_VISIBLE)) {
            PmRegionSubtract(s.clip, ToSurface(s, PmBox{c->x, c->y, c->x + c->cx, c->y + c->cy}));
        }
    }
}

// A presentation space for w, clipped as Place says.
HPS OpenSpace(PmWindow& w, const std::vector<PmBox>* region) {
    // A slot comes back with the contents of its last use, so each field is set again here or in
    // Place. A new field of Space needs the same.
    const HPS hps = spaces.Take();
    if (!hps) {
        return NULLHANDLE;
    }
    Space& s = *spaces.Find(hps);
    s.hps = hps;
    s.painting = false;
    s.drawn = false;
    s.rgb = false;
    s.hwnd = w.hwnd;
    Place(s, w, region);
    return hps;
}

// Presents the whole clip, not just the parts drawn on, then frees the slot; s must not be used
// afterwards.
void CloseSpace(Space& s) {
    if (s.drawn && !s.clip.empty()) {
        // Static to keep its capacity from one call to the next.
        static std::vector<PixelRect> rects;
        rects.clear();
        for (const PmBox& b : s.clip) {
            rects.push_back(PixelRect{b.x0, b.y0, b.x1, b.y1});
        }
        PmHost.present(s.host, rects.data(), (int)rects.size());
    }
    spaces.Free(s.hps);
}

// Clearing a region that held boxes lowers the count by one (0 - 1), and clearing an empty one
// leaves it alone (0 - 0), so a repeated call does no harm.
void SetRegion(PmWindow& w, bool empty) {
    bool was = !w.update.empty();
    if (empty) {
        w.update.clear();
    }
    bool now = !w.update.empty();
    dirtyWindows += (int)now - (int)was;
}

uint32_t DefaultColor(LONG color, bool background) {
    static const uint32_t table[16] = {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF,
                                       0xFFFF00, 0x000000, 0x808080, 0x000080, 0x800000, 0x800080,
                                       0x008000, 0x008080, 0x808000, 0xCCCCCC};
    switch (color) {
        case CLR_FALSE:
        case CLR_BLACK:
            return 0x000000;
        case CLR_TRUE:
        case CLR_WHITE:
            return 0xFFFFFF;
        case CLR_DEFAULT:
            return background ? 0xFFFFFF : 0x000000;
        default:
            return color >= 0 && color < 16 ? table[color] : 0x000000;
    }
}

// In RGB mode a colour index is no longer an index: 4 means 0x000004, nearly black. Only negative
// values still go through the named colours.
uint32_t Resolve(const Space& s, LONG color, bool background) {
    if (s.rgb && color >= 0) {
        return (uint32_t)color & 0xFFFFFF;
    }
    return DefaultColor(color, background);
}

void Fill(Space& s, const PmBox& surfaceBox, uint32_t rgb) {
    for (const PmBox& c : s.clip) {
        PmBox b = PmIntersect(c, surfaceBox);
        if (PmBoxEmpty(b)) {
            continue;
        }
        // The rows need no bounds check, because Place starts every clip from the surface's own
        // box. The stride counts pixels, not bytes.
        for (int y = b.y0; y < b.y1; ++y) {
            uint32_t* row = s.surface.pixels + (size_t)y * s.surface.stride;
            std::fill(row + b.x0, row + b.x1, rgb);
        }
        s.drawn = true;
    }
}

// Keeps GCC from turning the row loop into a library call per row; the
// attribute is its own.
#if defined(__GNUC__) && !defined(__clang__)
#define KEEP_LOOPS __attribute__((optimize("no-tree-loop-distribute-patterns")))
#else
#define KEEP_LOOPS
#endif

// Copies bitmap pixels so that bitmap pixel (bx, by) (top-down) lands on
// the top-left pixel of surfaceBox. Tiles are narrow: rows are copied in
// 16-byte steps inline, not by a library call per row (which the compiler
// would otherwise make of the loop).
KEEP_LOOPS void Blit(Space& s, const PmBitmap& bm, int bx, int by, const PmBox& surfaceBox) {
    for (const PmBox& c : s.clip) {
        PmBox b = PmIntersect(c, surfaceBox);
        if (PmBoxEmpty(b)) {
            continue;
        }
        int width = b.x1 - b.x0;
        // Skips what the clip cuts off: if surfaceBox starts at x = 100 and the clip at 103,
        // copying starts 3 pixels into the bitmap's row. The caller must keep surfaceBox no larger
        // than the bitmap part it names, or this reads past the pixels.
        const uint32_t* from = bm.pixels.data() + (size_t)(by + b.y0 - surfaceBox.y0) * bm.width +
                               bx + (b.x0 - surfaceBox.x0);
        uint32_t* to = s.surface.pixels + (size_t)b.y0 * s.surface.stride + b.x0;
        for (int y = b.y0; y < b.y1; ++y) {
            int i = 0;
            // A width of 10 takes two steps of four pixels and then two single ones.
            for (; i + 4 <= width; i += 4) {
                std::memcpy(to + i, from + i, 16);
            }
            for (; i < width; ++i) {
                to[i] = from[i];
            }
            from += bm.width;
            to += s.surface.stride;
        }
        s.drawn = true;
    }
}

bool DrawImage(HPS hps, LHANDLE image, PCRECTL source, LONG x, LONG y) {
    Space* s = FindSpace(hps);
    const PmBitmap* bm = PmFindBitmap(image);
    if (!s || !bm) {
        return false;
    }
    PmBox src{0, 0, bm->width, bm->height};
    if (source) {
        // Cut to the bitmap so that Blit stays inside its pixels. Nothing left to draw counts as
        // success.
        src = PmIntersect(src, PmBox{source->xLeft, source->yBottom, source->xRight, source->yTop});
        if (PmBoxEmpty(src)) {
            return true;
        }
    }
    // The target has the size of the source part, so images are never scaled. For the stored row,
    // y 0 to 5 of a bitmap 20 high starts at row 20 - 5 = 15.
    PmBox dest{x, y, x + (src.x1 - src.x0), y + (src.y1 - src.y0)};
    // Bitmap rows are stored top first; src is y-up.
    Blit(*s, *bm, src.x0, bm->height - src.y1, ToSurface(*s, dest));
    return true;
}

const PmFont* FontOf(HWND hwnd) {
    char name[64];
    ULONG found = 0;
    // One byte is held back for the terminator written at name[n].
    ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof name - 1, name, 0);
    if (n > 0) {
        name[n] = '\0';
        if (const PmFont* f = PmOpenFont(name)) {
            return f;
        }
    }
    return PmSystemFont();
}

} // namespace

// --- internal -------------------------------------------------------------

void PmInvalidate(PmWindow& w, const PmBox& box, bool includeChildren) {
    // The cut to w also ends the recursion below: a child that the box does not touch gets an
    // empty box and returns.
    PmBox b = PmIntersect(box, PmBox{0, 0, w.cx, w.cy});
    if (PmBoxEmpty(b) || !PmIsShowing(w) || &w == &PmRootWindow()) {
        return;
    }
    bool was = !w.update.empty();
    PmRegionAdd(w.update, b);
    // Counts the window only when its region was empty before; further boxes add nothing to the
    // count.
    dirtyWindows += (int)!was;
    PmNoteQueueChange();
    if (!includeChildren) {
        return;
    }
    for (HWND child : w.children) {
        if (PmWindow* c = PmFind(child)) {
            // Moves the box into the child's coordinates: x = 50 here is x = 40 in a child at x =
            // 10.
            PmInvalidate(*c, PmBox{b.x0 - c->x, b.y0 - c->y, b.x1 - c->x, b.y1 - c->y}, true);
        }
    }
}

namespace {
// A window comes before its children, so a parent paints first, and siblings are taken from the
// bottom of the stack up.
bool FindDirty(const PmWindow& w, HWND filter, HWND* out) {
    if (!w.update.empty() && (filter == NULLHANDLE || PmIsDescendant(w.hwnd, filter))) {
        *out = w.hwnd;
        return true;
    }
    for (HWND child : w.children) {
        const PmWindow* c = PmFind(child);
        if (c && FindDirty(*c, filter, out)) {
            return true;
        }
    }
    return false;
}
} // namespace

bool PmNeedsPaint(HWND filter, HWND* hwnd) {
    return dirtyWindows > 0 && FindDirty(PmRootWindow(), filter, hwnd);
}

void PmSendPaint(HWND hwnd) {
    PmWindow* w = PmFind(hwnd);
    if (!w || w->update.empty()) {
        return;
    }
    // Only the client of a frame gets WM_ERASEBACKGROUND; other windows go straight to WM_PAINT.
    PmWindow* parent = PmFind(w->parent);
    if (parent && parent->isFrame && w->id == FID_CLIENT) {
        // The frame offers the client to erase its background first.
        HPS hps = OpenSpace(*w, &w->update);
        PmBox b = PmRegionBounds(w->update);
        RECTL r{b.x0, b.y0, b.x1, b.y1};
        // A non-zero answer asks for the standard fill; zero means that the client dealt with its
        // background. The rectangle is only the bounds of the region, but the clip keeps the fill
        // inside it.
        if (WinSendMsg(hwnd, WM_ERASEBACKGROUND, MPFROMLONG(hps), MPFROMP(&r))) {
            WinFillRect(hps, &r, CLR_BACKGROUND);
        }
        // Looked up again because the handler may have destroyed the window, which frees its
        // spaces through PmWindowGone. For the same reason w is not used after the message.
        if (Space* s = FindSpace(hps)) {
            CloseSpace(*s);
        }
    }
    if (PmFind(hwnd)) {
        // The region is still full here: WinBeginPaint empties it. Until that happens PmNeedsPaint
        // goes on reporting the window.
        WinSendMsg(hwnd, WM_PAINT, MPVOID, MPVOID);
    }
}

// Leaves the windows' own regions alone, so the zero count holds only when the windows are reset
// as well.
void PmResetPaint() {
    spaces.FreeAll();
    dirtyWindows = 0;
}

void PmWindowMoved(HWND hwnd) {
    // An empty list gives an empty clip, whereas a null region would open the whole visible window
    // to drawing.
    static const std::vector<PmBox> nothing;
    spaces.ForEach([hwnd](HPS, Space& s) {
        PmWindow* w = PmIsDescendant(s.hwnd, hwnd) ? PmFind(s.hwnd) : nullptr;
        if (w) {
            // What was being painted is painted again: the move invalidated it.
            Place(s, *w, s.painting ? &nothing : nullptr);
        }
    });
}

// Frees the spaces without presenting them. It has to run while PmFind still knows the window, or
// dirtyWindows would keep counting it.
void PmWindowGone(HWND hwnd) {
    spaces.ForEach([hwnd](HPS hps, Space& s) {
        if (s.hwnd == hwnd) {
            spaces.Free(hps);
        }
    });
    if (PmWindow* w = PmFind(hwnd)) {
        SetRegion(*w, true);
    }
}

// Uses the same mapping as Place, and writes the results only on success. Just the edges of the
// surface are checked, not whether the point lies within hwnd or is covered by another window.
bool PmSurfacePoint(HWND hwnd, LONG x, LONG y, int* hostWindow, int* sx, int* sy) {
    PmWindow* w = PmFind(hwnd);
    if (!w || hwnd == HWND_DESKTOP) {
        return false;
    }
    int ox, oy;
    PmWindow* top = Placement(*w, &ox, &oy);
    if (!top || !top->host) {
        return false;
    }
    PixelBuffer surface = PmHost.surface(top->host);
    int px = ox + x;
    int py = top->cy - top->titleHeight - 1 - (oy + y);
    if (px < 0 || py < 0 || px >= surface.width || py >= surface.height) {
        return false;
    }
    *hostWindow = top->host;
    *sx = px;
    *sy = py;
    return true;
}

// --- update regions -------------------------------------------------------

BOOL WinInvalidateRect(HWND hwnd, PCRECTL rect, BOOL includeChildren) {
    PmWindow* w = PmFind(hwnd);
    if (!w || hwnd == HWND_DESKTOP) {
        return FALSE;
    }
    PmBox b = rect ? PmBox{rect->xLeft, rect->yBottom, rect->xRight, rect->yTop}
                   : PmBox{0, 0, w->cx, w->cy};
    // A hidden window or an empty rectangle adds nothing, yet the call still returns TRUE.
    PmInvalidate(*w, b, includeChildren != 0);
    return TRUE;
}

namespace {
void UpdateTree(HWND hwnd) {
    PmWindow* w = PmFind(hwnd);
    if (w && !w->update.empty()) {
        PmSendPaint(hwnd);
    }
    // By index, looked up again each time: a paint may change the tree.
    for (size_t i = 0;; ++i) {
        w = PmFind(hwnd);
        if (!w || i >= w->children.size()) {
            return;
        }
        UpdateTree(w->children[i]);
    }
}
} // namespace

BOOL WinUpdateWindow(HWND hwnd) {
    if (!PmFind(hwnd) || hwnd == HWND_DESKTOP) {
        return FALSE;
    }
    UpdateTree(hwnd);
    return TRUE;
}

// With an empty update region the space is still valid but its clip is empty, so drawing has no
// effect.
HPS WinBeginPaint(HWND hwnd, HPS, PRECTL updateRect) {
    PmWindow* w = PmFind(hwnd);
    if (!w || hwnd == HWND_DESKTOP) {
        return NULLHANDLE;
    }
    HPS hps = OpenSpace(*w, &w->update);
    Space* s = FindSpace(hps);
    if (!s) {
        return NULLHANDLE;
    }
    s->painting = true;
    // Taken before the region is emptied below, as the space has already copied its clip from it.
    PmBox b = PmRegionBounds(w->update);
    if (updateRect) {
        *updateRect = RECTL{b.x0, b.y0, b.x1, b.y1};
    }
    // Emptied now, so that what is invalidated while painting is kept.
    SetRegion(*w, true);
    return hps;
}

BOOL WinEndPaint(HPS hps) {
    Space* s = FindSpace(hps);
    if (!s || !s->painting) {
        return FALSE;
    }
    CloseSpace(*s);
    return TRUE;
}

HPS WinGetPS(HWND hwnd) {
    PmWindow* w = PmFind(hwnd);
    if (!w || hwnd == HWND_DESKTOP) {
        return NULLHANDLE;
    }
    // No region is passed, so the clip is all that is visible of the window, and the update region
    // stays as it is.
    return OpenSpace(*w, nullptr);
}

BOOL WinReleasePS(HPS hps) {
    Space* s = FindSpace(hps);
    // Spaces from WinBeginPaint are refused here, just as WinEndPaint refuses those from WinGetPS.
    if (!s || s->painting) {
        return FALSE;
    }
    CloseSpace(*s);
    return TRUE;
}

// --- drawing --------------------------------------------------------------

BOOL WinFillRect(HPS hps, PCRECTL rect, LONG color) {
    Space* s = FindSpace(hps);
    if (!s || !rect) {
        return FALSE;
    }
    Fill(*s, ToSurface(*s, PmBox{rect->xLeft, rect->yBottom, rect->xRight, rect->yTop}),
         Resolve(*s, color, true));
    return TRUE;
}

BOOL WinDrawBitmap(HPS hps, HBITMAP bitmap, PCRECTL source, PCPOINTL dest, LONG, LONG, ULONG) {
    if (!dest) {
        return FALSE;
    }
    return DrawImage(hps, bitmap, source, dest->x, dest->y) ? TRUE : FALSE;
}

BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER pointer, ULONG) {
    return DrawImage(hps, pointer, nullptr, x, y) ? TRUE : FALSE;
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG options, LONG format, LONG, LONG, PLONG) {
    Space* s = FindSpace(hps);
    if (!s) {
        return FALSE;
    }
    // Tested before the options, so LCOLF_RGB together with LCOL_RESET still switches to RGB.
    if (format == LCOLF_RGB) {
        s->rgb = true;
        return TRUE;
    }
    if (options & LCOL_RESET) {
        s->rgb = false;
        return TRUE;
    }
    return FALSE;
}

LONG WinDrawText(HPS hps, LONG length, PCCH text, PRECTL rect, LONG foreground, LONG background,
                 ULONG flags) {
    Space* s = FindSpace(hps);
    if (!s || !text || !rect) {
        return 0;
    }
    // A negative length means that the text ends at its terminator.
    if (length < 0) {
        length = (LONG)std::strlen(text);
    }
    const PmFont* font = FontOf(s->hwnd);
    if (!font) {
        return 0;
    }
    const PmFontMetrics m = PmQueryFontMetrics(font);
    const PmTextLine line = PmLayoutTextLine(
        text, length, *rect, flags,
        [font](const char* t, int n) { return PmTextWidth(font, t, n); }, m.height);
    const char* shown = line.shown.data();
    const int shownLength = static_cast<int>(line.shown.size());
    const int mnemonic = line.mnemonic;
    // Measuring shares the layout with drawing, so both agree on the extent. It replaces the
    // caller's rectangle and draws nothing.
    if (flags & DT_QUERYEXTENT) {
        *rect = RECTL{line.x, line.top - m.height, line.x + line.width, line.top};
        return line.consumed;
    }
    PmBox box = ToSurface(*s, PmBox{rect->xLeft, rect->yBottom, rect->xRight, rect->yTop});
    // Erases the whole rectangle, not only the part behind the characters.
    if (flags & DT_ERASERECT) {
        Fill(*s, box, Resolve(*s, background, true));
    }
    uint32_t rgb = Resolve(*s, foreground, false);
    int sx = s->ox + line.x;
    // line.top counts upward from the window's bottom: with base 100, top 20 and ascent 12, the
    // line starts in row 80 and the baseline is 92.
    int baseline = s->base - line.top + m.ascent;
    // The full line is drawn once per clip box, each time cut to that box, so the pieces join
    // without a seam.
    for (const PmBox& c : s->clip) {
        PmBox b = PmIntersect(c, box);
        if (PmBoxEmpty(b)) {
            continue;
        }
        PixelRect clip{b.x0, b.y0, b.x1, b.y1};
        PmDrawText(s->surface, clip, font, sx, baseline, shown, shownLength, rgb);
        if (mnemonic >= 0) {
            // The underline is as wide as its character and one pixel high, in the row after the
            // baseline.
            int ux = sx + PmTextWidth(font, shown, mnemonic);
            int uw = PmTextWidth(font, shown + mnemonic, 1);
            PmBox under = PmIntersect(b, PmBox{ux, baseline + 1, ux + uw, baseline + 2});
            // The y test matters: an underline cut off vertically can still have a width in x.
            for (int px = under.x0; px < under.x1 && under.y0 < under.y1; ++px) {
                s->surface.pixels[(size_t)under.y0 * s->surface.stride + px] = rgb;
            }
        }
        s->drawn = true;
    }
    return line.consumed;
}
