// Pixel buffers, shared by the window core, text and the hosts: 32-bit
// 0x00RRGGBB pixels, top row first in memory. Presentation Manager
// coordinates (y up) are turned into these by the painting code; text and
// drawing helpers work on these, and the hosts present them.
#pragma once

#include <cstdint>

struct PixelBuffer {
    uint32_t* pixels;
    int width;
    int height;
    int stride; // pixels from one row to the next
};

// Top-down rectangle: left and top included, right and bottom excluded.
struct PixelRect {
    int left;
    int top;
    int right;
    int bottom;
};
