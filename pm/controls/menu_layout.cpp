// Item rectangles of the bar and the pull-downs, from the widths of their texts.
#include "menu_look.h"
#include "menu_model.h"
#include "text.h"

#include <algorithm>
#include <cstdlib>

// Width of text as drawn: the "~" of the mnemonic takes no room.
static int DrawnWidth(const PmFont* font, const std::string& text) {
    std::string shown = text;
    // The first "~" alone is removed, the same one PmMnemonicOf looks at; a later one still counts
    // towards the width.
    if (const size_t tilde = shown.find('~'); tilde != std::string::npos) {
        shown.erase(tilde, 1);
    }
    return PmTextWidth(font, shown.data(), static_cast<int>(shown.size()));
}

// Items touch without gaps, their padding included in the rectangle. A first text 30 wide gives 30
// + 14 = 44, so the item spans 2 to 46 and the next begins at 46.
void PmLayoutBar(PmMenuNode& bar, const PmFont* font, LONG height) {
    LONG x = kBarMargin;
    for (PmMenuItem& item : bar.items) {
        const LONG width = DrawnWidth(font, PmLabelOf(item)) + 2 * kBarItemPadding;
        item.rect = RECTL{x, 0, x + width, height};
        x += width;
    }
}

static LONG MouseItemHeight(const PmFont* font) {
    return PmQueryFontMetrics(font).height + 2 * kItemPaddingY;
}

// Lays the items out one under the other, each text item itemHeight high.
static void LayOut(PmMenuNode& pullDown, const PmFont* font, LONG itemHeight) {
    LONG labelWidth = 0;
    LONG keyWidth = 0;
    bool anySubmenu = false;
    LONG height = 0;
    for (const PmMenuItem& item : pullDown.items) {
        // A separator adds its height but no width, so its text is never measured.
        if ((item.style & MIS_SEPARATOR) != 0) {
            height += kSeparatorHeight;
            continue;
        }
        height += itemHeight;
        labelWidth = std::max<LONG>(labelWidth, DrawnWidth(font, PmLabelOf(item)));
        keyWidth = std::max<LONG>(keyWidth, DrawnWidth(font, PmKeyNameOf(item)));
        anySubmenu = anySubmenu || (item.style & MIS_SUBMENU) != 0;
    }
    const LONG right = anySubmenu ? kArrowColumn : kRightMargin;
    // The gap is added only if some item has a key name; otherwise the labels run straight to the
    // right margin or arrow column.
    pullDown.cx = 2 * kFrameWidth + kCheckColumn + labelWidth +
                  (keyWidth > 0 ? kKeyNameGap + keyWidth : 0) + right;
    pullDown.cy = 2 * kFrameWidth + height;

    // A second pass is needed because y points up: the first item hangs from the top, which is
    // known once all heights are summed. Text rows of 20 around one separator give cy 52 and the
    // rows 30 to 50, 22 to 30 and 2 to 22, ending exactly on the frame.
    LONG top = pullDown.cy - kFrameWidth;
    for (PmMenuItem& item : pullDown.items) {
        const LONG h = (item.style & MIS_SEPARATOR) != 0 ? kSeparatorHeight : itemHeight;
        item.rect = RECTL{kFrameWidth, top - h, pullDown.cx - kFrameWidth, top};
        top -= h;
    }
}

void PmLayoutPullDown(PmMenuNode& pullDown, const PmFont* font) {
    LayOut(pullDown, font, MouseItemHeight(font));
}

void PmLayoutPullDownForTouch(PmMenuNode& pullDown, const PmFont* font, LONG room) {
    LONG fixed = 2 * kFrameWidth;
    LONG texts = 0;
    for (const PmMenuItem& item : pullDown.items) {
        if ((item.style & MIS_SEPARATOR) != 0) {
            fixed += kSeparatorHeight;
        } else {
            ++texts;
        }
    }
    // The height left after frame and separators is shared among the text rows. With room 300, one
    // separator and eight texts this is (300 - 12) / 8 = 36. A menu without text items would
    // divide by zero, hence the fallback.
    const LONG fits = texts > 0 ? (room - fixed) / texts : kTouchItemHeight;
    // The mouse height is the outer bound, so it wins when fits is tiny or negative; the pull-down
    // is then taller than room.
    LayOut(pullDown, font, std::max(MouseItemHeight(font), std::min<LONG>(kTouchItemHeight, fits)));
}

int PmItemAt(const PmMenuNode& menu, LONG x, LONG y) {
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const RECTL& r = menu.items[i].rect;
        // Right and top are excluded, so a point on the border of two touching rows hits one of
        // them. Separators and disabled items are returned too; callers must check PmIsSelectable
        // themselves.
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int PmTouchItemAt(const PmMenuNode& pullDown, LONG y) {
    int best = -1;
    LONG bestDistance = 0;
    for (size_t i = 0; i < pullDown.items.size(); ++i) {
        const PmMenuItem& item = pullDown.items[i];
        const RECTL& r = item.rect;
        if (!PmIsSelectable(item) || y < r.yBottom - kTouchSlack || y >= r.yTop + kTouchSlack) {
            continue;
        }
        // Twice the distance from the row's middle, in whole pixels.
        const LONG distance = std::abs(2 * y + 1 - (r.yBottom + r.yTop));
        // Widened rows can overlap across a separator. With text rows 30 to 50 and 2 to 22, y = 25
        // gives distances 29 and 27 and picks the lower, while y = 26 gives 27 and 29 and picks
        // the upper. A tie keeps the earlier item.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}
