// Writes the program's icon (pointer 1) as a PNG file of SIZE by SIZE pixels,
// SIZE a whole multiple of the pointer's own size: every pixel of the pointer
// becomes a square of equal pixels, so the picture stays crisp at any size.
//
//   icon-png 64 trilith.png
#include "module_resources.h"
#include "module_table.h"
#include "png_file.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE OUTPUT.png\n", argv[0]);
        return 2;
    }
    InstallProgramResources();
    const auto* pointer =
        static_cast<const BitmapResource*>(PmFindResource(RT_POINTER, ID_MAINWND));
    if (pointer == nullptr || pointer->width != pointer->height) {
        std::fprintf(stderr, "%s: the program has no square pointer %d\n", argv[0], ID_MAINWND);
        return 1;
    }
    char* end = nullptr;
    long size = std::strtol(argv[1], &end, 10);
    if (*argv[1] == '\0' || *end != '\0' || size < pointer->width || size > 1024 ||
        size % pointer->width != 0) {
        std::fprintf(stderr, "%s: SIZE must be a whole multiple of %d up to 1024, not %s\n",
                     argv[0], pointer->width, argv[1]);
        return 2;
    }
    const int side = int(size);
    const int factor = side / pointer->width;
    std::vector<uint32_t> pixels(size_t(side) * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            pixels[size_t(y) * side + x] =
                pointer->pixels[(y / factor) * pointer->width + x / factor];
        }
    }
    if (!PmWritePngFile(argv[2], side, side, pixels.data())) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
