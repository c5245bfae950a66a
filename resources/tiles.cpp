// Tile bitmaps 50 to 80: 20 by 20 pixels in a shared frame, the jewels, the
// red letters, the blue digits and the four status faces; and 90 to 95, the
// jewels with their symbols.
#include "resources/data.h"
#include "resources/faces.h"
#include "resources/pixel_art.h"
#include "resources/stencils.h"
#include "resources/symbols.h"

namespace {

constexpr int Size = TILE_SIZE;

// The array is wrapped in a struct because a function can return a struct by value but not an
// array.
struct TilePixels {
    uint32_t pixel[Size * Size];
};

// Both colours are zero because these keys serve only the shape check; Character takes its colour
// from ink.
constexpr ArtKey StencilKeys[] = {{'.', 0}, {'#', 0}};
constexpr ArtKey FaceKeys[] = {
    {'.', RgbPaleGray}, {'K', RgbBlack}, {'Y', RgbYellow}, {'W', RgbWhite}};

// One pixel of frame: light from the top left, shadow at the bottom right,
// and pale grey where the two meet.
constexpr uint32_t FrameColour(int x, int y) {
    // The row tests come before the column test, so the corners are settled here: (19, 0) and (0,
    // 19) are pale grey, (0, 0) is white and (19, 19) dark grey.
    if (y == 0) {
        return x == Size - 1 ? RgbPaleGray : RgbWhite;
    }
    if (y == Size - 1) {
        return x == 0 ? RgbPaleGray : RgbDarkGray;
    }
    // Reached only for the rows between. Any x other than 0 gives the shadow colour, so the caller
    // must pass edge pixels only.
    return x == 0 ? RgbWhite : RgbDarkGray;
}

// Base of every tile: the one-pixel frame around an 18 by 18 field of one colour, which Character
// and Face then draw over.
constexpr TilePixels Framed(uint32_t field) {
    TilePixels tile{};
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            bool edge = x == 0 || y == 0 || x == Size - 1 || y == Size - 1;
            tile.pixel[y * Size + x] = edge ? FrameColour(x, y) : field;
        }
    }
    return tile;
}

constexpr TilePixels Jewel(uint32_t colour) {
    return Framed(colour);
}

// The stencil box's top-left pixel is 4 pixels in from the left and 3 down.
constexpr int StencilLeft = 4;
constexpr int StencilTop = 3;

constexpr TilePixels Character(const Stencil& stencil, uint32_t ink) {
    TilePixels tile = Framed(RgbPaleGray);
    for (int y = 0; y < StencilHeight; ++y) {
        for (int x = 0; x < StencilWidth; ++x) {
            if (stencil[y][x] == '#') {
                // Only '#' pixels are written, so the ground shows through elsewhere. Stencil
                // pixel (0, 0) lands at index 3 * 20 + 4 = 64.
                tile.pixel[(StencilTop + y) * Size + StencilLeft + x] = ink;
            }
        }
    }
    return tile;
}

constexpr TilePixels Letter(const Stencil& stencil) {
    return Character(stencil, RgbRed);
}
constexpr TilePixels Digit(const Stencil& stencil) {
    return Character(stencil, RgbBlue);
}

constexpr TilePixels Face(const FacePicture& picture) {
    TilePixels tile = Framed(RgbPaleGray);
    for (int y = 0; y < FaceField; ++y) {
        for (int x = 0; x < FaceField; ++x) {
            tile.pixel[(1 + y) * Size + 1 + x] = KeyColour(FaceKeys, picture[y][x]);
        }
    }
    return tile;
}

// The symbol's box lies in the middle of the tile, with room round it for
// its white edge and for a ring of the jewel's colour inside the frame.
constexpr int SymbolLeft = (Size - SymbolSize) / 2;
static_assert(SymbolLeft >= 3);

constexpr bool SymbolInk(const Symbol& symbol, int x, int y) {
    return x >= 0 && y >= 0 && x < SymbolSize && y < SymbolSize && symbol[y][x] == '#';
}

// Black where the shape is, white on every pixel that touches it, even at a
// corner, and the jewel's colour elsewhere.
constexpr TilePixels SymbolJewel(uint32_t colour, const Symbol& symbol) {
    TilePixels tile = Jewel(colour);
    for (int y = -1; y <= SymbolSize; ++y) {
        for (int x = -1; x <= SymbolSize; ++x) {
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    touches = touches || SymbolInk(symbol, x + dx, y + dy);
                }
            }
            uint32_t& pixel = tile.pixel[(SymbolLeft + y) * Size + SymbolLeft + x];
            if (SymbolInk(symbol, x, y)) {
                pixel = RgbBlack;
            } else if (touches) {
                pixel = RgbWhite;
            }
        }
    }
    return tile;
}

