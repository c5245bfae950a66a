// The tile bitmaps and the icon, read back from the module table.
#include "pm/module_resources.h"
#include "resources/module_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace {

// Checks the bitmaps pixel by pixel, by rules of geometry and not against stored pictures.
// LoadTile fetches a tile from the module table, and Tile::At reads a colour by column and row.
// Small predicates for the field, the stencil box, the disc and the eye area decide which colours
// a pixel may have. Masks separate a shape from its colour, so that shapes can be compared with
// each other. The icon is checked apart from the tiles, as a grid of 8 by 8 squares.
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Black = 0x000000;
constexpr uint32_t DarkGray = 0x808080;
constexpr uint32_t PaleGray = 0xCCCCCC;
constexpr uint32_t Blue = 0x0000FF;
constexpr uint32_t Green = 0x00FF00;
constexpr uint32_t Cyan = 0x00FFFF;
constexpr uint32_t Red = 0xFF0000;
constexpr uint32_t Magenta = 0xFF00FF;
constexpr uint32_t Yellow = 0xFFFF00;

// The side of a tile in pixels, frame included. The frame is one pixel wide, so the field inside
// it runs from 1 to 18.
constexpr int N = 20;

// x across from the left, y down from the top: the order of the pixel array.
struct Tile {
    // Borrowed from the module table and not freed here. It is null after a failed load, so tests
    // assert on it before they call At.
    const BitmapResource* bitmap;
    // Rows lie one after another: in a tile 20 wide, (3, 2) is pixel 43. The coordinates are not
    // checked, so an x of -1 would read from the row above.
    uint32_t At(int x, int y) const { return bitmap->pixels[y * bitmap->width + x]; }
};

// The type is a parameter because the icon is stored as a pointer resource but has the same layout
// as the tiles.
const BitmapResource* FindBitmap(ULONG type, int id) {
    InstallProgramResources();
    return static_cast<const BitmapResource*>(PmFindResource(type, ULONG(id)));
}

// Uses EXPECT because the ASSERT macros need a function that returns void. A missing bitmap is
// therefore reported here and still handed back as null, for the caller to stop on.
Tile LoadTile(int id) {
    const BitmapResource* bitmap = FindBitmap(RT_BITMAP, id);
    EXPECT_NE(bitmap, nullptr) << "tile " << id;
    if (bitmap != nullptr) {
        EXPECT_EQ(bitmap->width, N);
        EXPECT_EQ(bitmap->height, N);
    }
    return {bitmap};
}

// Also false for coordinates outside the tile, so testing it before At keeps the read within the
// pixels.
bool InField(int x, int y) {
    return x >= 1 && x <= N - 2 && y >= 1 && y <= N - 2;
}

TEST(Tiles, EveryTileHasTheSharedFrame) {
    for (int id = 50; id <= 80; ++id) {
        SCOPED_TRACE(id);
        Tile tile = LoadTile(id);
        ASSERT_NE(tile.bitmap, nullptr);
        for (int i = 0; i < N; ++i) {
            // Light edges at the top and left meet dark ones at the right and bottom. The two
            // corners where they meet, (19, 0) and (0, 19), are pale gray; (0, 0) is white and
            // (19, 19) dark gray. Each corner is reached by two of these four checks, which have
            // to agree on it.
            EXPECT_EQ(tile.At(i, 0), i == N - 1 ? PaleGray : White) << "top row x " << i;
            EXPECT_EQ(tile.At(0, i), i == N - 1 ? PaleGray : White) << "left edge y " << i;
            EXPECT_EQ(tile.At(i, N - 1), i == 0 ? PaleGray : DarkGray) << "bottom row x " << i;
            EXPECT_EQ(tile.At(N - 1, i), i == 0 ? PaleGray : DarkGray) << "right edge y " << i;
        }
    }
}

