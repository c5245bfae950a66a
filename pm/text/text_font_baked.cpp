// Fonts from tables baked at build time (text_baked.h). Every font that the
// program's menus and dialogs name is baked; any other size is given the
// system font, as a full font table would.
#include "text_baked.h"
#include "text_glyph.h"

#include <cstring>

namespace {

constexpr int kSystemPoints = 10; // as the baker's system font

const PmFont* Find(int monospace, int points) {
    for (int i = 0; i < PmBakedFontCount; ++i) {
        if (PmBakedFonts[i].monospace == monospace && PmBakedFonts[i].points == points) {
            return &PmBakedFonts[i];
        }
    }
    return nullptr;
}

} // namespace

const PmFont* PmSystemFont() {
    return Find(0, kSystemPoints); // always baked
}

const PmFont* PmOpenFont(const char* fontNameSize) {
    int points;
    const char* name;
    if (!PmParseFontNameSize(fontNameSize, &points, &name)) {
        return PmSystemFont();
    }
    const PmFont* font = Find(std::strcmp(name, "Courier") == 0 ? 1 : 0, points);
    return font != nullptr ? font : PmSystemFont();
}

const char* PmFontFile(const PmFont* font) {
    return font != nullptr ? font->file : "";
}

PmFontMetrics PmQueryFontMetrics(const PmFont* font) {
    if (font == nullptr) {
        return PmFontMetrics{0, 0, 0, 0};
    }
    return PmFontMetrics{font->ascent, font->descent, font->ascent + font->descent,
                         font->averageCharWidth};
}

PmGlyph PmGlyphOf(const PmFont* font, unsigned char c) {
    const PmBakedGlyph& glyph = font->glyphs[c];
    return PmGlyph{glyph.left, glyph.top,     glyph.width,
                   glyph.rows, glyph.advance, font->coverage + glyph.coverage};
}
