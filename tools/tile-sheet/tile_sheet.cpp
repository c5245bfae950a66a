// Renders a contact sheet of the program's pictures to a PNG file: the 31
// tiles in TileId order at their own size, the same tiles four times as
// large, eight to a row, the six jewels with their symbols at both sizes, and
// the icon at both sizes.
//
//   tile-sheet docs/tiles.png
#include "pm/hosts/headless/png_file.h"
#include "resources/data.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int Margin = 8;
constexpr int Zoom = 4;
constexpr int SmallStep = TILE_SIZE + 4;
constexpr int LargeStep = TILE_SIZE * Zoom + Margin;
constexpr int LargePerRow = 8;
constexpr int LargeRows = (TILE_COUNT + LargePerRow - 1) / LargePerRow;
constexpr uint32_t Backdrop = 0x405060;

class Sheet {
  public:
    Sheet(int width, int height)
        : width_(width), height_(height), pixels_(size_t(width) * height, Backdrop) {}

    void Draw(const BitmapResource& bitmap, int left, int top, int zoom) {
        for (int y = 0; y < bitmap.height * zoom; ++y) {
            for (int x = 0; x < bitmap.width * zoom; ++x) {
                uint32_t rgb = bitmap.pixels[(y / zoom) * bitmap.width + x / zoom];
                pixels_[size_t(top + y) * width_ + left + x] = rgb;
            }
        }
    }

    bool Write(const char* path) const {
        return PmWritePngFile(path, width_, height_, pixels_.data());
    }

  private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const int largeTop = Margin + TILE_SIZE + Margin;
    const int symbolsTop = largeTop + LargeRows * LargeStep;
    const int iconTop = symbolsTop + LargeStep;
    Sheet sheet(Margin + TILE_COUNT * SmallStep + Margin - 4, iconTop + ICON_SIZE * Zoom + Margin);
    for (int i = 0; i < TILE_COUNT; ++i) {
        sheet.Draw(TileBitmaps[i], Margin + i * SmallStep, Margin, 1);
        sheet.Draw(TileBitmaps[i], Margin + (i % LargePerRow) * LargeStep,
                   largeTop + (i / LargePerRow) * LargeStep, Zoom);
    }
    for (int k = 0; k < SYMBOL_TILE_COUNT; ++k) {
        sheet.Draw(SymbolTileBitmaps[k], Margin + k * LargeStep, symbolsTop, Zoom);
        sheet.Draw(SymbolTileBitmaps[k], Margin + SYMBOL_TILE_COUNT * LargeStep + k * SmallStep,
                   symbolsTop + (TILE_SIZE * Zoom - TILE_SIZE) / 2, 1);
    }
    sheet.Draw(ProgramIcon, Margin, iconTop, 1);
    sheet.Draw(ProgramIcon, Margin + ICON_SIZE + Margin, iconTop, Zoom);
    if (!sheet.Write(argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
