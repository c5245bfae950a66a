// The sound device between tones, through SDL's disk audio driver: it closes
// once a tone has played, so that nothing of it wakes until the next, and the
// next tone opens it again and sounds in full.
#include "sdl_devices.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

int Threads() {
    int n = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++n;
    }
    return n;
}

// Looks at the device whenever it asks to be looked at, as the hosts' waits
// do, until it asks no more; false if it still asks after two seconds.
bool LetItClose() {
    for (int i = 0; i < 2000 && SdlToneCheckDue() != UINT32_MAX; ++i) {
        SDL_Delay(1);
        SdlToneIdle();
    }
    return SdlToneCheckDue() == UINT32_MAX;
}

TEST(SdlTone, TheDeviceClosesAfterATone_AndTheNextOpensItAgainInFull) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sdl-tone-" + std::to_string(getpid()) + ".raw"))
            .string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    const int before = Threads();

    SdlTone(440, 50);
    EXPECT_GT(Threads(), before) << "the device plays on a thread of its own";
    ASSERT_TRUE(LetItClose());
    EXPECT_EQ(Threads(), before) << "nothing of the device is left to wake";

    // The disk driver starts its file afresh when the device opens again.
    SdlTone(880, 100);
    SdlToneStop();
    std::ifstream in(path, std::ios::binary);
    std::vector<int16_t> samples;
    for (int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);) {
        samples.push_back(s);
    }
    std::filesystem::remove(path);
    size_t first = samples.size(), last = 0;
    int rises = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            first = std::min(first, i);
            last = i;
        }
        rises += i > 0 && samples[i - 1] <= 0 && samples[i] > 0;
    }
    ASSERT_LT(first, samples.size()) << "the second tone sounds";
    EXPECT_EQ(last - first + 1, 100u * 48) << "sample-exact in length";
    EXPECT_NEAR(rises, 88, 1) << "at its own frequency";
}

// A device that is there but cannot be opened (here the disk driver's file
// in a folder that does not exist): said once, and the tones still take
// their time, in silence.
TEST(SdlTone, ADeviceThatCannotOpenIsSaidOnceAndTheTonesTakeTheirTime) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/tone.raw", 1);
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    SdlTone(440, 100);
    SdlTone(880, 50);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    SdlToneStop();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GE(ms, 149);
    EXPECT_LT(ms, 400);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind("sound: ", 0), 0u) << said;
    EXPECT_EQ(SdlToneCheckDue(), UINT32_MAX);
}

} // namespace
