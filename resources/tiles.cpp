// Tile bitmaps 50 to 80: 20 by 20 pixels in a shared frame, the jewels, the
// red letters, the blue digits and the four status faces.
#include "resources/data.h"
#include "resources/faces.h"
#include "resources/glyphs.h"
#include "resources/pixel_art.h"

namespace {

constexpr int Size = TILE_SIZE;

struct TilePixels {
    uint32_t pixel[Size * Size];
};

constexpr ArtKey GlyphKeys[] = {{'.', 0}, {'#', 0}};
constexpr ArtKey FaceKeys[] = {
    {'.', RgbPaleGray}, {'K', RgbBlack}, {'Y', RgbYellow}, {'W', RgbWhite}};

// One pixel of frame: light from the top left, shadow at the bottom right,
// and pale grey where the two meet.
constexpr uint32_t FrameColour(int x, int y) {
    if (y == 0) {
        return x == Size - 1 ? RgbPaleGray : RgbWhite;
    }
    if (y == Size - 1) {
        return x == 0 ? RgbPaleGray : RgbDarkGray;
    }
    return x == 0 ? RgbWhite : RgbDarkGray;
}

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

// The glyph box's top-left pixel is 4 pixels in from the left and 3 down.
constexpr int GlyphLeft = 4;
constexpr int GlyphTop = 3;

constexpr TilePixels Character(const Glyph& glyph, uint32_t ink) {
    TilePixels tile = Framed(RgbPaleGray);
    for (int y = 0; y < GlyphHeight; ++y) {
        for (int x = 0; x < GlyphWidth; ++x) {
            if (glyph[y][x] == '#') {
                tile.pixel[(GlyphTop + y) * Size + GlyphLeft + x] = ink;
            }
        }
    }
    return tile;
}

constexpr TilePixels Letter(const Glyph& glyph) {
    return Character(glyph, RgbRed);
}
constexpr TilePixels Digit(const Glyph& glyph) {
    return Character(glyph, RgbBlue);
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

#define CHECK_GLYPH(g) static_assert(IsWellFormed<GlyphWidth, GlyphHeight>(g, GlyphKeys), #g)
CHECK_GLYPH(GlyphRound);
CHECK_GLYPH(GlyphG);
CHECK_GLYPH(GlyphA);
CHECK_GLYPH(GlyphM);
CHECK_GLYPH(GlyphE);
CHECK_GLYPH(GlyphV);
CHECK_GLYPH(GlyphR);
CHECK_GLYPH(GlyphP);
CHECK_GLYPH(GlyphU);
CHECK_GLYPH(GlyphS);
CHECK_GLYPH(GlyphD);
CHECK_GLYPH(Glyph1);
CHECK_GLYPH(Glyph2);
CHECK_GLYPH(Glyph3);
CHECK_GLYPH(Glyph4);
CHECK_GLYPH(Glyph5);
CHECK_GLYPH(Glyph6);
CHECK_GLYPH(Glyph7);
CHECK_GLYPH(Glyph8);
CHECK_GLYPH(Glyph9);
#undef CHECK_GLYPH

#define CHECK_FACE(f) static_assert(IsWellFormed<FaceField, FaceField>(f, FaceKeys), #f)
CHECK_FACE(FaceNeutralArt);
CHECK_FACE(FaceWinkArt);
CHECK_FACE(FaceHappyArt);
CHECK_FACE(FaceSadArt);
#undef CHECK_FACE

// In TileId order, 50 to 80.
constexpr TilePixels Tiles[TILE_COUNT] = {
    Jewel(RgbBlue),    Jewel(RgbGreen),    Jewel(RgbCyan),     Jewel(RgbRed),
    Jewel(RgbMagenta), Jewel(RgbYellow),   Letter(GlyphG),     Letter(GlyphA),
    Letter(GlyphM),    Letter(GlyphE),     Letter(GlyphRound), Letter(GlyphV),
    Letter(GlyphR),    Digit(GlyphRound),  Digit(Glyph1),      Digit(Glyph2),
    Digit(Glyph3),     Digit(Glyph4),      Digit(Glyph5),      Digit(Glyph6),
    Digit(Glyph7),     Digit(Glyph8),      Digit(Glyph9),      Letter(GlyphP),
    Letter(GlyphU),    Letter(GlyphS),     Letter(GlyphD),     Face(FaceNeutralArt),
    Face(FaceWinkArt), Face(FaceHappyArt), Face(FaceSadArt),
};

} // namespace

// clang-format off
#define TILE(i) {Size, Size, Tiles[i].pixel}
const BitmapResource TileBitmaps[TILE_COUNT] = {
    TILE(0),  TILE(1),  TILE(2),  TILE(3),  TILE(4),  TILE(5),  TILE(6),  TILE(7),
    TILE(8),  TILE(9),  TILE(10), TILE(11), TILE(12), TILE(13), TILE(14), TILE(15),
    TILE(16), TILE(17), TILE(18), TILE(19), TILE(20), TILE(21), TILE(22), TILE(23),
    TILE(24), TILE(25), TILE(26), TILE(27), TILE(28), TILE(29), TILE(30),
};
#undef TILE
// clang-format on
