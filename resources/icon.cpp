// Pointer 1, the program's icon: a small picture of the game in squares of
// 4 by 4 pixels on the pale grey ground, a falling piece (cyan over red over
// blue) near the top and the four bottom rows nearly full.
#include "data.h"
#include "pixel_art.h"

namespace {

constexpr int Squares = 8;
constexpr int SquareSize = ICON_SIZE / Squares;

constexpr ArtKey IconKeys[] = {{'.', RgbPaleGray}, {'B', RgbBlue}, {'G', RgbGreen},
                               {'C', RgbCyan},     {'R', RgbRed},  {'Y', RgbYellow}};

// clang-format off
constexpr const char* const IconArt[Squares] = {
    "....C...",
    "....R...",
    "....B...",
    "........",
    "Y.B..G.R",
    "GCBR.YBC",
    "RBYGCR.G",
    "BGCRYBCY",
};
// clang-format on

static_assert(IsWellFormed<Squares, Squares>(IconArt, IconKeys));

struct IconPixels {
    uint32_t pixel[ICON_SIZE * ICON_SIZE];
};

constexpr IconPixels MakeIcon() {
    IconPixels icon{};
    for (int y = 0; y < ICON_SIZE; ++y) {
        for (int x = 0; x < ICON_SIZE; ++x) {
            icon.pixel[y * ICON_SIZE + x] =
                KeyColour(IconKeys, IconArt[y / SquareSize][x / SquareSize]);
        }
    }
    return icon;
}

constexpr IconPixels Icon = MakeIcon();

} // namespace

const BitmapResource ProgramIcon = {ICON_SIZE, ICON_SIZE, Icon.pixel};