TEST(Tiles, JewelFieldIsOneColour) {
    const struct {
        int id;
        uint32_t colour;
    } jewels[] = {{50, Blue}, {51, Green}, {52, Cyan}, {53, Red}, {54, Magenta}, {55, Yellow}};
    for (const auto& jewel : jewels) {
        SCOPED_TRACE(jewel.id);
        Tile tile = LoadTile(jewel.id);
        ASSERT_NE(tile.bitmap, nullptr);
        // Counts the wrong pixels, so a tile of the wrong colour gives one failure and not up to
        // 324.
        int wrong = 0;
        for (int y = 1; y <= N - 2; ++y) {
            for (int x = 1; x <= N - 2; ++x) {
                wrong += tile.At(x, y) != jewel.colour;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The jewels with their symbols: the frame and the jewel's colour of tiles
// 50 to 55, a ring of that colour inside the frame, a black shape of its own
// for each kind, and white on every pixel that touches the black and on no
// other, so that the shape reads on each of the six colours.
TEST(Tiles, SymbolJewelsKeepTheirColourAndCarryAShapeEachWithAWhiteEdge) {
    // Indexed by kind, in the order of tiles 50 to 55, so that colours[kind] is also the field
    // colour of tile 50 + kind.
    const uint32_t colours[] = {Blue, Green, Cyan, Red, Magenta, Yellow};
    // Equal shapes collapse into one entry, so the size at the end is the number of different
    // shapes.
    std::set<std::vector<bool>> shapes;
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE(kind);
        const Tile plain = LoadTile(50 + kind);
        const Tile tile = LoadTile(90 + kind);
        ASSERT_NE(tile.bitmap, nullptr);
        // The field test comes first, so a black pixel in the frame would not count as part of the
        // shape.
        auto black = [&](int x, int y) { return InField(x, y) && tile.At(x, y) == Black; };
        std::vector<bool> shape;
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                SCOPED_TRACE(testing::Message() << x << ", " << y);
                // Takes in columns and rows 0 to 2 and 17 to 19: the frame and two pixels of the
                // field inside it. That leaves 3 to 16, a square of 14 by 14, for the shape and
                // its white edge.
                const bool ring = x <= 2 || y <= 2 || x >= N - 3 || y >= N - 3;
                if (!InField(x, y) || ring) {
                    EXPECT_EQ(tile.At(x, y), plain.At(x, y));
                    continue;
                }
                bool touches = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Looks at all eight neighbours, diagonals included, so the white edge
                        // must also close around corners. The pixel itself is in the block too,
                        // which does no harm because black is decided first below.
                        touches = touches || black(x + dx, y + dy);
                    }
                }
                // The order of the choices matters: a black pixel usually has black neighbours too
                // and would otherwise be expected to be white.
                const uint32_t expected = black(x, y) ? Black : touches ? White : colours[kind];
                EXPECT_EQ(tile.At(x, y), expected);
                // Each kind adds its 196 inner pixels in the same order, which makes the vectors
                // comparable between kinds.
                shape.push_back(black(x, y));
            }
        }
        EXPECT_GE(std::count(shape.begin(), shape.end(), true), 40) << "a shape to see";
        shapes.insert(shape);
    }
    EXPECT_EQ(shapes.size(), 6u) << "one shape for each kind";
}

// A stencil as a mask over the whole tile: true where the ink is.
using Mask = std::vector<std::vector<bool>>;

// True when every inked pixel lies in a run of at least two inked pixels both
// across and down, which a one-pixel stroke in any direction fails.
bool StrokesAreTwoWide(const Mask& ink) {
    // The mask needs at least one row, and all rows the same width, because the width is taken
    // from the first.
    int h = int(ink.size());
    int w = int(ink[0].size());
    // Anything outside the mask counts as not inked, so a pixel at the border needs its neighbours
    // on the inner side. The mask is indexed by row first.
    auto inked = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && ink[y][x]; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (inked(x, y) && !(inked(x - 1, y) || inked(x + 1, y))) {
                return false;
            }
            if (inked(x, y) && !(inked(x, y - 1) || inked(x, y + 1))) {
                return false;
            }
        }
    }
    return true;
}

// Builds a mask from a drawing in which '#' is ink and other characters are ground. The rows must
// be equally long for StrokesAreTwoWide.
Mask MaskOf(const std::vector<const char*>& rows) {
    Mask mask;
    for (const char* row : rows) {
        std::vector<bool> line;
        for (const char* c = row; *c != '\0'; ++c) {
            line.push_back(*c == '#');
        }
        mask.push_back(line);
    }
    return mask;
}

