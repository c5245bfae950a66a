// Bitmaps and pointers from the module's RT_BITMAP and RT_POINTER resources.
#include "core_private.h"
#include "module_resources.h"
#include "slot_table.h"

namespace {

struct Image {
    bool pointer = false;
    PmBitmap bitmap;
};

PmSlotTable<Image> images(0x30000000); // the top bits of every bitmap and pointer handle

LHANDLE Load(ULONG type, ULONG id, LONG cx, LONG cy) {
    const BitmapResource* r = (const BitmapResource*)PmFindResource(type, id);
    if (!r || r->width <= 0 || r->height <= 0 || !r->pixels) {
        return NULLHANDLE;
    }
    const LHANDLE handle = images.Take();
    if (!handle) {
        return NULLHANDLE;
    }
    int width = cx > 0 ? cx : r->width;
    int height = cy > 0 ? cy : r->height;
    Image& image = *images.Find(handle);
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
    return handle;
}

bool Delete(LHANDLE handle, bool pointer) {
    Image* image = images.Find(handle);
    if (!image || image->pointer != pointer) {
        return false;
    }
    *image = Image{}; // its pixels go now, not when the slot is next taken
    return images.Free(handle);
}

} // namespace

const PmBitmap* PmFindBitmap(LHANDLE handle) {
    Image* image = images.Find(handle);
    return image ? &image->bitmap : nullptr;
}

void PmResetBitmaps() {
    images.ForEach([](LHANDLE, Image& image) { image = Image{}; });
    images.FreeAll();
}

HBITMAP GpiLoadBitmap(HPS, HMODULE, ULONG id, LONG cx, LONG cy) {
    return PmCurrentHab ? Load(RT_BITMAP, id, cx, cy) : NULLHANDLE;
}

BOOL GpiDeleteBitmap(HBITMAP bitmap) {
    return Delete(bitmap, false) ? TRUE : FALSE;
}

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG id) {
    return PmCurrentHab ? Load(RT_POINTER, id, 0, 0) : NULLHANDLE;
}

BOOL WinDestroyPointer(HPOINTER pointer) {
    return Delete(pointer, true) ? TRUE : FALSE;
}
