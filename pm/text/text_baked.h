// Glyphs rendered ahead of time: the program carries no font renderer. The
// tables come from tools/glyph-bake, which renders every code page 437 glyph
// of each font with FreeType when the program is built.
#pragma once

#include <cstdint>

struct PmBakedGlyph {
    int16_t left; // from the pen to the first column
    int16_t top;  // from the baseline up to the first row
    uint8_t width;
    uint8_t rows;
    uint8_t advance;
    uint32_t coverage; // offset of width * rows bytes in PmBakedFont::coverage, top row first
};

// The layer's font handle.
struct PmFont {
    int monospace; // 1 for "Courier", 0 for the sans-serif fonts
    int points;
    const char* file; // the font file it was rendered from, for information
    int ascent, descent, averageCharWidth;
    PmBakedGlyph glyphs[256];
    const uint8_t* coverage;
};

// Defined by the generated source.
extern const PmFont PmBakedFonts[];
extern const int PmBakedFontCount;
