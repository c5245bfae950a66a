// Cost of text in menus and dialogs once the glyphs are cached.
#include "text.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const char kMenuBar[] = "Game  Options  Help";

// The font is opened and the pixels allocated before the loop, so only the drawing is timed; every
// pass draws over the same pixels.
void BM_DrawMenuBarText(benchmark::State& state) {
    const PmFont* font = PmOpenFont("10.Helv");
    std::vector<uint32_t> pixels(400 * 24, 0xC0C0C0);
    PixelBuffer buffer{pixels.data(), 400, 24, 400};
    const int length = static_cast<int>(std::strlen(kMenuBar));
    for (auto _ : state) {
        PmDrawText(buffer, {0, 0, 400, 24}, font, 6, 17, kMenuBar, length, 0x000000);
        // Makes the compiler assume the pixels are read, so that the drawing cannot be dropped.
        benchmark::ClobberMemory();
    }
    // Counts characters, 19 a pass, so the rate reported is characters per second.
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_DrawMenuBarText);

void BM_TextWidth(benchmark::State& state) {
    const PmFont* font = PmOpenFont("8.Helv");
    const int length = static_cast<int>(std::strlen(kMenuBar));
    for (auto _ : state) {
        benchmark::DoNotOptimize(PmTextWidth(font, kMenuBar, length));
    }
}
BENCHMARK(BM_TextWidth);

void BM_Utf8ToCp437(benchmark::State& state) {
    // The literal is split because e is a hex digit and would otherwise be read as part of the
    // escape before it.
    const char name[] = "J\xC3\xBCrgen M\xC3\xBCller-Stra\xC3\x9F"
                        "e";
    char out[40];
    for (auto _ : state) {
        benchmark::DoNotOptimize(PmUtf8ToCp437(name, out, sizeof out));
    }
}
BENCHMARK(BM_Utf8ToCp437);

} // namespace

BENCHMARK_MAIN();
