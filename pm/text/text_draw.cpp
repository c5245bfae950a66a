// Text widths, drawing and dialog units, over the glyphs of either font
// source (text_glyph.h).
#include "text_glyph.h"

#include <algorithm>
#include <cstddef>

namespace {

// Mixes the three colour bytes separately and leaves the top byte zero. The added 127 rounds to
// nearest: colour 255 over ground 0 at coverage 128 gives (32640 + 127) / 255 = 128.
uint32_t Blend(uint32_t ground, uint32_t colour, int coverage) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t g = (ground >> shift) & 0xFF;
        uint32_t c = (colour >> shift) & 0xFF;
        // A weighted mean of two bytes: always between them.
        uint32_t mixed = (c * coverage + g * (255 - coverage) + 127) / 255;
        result |= mixed << shift;
    }
    return result;
}

// units * numerator / denominator, rounded half away from zero.
int ScaleRounded(int units, int numerator, int denominator) {
    // Doubling both sides keeps the half exact, in 64 bits so that the product can't overflow.
    // Division truncates toward zero, so the bias needs the sign: 3 * 6 / 4 gives (36 + 4) / 8 =
    // 5, and -3 gives -5. The denominator must be positive.
    int64_t twice = int64_t{2} * units * numerator;
    int64_t result = (twice >= 0 ? twice + denominator : twice - denominator) / (2 * denominator);
    return static_cast<int>(result);
}

} // namespace

// Sums the same advances by which PmDrawText moves its pen, so measured and drawn text agree. Only
// length ends the text, not a NUL.
int PmTextWidth(const PmFont* font, const char* text, int length) {
    if (font == nullptr || text == nullptr) {
        return 0;
    }
    int width = 0;
    for (int i = 0; i < length; ++i) {
        width += PmGlyphOf(font, static_cast<unsigned char>(text[i])).advance;
    }
    return width;
}

void PmDrawText(const PixelBuffer& target, const PixelRect& clip, const PmFont* font, int x,
                int baselineY, const char* text, int length, uint32_t rgb) {
    if (font == nullptr || text == nullptr || target.pixels == nullptr) {
        return;
    }
    // Blend leaves the top byte zero, so fully covered pixels must be written that way too.
    rgb &= 0x00FFFFFF;
    // Cutting the clip to the buffer here lets the pixel loops go without bounds checks; right and
    // bottom are exclusive.
    int left = std::max(clip.left, 0);
    int top = std::max(clip.top, 0);
    int right = std::min(clip.right, target.width);
    int bottom = std::min(clip.bottom, target.height);
    if (left >= right || top >= bottom) {
        return;
    }
    int pen = x;
    for (int i = 0; i < length; ++i) {
        const PmGlyph glyph = PmGlyphOf(font, static_cast<unsigned char>(text[i]));
        int gx = pen + glyph.left;
        // Rows count downward while top counts upward: baseline 20 and top 9 put the first row at
        // 11.
        int gy = baselineY - glyph.top;
        int x0 = std::max(gx, left);
        int x1 = std::min(gx + glyph.width, right);
        int y0 = std::max(gy, top);
        int y1 = std::min(gy + glyph.rows, bottom);
        for (int y = y0; y < y1; ++y) {
            // Coverage is indexed from the glyph's own corner, not the clipped one, so a glyph cut
            // at the left or top still shows its correct part.
            const uint8_t* cover = glyph.coverage + static_cast<size_t>(y - gy) * glyph.width;
            uint32_t* row = target.pixels + static_cast<ptrdiff_t>(y) * target.stride;
            for (int px = x0; px < x1; ++px) {
                int a = cover[px - gx];
                if (a == 255) {
                    row[px] = rgb;
                } else if (a != 0) {
                    row[px] = Blend(row[px], rgb, a);
                }
            }
        }
        pen += glyph.advance;
    }
}

int PmDialogUnitsToPixelsX(int units) {
    const PmFont* font = PmSystemFont();
    // Four units make one average character width: at width 7, 10 units are 17.5, rounded to 18
    // pixels.
    return font != nullptr ? ScaleRounded(units, PmQueryFontMetrics(font).averageCharWidth, 4)
                           : 2 * units;
}

int PmDialogUnitsToPixelsY(int units) {
    const PmFont* font = PmSystemFont();
    return font != nullptr ? ScaleRounded(units, PmQueryFontMetrics(font).height, 8) : 2 * units;
}
