// Regions as short lists of disjoint boxes: exact clipping without a bitmap.
#include "region.h"

#include <algorithm>

namespace {

// Appends the parts of a outside b (up to four).
void Difference(const PmBox& a, const PmBox& b, std::vector<PmBox>& out) {
    PmBox i = PmIntersect(a, b);
    if (PmBoxEmpty(i)) {
        out.push_back(a);
        return;
    }
    // The first two strips take the full width of a and the side pieces only the height of the
    // overlap, so the parts never overlap. Cutting 3,4,6,8 out of 0,0,10,10 leaves 0,0,10,4 and
    // 0,8,10,10, then 0,4,3,8 and 6,4,10,8.
    if (a.y0 < i.y0) {
        out.push_back(PmBox{a.x0, a.y0, a.x1, i.y0});
    }
    if (i.y1 < a.y1) {
        out.push_back(PmBox{a.x0, i.y1, a.x1, a.y1});
    }
    if (a.x0 < i.x0) {
        out.push_back(PmBox{a.x0, i.y0, i.x0, i.y1});
    }
    if (i.x1 < a.x1) {
        out.push_back(PmBox{i.x1, i.y0, a.x1, i.y1});
    }
}

// Reused between calls: no allocation once warm.
std::vector<PmBox> scratchA, scratchB;

} // namespace

void PmRegionAdd(std::vector<PmBox>& region, const PmBox& box) {
    if (PmBoxEmpty(box)) {
        return;
    }
    scratchA.clear();
    scratchA.push_back(box);
    // Each existing box cuts away what it already covers, so only new area is appended and the
    // list stays disjoint. Nothing left means the box was covered.
    for (const PmBox& existing : region) {
        scratchB.clear();
        for (const PmBox& piece : scratchA) {
            Difference(piece, existing, scratchB);
        }
        std::swap(scratchA, scratchB);
        if (scratchA.empty()) {
            return;
        }
    }
    region.insert(region.end(), scratchA.begin(), scratchA.end());
}

void PmRegionSubtract(std::vector<PmBox>& region, const PmBox& box) {
    if (PmBoxEmpty(box)) {
        return;
    }
    // The result is built aside because region is still being read.
    scratchA.clear();
    for (const PmBox& piece : region) {
        Difference(piece, box, scratchA);
    }
    region.assign(scratchA.begin(), scratchA.end());
}

PmBox PmRegionBounds(const std::vector<PmBox>& region) {
    if (region.empty()) {
        // An empty box by PmBoxEmpty, so callers can test for it.
        return PmBox{0, 0, 0, 0};
    }
    PmBox b = region.front();
    for (const PmBox& r : region) {
        b = PmBox{std::min(b.x0, r.x0), std::min(b.y0, r.y0), std::max(b.x1, r.x1),
                  std::max(b.y1, r.y1)};
    }
    return b;
}
