// tone_start [ROUNDS]: how soon a tone sounds after its call, and how long it
// sounds, on the sound server that the default capture source listens to
// (bench/sound-idle points it at the monitor of its null sink). Each round
// plays one tone on a closed device, as the game's first tone after a quiet
// spell does, then lets the device close. Prints one line a round and the
// worst: from the call to the first sample heard on the monitor (the
// monitor's own delay included), and the tone's length in samples from its
// first to its last sounded sample, against what its duration asks for.
#include "sdl_devices.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rate = 48000;
constexpr uint32_t ToneHz = 440, ToneMs = 100;

std::mutex lock;
int64_t firstSample = -1, lastSample = -1, samplesSeen = 0;
// The clock's time of capture sample 0, taken from the buffer that came
// soonest after its last sample: a late buffer says nothing of when its
// samples were heard.
Clock::time_point origin = Clock::time_point::max();

Clock::time_point TimeOf(int64_t sample) {
    return origin + std::chrono::microseconds(sample * 1000000 / Rate);
}

// On SDL's capture thread: where the first and last sounded samples fall.
void Heard(void*, Uint8* bytes, int length) {
    const Clock::time_point now = Clock::now();
    const auto* s = reinterpret_cast<const int16_t*>(bytes);
    const int n = length / 2;
    std::lock_guard<std::mutex> hold(lock);
    for (int i = 0; i < n; ++i) {
        if (std::abs(s[i]) > 64) {
            if (firstSample < 0) {
                firstSample = samplesSeen + i;
            }
            lastSample = samplesSeen + i;
        }
    }
    samplesSeen += n;
    origin = std::min(origin, now - std::chrono::microseconds(samplesSeen * 1000000 / Rate));
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "tone_start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = Rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 256;
    want.callback = Heard;
    const SDL_AudioDeviceID capture = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (capture == 0) {
        std::fprintf(stderr, "tone_start: no capture: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudioDevice(capture, 0);
    SDL_Delay(300);
    double worstStart = 0;
    int64_t worstMiss = 0;
    for (int round = 0; round < rounds; ++round) {
        {
            std::lock_guard<std::mutex> hold(lock);
            firstSample = lastSample = -1;
        }
        const Clock::time_point called = Clock::now();
        SdlTone(ToneHz, ToneMs);
        // As the hosts do: look at the device when it asks, until it closes.
        while (SdlToneCheckDue() != UINT32_MAX) {
            SDL_Delay(std::max<int32_t>((int32_t)(SdlToneCheckDue() - SDL_GetTicks()), 0));
            SdlToneIdle();
        }
        SDL_Delay(300);
        std::lock_guard<std::mutex> hold(lock);
        if (firstSample < 0) {
            std::printf("round %d: nothing heard\n", round);
            worstStart = 1e9;
            continue;
        }
        const double startMs =
            std::chrono::duration<double, std::milli>(TimeOf(firstSample) - called).count();
        // The first and last sounded samples of a square wave that starts
        // high: the length from the first rise to the end of the last half
        // period that sounded.
        const int64_t length = lastSample - firstSample + 1;
        const int64_t wanted = (int64_t)ToneMs * Rate / 1000;
        std::printf("round %d: heard after %5.1f ms, %lld samples of %lld\n", round, startMs,
                    (long long)length, (long long)wanted);
        worstStart = std::max(worstStart, startMs);
        worstMiss = std::max(worstMiss, std::abs(length - wanted));
    }
    std::printf("tone_start: worst start %.1f ms, worst length off by %lld samples (%s)\n",
                worstStart, (long long)worstMiss, SDL_GetCurrentAudioDriver());
    SdlToneStop();
    SDL_CloseAudioDevice(capture);
    SDL_Quit();
    return 0;
}
