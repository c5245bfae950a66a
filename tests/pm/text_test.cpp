#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(CodePage437, EveryByteRoundTripsThroughUnicode) {
    for (int c = 0; c < 256; ++c) {
        uint32_t codePoint = PmCp437ToUnicode(static_cast<unsigned char>(c));
        EXPECT_EQ(PmUnicodeToCp437(codePoint), c) << "byte " << c;
    }
}

TEST(CodePage437, KnownCharacters) {
    struct Case {
        unsigned char byte;
        uint32_t codePoint;
    };
    const Case cases[] = {
        {0x00, 0x0000}, {0x01, 0x263A}, {0x41, 0x0041}, {0x7F, 0x2302}, {0x81, 0x00FC},
        {0x82, 0x00E9}, {0x9A, 0x00DC}, {0xB3, 0x2502}, {0xE1, 0x00DF}, {0xFF, 0x00A0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PmCp437ToUnicode(c.byte), c.codePoint) << int{c.byte};
    }
    // Characters the code page lacks, and the control codes whose places it
    // gives to graphic characters.
    for (uint32_t missing : {0x20ACu, 0x00C0u, 0x000Au, 0x007Fu, 0x110000u}) {
        EXPECT_EQ(PmUnicodeToCp437(missing), -1) << std::hex << missing;
    }
}

TEST(CodePage437, Utf8ConvertsBothWays) {
    char cp[16];
    ASSERT_EQ(PmUtf8ToCp437("Gr\xC3\xBC\xC3\x9F \xE2\x96\x88", cp, sizeof cp), 6);
    EXPECT_STREQ(cp, "Gr\x81\xE1 \xDB");

    char utf8[32];
    ASSERT_EQ(PmCp437ToUtf8(cp, 6, utf8, sizeof utf8), 10);
    EXPECT_STREQ(utf8, "Gr\xC3\xBC\xC3\x9F \xE2\x96\x88");
}

TEST(CodePage437, Utf8TruncatesToTheBufferWithoutSplittingCharacters) {
    char cp[4];
    EXPECT_EQ(PmUtf8ToCp437("abcdef", cp, sizeof cp), 3);
    EXPECT_STREQ(cp, "abc");

    // "a" and "é" (two bytes) fit in five bytes with the terminator; "█" (three) does not.
    char utf8[5];
    EXPECT_EQ(PmCp437ToUtf8("a\x82\xDB", 3, utf8, sizeof utf8), 3);
    EXPECT_STREQ(utf8, "a\xC3\xA9");
    // A NUL ends the text even within the length.
    EXPECT_EQ(PmCp437ToUtf8("a\0b", 3, utf8, sizeof utf8), 1);
}

// A text that exactly fills the buffer keeps its terminator inside it.
TEST(CodePage437, ConversionsThatFillTheBufferEndInsideIt) {
    struct Case {
        const char* what;
        int (*convert)(char* out, int size);
        const char* expected; // what a buffer of its length + 1 holds
    };
    const Case cases[] = {
        {"to the code page, fitting",
         [](char* out, int size) { return PmUtf8ToCp437("ab\xC3\xA9", out, size); }, "ab\x82"},
        {"to the code page, cut",
         [](char* out, int size) { return PmUtf8ToCp437("ab\xC3\xA9xyz", out, size); }, "ab\x82"},
        {"to UTF-8, fitting",
         [](char* out, int size) { return PmCp437ToUtf8("a\x82", 2, out, size); }, "a\xC3\xA9"},
        {"to UTF-8, cut before one more byte",
         [](char* out, int size) { return PmCp437ToUtf8("a\x82z", 3, out, size); }, "a\xC3\xA9"},
        {"to UTF-8, cut before a character that would not fit",
         [](char* out, int size) { return PmCp437ToUtf8("a\x82\xDB", 3, out, size); }, "a\xC3\xA9"},
    };
    for (const Case& c : cases) {
        const int size = static_cast<int>(std::strlen(c.expected)) + 1;
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(c.convert(buffer, size), size - 1) << c.what;
        EXPECT_EQ(std::string(buffer, size), std::string(c.expected, size)) << c.what;
        EXPECT_EQ(buffer[size], '#') << c.what << ": wrote past the buffer";
    }
}

