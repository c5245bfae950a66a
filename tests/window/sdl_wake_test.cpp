// When the hosts' waits wake for the devices: due times compare from now, so
// the wrap of SDL's 32-bit tick counter keeps their order.
#include "sdl_devices.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(SdlWake, TheEarlierDueTimeIsTheOneNearerFromNow) {
    struct Case {
        uint32_t a, b, now, earlier;
    };
    constexpr uint32_t Never = UINT32_MAX;
    const Case cases[] = {
        {Never, Never, 0, Never},
        {Never, 70, 50, 70},
        {70, Never, 50, 70},
        {100, 200, 50, 100},
        {200, 100, 50, 100},
        {40, 60, 50, 40}, // one already due
        // Just before the counter wraps, a time after the wrap is later.
        {0x00000010u, 0xFFFFFFF8u, 0xFFFFFFF0u, 0xFFFFFFF8u},
        {0xFFFFFFF8u, 0x00000010u, 0xFFFFFFF0u, 0xFFFFFFF8u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlEarliest(c.a, c.b, c.now), c.earlier) << c.a << " " << c.b << " " << c.now;
    }
}

TEST(SdlWake, IdleDevicesLeaveTheWaitItsOwnDeadline) {
    EXPECT_EQ(SdlDevicesWake(1234, 1000), 1234u);
    EXPECT_EQ(SdlDevicesWake(UINT32_MAX, 1000), UINT32_MAX);
}

} // namespace
