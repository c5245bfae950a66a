// The Wayland host's buffers against a small compositor of our own, in the
// same process: it keeps every buffer it is given until the test lets it go,
// as a compositor that is still reading one does, and reads the scale, the
// sizes and the damage from the protocol itself.
#include "wayland_buffers.h"

#include <gtest/gtest.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Commit {
    wl_resource* buffer = nullptr;
    int scale = 1;
    int bufferWidth = 0, bufferHeight = 0;
    std::vector<PixelRect> damage; // surface units
};

// The compositor: one surface, what each commit carried, and the picture it
// shows in two ways: taken from the buffer only where the commit said it
// changed (as a compositor that keeps a copy of each surface does), and the
// whole buffer as it was at the commit (as one that reads it at each repaint).
struct FakeCompositor {
    wl_display* display = nullptr;
    wl_resource* surface = nullptr;
    Commit pending;
    std::vector<Commit> commits;
    std::vector<uint32_t> shown, whole; // in buffer pixels
    int shownWidth = 0, shownHeight = 0;
};

FakeCompositor* fake = nullptr;

void Destroy(wl_client*, wl_resource* r) {
    wl_resource_destroy(r);
}

void Attach(wl_client*, wl_resource*, wl_resource* buffer, int32_t, int32_t) {
    fake->pending.buffer = buffer;
}

void Damage(wl_client*, wl_resource*, int32_t x, int32_t y, int32_t width, int32_t height) {
    fake->pending.damage.push_back(PixelRect{x, y, x + width, y + height});
}

void Frame(wl_client* client, wl_resource*, uint32_t id) {
    wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
    wl_callback_send_done(callback, 0);
    wl_resource_destroy(callback);
}

void Region(wl_client*, wl_resource*, wl_resource*) {}

void CommitSurface(wl_client*, wl_resource*) {
    Commit c = fake->pending;
    fake->pending.damage.clear();
    if (wl_shm_buffer* shm = c.buffer ? wl_shm_buffer_get(c.buffer) : nullptr) {
        c.bufferWidth = wl_shm_buffer_get_width(shm);
        c.bufferHeight = wl_shm_buffer_get_height(shm);
        if (c.bufferWidth != fake->shownWidth || c.bufferHeight != fake->shownHeight) {
            fake->shown.assign((size_t)c.bufferWidth * c.bufferHeight, 0);
            fake->shownWidth = c.bufferWidth;
            fake->shownHeight = c.bufferHeight;
        }
        wl_shm_buffer_begin_access(shm);
        const auto* data = static_cast<const uint32_t*>(wl_shm_buffer_get_data(shm));
        const int stride = wl_shm_buffer_get_stride(shm) / 4;
        fake->whole.assign((size_t)c.bufferWidth * c.bufferHeight, 0);
        for (int y = 0; y < c.bufferHeight; ++y) {
            for (int x = 0; x < c.bufferWidth; ++x) {
                fake->whole[(size_t)y * c.bufferWidth + x] = data[y * stride + x] & 0xFFFFFF;
            }
        }
        for (const PixelRect& d : c.damage) {
            for (int y = std::max(d.top * c.scale, 0);
                 y < std::min(d.bottom * c.scale, c.bufferHeight); ++y) {
                for (int x = std::max(d.left * c.scale, 0);
                     x < std::min(d.right * c.scale, c.bufferWidth); ++x) {
                    fake->shown[(size_t)y * c.bufferWidth + x] = data[y * stride + x] & 0xFFFFFF;
                }
            }
        }
        wl_shm_buffer_end_access(shm);
    }
    fake->commits.push_back(c);
}

void SetTransform(wl_client*, wl_resource*, int32_t) {}

void SetScale(wl_client*, wl_resource*, int32_t scale) {
    fake->pending.scale = scale;
}

void DamageBuffer(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
void Offset(wl_client*, wl_resource*, int32_t, int32_t) {}

const struct wl_surface_interface surfaceRequests {
    Destroy, Attach, Damage, Frame, Region, Region, CommitSurface, SetTransform, SetScale,
        DamageBuffer, Offset
};

void CreateSurface(wl_client* client, wl_resource* compositor, uint32_t id) {
    fake->surface =
        wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
    wl_resource_set_implementation(fake->surface, &surfaceRequests, nullptr, nullptr);
}

void CreateRegion(wl_client*, wl_resource*, uint32_t) {}

const struct wl_compositor_interface compositorRequests { CreateSurface, CreateRegion };

void BindCompositor(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &wl_compositor_interface, version, id);
    wl_resource_set_implementation(r, &compositorRequests, nullptr, nullptr);
}

