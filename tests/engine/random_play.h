// A seeded bot that plays whole games with random moves, cycles, drops, pauses and
// ticks, on the three difficulties in turn and at random start levels, and checks the
// engine's invariants after every operation and inside the sounds, where the board is
// mid-landing. Its high-score entry ticks the engine a few times, as the dialogs do.
#pragma once

#include <cstdint>
#include <string>

struct RandomPlayResult {
    int64_t landings;
    int64_t games;       // games that reached game over
    int64_t clears;      // removal passes, to see that the play reaches cascades
    std::string failure; // the first broken invariant, with the operation; empty if none
};

// Plays until `landings` pieces have landed or an invariant breaks. Installs its own
// FrontEnd and leaves the engine mid-game; the caller restores what it needs.
RandomPlayResult PlayRandomGames(uint32_t seed, int64_t landings);
