// How menus look: sizes in pixels and colours (0x00RRGGBB), shared by the
// layout and the drawing.
#pragma once

#include <cstdint>

// The bar.
constexpr int kBarMargin = 2;      // before the first item
constexpr int kBarItemPadding = 7; // each side of an item's text

// Pull-downs.
constexpr int kFrameWidth = 2;      // raised edge round a pull-down
constexpr int kItemPaddingY = 3;    // above and below an item's text
constexpr int kSeparatorHeight = 8; // a separator's row, the etched line in its middle
constexpr int kCheckColumn = 20;    // left of the labels: the check mark
constexpr int kKeyNameGap = 24;     // between the longest label and the key names
constexpr int kArrowColumn = 18;    // right of the texts when an item opens a submenu
constexpr int kRightMargin = 10;    // right of the texts otherwise
constexpr int kSubmenuOverlap = 3;  // a nested submenu covers this much of its parent

// Pull-downs opened by a touch: rows as tall as a fingertip where the screen
// has room, and a finger's slack round each row.
constexpr int kTouchItemHeight = 44;
constexpr int kTouchSlack = 6; // a touch this far outside an item's row still hits it
constexpr int kTouchSlop = 8;  // a finger that moved less than this did not slide

constexpr uint32_t kMenuGround = 0xCCCCCC;
constexpr uint32_t kMenuText = 0x000000;
constexpr uint32_t kMenuDisabledText = 0x808080;
constexpr uint32_t kMenuHighlight = 0x000080;
constexpr uint32_t kMenuHighlightText = 0xFFFFFF;
constexpr uint32_t kMenuLight = 0xFFFFFF;  // lit edges and the lower line of separators
constexpr uint32_t kMenuShadow = 0x808080; // shaded edges and the upper line of separators
constexpr uint32_t kMenuDark = 0x000000;   // the outer shaded edge of pull-downs
