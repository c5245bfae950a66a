// Renders a contact sheet of the program's pictures to a PNG file: the 31
// tiles in TileId order at their own size, the same tiles four times as
// large, eight to a row, and the icon at both sizes.
//
//   tile-sheet docs/tiles.png
#include "resources/tables.h"

#include <png.h>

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
        FILE* file = std::fopen(path, "wb");
        if (file == nullptr) {
            return false;
        }
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Allocated before setjmp, so that a longjmp from libpng skips no destructor.
        std::vector<png_byte> row(size_t(width_) * 3);
        bool written = false;
        if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_set_IHDR(png, info, width_, height_, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            for (int y = 0; y < height_; ++y) {
                for (int x = 0; x < width_; ++x) {
                    uint32_t rgb = pixels_[size_t(y) * width_ + x];
                    row[size_t(x) * 3 + 0] = png_byte(rgb >> 16);
                    row[size_t(x) * 3 + 1] = png_byte(rgb >> 8);
                    row[size_t(x) * 3 + 2] = png_byte(rgb);
                }
                png_write_row(png, row.data());
            }
            png_write_end(png, nullptr);
            written = true;
        }
        png_destroy_write_struct(&png, &info);
        return std::fclose(file) == 0 && written;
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
    const int iconTop = largeTop + LargeRows * LargeStep;
    Sheet sheet(Margin + TILE_COUNT * SmallStep + Margin - 4, iconTop + ICON_SIZE * Zoom + Margin);
    for (int i = 0; i < TILE_COUNT; ++i) {
        sheet.Draw(TileBitmaps[i], Margin + i * SmallStep, Margin, 1);
        sheet.Draw(TileBitmaps[i], Margin + (i % LargePerRow) * LargeStep,
                   largeTop + (i / LargePerRow) * LargeStep, Zoom);
    }
    sheet.Draw(ProgramIcon, Margin, iconTop, 1);
    sheet.Draw(ProgramIcon, Margin + ICON_SIZE + Margin, iconTop, Zoom);
    if (!sheet.Write(argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