TEST(Tiles, StrokeCheckRejectsOnePixelStrokes) {
    EXPECT_TRUE(StrokesAreTwoWide(MaskOf({"##....", "##....", "######", "######"})));
    // A diagonal band passes as long as each of its pixels has a neighbour beside it and another
    // above or below.
    EXPECT_TRUE(StrokesAreTwoWide(MaskOf({"##....", "###...", ".###..", "..##.."})));
    EXPECT_FALSE(StrokesAreTwoWide(MaskOf({"#.....", "#.....", "#.....", "#....."})));
    EXPECT_FALSE(StrokesAreTwoWide(MaskOf({"......", "######", "......", "......"})));
    // Pixels that touch only at their corners have no neighbour across or down, so a thin diagonal
    // fails.
    EXPECT_FALSE(StrokesAreTwoWide(MaskOf({"#.....", ".#....", "..#...", "...#.."})));
    // One thin spot is enough to fail: the ink in the third row has no inked neighbour on its left
    // or right.
    EXPECT_FALSE(StrokesAreTwoWide(MaskOf({"##....", "##....", "..#...", "...##."})));
}

struct Character {
    int id;
    uint32_t ink;
};

// Covers the ids 56 to 76 without a gap, 21 in all. The ink is listed with each id because blue 63
// to 72 stand between two red groups.
const Character Characters[] = {
    {56, Red},  {57, Red},  {58, Red},  {59, Red},  {60, Red},  {61, Red},  {62, Red},
    {63, Blue}, {64, Blue}, {65, Blue}, {66, Blue}, {67, Blue}, {68, Blue}, {69, Blue},
    {70, Blue}, {71, Blue}, {72, Blue}, {73, Red},  {74, Red},  {75, Red},  {76, Red},
};

// The stencil box: 12 wide and 14 high, its top-left pixel at (4, 3).
bool InStencilBox(int x, int y) {
    // Columns 4 to 15 and rows 3 to 16. In the field this leaves three pixels free at the left and
    // right, and two at the top and bottom.
    return x >= 4 && x < 4 + 12 && y >= 3 && y < 3 + 14;
}

// Marks the field pixels that have the given colour. The colour itself is not kept, so a red and a
// blue character of the same shape give equal masks.
Mask InkOf(const Tile& tile, uint32_t ink) {
    Mask mask(N, std::vector<bool>(N));
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            mask[y][x] = InField(x, y) && tile.At(x, y) == ink;
        }
    }
    return mask;
}

TEST(Tiles, CharactersAreInkOnPaleGrayInsideTheirBoxWithTwoPixelStrokes) {
    for (const Character& c : Characters) {
        SCOPED_TRACE(c.id);
        Tile tile = LoadTile(c.id);
        ASSERT_NE(tile.bitmap, nullptr);
        int inkPixels = 0;
        int strays = 0;
        for (int y = 1; y <= N - 2; ++y) {
            for (int x = 1; x <= N - 2; ++x) {
                uint32_t p = tile.At(x, y);
                // Ink outside the box fails this test and, not being pale gray, is counted as a
                // stray below.
                if (p == c.ink && InStencilBox(x, y)) {
                    ++inkPixels;
                } else if (p != PaleGray) {
                    ++strays;
                }
            }
        }
        EXPECT_EQ(strays, 0) << "pixels other than ground, or ink outside the box";
        EXPECT_GT(inkPixels, 30);
        EXPECT_TRUE(StrokesAreTwoWide(InkOf(tile, c.ink)));
    }
}

TEST(Tiles, LetterOAndDigitZeroShareTheirShapeAndNoOtherTwoDo) {
    Tile letterO = LoadTile(60);
    Tile digitZero = LoadTile(63);
    ASSERT_NE(letterO.bitmap, nullptr);
    ASSERT_NE(digitZero.bitmap, nullptr);
    // Names the pair that may coincide. The count at the end of the test then rules out a second
    // one.
    EXPECT_EQ(InkOf(letterO, Red), InkOf(digitZero, Blue));

    std::set<Mask> shapes;
    for (const Character& c : Characters) {
        Tile tile = LoadTile(c.id);
        ASSERT_NE(tile.bitmap, nullptr);
        shapes.insert(InkOf(tile, c.ink));
    }
    // 21 characters with one shared shape make 20 entries; another pair of equal shapes would
    // bring it down to 19.
    EXPECT_EQ(shapes.size(), std::size(Characters) - 1);
}

// The disc: 16 pixels across, centred on the point between pixels 9 and 10.
bool InDisc(int x, int y) {
    // The centre lies at 9.5, so distances are doubled to stay in whole numbers and compared with
    // the diameter squared, 256. In row 10, x = 2 gives 225 + 1 = 226 and is inside, while x = 1
    // gives 289 + 1 = 290 and is outside.
    int dx = 2 * x + 1 - N;
    int dy = 2 * y + 1 - N;
    return dx * dx + dy * dy <= 16 * 16;
}

