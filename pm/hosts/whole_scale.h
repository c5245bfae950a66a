// The whole factor at which a host draws the layer's pixels on a dense
// screen: the factor that the screen asks for, or the largest below it at
// which the screen still holds the layer's smallest screen, so that no window
// of the game comes out larger than the screen.
#pragma once

#include <algorithm>

constexpr int PmSmallestScreenWidth = 640;
constexpr int PmSmallestScreenHeight = 480;

// At least 1; width and height are the screen's own pixels.
inline int PmWholeScaleThatFits(int wanted, int width, int height) {
    int factor = std::max(wanted, 1);
    while (factor > 1 &&
           (width / factor < PmSmallestScreenWidth || height / factor < PmSmallestScreenHeight)) {
        --factor;
    }
    return factor;
}
