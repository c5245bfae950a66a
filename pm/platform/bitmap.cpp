// Bitmaps and pointers from the module's RT_BITMAP and RT_POINTER resources.
#include "pm/platform/core_private.h"
#include "pm/platform/resources.h"

namespace {

// A handle is this base plus the image's index in images, so index 2 gives 0x30000002. Find
// reverses the sum.
constexpr LHANDLE FirstImage = 0x30000000;

// One slot of the table. A slot with used false is free for the next Load, and pointer keeps the
// two kinds apart when deleting.
struct Image {
    bool used = false;
    bool pointer = false;
    PmBitmap bitmap;
};

// Slots are emptied but not erased one by one, because removing an element would shift the indexes
// behind other live handles. Growth may move the elements, so a pointer from PmFindBitmap must not
// be kept across a later load.
std::vector<Image> images;

// A cx or cy of zero or less selects the resource's own size in that direction.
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
        // Integer division rounds down: a source 2 rows high drawn 4 high takes rows 0, 0, 1, 1.
        int sy = y * r->height / height;
        for (int x = 0; x < width; ++x) {
            image.bitmap.pixels[(size_t)y * width + x] =
                r->pixels[(size_t)sy * r->width + x * r->width / width] & 0xFFFFFF;
        }
    }
    // The lowest free slot is reused first, so the value of a deleted handle can come back for a
    // different image.
    for (size_t i = 0; i < images.size(); ++i) {
        if (!images[i].used) {
            images[i] = std::move(image);
            return FirstImage + (LHANDLE)i;
        }
    }
    images.push_back(std::move(image));
    return FirstImage + (LHANDLE)(images.size() - 1);
}

Image* Find(LHANDLE handle) {
    if (handle < FirstImage || handle - FirstImage >= images.size()) {
        return nullptr;
    }
    Image& image = images[handle - FirstImage];
    return image.used ? &image : nullptr;
}

bool Delete(LHANDLE handle, bool pointer) {
    Image* image = Find(handle);
    if (!image || image->pointer != pointer) {
        return false;
    }
    *image = Image{};
    return true;
}

} // namespace

const PmBitmap* PmFindBitmap(LHANDLE handle) {
    Image* image = Find(handle);
    return image ? &image->bitmap : nullptr;
}

void PmResetBitmaps() {
    images.clear();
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