TEST(CodePage437, RefusesMalformedUtf8AndForeignCharacters) {
    const char* inputs[] = {
        "\x80",                 // lone continuation byte
        "a\xC3",                // truncated two-byte sequence
        "\xE2\x96",             // truncated three-byte sequence
        "\xE2\x96z",            // sequence broken by an ASCII byte
        "\xC0\xAF",             // overlong '/'
        "\xC1\xBF",             // overlong two-byte form
        "\xE0\x80\xAF",         // overlong three-byte form
        "\xF0\x80\x80\xAF",     // overlong four-byte form
        "\xED\xA0\x80",         // surrogate U+D800
        "\xED\xBF\xBF",         // surrogate U+DFFF
        "\xF4\x90\x80\x80",     // past U+10FFFF
        "\xF8\x88\x80\x80\x80", // five-byte form
        "\xFF",                 // never valid
        "\xE2\x82\xAC",         // well formed, but the euro sign is not in the code page
        "\xF0\x9F\x98\x80",     // well formed, outside the code page
    };
    for (const char* input : inputs) {
        char out[16] = "untouched";
        EXPECT_EQ(PmUtf8ToCp437(input, out, sizeof out), -1) << input;
        EXPECT_STREQ(out, "") << input;
    }
}

TEST(FontNameSize, ParsesPointsAndNameStrictly) {
    struct Case {
        const char* value;
        int ok;
        int points;
        const char* name;
    };
    const Case cases[] = {
        {"8.Helv", 1, 8, "Helv"},
        {"10.Courier", 1, 10, "Courier"},
        {"12.Helv", 1, 12, "Helv"},
        {"9.WarpSans", 1, 9, "WarpSans"},
        {"10.System Proportional", 1, 10, "System Proportional"},
        {"x.Helv", 0, 0, nullptr},
        {"8.", 0, 0, nullptr},
        {"", 0, 0, nullptr},
        {"8Helv", 0, 0, nullptr},
        {".Helv", 0, 0, nullptr},
        {"0.Helv", 0, 0, nullptr},
        {" 8.Helv", 0, 0, nullptr},
        {"-8.Helv", 0, 0, nullptr},
        {"99999999999.Helv", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        int points = -1;
        const char* name = nullptr;
        ASSERT_EQ(PmParseFontNameSize(c.value, &points, &name), c.ok) << '"' << c.value << '"';
        if (c.ok) {
            EXPECT_EQ(points, c.points) << c.value;
            EXPECT_STREQ(name, c.name) << c.value;
        }
    }
    int points;
    const char* name;
    EXPECT_EQ(PmParseFontNameSize(nullptr, &points, &name), 0);
}

TEST(Fonts, HelvAndCourierAreDifferentFontsAndCourierIsMonospace) {
    const PmFont* helv = PmOpenFont("10.Helv");
    const PmFont* courier = PmOpenFont("10.Courier");
    ASSERT_NE(helv, nullptr);
    ASSERT_NE(courier, nullptr);
    EXPECT_STRNE(PmFontFile(helv), PmFontFile(courier));
    EXPECT_EQ(PmTextWidth(courier, "i", 1), PmTextWidth(courier, "W", 1));
    EXPECT_LT(PmTextWidth(helv, "i", 1), PmTextWidth(helv, "W", 1));
    // Widths add up, and an empty text has none.
    EXPECT_EQ(PmTextWidth(courier, "iW0", 3), 3 * PmTextWidth(courier, "i", 1));
    EXPECT_EQ(PmTextWidth(helv, "abc", 0), 0);
}

// "Family Style" of a font file, as FreeType reads it.
std::string FamilyOfFile(const char* path) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        return "";
    }
    FT_Face ftFace;
    std::string family;
    if (FT_New_Face(library, path, 0, &ftFace) == 0) {
        family = std::string(ftFace->family_name != nullptr ? ftFace->family_name : "") + " " +
                 (ftFace->style_name != nullptr ? ftFace->style_name : "");
        FT_Done_Face(ftFace);
    }
    FT_Done_FreeType(library);
    return family;
}

// The same fonts on every machine, whatever else it has installed: the
// generic aliases pick whichever font a machine prefers. The regular face,
// as fontconfig gives it, not the bold or oblique one of the family.
TEST(Fonts, HelvIsDejaVuSansAndCourierDejaVuSansMono) {
    EXPECT_EQ(FamilyOfFile(PmFontFile(PmOpenFont("10.Helv"))), "DejaVu Sans Book");
    EXPECT_EQ(FamilyOfFile(PmFontFile(PmOpenFont("10.Courier"))), "DejaVu Sans Mono Book");
    EXPECT_EQ(FamilyOfFile(PmFontFile(PmSystemFont())), "DejaVu Sans Book");
}

