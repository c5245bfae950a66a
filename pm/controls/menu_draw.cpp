// Painting of the menu bar and the pull-downs: pale grey ground, black text
// with the mnemonic letter underlined, the highlighted item in the selection
// colour, check marks, etched separators, submenu arrows, key names in a
// right-aligned column, disabled items greyed. Every edge on whole pixels.
#include "menu_draw.h"

#include "menu_look.h"

namespace {

// A menu is painted back to front here: ground first, then edges and the highlight, then pictures
// and text on top. PmPaintMenu picks the bar or the pull-down painter, and both read the item
// rectangles and the highlighted index from the node without changing it, so the layout must have
// run before. Shapes come down to filled rectangles with y up, where right and top lie just
// outside. Colours are plain RGB values, which works because PmPaintMenu switches the presentation
// space to RGB first.
void Fill(HPS hps, LONG left, LONG bottom, LONG right, LONG top, uint32_t rgb) {
    const RECTL rect{left, bottom, right, top};
    WinFillRect(hps, &rect, static_cast<LONG>(rgb));
}

// A small picture given as rows of '#', top row first, drawn with its
// top-left pixel at (left, top - 1).
void DrawPicture(HPS hps, const char* const* rows, int count, LONG left, LONG top, uint32_t rgb) {
    for (int row = 0; row < count; ++row) {
        const LONG y = top - 1 - row;
        // Neighbouring '#' pixels are merged into one fill. The row "#   ##  " gives two: columns
        // 0 to 1 and 4 to 6, the end excluded. The inner loop needs no end check, since the
        // terminating zero is not '#'.
        for (int x = 0; rows[row][x] != '\0';) {
            if (rows[row][x] != '#') {
                ++x;
                continue;
            }
            int end = x;
            while (rows[row][end] == '#') {
                ++end;
            }
            Fill(hps, left + x, y, left + end, y + 1, rgb);
            x = end;
        }
    }
}

const char* const kCheckMark[] = {
    "      ##", "     ## ", "#   ##  ", "## ##   ", " ###    ", "  #     ",
};
const char* const kArrow[] = {
    "#   ", "##  ", "### ", "####", "### ", "##  ", "#   ",
};

void DrawText(HPS hps, const std::string& text, RECTL rect, uint32_t rgb, ULONG align) {
    // The rectangle is a by-value copy because WinDrawText takes a non-const pointer to it.
    // DT_ERASERECT is not passed, so the ground or highlight filled earlier stays visible behind
    // the letters.
    WinDrawText(hps, static_cast<LONG>(text.size()), text.data(), &rect, static_cast<LONG>(rgb), 0,
                align | DT_VCENTER | DT_MNEMONIC);
}

uint32_t TextColour(const PmMenuItem& item, bool highlighted) {
    // Disabled is tested first, so a greyed item keeps its grey even when highlighted.
    if ((item.attribute & MIA_DISABLED) != 0) {
        return kMenuDisabledText;
    }
    return highlighted ? kMenuHighlightText : kMenuText;
}

void PaintBar(HPS hps, const PmMenuNode& bar, const RECTL& window) {
    Fill(hps, window.xLeft, window.yBottom, window.xRight, window.yTop, kMenuGround);
    for (size_t i = 0; i < bar.items.size(); ++i) {
        const PmMenuItem& item = bar.items[i];
        const bool highlighted = static_cast<int>(i) == bar.highlighted;
        RECTL rect = item.rect;
        if (highlighted) {
            // The highlight leaves one pixel of ground above and below. It is filled before the
            // left edge is moved in, so that it also covers the padding beside the text.
            Fill(hps, rect.xLeft, rect.yBottom + 1, rect.xRight, rect.yTop - 1, kMenuHighlight);
        }
        rect.xLeft += kBarItemPadding;
        DrawText(hps, PmLabelOf(item), rect, TextColour(item, highlighted), DT_LEFT);
    }
}

void PaintPullDown(HPS hps, const PmMenuNode& menu) {
    const LONG cx = menu.cx;
    const LONG cy = menu.cy;
    Fill(hps, 0, 0, cx, cy, kMenuGround);
    // A raised edge: lit above and left, shaded below and right.
    Fill(hps, 0, cy - 1, cx, cy, kMenuLight);
    Fill(hps, 0, 0, 1, cy, kMenuLight);
    // Order decides the corners: the dark lines come after the light ones and take over the
    // bottom-left and top-right pixels.
    Fill(hps, 0, 0, cx, 1, kMenuDark);
    Fill(hps, cx - 1, 0, cx, cy, kMenuDark);
    Fill(hps, 1, 1, cx - 1, 2, kMenuShadow);
    Fill(hps, cx - 2, 1, cx - 1, cy - 1, kMenuShadow);

    bool anySubmenu = false;
    for (const PmMenuItem& item : menu.items) {
        anySubmenu = anySubmenu || (item.style & MIS_SUBMENU) != 0;
    }
    // This must mirror the width sum in LayOut. With labels 60 and key names 40 wide and no
    // submenu, cx is 4 + 20 + 60 + 24 + 40 + 10 = 158 and textRight is 146; the texts start at 22,
    // which leaves exactly 60 + 24 + 40.
    const LONG textRight = cx - kFrameWidth - (anySubmenu ? kArrowColumn : kRightMargin);
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const PmMenuItem& item = menu.items[i];
        const RECTL& rect = item.rect;
        if ((item.style & MIS_SEPARATOR) != 0) {
            // In a row from 20 to 28 the dark line fills pixel row 24 and the light one row 23,
            // just below it.
            const LONG middle = (rect.yBottom + rect.yTop) / 2;
            Fill(hps, rect.xLeft + 1, middle, rect.xRight - 1, middle + 1, kMenuShadow);
            Fill(hps, rect.xLeft + 1, middle - 1, rect.xRight - 1, middle, kMenuLight);
            continue;
        }
        const bool highlighted = static_cast<int>(i) == menu.highlighted;
        if (highlighted) {
            Fill(hps, rect.xLeft, rect.yBottom, rect.xRight, rect.yTop, kMenuHighlight);
        }
        const uint32_t colour = TextColour(item, highlighted);
        const LONG middle = (rect.yBottom + rect.yTop + 1) / 2;
        if ((item.attribute & MIA_CHECKED) != 0) {
            // The count must equal the number of rows in the picture. Eight pixels wide and 6 in
            // from the left, the mark sits centred in the 20-pixel check column.
            DrawPicture(hps, kCheckMark, 6, rect.xLeft + 6, middle + 3, colour);
        }
        if ((item.style & MIS_SUBMENU) != 0) {
            DrawPicture(hps, kArrow, 7, textRight + 7, middle + 4, colour);
        }
        DrawText(hps, PmLabelOf(item),
                 RECTL{kFrameWidth + kCheckColumn, rect.yBottom, textRight, rect.yTop}, colour,
                 DT_LEFT);
        const std::string keyName = PmKeyNameOf(item);
        if (!keyName.empty()) {
            // Label and key name share one rectangle, aligned to opposite sides; the gap reserved
            // by the layout keeps them apart.
            DrawText(hps, keyName,
                     RECTL{kFrameWidth + kCheckColumn, rect.yBottom, textRight, rect.yTop}, colour,
                     DT_RIGHT);
        }
    }
}

} // namespace

void PmPaintMenu(HWND hwnd, const PmMenuNode& menu) {
    RECTL update{};
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    // Without this the colour arguments would be taken as colour indices instead of RGB values, so
    // it has to precede all drawing.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    if (menu.bar) {
        RECTL window{};
        // The bar's extent is asked from the window, since the layout sets cx and cy for
        // pull-downs but not for the bar.
        WinQueryWindowRect(hwnd, &window);
        PaintBar(hps, menu, window);
    } else {
        PaintPullDown(hps, menu);
    }
    WinEndPaint(hps);
}
