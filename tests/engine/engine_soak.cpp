// Random play for as many landings as asked: engine_soak <landings> [seed]
#include "random_play.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Exit code 2 means wrong arguments, 1 a failed run and 0 success.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <landings> [seed]\n", argv[0]);
        return 2;
    }
    const int64_t landings = std::strtoll(argv[1], nullptr, 10);
    const uint32_t seed = argc == 3 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
    const RandomPlayResult result = PlayRandomGames(seed, landings);
    // The totals come before the failure check, so a failed run also reports how far it got.
    std::printf("%lld landings, %lld games, %lld removal passes\n",
                static_cast<long long>(result.landings), static_cast<long long>(result.games),
                static_cast<long long>(result.clears));
    if (!result.failure.empty()) {
        std::printf("FAILED: %s\n", result.failure.c_str());
        return 1;
    }
    return 0;
}
