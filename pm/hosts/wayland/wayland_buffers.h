// Pictures in shared-memory buffers of our own on a wl_surface: the frame's
// pixels at a whole factor, each pixel a factor x factor block of the
// output's pixels, in an area that the compositor may have made larger than
// the frame, where the rest shows the colour round it. The buffers carry the
// output's scale; a factor below it draws the frame smaller on the screen.
#pragma once

#include "surface.h"

#include <wayland-client.h>

#include <memory>
#include <string>
#include <vector>

struct PmWaylandBuffer;

// The connection that the buffers live on; queue null for the default one.
struct PmWaylandTarget {
    wl_display* display;
    wl_event_queue* queue;
    wl_shm* shm;
};

struct PmWaylandPicture {
    PmWaylandPicture();
    ~PmWaylandPicture();
    PmWaylandPicture(const PmWaylandPicture&) = delete;
    PmWaylandPicture& operator=(const PmWaylandPicture&) = delete;

    wl_surface* surface = nullptr;
    int scale = 0;             // the buffer scale set on the surface
    int factor = 0;            // the output's pixels per frame pixel
    int width = 0, height = 0; // the area in frame pixels
    std::vector<std::unique_ptr<PmWaylandBuffer>> buffers;
};

// The colour round the frame, where the window is larger than it.
constexpr uint32_t PmWaylandSurroundColour = 0x808080;

// Puts these rectangles of the frame's pixels (width x height, 0x00RRGGBB)
// on the picture's surface, in an area of areaWidth x areaHeight frame
// pixels, in buffers of this scale drawn at this factor, and commits. False
// with the reason.
bool PmWaylandShow(const PmWaylandTarget& target, PmWaylandPicture& picture, const uint32_t* pixels,
                   int width, int height, const PixelRect* rects, int count, int areaWidth,
                   int areaHeight, int scale, int factor, std::string* failure);
// Surface units of n frame pixels at this scale and factor, rounded up.
int PmWaylandUnits(int n, int scale, int factor);
// The next show draws every buffer whole (a surface mapped again).
void PmWaylandDrawWhole(PmWaylandPicture& picture);