TEST(Fonts, OpenedOnceAndNamedFontsMapToTheirFamilies) {
    EXPECT_EQ(PmOpenFont("8.Helv"), PmOpenFont("8.Helv"));
    std::string sans = PmFontFile(PmOpenFont("8.Helv"));
    for (const char* name : {"8.System Proportional", "8.WarpSans", "8.Unknown Face"}) {
        EXPECT_EQ(PmFontFile(PmOpenFont(name)), sans) << name;
    }
    // Malformed names give the system font itself.
    for (const char* name : {"x.Helv", "8.", "", "8Helv"}) {
        EXPECT_EQ(PmOpenFont(name), PmSystemFont()) << '"' << name << '"';
    }
}

TEST(Fonts, BiggerPointSizesAreTaller) {
    const char* names[] = {"8.Helv", "10.Helv", "12.Helv"};
    int previous = 0;
    for (const char* name : names) {
        PmFontMetrics m = PmQueryFontMetrics(PmOpenFont(name));
        EXPECT_GT(m.height, previous) << name;
        EXPECT_EQ(m.height, m.ascent + m.descent) << name;
        EXPECT_GT(m.averageCharWidth, 0) << name;
        previous = m.height;
    }
}

TEST(Fonts, DialogUnitsAreAboutTwoPixels) {
    for (int units : {4, 8, 50, 195}) {
        EXPECT_NEAR(PmDialogUnitsToPixelsX(units), 2 * units, units / 4.0 + 0.5) << units;
        EXPECT_NEAR(PmDialogUnitsToPixelsY(units), 2 * units, units / 4.0 + 0.5) << units;
    }
    // Exactly a quarter of the average width and an eighth of the height, rounded.
    PmFontMetrics m = PmQueryFontMetrics(PmSystemFont());
    EXPECT_EQ(PmDialogUnitsToPixelsX(4), m.averageCharWidth);
    EXPECT_EQ(PmDialogUnitsToPixelsY(8), m.height);
    EXPECT_EQ(PmDialogUnitsToPixelsX(0), 0);
    EXPECT_EQ(PmDialogUnitsToPixelsX(-4), -m.averageCharWidth);
}

struct Canvas {
    static constexpr uint32_t kGround = 0x204060;
    int width;
    int height;
    std::vector<uint32_t> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, kGround) {}
    PixelBuffer Buffer() { return PixelBuffer{pixels.data(), width, height, width}; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool Between(uint32_t value, uint32_t a, uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t v = (value >> shift) & 0xFF;
        uint32_t lo = std::min((a >> shift) & 0xFF, (b >> shift) & 0xFF);
        uint32_t hi = std::max((a >> shift) & 0xFF, (b >> shift) & 0xFF);
        if (v < lo || v > hi) {
            return false;
        }
    }
    return (value >> 24) == 0;
}

