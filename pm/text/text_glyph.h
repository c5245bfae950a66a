// A glyph as text drawing needs it, whichever way its font was made: baked
// into the program's tables, or rendered by FreeType in the baker
// (tools/glyph-bake). Each font source gives its glyphs through PmGlyphOf;
// widths and drawing (text_draw.cpp) are common to both, so that both show
// the same pixels.
#pragma once

#include "text.h"

#include <cstdint>

struct PmGlyph {
    int left; // from the pen to the first column
    int top;  // from the baseline up to the first row
    int width;
    int rows;
    int advance;
    const uint8_t* coverage; // width * rows bytes, top row first
};

// The glyph of a code page 437 byte of the font (not nullptr).
PmGlyph PmGlyphOf(const PmFont* font, unsigned char c);