// The client's side: what the host binds.
struct Client {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* c = static_cast<Client*>(data);
    if (std::strcmp(interface, "wl_compositor") == 0) {
        c->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, "wl_shm") == 0) {
        c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{Global, GlobalRemove};

class WaylandBuffers : public ::testing::Test {
  protected:
    void SetUp() override {
        fake = &compositor;
        compositor.display = wl_display_create();
        ASSERT_EQ(wl_display_init_shm(compositor.display), 0);
        wl_global_create(compositor.display, &wl_compositor_interface, 4, nullptr, BindCompositor);
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        ASSERT_NE(wl_client_create(compositor.display, fds[0]), nullptr);
        display = wl_display_connect_to_fd(fds[1]);
        ASSERT_NE(display, nullptr);
        registry = wl_display_get_registry(display);
        wl_registry_add_listener(registry, &registryListener, &client);
        Pump();
        ASSERT_NE(client.compositor, nullptr);
        ASSERT_NE(client.shm, nullptr);
        picture = std::make_unique<PmWaylandPicture>();
        picture->surface = wl_compositor_create_surface(client.compositor);
        Pump();
        ASSERT_NE(compositor.surface, nullptr);
    }

    void TearDown() override {
        wl_surface* surface = picture ? picture->surface : nullptr;
        picture.reset(); // its buffers before the surface
        if (surface) {
            wl_surface_destroy(surface);
        }
        if (client.compositor) {
            wl_compositor_destroy(client.compositor);
        }
        if (client.shm) {
            wl_shm_destroy(client.shm);
        }
        if (registry) {
            wl_registry_destroy(registry);
        }
        if (display) {
            wl_display_disconnect(display);
        }
        wl_display_destroy_clients(compositor.display);
        wl_display_destroy(compositor.display);
        fake = nullptr;
    }

    // Both sides read what the other sent, until nothing is left.
    void Pump() {
        for (int i = 0; i < 4; ++i) {
            wl_display_flush(display);
            wl_event_loop_dispatch(wl_display_get_event_loop(compositor.display), 0);
            wl_display_flush_clients(compositor.display);
            if (wl_display_prepare_read(display) == 0) {
                wl_display_read_events(display);
            }
            wl_display_dispatch_pending(display);
        }
    }

    // The frame's pixels changed in these rectangles: shown, and read by
    // the compositor.
    void Show(const std::vector<PixelRect>& rects, int scale = 1, int factor = 1) {
        std::string why;
        ASSERT_TRUE(PmWaylandShow(PmWaylandTarget{display, nullptr, client.shm}, *picture,
                                  frame.data(), Width, Height, rects.data(), (int)rects.size(),
                                  Width, Height, scale, factor, &why))
            << why;
        Pump();
    }

    void Fill(int left, int top, int right, int bottom, uint32_t colour) {
        for (int y = top; y < bottom; ++y) {
            std::fill_n(frame.begin() + y * Width + left, right - left, colour);
        }
    }

    // Where what the compositor shows, either way, differs from the frame,
    // at factor 1.
    int WrongPixels() const {
        int wrong = 0;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const size_t at = (size_t)y * compositor.shownWidth + x;
                wrong += compositor.shown[at] != frame[y * Width + x];
                wrong += compositor.whole[at] != frame[y * Width + x];
            }
        }
        return wrong;
    }

    static constexpr int Width = 160, Height = 100;
    static constexpr uint32_t Well = 0xCCCCCC, Jewel = 0xFF0000;
    FakeCompositor compositor;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    Client client;
    std::unique_ptr<PmWaylandPicture> picture;
    std::vector<uint32_t> frame = std::vector<uint32_t>(Width * Height, Well);
};

