// Boxes and regions as short lists of disjoint boxes: plain geometry, which
// the window core clips with and a control may use to paint around others.
#pragma once

#include <vector>

// A box with x0 < x1 and y0 < y1, edges x0 and y0 inside, x1 and y1 outside;
// used for window rectangles (y up) and surface rectangles (y down) alike.
struct PmBox {
    int x0, y0, x1, y1;
};

// Region lists (region.cpp): disjoint boxes.
inline bool PmBoxEmpty(const PmBox& b) {
    return b.x0 >= b.x1 || b.y0 >= b.y1;
}
inline PmBox PmIntersect(const PmBox& a, const PmBox& b) {
    return PmBox{a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
                 a.y1 < b.y1 ? a.y1 : b.y1};
}
void PmRegionAdd(std::vector<PmBox>& region, const PmBox& box);
// Removes box from every box of the list, splitting them.
void PmRegionSubtract(std::vector<PmBox>& region, const PmBox& box);
PmBox PmRegionBounds(const std::vector<PmBox>& region);
