// Pictures written as text, one character a pixel, top row first, turned
// into 0x00RRGGBB pixels at compile time.
#pragma once

#include <cstdint>

// The colours of the default 16-colour table that the pictures use.
constexpr uint32_t RgbBlack = 0x000000;
constexpr uint32_t RgbWhite = 0xFFFFFF;
constexpr uint32_t RgbBlue = 0x0000FF;
constexpr uint32_t RgbRed = 0xFF0000;
constexpr uint32_t RgbMagenta = 0xFF00FF;
constexpr uint32_t RgbGreen = 0x00FF00;
constexpr uint32_t RgbCyan = 0x00FFFF;
constexpr uint32_t RgbYellow = 0xFFFF00;
constexpr uint32_t RgbDarkGray = 0x808080;
constexpr uint32_t RgbPaleGray = 0xCCCCCC;

// What one character of a picture stands for.
struct ArtKey {
    char key;
    uint32_t rgb;
};

template <int N>
constexpr bool HasKey(const ArtKey (&keys)[N], char c) {
    for (const ArtKey& k : keys) {
        if (k.key == c) {
            return true;
        }
    }
    return false;
}

template <int N>
constexpr uint32_t KeyColour(const ArtKey (&keys)[N], char c) {
    for (const ArtKey& k : keys) {
        if (k.key == c) {
            return k.rgb;
        }
    }
    return 0;
}

// True when the picture has exactly H rows of W characters, each one a key;
// checked with static_assert so that a mistyped row fails the build.
template <int W, int H, int N>
constexpr bool IsWellFormed(const char* const (&rows)[H], const ArtKey (&keys)[N]) {
    for (const char* row : rows) {
        int length = 0;
        while (row[length] != '\0') {
            if (!HasKey(keys, row[length])) {
                return false;
            }
            ++length;
        }
        if (length != W) {
            return false;
        }
    }
    return true;
}