// A disc pixel is on the outline when at least one of its four side neighbours is outside the
// disc; diagonal neighbours do not count. This is pure geometry and reads no pixels.
bool OnOutline(int x, int y) {
    return InDisc(x, y) &&
           !(InDisc(x - 1, y) && InDisc(x + 1, y) && InDisc(x, y - 1) && InDisc(x, y + 1));
}

// The area of the right-hand eye, which the wink's sparkle fills.
bool InRightEyeArea(int x, int y) {
    // A square of 7 by 7 that overlaps the outline, for example at (16, 6). Tests that use it
    // therefore have to deal with the outline separately.
    return x >= 10 && x <= 16 && y >= 4 && y <= 10;
}

TEST(Tiles, FacesAreAnOutlinedYellowDiscOnPaleGray) {
    for (int id = 77; id <= 80; ++id) {
        SCOPED_TRACE(id);
        Tile tile = LoadTile(id);
        ASSERT_NE(tile.bitmap, nullptr);
        int across = 0;
        for (int x = 0; x < N; ++x) {
            // Checks the disc formula and not the tile: row 10 must hold columns 2 to 17.
            across += InDisc(x, N / 2);
        }
        EXPECT_EQ(across, 16);
        for (int y = 1; y <= N - 2; ++y) {
            for (int x = 1; x <= N - 2; ++x) {
                uint32_t p = tile.At(x, y);
                if (!InDisc(x, y)) {
                    EXPECT_EQ(p, PaleGray) << "ground " << x << "," << y;
                } else if (OnOutline(x, y)) {
                    // Tested before the eye area, so that the outline must be black even where the
                    // two overlap.
                    EXPECT_EQ(p, Black) << "outline " << x << "," << y;
                } else if (id == 78 && InRightEyeArea(x, y)) {
                    EXPECT_TRUE(p == Yellow || p == Black || p == White) << x << "," << y;
                } else {
                    EXPECT_TRUE(p == Yellow || p == Black) << x << "," << y;
                }
            }
        }
    }
}

// Black pixels inside the disc, not on its outline: the eyes and the mouth.
std::vector<std::pair<int, int>> Features(const Tile& tile, int fromRow, int toRow) {
    std::vector<std::pair<int, int>> features;
    for (int y = fromRow; y <= toRow; ++y) {
        for (int x = 0; x < N; ++x) {
            if (InDisc(x, y) && !OnOutline(x, y) && tile.At(x, y) == Black) {
                features.push_back({x, y});
            }
        }
    }
    return features;
}

TEST(Tiles, FacesHaveTwoCrossEyesInTheUpperHalf) {
    // Tile 78 is left out because its right eye is drawn differently.
    for (int id : {77, 79, 80}) {
        SCOPED_TRACE(id);
        Tile tile = LoadTile(id);
        ASSERT_NE(tile.bitmap, nullptr);
        auto black = [&](int x, int y) { return tile.At(x, y) == Black; };
        std::set<std::pair<int, int>> eyes;
        std::vector<int> centresX;
        for (auto [x, y] : Features(tile, 0, N / 2 - 1)) {
            eyes.insert({x, y});
            // Only the middle of a cross has black on all four sides, so each eye adds one centre.
            // Reading the neighbours is safe for the index, since features lie inside the outline.
            if (black(x - 1, y) && black(x + 1, y) && black(x, y - 1) && black(x, y + 1)) {
                centresX.push_back(x);
            }
        }
        ASSERT_EQ(centresX.size(), 2u);
        // Centres on the same row are found from left to right, so the first one belongs to the
        // left half.
        EXPECT_LT(centresX[0], N / 2);
        EXPECT_GE(centresX[1], N / 2);
        EXPECT_EQ(eyes.size(), 10u) << "two crosses of five pixels";
        for (auto [x, y] : eyes) {
            // Mirroring maps column x to 19 - x, so a pixel in column 6 needs a partner in column
            // 13 of the same row.
            EXPECT_EQ(eyes.count({N - 1 - x, y}), 1u) << "eyes mirror each other";
        }
    }
}