// A piece moved left while the compositor still held the buffer that showed
// it at its old place: the buffer that comes back later must lose the piece
// there too, or a ghost of it stays to the right.
TEST_F(WaylandBuffers, ABufferHeldWhileThePieceMovedShowsNoGhostWhenItComesBack) {
    Fill(80, 20, 100, 80, Jewel);
    Show({PixelRect{0, 0, Width, Height}});
    ASSERT_EQ(compositor.commits.size(), 1u);
    wl_resource* held = compositor.commits[0].buffer;
    // Moved one column left; the compositor keeps the first buffer.
    Fill(80, 20, 100, 80, Well);
    Fill(60, 20, 80, 80, Jewel);
    Show({PixelRect{60, 20, 100, 80}});
    ASSERT_EQ(compositor.commits.size(), 2u);
    EXPECT_NE(compositor.commits[1].buffer, held);
    EXPECT_EQ(WrongPixels(), 0);
    // Now it lets the first go and the next change, elsewhere, takes it.
    wl_buffer_send_release(held);
    wl_buffer_send_release(compositor.commits[1].buffer);
    Pump();
    Fill(0, 0, 20, 20, 0x0000FF);
    Show({PixelRect{0, 0, 20, 20}});
    ASSERT_EQ(compositor.commits.size(), 3u);
    EXPECT_EQ(compositor.commits[2].buffer, held);
    EXPECT_EQ(WrongPixels(), 0);
    // Only what changed is damaged.
    ASSERT_EQ(compositor.commits[2].damage.size(), 1u);
    EXPECT_EQ(compositor.commits[2].damage[0].right, 20);
    EXPECT_EQ(compositor.commits[2].damage[0].bottom, 20);
}

// The buffer's scale, its size in pixels and the damage in surface units, as
// the protocol carries them, at the output's scale and at a smaller factor
// where the output could not hold the frame at its scale.
TEST_F(WaylandBuffers, TheScaleTheSizeAndTheDamageFollowTheScaleAndTheFactor) {
    struct Case {
        int scale, factor;
        int bufferWidth, bufferHeight;
        PixelRect damage; // of the rectangle (21, 21)-(41, 41)
    };
    const Case cases[] = {
        {1, 1, Width, Height, {21, 21, 41, 41}},
        {2, 2, 2 * Width, 2 * Height, {21, 21, 41, 41}},
        {2, 1, Width, Height, {10, 10, 21, 21}},
        {3, 2, 321, 201, {14, 14, 28, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " at " + std::to_string(c.factor));
        compositor.commits.clear();
        Show({PixelRect{0, 0, Width, Height}}, c.scale, c.factor);
        Fill(21, 21, 41, 41, Jewel);
        for (const Commit& done : compositor.commits) {
            wl_buffer_send_release(done.buffer);
        }
        Pump();
        Show({PixelRect{21, 21, 41, 41}}, c.scale, c.factor);
        ASSERT_EQ(compositor.commits.size(), 2u);
        const Commit& last = compositor.commits.back();
        EXPECT_EQ(last.scale, c.scale);
        EXPECT_EQ(last.bufferWidth, c.bufferWidth);
        EXPECT_EQ(last.bufferHeight, c.bufferHeight);
        ASSERT_EQ(last.damage.size(), 1u);
        EXPECT_EQ(last.damage[0].left, c.damage.left);
        EXPECT_EQ(last.damage[0].top, c.damage.top);
        EXPECT_EQ(last.damage[0].right, c.damage.right);
        EXPECT_EQ(last.damage[0].bottom, c.damage.bottom);
        // Each frame pixel a factor x factor block of the buffer's.
        const int f = c.factor;
        EXPECT_EQ(compositor.shown[(size_t)(21 * f) * last.bufferWidth + 21 * f], Jewel);
        EXPECT_EQ(compositor.shown[(size_t)(41 * f - 1) * last.bufferWidth + 41 * f - 1], Jewel);
        EXPECT_EQ(compositor.shown[(size_t)(41 * f) * last.bufferWidth + 41 * f], Well);
        EXPECT_EQ(compositor.shown[(size_t)(21 * f - 1) * last.bufferWidth + 21 * f], Well);
        Fill(21, 21, 41, 41, Well);
        for (const Commit& done : compositor.commits) {
            wl_buffer_send_release(done.buffer);
        }
        Pump();
    }
}

} // namespace
