// wayland_click X Y [HOLD]: a click of the left button at (X, Y) of a
// wlroots compositor's output (logical pixels), then the pointer kept there
// for HOLD milliseconds (default none), through its virtual pointer protocol:
// the headless back-end has no pointer of its own. The protocol's two
// interfaces are declared here, as the compositor defines them.
#include <linux/input-event-codes.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Declared ahead of its definition because createTypes needs its address; extern lets a const
// object be named before its initialiser.
extern const wl_interface pointerInterface;
// One entry for each argument of "?on": the seat, which may be null, then the new object.
const wl_interface* createTypes[] = {&wl_seat_interface, &pointerInterface};
// A request's place in this array is its opcode, so the order must stay the protocol's; main sends
// the first as 0.
const wl_message managerRequests[] = {
    {"create_virtual_pointer", "?on", createTypes},
    {"destroy", "", nullptr},
};
const wl_interface managerInterface{
    "zwlr_virtual_pointer_manager_v1", 1, 2, managerRequests, 0, nullptr};
// Arguments that are not objects still take a null entry each; five covers the longest signature,
// "uuuuu".
const wl_interface* noTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message pointerRequests[] = {
    {"motion", "uff", noTypes},   {"motion_absolute", "uuuuu", noTypes},
    {"button", "uuu", noTypes},   {"axis", "uuf", noTypes},
    {"frame", "", nullptr},       {"axis_source", "u", noTypes},
    {"axis_stop", "uu", noTypes}, {"axis_discrete", "uufi", noTypes},
    {"destroy", "", nullptr},
};
const wl_interface pointerInterface{"zwlr_virtual_pointer_v1", 1, 9, pointerRequests, 0, nullptr};
// Opcodes, which are indexes into pointerRequests: a change of order there must be followed here.
enum { MotionAbsolute = 1, Button = 2, Frame = 4, Destroy = 8 };

wl_seat* seat = nullptr;
wl_proxy* manager = nullptr;
wl_output* output = nullptr;
// The size is in the mode's pixels and stays 0 until a current mode arrives, which main takes as
// having no output.
int outputWidth = 0, outputHeight = 0, outputScale = 1;

void Geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
              const char*, int32_t) {}
void Mode(void*, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        outputWidth = width;
        outputHeight = height;
    }
}
void Done(void*, wl_output*) {}
void Scale(void*, wl_output*, int32_t factor) {
    // Kept at 1 or more, as main divides by it.
    outputScale = factor > 0 ? factor : 1;
}
// The last two events came in later versions than the 2 bound in Global, so their handlers can be
// null.
const wl_output_listener outputListener{Geometry, Mode, Done, Scale, nullptr, nullptr};

void Global(void*, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, managerInterface.name) == 0) {
        manager = static_cast<wl_proxy*>(wl_registry_bind(r, name, &managerInterface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && !output) {
        output = static_cast<wl_output*>(wl_registry_bind(r, name, &wl_output_interface, 2));
        wl_output_add_listener(output, &outputListener, nullptr);
    }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{Global, GlobalRemove};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: wayland_click X Y [HOLD]\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland_click: no compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    // The first round trip brings the globals, which Global binds; the second brings the events of
    // the output bound during the first.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    // A width above 0 also proves that output was bound, so it can be destroyed at the end.
    if (!manager || !seat || outputWidth <= 0) {
        std::fprintf(stderr, "wayland_click: no virtual pointers here\n");
        return 1;
    }
    // The null stands where the new object's id goes; the library fills it in.
    auto* pointer = wl_proxy_marshal_constructor(manager, 0, &pointerInterface, seat, nullptr);
    wl_display_roundtrip(display);
    // The clients learn of the new pointer first.
    usleep(300000);
    // The extent X and Y are measured against: a 1920x1080 mode at scale 2 gives 960x540, so 480
    // 270 is the middle.
    const uint32_t width = outputWidth / outputScale, height = outputHeight / outputScale;
    // The arguments are variadic and read by the signature, hence the casts to the exact 32-bit
    // type.
    wl_proxy_marshal(pointer, MotionAbsolute, 0u, (uint32_t)std::atoi(argv[1]),
                     (uint32_t)std::atoi(argv[2]), width, height);
    wl_proxy_marshal(pointer, Frame);
    wl_display_roundtrip(display);
    usleep(100000);
    // Press and release each end in their own frame, so they arrive as two separate events.
    for (uint32_t state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
        wl_proxy_marshal(pointer, Button, 0u, (uint32_t)BTN_LEFT, state);
        wl_proxy_marshal(pointer, Frame);
        wl_display_roundtrip(display);
        usleep(50000);
    }
    if (argc == 4) {
        // usleep takes microseconds: a HOLD of 500 waits 500000.
        usleep((useconds_t)std::atoi(argv[3]) * 1000);
    }
    // The request ends the compositor's object; wl_proxy_destroy then frees only the client's
    // side.
    wl_proxy_marshal(pointer, Destroy);
    wl_proxy_destroy(pointer);
    wl_display_roundtrip(display);
    wl_proxy_destroy(manager);
    wl_seat_destroy(seat);
    wl_output_destroy(output);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
