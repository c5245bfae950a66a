/*
 * Encodes a pixel array with libpng, one converted row at a time. PmWritePngFile owns the file,
 * the libpng structures and the row buffer, while WriteImage only drives libpng and turns its
 * errors into false, so cleanup runs in one place after success and failure alike.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// On its own so that nothing of the caller's is changed between setjmp and
// a longjmp from libpng.
bool WriteImage(png_structp png, png_infop info, FILE* file, int width, int height,
                const uint32_t* pixels, std::vector<png_byte>& row) {
    // setjmp gives 0 on the first pass; an error in a libpng call below jumps back here with
    // another value.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t rgb = pixels[size_t(y) * width + x];
            // 0x00123456 becomes the bytes 12, 34, 56 in hex; the top byte is dropped.
            row[size_t(x) * 3 + 0] = png_byte(rgb >> 16);
            row[size_t(x) * 3 + 1] = png_byte(rgb >> 8);
            row[size_t(x) * 3 + 2] = png_byte(rgb);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool PmWritePngFile(const char* path, int width, int height, const uint32_t* pixels) {
    const std::string part = std::string(path) + ".part";
    FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Allocated before setjmp, so that a longjmp from libpng skips no destructor.
    std::vector<png_byte> row(size_t(width) * 3);
    bool written = png != nullptr && info != nullptr &&
                   WriteImage(png, info, file, width, height, pixels, row);
    png_destroy_write_struct(&png, &info);
    // Closed even after a failed write, and checked because the last buffered bytes may fail to
    // reach the disk only now.
    bool closed = std::fclose(file) == 0;
    if (closed && written && std::rename(part.c_str(), path) == 0) {
        return true;
    }
    std::remove(part.c_str());
    return false;
}
