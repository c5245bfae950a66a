// Fonts found where Debian puts them, or else through fontconfig, rendered by
// FreeType, kept for the process.
#include "text_glyph.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TEXT_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEXT_LEAK_CHECKER 1
#endif
#endif
#if defined(TEXT_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kDotsPerInch = 96;
// Menus and dialogs use a handful of fonts; this leaves plenty to spare.
constexpr int kMaxFonts = 32;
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

struct FontFile {
    int looked = 0;
    std::string path;
    int index = 0;
};

struct FontCache {
    FT_Library library = nullptr;
    int libraryTried = 0;
    FontFile files[FamilyCount];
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

// Fontconfig loses a few bytes while it parses its configuration, once per
// process: keep them out of the leak checker's report.
struct IgnoreLeaks {
#if defined(TEXT_LEAK_CHECKER)
    IgnoreLeaks() {
        __lsan_disable();
    }
    ~IgnoreLeaks() {
        __lsan_enable();
    }
#endif
};

// Each family by its own name, so that the look does not depend on which
// other fonts a machine has; the generic alias only when it is missing. The
// file is where fonts-dejavu-core installs it, the one fontconfig would pick.
struct FamilyNames {
    const char* family;
    const char* alias;
    const char* file;
};
constexpr FamilyNames kFamilyNames[FamilyCount] = {
    {"DejaVu Sans", "sans-serif", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans Mono", "monospace", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"}};

// Loading fontconfig's configuration costs more than the rest of start-up
// together, so it is asked only when the file is not in its place, or when the
// user has pointed fontconfig at a configuration of their own.
bool AtKnownPlace(const FamilyNames& names, FontFile& file) {
    if (std::getenv("FONTCONFIG_FILE") != nullptr || std::getenv("FONTCONFIG_PATH") != nullptr ||
        ::access(names.file, R_OK) != 0) {
        return false;
    }
    file.path = names.file;
    file.index = 0;
    return true;
}

bool HasFamily(FcPattern* match, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) {
            return true;
        }
    }
    return false;
}

// The best outline font for name; with requireFamily, only one of that very
// family (fontconfig always offers something).
bool Match(const char* name, bool requireFamily, FontFile& file) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return false;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    // Glyphs are rendered from outlines: bitmap-only fonts won't do.
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        return false;
    }
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
                 (!requireFamily || HasFamily(match, name));
    if (found) {
        file.path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &file.index) != FcResultMatch) {
            file.index = 0;
        }
    }
    FcPatternDestroy(match);
    return found;
}

const FontFile& LookUp(int family) {
    FontFile& file = Cache().files[family];
    if (file.looked) {
        return file;
    }
    file.looked = 1;
    const FamilyNames& names = kFamilyNames[family];
    if (AtKnownPlace(names, file)) {
        return file;
    }
    [[maybe_unused]] IgnoreLeaks ignore;
    if (Match(names.family, true, file)) {
        return file;
    }
    static bool told = false;
    if (!told) {
        told = true;
        std::fprintf(stderr,
                     "Trilith: font %s not found; using the system's %s font instead, so text "
                     "may not fit its place\n",
                     names.family, names.alias);
    }
    Match(names.alias, false, file);
    return file;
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
    const FontFile* file = &LookUp(family);
    if (file->path.empty()) {
        file = &LookUp(SansSerif);
    }
    if (cache.library == nullptr || file->path.empty()) {
        return nullptr;
    }
    FT_Face ftFace;
    if (FT_New_Face(cache.library, file->path.c_str(), file->index, &ftFace) != 0) {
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
    font->file = file->path;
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
    if (static_cast<int>(cache.fonts.size()) >= kMaxFonts) {
        return nullptr;
    }
    return Load(family, points);
}

} // namespace

const PmFont* PmSystemFont() {
    return Get(SansSerif, kSystemPoints);
}

const PmFont* PmOpenFont(const char* fontNameSize) {
    // Opened first, so that it always has its place in the table.
    const PmFont* system = PmSystemFont();
    int points;
    const char* name;
    if (!PmParseFontNameSize(fontNameSize, &points, &name)) {
        return system;
    }
    const PmFont* font = Get(FamilyOfName(name), points);
    return font != nullptr ? font : system;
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
