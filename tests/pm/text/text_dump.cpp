// Draws and measures every code page 437 character of the fonts named on the
// command line and writes the results to standard output, byte for byte.
// Built twice, over the program's baked glyph tables and over FreeType
// rendering the font files themselves: the two outputs must be equal. The
// baked build also lists the program's fonts (--names): the system font and
// those of the dialog templates of its module table; the FreeType build is
// given the two font files first.
//
//   text_dump_baked --names | NAME...
//   text_dump_freetype SANS.ttf MONO.ttf NAME...
#include "text.h"

#ifdef TEXT_DUMP_FREETYPE
#include "freetype_fonts.h"
#else
#include "module_resources.h"
#include "module_table.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Write(const void* data, size_t size) {
    std::fwrite(data, 1, size, stdout);
}

void WriteInt(int value) {
    Write(&value, sizeof value);
}

void Dump(const char* name, const PmFont* font) {
    if (font == nullptr) {
        std::fprintf(stderr, "text_dump: no font %s\n", name);
        std::exit(1);
    }
    const PmFontMetrics m = PmQueryFontMetrics(font);
    WriteInt(m.ascent);
    WriteInt(m.descent);
    WriteInt(m.height);
    WriteInt(m.averageCharWidth);
    // Every character alone, then lines of them overlapping their
    // neighbours, on a ground that shows the blending, cut by the buffer's
    // edges and by a clip.
    std::vector<uint32_t> cell(64 * 48);
    PixelBuffer one{cell.data(), 64, 48, 64};
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        WriteInt(PmTextWidth(font, &ch, 1));
        for (uint32_t& p : cell) {
            p = 0x00336699;
        }
        PmDrawText(one, PixelRect{0, 0, 64, 48}, font, 16, 32, &ch, 1, 0x00FFCC00);
        Write(cell.data(), cell.size() * sizeof cell[0]);
    }
    constexpr int Width = 640, Height = 80;
    std::vector<uint32_t> pixels(Width * Height);
    PixelBuffer buffer{pixels.data(), Width, Height, Width};
    const char* line = "Trilith: High Scores -- Enter Your Name, jewels {gjpqy} 0123456789";
    for (uint32_t& p : pixels) {
        p = 0x00FFFFFF;
    }
    PmDrawText(buffer, PixelRect{0, 0, Width, Height}, font, -3, 20, line, int(std::strlen(line)),
               0x00000080);
    PmDrawText(buffer, PixelRect{10, 30, 300, 55}, font, 5, 50, line, int(std::strlen(line)),
               0x00800000);
    PmDrawText(buffer, PixelRect{0, 0, Width, Height}, font, 200, 6, line, int(std::strlen(line)),
               0x00008000);
    PmDrawText(buffer, PixelRect{0, 0, Width, Height}, font, 100, Height - 2, line,
               int(std::strlen(line)), 0x00404040);
    Write(pixels.data(), pixels.size() * sizeof pixels[0]);
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
#ifdef TEXT_DUMP_FREETYPE
    if (argc < 3) {
        std::fprintf(stderr, "usage: text_dump_freetype SANS.ttf MONO.ttf NAME...\n");
        return 2;
    }
    UseFontFiles(argv[1], argv[2]);
    first = 3;
#else
    if (argc == 2 && std::strcmp(argv[1], "--names") == 0) {
        std::printf("10.Helv\n");
        InstallProgramResources();
        for (ULONG id = 0; id <= 0xFFFF; ++id) {
            const auto* dialog = static_cast<const DialogTemplate*>(PmFindResource(RT_DIALOG, id));
            for (int i = 0; dialog != nullptr && i < dialog->count; ++i) {
                if (dialog->controls[i].font != nullptr) {
                    std::printf("%s\n", dialog->controls[i].font);
                }
            }
        }
        return 0;
    }
#endif
    for (int i = first; i < argc; ++i) {
        Dump(argv[i], PmOpenFont(argv[i]));
    }
    Dump("(the system font)", PmSystemFont());
    for (int units = -50; units <= 400; ++units) {
        WriteInt(PmDialogUnitsToPixelsX(units));
        WriteInt(PmDialogUnitsToPixelsY(units));
    }
    return 0;
}
