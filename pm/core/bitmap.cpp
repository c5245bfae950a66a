// Bitmaps and pointers from the module's RT_BITMAP and RT_POINTER resources.
#include "pm/core/core_private.h"
#include "pm/resources.h"

namespace {

constexpr LHANDLE ImageTag = 0x30000000; // the top bits of every bitmap and pointer handle

struct Image {
    bool used = false;
    uint32_t generation = 0; // counts the uses of the slot, for its handles
    bool pointer = false;
    PmBitmap bitmap;
};

std::vector<Image> images;

LHANDLE Load(ULONG type, ULONG id, LONG cx, LONG cy) {
    const BitmapResource* r = (const BitmapResource*)PmFindResource(type, id);
    if (!r || r->width <= 0 || r->height <= 0 || !r->pixels) {
        return NULLHANDLE;
    }
    int width = cx > 0 ? cx : r->width;
    int height = cy > 0 ? cy : r->height;
    Image image;
    image.used = true;
    image.pointer = type == RT_POINTER;
    image.bitmap.width = width;
    image.bitmap.height = height;
    image.bitmap.pixels.resize((size_t)width * height);
    // Scaled to the size asked for by taking the nearest source pixel.
    for (int y = 0; y < height; ++y) {
        int sy = y * r->height / height;
        for (int x = 0; x < width; ++x) {
            image.bitmap.pixels[(size_t)y * width + x] =
                r->pixels[(size_t)sy * r->width + x * r->width / width] & 0xFFFFFF;
        }
    }
    size_t index = 0;
    while (index < images.size() && images[index].used) {
        ++index;
    }
    if (index == images.size()) {
        if (index == PmSlotLimit) {
            return NULLHANDLE;
        }
        images.emplace_back();
    }
    image.generation = images[index].generation + 1;
    images[index] = std::move(image);
    return PmSlotHandle(ImageTag, index, images[index].generation);
}

Image* Find(LHANDLE handle) {
    const long index = PmSlotIndex(handle, ImageTag);
    if (index < 0 || (size_t)index >= images.size()) {
        return nullptr;
    }
    Image& image = images[index];
    return image.used && (image.generation & 0xFFF) == PmSlotGeneration(handle) ? &image : nullptr;
}

bool Delete(LHANDLE handle, bool pointer) {
    Image* image = Find(handle);
    if (!image || image->pointer != pointer) {
        return false;
    }
    // The slot keeps its count, so that the next image in it gets a new handle.
    *image = Image{false, image->generation, false, PmBitmap{}};
    return true;
}

} // namespace

const PmBitmap* PmFindBitmap(LHANDLE handle) {
    Image* image = Find(handle);
    return image ? &image->bitmap : nullptr;
}

void PmResetBitmaps() {
    // The slots keep their counts, so that no handle of an earlier connection
    // finds an image of this one.
    for (Image& image : images) {
        image = Image{false, image.generation, false, PmBitmap{}};
    }
}

HBITMAP GpiLoadBitmap(HPS, HMODULE, ULONG id, LONG cx, LONG cy) {
    return currentHab ? Load(RT_BITMAP, id, cx, cy) : NULLHANDLE;
}

BOOL GpiDeleteBitmap(HBITMAP bitmap) {
    return Delete(bitmap, false) ? TRUE : FALSE;
}

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG id) {
    return currentHab ? Load(RT_POINTER, id, 0, 0) : NULLHANDLE;
}

BOOL WinDestroyPointer(HPOINTER pointer) {
    return Delete(pointer, true) ? TRUE : FALSE;
}