TEST(DrawText, BlendsOnlyInsideTheClipAndBetweenGroundAndColour) {
    const PmFont* font = PmOpenFont("12.Helv");
    const char text[] = "Hello \xDB\xDB W\x81rld";
    const int length = static_cast<int>(std::strlen(text));
    const uint32_t colour = 0xF0C010;
    // The whole buffer, a window through the middle of the text, a clip that
    // reaches past the buffer's edges, and an empty one.
    const PixelRect clips[] = {
        {0, 0, 160, 40},
        {30, 12, 70, 22},
        {-50, -50, 500, 500},
        {40, 10, 40, 30},
    };
    for (const PixelRect& clip : clips) {
        Canvas canvas(160, 40);
        PmDrawText(canvas.Buffer(), clip, font, 4, 28, text, length, colour);
        int changed = 0;
        int full = 0;
        for (int y = 0; y < canvas.height; ++y) {
            for (int x = 0; x < canvas.width; ++x) {
                uint32_t p = canvas.At(x, y);
                if (p == Canvas::kGround) {
                    continue;
                }
                ++changed;
                full += p == colour;
                ASSERT_TRUE(x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
                    << "pixel " << x << "," << y << " outside the clip";
                ASSERT_TRUE(Between(p, Canvas::kGround, colour)) << std::hex << p;
            }
        }
        if (clip.right > clip.left) {
            EXPECT_GT(changed, 20) << clip.left << "," << clip.top;
            // The full blocks cover whole pixels in exactly the colour.
            EXPECT_GT(full, 10) << clip.left << "," << clip.top;
        } else {
            EXPECT_EQ(changed, 0);
        }
    }
}

// Ink only where the glyph has it: the middle of an "O" shows the ground,
// and the curves have soft edges between ground and colour.
TEST(DrawText, LettersKeepTheirHolesAndSoftEdges) {
    const PmFont* font = PmOpenFont("12.Helv");
    Canvas canvas(40, 40);
    const uint32_t colour = 0xFFFFFF;
    PmDrawText(canvas.Buffer(), {0, 0, 40, 40}, font, 8, 28, "O", 1, colour);
    int minX = 40, maxX = -1, minY = 40, maxY = -1, soft = 0, ground = 0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const uint32_t p = canvas.At(x, y);
            if (p == Canvas::kGround) {
                continue;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            soft += p != colour;
        }
    }
    ASSERT_GT(maxX - minX, 6);
    ASSERT_GT(maxY - minY, 6);
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            ground += canvas.At(x, y) == Canvas::kGround;
        }
    }
    EXPECT_EQ(canvas.At((minX + maxX) / 2, (minY + maxY) / 2), Canvas::kGround);
    EXPECT_GT(ground, (maxX - minX) * (maxY - minY) / 4) << "the hole and the corners";
    EXPECT_GT(soft, 4) << "smoothed curves";
}

// Text that starts above the buffer is cut at its edge, and what remains is
// drawn from the very first row.
TEST(DrawText, TextCutByTheTopEdgeStillReachesTheFirstRow) {
    const PmFont* font = PmOpenFont("10.Helv");
    Canvas canvas(20, 20);
    PmDrawText(canvas.Buffer(), {0, 0, 20, 20}, font, 4, 4, "l", 1, 0xFFFFFF);
    int ink = 0;
    for (int x = 0; x < canvas.width; ++x) {
        ink += canvas.At(x, 0) != Canvas::kGround;
    }
    EXPECT_GT(ink, 0);
}

TEST(DrawText, TextSitsOnItsBaselineAndAdvancesByItsWidth) {
    const PmFont* font = PmOpenFont("10.Helv");
    PmFontMetrics m = PmQueryFontMetrics(font);
    Canvas canvas(100, 40);
    const int x = 10;
    const int baseline = 25;
    PmDrawText(canvas.Buffer(), {0, 0, 100, 40}, font, x, baseline, "H\xDBH", 3, 0xFFFFFF);
    int minX = 100, maxX = -1, minY = 40, maxY = -1;
    for (int y = 0; y < canvas.height; ++y) {
        for (int px = 0; px < canvas.width; ++px) {
            if (canvas.At(px, y) != Canvas::kGround) {
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    EXPECT_GE(minX, x);
    EXPECT_LT(maxX, x + PmTextWidth(font, "H\xDBH", 3));
    EXPECT_GE(minY, baseline - m.ascent);
    // "H" stands on the baseline; the full block reaches below it, within the descent.
    EXPECT_LT(maxY, baseline + m.descent);
    EXPECT_GE(maxY, baseline);
}

TEST(DrawText, CodePageBytesDrawAsTheCharactersTheyStandFor) {
    // 0xDB is the full block: solid across its whole advance, above and below
    // the baseline (read as Latin-1 it would be a letter with an accent).
    const PmFont* font = PmOpenFont("10.Helv");
    const int advance = PmTextWidth(font, "\xDB", 1);
    ASSERT_GT(advance, 4);
    Canvas canvas(40, 40);
    const int x = 5;
    const int baseline = 25;
    PmDrawText(canvas.Buffer(), {0, 0, 40, 40}, font, x, baseline, "\xDB", 1, 0xFFFFFF);
    for (int y : {baseline - 6, baseline - 1, baseline + 1}) {
        int solid = 0;
        for (int px = 0; px < canvas.width; ++px) {
            solid += canvas.At(px, y) == 0xFFFFFF;
        }
        EXPECT_GE(solid, advance - 1) << "row " << y;
    }
}

} // namespace
