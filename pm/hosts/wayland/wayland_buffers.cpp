#include "wayland_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Three buffers: one on screen, one that the compositor may still read,
// one to draw into.
constexpr size_t MaxBuffers = 3;
// Past this many stale rectangles a buffer is drawn whole.
constexpr size_t MaxStale = 32;
// The unused byte of each pixel, set: a compositor that reads the buffers
// as ARGB (weston's screenshots do) would see them transparent.
constexpr uint32_t Opaque = 0xFF000000;

} // namespace

struct PmWaylandBuffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    bool busy = false;            // the compositor has it and has not let go
    bool whole = true;            // must be drawn whole before it is shown
    std::vector<PixelRect> stale; // what changed since it was last shown

    ~PmWaylandBuffer() {
        if (buffer) {
            wl_buffer_destroy(buffer);
        }
        if (pixels) {
            munmap(pixels, bytes);
        }
    }
};

PmWaylandPicture::PmWaylandPicture() = default;
PmWaylandPicture::~PmWaylandPicture() = default;

namespace {

void Release(void* data, wl_buffer*) {
    static_cast<PmWaylandBuffer*>(data)->busy = false;
}
const wl_buffer_listener bufferListener{Release};

std::string Reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// A new buffer of width x height pixels; null with the reason.
std::unique_ptr<PmWaylandBuffer> NewBuffer(const PmWaylandTarget& target, int width, int height,
                                           std::string* failure) {
    const int stride = width * 4;
    const size_t bytes = (size_t)stride * height;
    const int fd = memfd_create("trilith-window", MFD_CLOEXEC);
    if (fd < 0) {
        *failure = Reason("no buffer");
        return nullptr;
    }
    if (ftruncate(fd, (off_t)bytes) != 0) {
        *failure = Reason("no buffer");
        close(fd);
        return nullptr;
    }
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        *failure = Reason("no buffer");
        close(fd);
        return nullptr;
    }
    auto b = std::make_unique<PmWaylandBuffer>();
    b->pixels = static_cast<uint32_t*>(map);
    b->bytes = bytes;
    wl_shm_pool* pool = wl_shm_create_pool(target.shm, fd, (int32_t)bytes);
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b->buffer, &bufferListener, b.get());
    return b;
}

// The buffers' width and height in pixels: whole surface units.
int BufferSide(int area, int scale, int factor) {
    return PmWaylandUnits(area, scale, factor) * scale;
}

// Copies rectangle r of the frame (layer pixels, clipped to the frame and
// the buffer) into the buffer, each pixel a factor x factor block.
void Draw(const PmWaylandPicture& p, PmWaylandBuffer& b, const uint32_t* pixels, int width,
          int height, PixelRect r) {
    const int s = p.factor, stride = BufferSide(p.width, p.scale, p.factor);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min({r.right, width, p.width});
    r.bottom = std::min({r.bottom, height, p.height});
    for (int y = r.top; y < r.bottom; ++y) {
        const uint32_t* from = pixels + (size_t)y * width;
        uint32_t* row = b.pixels + (size_t)y * s * stride;
        for (int x = r.left; x < r.right; ++x) {
            std::fill_n(row + (size_t)x * s, s, from[x] | Opaque);
        }
        for (int sy = 1; sy < s; ++sy) {
            std::copy_n(row + (size_t)r.left * s, (size_t)(r.right - r.left) * s,
                        row + (size_t)sy * stride + (size_t)r.left * s);
        }
    }
}

int Roundtrip(const PmWaylandTarget& target) {
    return target.queue ? wl_display_roundtrip_queue(target.display, target.queue)
                        : wl_display_roundtrip(target.display);
}

} // namespace

int PmWaylandUnits(int n, int scale, int factor) {
    return (n * factor + scale - 1) / scale;
}

void PmWaylandDrawWhole(PmWaylandPicture& p) {
    for (auto& b : p.buffers) {
        b->whole = true;
    }
}

bool PmWaylandShow(const PmWaylandTarget& target, PmWaylandPicture& p, const uint32_t* pixels,
                   int width, int height, const PixelRect* rects, int count, int areaWidth,
                   int areaHeight, int scale, int factor, std::string* failure) {
    areaWidth = std::max(areaWidth, 1);
    areaHeight = std::max(areaHeight, 1);
    scale = std::max(scale, 1);
    factor = std::clamp(factor, 1, scale);
    bool whole = false;
    if (scale != p.scale || factor != p.factor || areaWidth != p.width || areaHeight != p.height) {
        p.buffers.clear();
        p.scale = scale;
        p.factor = factor;
        p.width = areaWidth;
        p.height = areaHeight;
        wl_surface_set_buffer_scale(p.surface, scale);
        whole = true;
    }
    auto firstFree = [&p] {
        return std::find_if(p.buffers.begin(), p.buffers.end(),
                            [](const auto& b) { return !b->busy; });
    };
    auto it = firstFree();
    if (it == p.buffers.end() && p.buffers.size() < MaxBuffers) {
        auto b = NewBuffer(target, BufferSide(p.width, scale, factor),
                           BufferSide(p.height, scale, factor), failure);
        if (!b) {
            return false;
        }
        p.buffers.push_back(std::move(b));
        it = p.buffers.end() - 1;
    }
    // All three with the compositor: wait until it lets one go.
    while (it == p.buffers.end()) {
        if (Roundtrip(target) < 0) {
            *failure = "the compositor closed the connection";
            return false;
        }
        it = firstFree();
    }
    PmWaylandBuffer& b = **it;
    for (auto& other : p.buffers) {
        if (other.get() != &b && !other->whole) {
            other->stale.insert(other->stale.end(), rects, rects + count);
            other->whole = other->stale.size() > MaxStale;
        }
    }
    if (b.whole || whole) {
        std::fill_n(b.pixels,
                    (size_t)BufferSide(p.width, scale, factor) *
                        BufferSide(p.height, scale, factor),
                    PmWaylandSurroundColour | Opaque);
        Draw(p, b, pixels, width, height, PixelRect{0, 0, width, height});
        whole = true;
    } else {
        for (const PixelRect& r : b.stale) {
            Draw(p, b, pixels, width, height, r);
        }
        for (int i = 0; i < count; ++i) {
            Draw(p, b, pixels, width, height, rects[i]);
        }
    }
    b.stale.clear();
    b.whole = false;
    b.busy = true;
    wl_surface_attach(p.surface, b.buffer, 0, 0);
    if (whole) {
        wl_surface_damage(p.surface, 0, 0, PmWaylandUnits(p.width, scale, factor),
                          PmWaylandUnits(p.height, scale, factor));
    } else {
        for (int i = 0; i < count; ++i) {
            // Whole surface units round the rectangle.
            const int left = rects[i].left * factor / scale, top = rects[i].top * factor / scale;
            wl_surface_damage(p.surface, left, top,
                              PmWaylandUnits(rects[i].right, scale, factor) - left,
                              PmWaylandUnits(rects[i].bottom, scale, factor) - top);
        }
    }
    wl_surface_commit(p.surface);
    if (wl_display_flush(target.display) < 0 && errno != EAGAIN) {
        *failure = Reason("the compositor closed the connection");
        return false;
    }
    return true;
}
