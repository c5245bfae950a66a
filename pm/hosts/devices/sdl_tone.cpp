// Speaker tones as a square wave through SDL's audio queue. The device opens
// for a tone and closes again once its queue has run dry: a paused SDL device
// still plays silence, and its thread wakes for every buffer (190 times a
// second) between tones that come seconds apart. Opening takes a few
// milliseconds, well within a frame. The call itself keeps time on the clock,
// so a sequence keeps its pace whatever the device's latency. Without a
// device the time passes in silence.
#include "sdl_devices.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int16_t Amplitude = 8192; // a quarter of full scale
constexpr int WantedRate = 48000;
constexpr Uint16 WantedSamples = 256;
constexpr size_t LeadBuffers = 4;
// A sequence goes on when the next tone comes within this time of the end of
// the last one.
constexpr auto SequenceGap = std::chrono::milliseconds(20);

enum class State { Closed, Open, Unavailable };

State state = State::Closed;
SDL_AudioDeviceID device = 0;
SDL_AudioSpec deviceFormat{};
double phase = 0;             // of the square wave, in periods
uint64_t sampleRemainder = 0; // thousandths of a sample carried between tones
Clock::time_point due{};      // when the last tone ends on the clock
uint32_t checkAt = UINT32_MAX;
std::vector<int16_t> samples;

void GiveUp(const char* why) {
    std::fprintf(stderr, "sound: %s; tones are silent\n", why);
    if (device) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    state = State::Unavailable;
    checkAt = UINT32_MAX;
}

bool Open() {
    if (state != State::Closed) {
        return state == State::Open;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        GiveUp(SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = WantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = WantedSamples;
    device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &deviceFormat, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        GiveUp(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    state = State::Open;
    return true;
}

// The subsystem goes too: while it is up, SDL's client of the sound server
// wakes once a second.
void Close() {
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state = State::Closed;
    checkAt = UINT32_MAX;
}

// The number of samples of the next milliseconds, carrying the fraction so
// that tones add up to the exact length of their durations together.
size_t SamplesFor(uint32_t milliseconds) {
    const uint64_t total = sampleRemainder + (uint64_t)milliseconds * (uint64_t)deviceFormat.freq;
    sampleRemainder = total % 1000;
    return (size_t)(total / 1000);
}

void Queue(uint32_t frequency, uint32_t milliseconds) {
    if (SDL_GetQueuedAudioSize(device) == 0) {
        // Start from a lead of silence: the device takes whole buffers, and
        // tones of 2 ms must not run the queue dry between them, even when
        // the program is held up for a moment.
        samples.assign(LeadBuffers * (size_t)deviceFormat.samples, 0);
        phase = 0;
        sampleRemainder = 0;
    } else {
        samples.clear();
    }
    const size_t n = SamplesFor(milliseconds);
    const double step = (double)frequency / deviceFormat.freq;
    for (size_t i = 0; i < n; ++i) {
        samples.push_back(frequency == 0 ? 0 : phase < 0.5 ? Amplitude : (int16_t)-Amplitude);
        phase += step;
        if (phase >= 1) {
            phase -= 1;
        }
    }
    // Mono 16-bit was asked; the device may give more channels.
    std::vector<int16_t> wide;
    const std::vector<int16_t>* data = &samples;
    if (deviceFormat.channels > 1) {
        wide.reserve(samples.size() * deviceFormat.channels);
        for (int16_t s : samples) {
            wide.insert(wide.end(), deviceFormat.channels, s);
        }
        data = &wide;
    }
    if (SDL_QueueAudio(device, data->data(), (Uint32)(data->size() * sizeof(int16_t))) != 0) {
        GiveUp(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Look again when the queue should be empty and the device's own buffer
    // played: lead, this tone and one buffer more.
    const uint32_t bufferMs = (uint32_t)(1000u * deviceFormat.samples / deviceFormat.freq) + 1;
    checkAt = SDL_GetTicks() + milliseconds + (uint32_t)(LeadBuffers + 1) * bufferMs + 10;
}

} // namespace

void SdlTone(uint32_t frequency, uint32_t milliseconds) {
    const Clock::time_point now = Clock::now();
    if (now > due + SequenceGap) {
        due = now;
    }
    due += std::chrono::milliseconds(milliseconds);
    if (Open()) {
        Queue(frequency, milliseconds);
    }
    std::this_thread::sleep_until(due);
}

uint32_t SdlToneCheckDue() {
    return checkAt;
}

void SdlToneIdle() {
    if (state != State::Open || (int32_t)(SDL_GetTicks() - checkAt) < 0) {
        return;
    }
    if (SDL_GetQueuedAudioSize(device) == 0) {
        Close();
    } else {
        checkAt = SDL_GetTicks() + 10;
    }
}

void SdlToneStop() {
    if (state == State::Open) {
        // The last tone plays to its end, within reason.
        const uint32_t until = SDL_GetTicks() + 200;
        while (SDL_GetQueuedAudioSize(device) > 0 && (int32_t)(SDL_GetTicks() - until) < 0) {
            SDL_Delay(2);
        }
        SDL_Delay(1000u * deviceFormat.samples / deviceFormat.freq + 1);
        Close();
    }
    state = State::Closed;
}
