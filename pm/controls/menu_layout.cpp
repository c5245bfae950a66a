// Item rectangles of the bar and the pull-downs, from the widths of their texts.
#include "pm/controls/menu_look.h"
#include "pm/controls/menu_model.h"
#include "pm/text/text.h"

#include <algorithm>

// Width of text as drawn: the "~" of the mnemonic takes no room.
static int DrawnWidth(const PmFont* font, const std::string& text) {
    std::string shown = text;
    // Only the first "~" is removed, from a copy; text without one is measured as it is.
    if (const size_t tilde = shown.find('~'); tilde != std::string::npos) {
        shown.erase(tilde, 1);
    }
    return PmTextWidth(font, shown.data(), static_cast<int>(shown.size()));
}

// Items sit side by side without wrapping: a first text 30 wide gives an item from 2 to 46, and
// the next starts at 46. The height is stored in the rectangles, so the bar must be laid out again
// when its window changes size.
void PmLayoutBar(PmMenuNode& bar, const PmFont* font, LONG height) {
    LONG x = kBarMargin;
    for (PmMenuItem& item : bar.items) {
        const LONG width = DrawnWidth(font, PmLabelOf(item)) + 2 * kBarItemPadding;
        item.rect = RECTL{x, 0, x + width, height};
        x += width;
    }
}

// Works in two passes, because every rectangle reaches to the right edge, known only once the
// widest label and key name are.
void PmLayoutPullDown(PmMenuNode& pullDown, const PmFont* font) {
    const LONG itemHeight = PmQueryFontMetrics(font).height + 2 * kItemPaddingY;
    LONG labelWidth = 0;
    LONG keyWidth = 0;
    bool anySubmenu = false;
    LONG height = 0;
    for (const PmMenuItem& item : pullDown.items) {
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
    // The gap counts only when some item has a key name.
    pullDown.cx = 2 * kFrameWidth + kCheckColumn + labelWidth +
                  (keyWidth > 0 ? kKeyNameGap + keyWidth : 0) + right;
    pullDown.cy = 2 * kFrameWidth + height;

    // Since y grows upwards, the first item is placed at the top. With rows of 22, 8 and 22, cy is
    // 56 and the items start at 54, 32 and 24, the last ending at 2, just above the frame.
    LONG top = pullDown.cy - kFrameWidth;
    for (PmMenuItem& item : pullDown.items) {
        const LONG h = (item.style & MIS_SEPARATOR) != 0 ? kSeparatorHeight : itemHeight;
        item.rect = RECTL{kFrameWidth, top - h, pullDown.cx - kFrameWidth, top};
        top -= h;
    }
}

int PmItemAt(const PmMenuNode& menu, LONG x, LONG y) {
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const RECTL& r = menu.items[i].rect;
        // Half-open, so a point on a shared edge belongs to one item only. Separators are found
        // too; callers must check whether the item can be selected.
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
