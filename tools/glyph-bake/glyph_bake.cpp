// Writes the C++ source of baked glyph tables (pm/text/text_baked.h) for
// the system font and every font that the program's dialog templates name,
// each drawn glyph by glyph through the layer's own FreeType text code, so
// that baked text looks the same.
//
//   glyph-bake OUT.cpp
#include "pm/resources.h"
#include "pm/text/text.h"
#include "resources/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Room around the pen for any glyph of menu and dialog sizes.
constexpr int Side = 160;
constexpr int PenX = 40;
constexpr int Baseline = 100;

struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

// Draws c in pure blue on black: the blue channel is then exactly the
// coverage that the text code blends with.
bool Render(const PmFont* font, unsigned char c, Glyph& glyph) {
    std::vector<uint32_t> pixels(Side * Side, 0);
    PixelBuffer buffer{pixels.data(), Side, Side, Side};
    const char text = static_cast<char>(c);
    PmDrawText(buffer, PixelRect{0, 0, Side, Side}, font, PenX, Baseline, &text, 1, 0x0000FF);
    glyph.advance = PmTextWidth(font, &text, 1);
    int x0 = Side, y0 = Side, x1 = 0, y1 = 0;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            if (pixels[y * Side + x] != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
        }
    }
    if (x0 >= x1) {
        return glyph.advance >= 0 && glyph.advance < 256;
    }
    if (x0 == 0 || y0 == 0 || x1 == Side || y1 == Side || x1 - x0 > 255 || y1 - y0 > 255 ||
        glyph.advance < 0 || glyph.advance > 255) {
        return false; // clipped by the buffer, or too large for the table
    }
    glyph.left = x0 - PenX;
    glyph.top = Baseline - y0;
    glyph.width = x1 - x0;
    glyph.rows = y1 - y0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            glyph.coverage.push_back(static_cast<uint8_t>(pixels[y * Side + x] & 0xFF));
        }
    }
    return true;
}

std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        if (*p == '"' || *p == '\\') {
            out += '\\';
        }
        out += *p;
    }
    return out + "\"";
}

// The system font (menus, dialog units), then the fonts of the dialog
// templates, each once.
std::vector<std::string> FontNames() {
    std::vector<std::string> names{"10.Helv"};
    auto add = [&names](const char* name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.emplace_back(name);
        }
    };
    InstallProgramResources();
    for (ULONG id = 0; id <= 0xFFFF; ++id) {
        const auto* dialog = static_cast<const DialogTemplate*>(PmFindResource(RT_DIALOG, id));
        for (int i = 0; dialog != nullptr && i < dialog->count; ++i) {
            if (dialog->controls[i].font != nullptr) {
                add(dialog->controls[i].font);
            }
        }
    }
    return names;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: glyph-bake OUT.cpp\n");
        return 2;
    }
    const std::vector<std::string> names = FontNames();
    std::string fonts, coverage;
    std::vector<std::pair<int, int>> baked; // (monospace, points): a face and size once
    for (size_t i = 0; i < names.size(); ++i) {
        const char* name = names[i].c_str();
        int points;
        const char* face;
        const PmFont* font = PmOpenFont(name);
        if (!PmParseFontNameSize(name, &points, &face) || font == nullptr) {
            std::fprintf(stderr, "glyph-bake: cannot open the font %s\n", name);
            return 1;
        }
        const int monospace = std::strcmp(face, "Courier") == 0 ? 1 : 0;
        if (std::find(baked.begin(), baked.end(), std::pair{monospace, points}) != baked.end()) {
            continue;
        }
        baked.emplace_back(monospace, points);
        const PmFontMetrics metrics = PmQueryFontMetrics(font);
        char line[256];
        std::snprintf(line, sizeof line, "    {%d, %d, %s, %d, %d, %d,\n     {\n", monospace,
                      points, Quoted(PmFontFile(font)).c_str(), metrics.ascent, metrics.descent,
                      metrics.averageCharWidth);
        fonts += line;
        std::vector<uint8_t> bytes;
        for (int c = 0; c < 256; ++c) {
            Glyph glyph;
            if (!Render(font, static_cast<unsigned char>(c), glyph)) {
                std::fprintf(stderr, "glyph-bake: glyph %d of %s does not fit\n", c, name);
                return 1;
            }
            std::snprintf(line, sizeof line, "         {%d, %d, %d, %d, %d, %zu},\n", glyph.left,
                          glyph.top, glyph.width, glyph.rows, glyph.advance, bytes.size());
            fonts += line;
            bytes.insert(bytes.end(), glyph.coverage.begin(), glyph.coverage.end());
        }
        std::snprintf(line, sizeof line, "     },\n     Coverage%zu},\n", i);
        fonts += line;
        coverage += "const uint8_t Coverage" + std::to_string(i) + "[] = {";
        for (size_t b = 0; b < bytes.size(); ++b) {
            coverage += (b % 24 == 0 ? "\n    " : " ") + std::to_string(bytes[b]) + ",";
        }
        coverage += bytes.empty() ? "0};\n" : "\n};\n";
    }
    std::string source = "// Generated by glyph-bake; do not edit.\n"
                         "#include \"pm/text/text_baked.h\"\n\n"
                         "namespace {\n" +
                         coverage + "} // namespace\n\nconst PmFont PmBakedFonts[] = {\n" + fonts +
                         "};\nconst int PmBakedFontCount = " + std::to_string(baked.size()) + ";\n";
    // Written whole or not at all, so that a failed run leaves no half table.
    std::string temp = std::string(argv[1]) + ".tmp";
    FILE* out = std::fopen(temp.c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "glyph-bake: cannot write %s\n", temp.c_str());
        return 1;
    }
    bool ok = std::fwrite(source.data(), 1, source.size(), out) == source.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), argv[1]) != 0) {
        std::remove(temp.c_str());
        std::fprintf(stderr, "glyph-bake: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
