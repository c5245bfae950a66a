// Glyphs of the font files named by UseFontFiles, rendered by FreeType, kept
// for the process.
#include "freetype_fonts.h"

#include "text_glyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDotsPerInch = 96;
// 10 points of the sans-serif font give dialog units of about 2 pixels.
constexpr int kSystemPoints = 10;

enum Family { SansSerif, Monospace, FamilyCount };

struct Glyph {
    int rendered = 0;
    int left = 0; // from the pen to the first column
    int top = 0;  // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<uint8_t> coverage; // width * rows, top row first
};

} // namespace

struct PmFont {
    int family;
    int points;
    FT_Face ftFace;
    std::string file;
    PmFontMetrics metrics;
    // Filled on first use, one per code page byte.
    mutable Glyph glyphs[256];
};

namespace {

struct FontCache {
    FT_Library library = nullptr;
    int libraryTried = 0;
    std::string files[FamilyCount];
    std::vector<std::unique_ptr<PmFont>> fonts;

    ~FontCache() {
        for (auto& font : fonts) {
            FT_Done_Face(font->ftFace);
        }
        fonts.clear();
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}

int FamilyOfName(const char* name) {
    return std::strcmp(name, "Courier") == 0 ? Monospace : SansSerif;
}

int RoundToPixels(FT_Pos value) {
    return static_cast<int>((value + 32) >> 6);
}

const Glyph& GlyphOf(const PmFont* font, unsigned char c) {
    Glyph& glyph = font->glyphs[c];
    if (glyph.rendered) {
        return glyph;
    }
    glyph.rendered = 1;
    uint32_t codePoint = PmCp437ToUnicode(c);
    if (codePoint == 0) {
        return glyph;
    }
    FT_UInt index = FT_Get_Char_Index(font->ftFace, codePoint);
    // The hinter snaps stems to whole pixels: crisp at menu and dialog sizes.
    if (FT_Load_Glyph(font->ftFace, index,
                      FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) {
        return glyph;
    }
    FT_GlyphSlot slot = font->ftFace->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.advance = RoundToPixels(slot->advance.x);
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays != 256) {
        return glyph;
    }
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    for (int row = 0; row < glyph.rows; ++row) {
        std::memcpy(glyph.coverage.data() + static_cast<size_t>(row) * glyph.width,
                    bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, glyph.width);
    }
    return glyph;
}

PmFont* Load(int family, int points) {
    FontCache& cache = Cache();
    if (!cache.libraryTried) {
        cache.libraryTried = 1;
        if (FT_Init_FreeType(&cache.library) != 0) {
            cache.library = nullptr;
        }
    }
    const std::string& file = cache.files[family];
    FT_Face ftFace;
    if (cache.library == nullptr || FT_New_Face(cache.library, file.c_str(), 0, &ftFace) != 0) {
        return nullptr;
    }
    if (FT_Set_Char_Size(ftFace, 0, points * 64, kDotsPerInch, kDotsPerInch) != 0) {
        FT_Done_Face(ftFace);
        return nullptr;
    }
    auto font = std::make_unique<PmFont>();
    font->family = family;
    font->points = points;
    font->ftFace = ftFace;
    font->file = file;
    // Whole pixels, rounded outward, so that a line holds its glyphs.
    const FT_Size_Metrics& size = ftFace->size->metrics;
    font->metrics.ascent = static_cast<int>((size.ascender + 63) >> 6);
    font->metrics.descent = static_cast<int>((-size.descender + 63) >> 6);
    font->metrics.height = font->metrics.ascent + font->metrics.descent;
    // The mean advance of the letters, as drawn, rather than the font's own
    // figure, which averages over every glyph of a large character set.
    int sum = 0;
    for (int c = 'a'; c <= 'z'; ++c) {
        sum += GlyphOf(font.get(), static_cast<unsigned char>(c)).advance +
               GlyphOf(font.get(), static_cast<unsigned char>(c - 'a' + 'A')).advance;
    }
    font->metrics.averageCharWidth = (sum + 26) / 52;
    cache.fonts.push_back(std::move(font));
    return cache.fonts.back().get();
}

const PmFont* Get(int family, int points) {
    FontCache& cache = Cache();
    for (auto& font : cache.fonts) {
        if (font->family == family && font->points == points) {
            return font.get();
        }
    }
    return Load(family, points);
}

} // namespace

void UseFontFiles(const char* sansSerif, const char* monospace) {
    Cache().files[SansSerif] = sansSerif;
    Cache().files[Monospace] = monospace;
}

const PmFont* PmSystemFont() {
    return Get(SansSerif, kSystemPoints);
}

// Unlike the program's tables, a font that cannot be read is not replaced by
// the system font: the baker must not bake one font in place of another.
const PmFont* PmOpenFont(const char* fontNameSize) {
    int points;
    const char* name;
    if (!PmParseFontNameSize(fontNameSize, &points, &name)) {
        return PmSystemFont();
    }
    return Get(FamilyOfName(name), points);
}

const char* PmFontFile(const PmFont* font) {
    return font != nullptr ? font->file.c_str() : "";
}

PmFontMetrics PmQueryFontMetrics(const PmFont* font) {
    return font != nullptr ? font->metrics : PmFontMetrics{0, 0, 0, 0};
}

PmGlyph PmGlyphOf(const PmFont* font, unsigned char c) {
    const Glyph& glyph = GlyphOf(font, c);
    return PmGlyph{glyph.left, glyph.top,     glyph.width,
                   glyph.rows, glyph.advance, glyph.coverage.data()};
}
