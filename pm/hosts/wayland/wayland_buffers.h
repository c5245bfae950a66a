// Pictures in shared-memory buffers of our own on a wl_surface: the frame's
// pixels at the output's whole scale, each pixel a scale x scale block, in an
// area that the compositor may have made larger than the frame, where the
// rest shows the colour round the frame. Used by both ways the program makes
// Wayland windows.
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
    int width = 0, height = 0; // the buffers' size in surface units
    std::vector<std::unique_ptr<PmWaylandBuffer>> buffers;
};

// The colour round the frame, where the window is larger than it.
constexpr uint32_t PmWaylandSurroundColour = 0x808080;

// Puts these rectangles of the frame's pixels (width x height, 0x00RRGGBB)
// on the picture's surface, in an area of areaWidth x areaHeight surface
// units at this scale, and commits. False with the reason.
bool PmWaylandShow(const PmWaylandTarget& target, PmWaylandPicture& picture, const uint32_t* pixels,
                   int width, int height, const PixelRect* rects, int count, int areaWidth,
                   int areaHeight, int scale, std::string* failure);
// The next show draws every buffer whole (a surface mapped again).
void PmWaylandDrawWhole(PmWaylandPicture& picture);