#define CHECK_STENCIL(g)                                                                           \
    static_assert(IsWellFormed<StencilWidth, StencilHeight>(g, StencilKeys), #g)
CHECK_STENCIL(StencilRound);
CHECK_STENCIL(StencilG);
CHECK_STENCIL(StencilA);
CHECK_STENCIL(StencilM);
CHECK_STENCIL(StencilE);
CHECK_STENCIL(StencilV);
CHECK_STENCIL(StencilR);
CHECK_STENCIL(StencilP);
CHECK_STENCIL(StencilU);
CHECK_STENCIL(StencilS);
CHECK_STENCIL(StencilD);
CHECK_STENCIL(Stencil1);
CHECK_STENCIL(Stencil2);
CHECK_STENCIL(Stencil3);
CHECK_STENCIL(Stencil4);
CHECK_STENCIL(Stencil5);
CHECK_STENCIL(Stencil6);
CHECK_STENCIL(Stencil7);
CHECK_STENCIL(Stencil8);
CHECK_STENCIL(Stencil9);
#undef CHECK_STENCIL

#define CHECK_SYMBOL(g) static_assert(IsWellFormed<SymbolSize, SymbolSize>(g, StencilKeys), #g)
CHECK_SYMBOL(SymbolCircle);
CHECK_SYMBOL(SymbolTriangle);
CHECK_SYMBOL(SymbolDiamond);
CHECK_SYMBOL(SymbolSquare);
CHECK_SYMBOL(SymbolPlus);
CHECK_SYMBOL(SymbolSaltire);
#undef CHECK_SYMBOL

#define CHECK_FACE(f) static_assert(IsWellFormed<FaceField, FaceField>(f, FaceKeys), #f)
CHECK_FACE(FaceNeutralArt);
CHECK_FACE(FaceWinkArt);
CHECK_FACE(FaceHappyArt);
CHECK_FACE(FaceSadArt);
#undef CHECK_FACE

// In TileId order, 50 to 80.
constexpr TilePixels Tiles[TILE_COUNT] = {
    Jewel(RgbBlue),    Jewel(RgbGreen),     Jewel(RgbCyan),       Jewel(RgbRed),
    Jewel(RgbMagenta), Jewel(RgbYellow),    Letter(StencilG),     Letter(StencilA),
    Letter(StencilM),  Letter(StencilE),    Letter(StencilRound), Letter(StencilV),
    Letter(StencilR),  Digit(StencilRound), Digit(Stencil1),      Digit(Stencil2),
    Digit(Stencil3),   Digit(Stencil4),     Digit(Stencil5),      Digit(Stencil6),
    Digit(Stencil7),   Digit(Stencil8),     Digit(Stencil9),      Letter(StencilP),
    Letter(StencilU),  Letter(StencilS),    Letter(StencilD),     Face(FaceNeutralArt),
    Face(FaceWinkArt), Face(FaceHappyArt),  Face(FaceSadArt),
};

// In kind order: blue, green, cyan, red, magenta, yellow.
constexpr TilePixels SymbolTiles[SYMBOL_TILE_COUNT] = {
    SymbolJewel(RgbBlue, SymbolCircle),  SymbolJewel(RgbGreen, SymbolTriangle),
    SymbolJewel(RgbCyan, SymbolDiamond), SymbolJewel(RgbRed, SymbolSquare),
    SymbolJewel(RgbMagenta, SymbolPlus), SymbolJewel(RgbYellow, SymbolSaltire),
};

} // namespace

// clang-format off
#define TILE(i) {Size, Size, Tiles[i].pixel}
// Each entry points into Tiles, whose static storage keeps the pixels alive as long as the
// bitmaps.
const BitmapResource TileBitmaps[TILE_COUNT] = {
    TILE(0),  TILE(1),  TILE(2),  TILE(3),  TILE(4),  TILE(5),  TILE(6),  TILE(7),
    TILE(8),  TILE(9),  TILE(10), TILE(11), TILE(12), TILE(13), TILE(14), TILE(15),
    TILE(16), TILE(17), TILE(18), TILE(19), TILE(20), TILE(21), TILE(22), TILE(23),
    TILE(24), TILE(25), TILE(26), TILE(27), TILE(28), TILE(29), TILE(30),
};
#undef TILE
// clang-format on

const BitmapResource SymbolTileBitmaps[SYMBOL_TILE_COUNT] = {
    {Size, Size, SymbolTiles[0].pixel}, {Size, Size, SymbolTiles[1].pixel},
    {Size, Size, SymbolTiles[2].pixel}, {Size, Size, SymbolTiles[3].pixel},
    {Size, Size, SymbolTiles[4].pixel}, {Size, Size, SymbolTiles[5].pixel},
};
