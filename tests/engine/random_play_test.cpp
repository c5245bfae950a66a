// Whole games of random play keep every invariant of the engine.
#include "engine_fixture.h"
#include "random_play.h"

namespace {

using RandomPlayTest = EngineTest;

TEST_F(RandomPlayTest, WholeGamesOnEveryDifficultyKeepTheInvariants) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        const RandomPlayResult result = PlayRandomGames(seed, 600);
        EXPECT_EQ(result.failure, "") << "seed " << seed;
        EXPECT_EQ(result.landings, 600);
        EXPECT_GE(result.games, 6) << "the bot should finish games on every difficulty";
    }
}

} // namespace