TEST(Tiles, MouthsAreStraightUpOrDown) {
    // Rows run downwards, so a smile has its corners on smaller rows than its
    // middle.
    const struct {
        int id;
        int curve; // sign of (middle row - corner row)
    } faces[] = {{77, 0}, {78, 1}, {79, 1}, {80, -1}};
    for (const auto& face : faces) {
        SCOPED_TRACE(face.id);
        Tile tile = LoadTile(face.id);
        ASSERT_NE(tile.bitmap, nullptr);
        auto mouth = Features(tile, N / 2, N - 1);
        ASSERT_FALSE(mouth.empty());
        // Both start outside the tile, on the wrong side, so the first pixel replaces them.
        int left = N, right = -1;
        for (auto [x, y] : mouth) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
        EXPECT_GE(right - left + 1, 8) << "mouth width";
        // Finds the upper edge of the mouth in one column, so the thickness of the line plays no
        // part. A column without mouth pixels gives N, which is below every real row.
        auto topRowAt = [&](int column) {
            int row = N;
            for (auto [x, y] : mouth) {
                if (x == column) {
                    row = std::min(row, y);
                }
            }
            return row;
        };
        int middle = topRowAt((left + right) / 2);
        int corner = topRowAt(left);
        // Turns the comparison into 1, 0 or -1. With the middle on row 14 and the corner on row 12
        // it gives 1, a smile.
        EXPECT_EQ((middle > corner) - (middle < corner), face.curve);
        EXPECT_EQ(topRowAt(right), corner) << "corners level";
    }
}

TEST(Tiles, WinkDiffersFromHappyOnlyInALargerRightEye) {
    Tile wink = LoadTile(78);
    Tile happy = LoadTile(79);
    ASSERT_NE(wink.bitmap, nullptr);
    ASSERT_NE(happy.bitmap, nullptr);
    int whiteInEye = 0, winkBlack = 0, happyBlack = 0;
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            if (!InRightEyeArea(x, y)) {
                // Covers the frame, the ground, the left eye and the mouth, which must be the same
                // in both tiles.
                EXPECT_EQ(wink.At(x, y), happy.At(x, y)) << x << "," << y;
                continue;
            }
            // Outline pixels within the area are left out, so the black counts below measure the
            // eye alone.
            if (OnOutline(x, y)) {
                continue;
            }
            whiteInEye += wink.At(x, y) == White;
            winkBlack += wink.At(x, y) == Black;
            happyBlack += happy.At(x, y) == Black;
        }
    }
    EXPECT_GT(whiteInEye, 0);
    EXPECT_GT(winkBlack, happyBlack);
}

TEST(Icon, IsASmallPictureOfTheGameInFourPixelSquares) {
    const BitmapResource* icon = FindBitmap(RT_POINTER, 1);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 32);
    ASSERT_EQ(icon->height, 32);
    // Reads the top-left pixel of a square: column 4, row 1 is pixel 4 * 32 + 16 = 144.
    auto square = [&](int col, int row) { return icon->pixels[(row * 4) * 32 + col * 4]; };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Shows that each square has a single colour. The rest of the test depends on this,
            // because it looks at one pixel per square.
            ASSERT_EQ(icon->pixels[y * 32 + x], square(x / 4, y / 4)) << x << "," << y;
        }
    }
    // The falling piece stands just right of the middle; the rest of the top
    // half is ground.
    const uint32_t piece[3] = {Cyan, Red, Blue};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 8; ++col) {
            uint32_t expected = PaleGray;
            // Row 3 stays pale gray even in this column, which leaves a gap between the piece and
            // the rows below.
            if (col == 4 && row < 3) {
                expected = piece[row];
            }
            EXPECT_EQ(square(col, row), expected) << col << "," << row;
        }
    }
    std::set<uint32_t> colours;
    int filled = 0;
    for (int row = 4; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            uint32_t c = square(col, row);
            // Magenta is not among the allowed colours, so the count of five below means that each
            // of the others occurs.
            EXPECT_TRUE(c == PaleGray || c == Blue || c == Green || c == Cyan || c == Red ||
                        c == Yellow);
            if (c != PaleGray) {
                colours.insert(c);
                ++filled;
            }
        }
    }
    EXPECT_EQ(colours.size(), 5u);
    EXPECT_GE(filled, 26) << "the four bottom rows are nearly full";
    // At least one of the 32 squares must stay empty.
    EXPECT_LT(filled, 32);
}

} // namespace
