// When a host's wait has to wake for the devices, in SDL ticks.
#include "sdl_devices.h"

namespace {

// With a controller open SDL has to read it: the wait then wakes this often.
constexpr uint32_t GamepadSliceMs = 10;

} // namespace

uint32_t SdlEarliest(uint32_t a, uint32_t b, uint32_t now) {
    if (a == UINT32_MAX) {
        return b;
    }
    if (b == UINT32_MAX) {
        return a;
    }
    // Measured from now, so that the tick counter's wrap changes nothing.
    return (int32_t)(a - now) < (int32_t)(b - now) ? a : b;
}

uint32_t SdlDevicesWake(uint32_t wake, uint32_t now) {
    wake = SdlEarliest(wake, SdlGamepadRepeatDue(), now);
    wake = SdlEarliest(wake, SdlToneCheckDue(), now);
    if (SdlGamepadOpen()) {
        wake = SdlEarliest(wake, now + GamepadSliceMs, now);
    }
    return wake;
}
