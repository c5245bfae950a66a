// Engine costs: single landings, whole games, and the scan of ever larger full wells.
#include "engine.h"
#include "front_end_services.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

void NoCells(int, int, int, int) {}
void Nothing() {}
void StoreFace(int faceId) {
    gameState.face = faceId;
}
uint32_t seconds;
uint32_t Seconds() {
    return seconds;
}

void StartEngine(int difficulty) {
    FrontEnd = {NoCells, Nothing, StoreFace, Nothing, Nothing, Nothing, Seconds};
    ResetEngineForTest();
    boardGeometry = DifficultyGeometry[difficulty];
}

// Lines 4 to 7 of rows 0 to 7 hold jewels that form no run in any direction (kind
// steps of 1 across, 2 up, 3 and -1 along the diagonals, modulo 5); line 3 stays
// empty, so nothing in lines 0 to 2 can join them.
void FillRightHalf() {
    for (int y = 0; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) {
            board[y][x] = 1 + (x + 2 * y) % 5;
        }
    }
}

void PutPiece(int x, int y, int32_t bottom, int32_t middle, int32_t top) {
    gameState.pieceX = x;
    gameState.pieceY = y;
    board[y][x] = bottom;
    board[y + 1][x] = middle;
    board[y + 2][x] = top;
}

// Undoes the spawn that follows every landing.
void ClearSpawnedPiece() {
    for (int y = 13; y < 16; ++y) {
        board[y][4] = CellEmpty;
    }
}

void BM_LandingWithoutRun(benchmark::State& state) {
    StartEngine(DifficultyNormal);
    FillRightHalf();
    for (auto _ : state) {
        PutPiece(1, 0, 1, 2, 3);
        benchmark::DoNotOptimize(DropStep());
        ClearSpawnedPiece();
        gameState.score = 0;
        gameState.piecesSpawned = 0;
    }
}
BENCHMARK(BM_LandingWithoutRun);

// The piece completes an upright run of three in line 2; when it is gone, a jewel
// falls into row 0 and completes a row of three: two removal passes and a last scan.
void BM_LandingWithTwoPassCascade(benchmark::State& state) {
    StartEngine(DifficultyNormal);
    FillRightHalf();
    for (auto _ : state) {
        board[0][0] = board[0][1] = 2;
        board[0][2] = 1;
        PutPiece(2, 1, 1, 1, 2);
        benchmark::DoNotOptimize(DropStep());
        ClearSpawnedPiece();
        gameState.score = 0;
        gameState.piecesSpawned = 0;
    }
}
BENCHMARK(BM_LandingWithTwoPassCascade);

// Random moves, cycles, drops and ticks from a new game to game over.
void BM_WholeRandomGame(benchmark::State& state) {
    StartEngine(DifficultyNormal);
    std::mt19937 rng(1);
    int64_t landings = 0;
    for (auto _ : state) {
        seconds = rng();
        gameState.level = 4;
        NewGame();
        while (!gameState.gameOver) {
            switch (rng() % 8) {
                case 0:
                    MoveLeft();
                    break;
                case 1:
                    MoveRight();
                    break;
                case 2:
                    CyclePiece();
                    break;
                case 3:
                    HardDrop();
                    break;
                default:
                    OnTick();
                    break;
            }
        }
        landings += gameState.piecesSpawned;
    }
    state.counters["landings/game"] =
        benchmark::Counter(static_cast<double>(landings) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WholeRandomGame);

// A full well of side x side jewels without a run: one scan, every cell tests all
// four directions.
void BM_ResolveFullWellWithoutRun(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int height = side == 8 ? 16 : side;
    StartEngine(DifficultyNormal);
    boardGeometry = {side, height, 7};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < side; ++x) {
            board[y][x] = 1 + (x + 2 * y) % 5;
        }
    }
    for (auto _ : state) {
        ResolveMatches();
    }
    state.SetComplexityN(side * height);
}
BENCHMARK(BM_ResolveFullWellWithoutRun)->Arg(8)->Arg(16)->Arg(24)->Arg(32)->Arg(40)->Complexity();

// A full well of one kind: every cell starts long runs, all of it goes in one pass.
void BM_ResolveFullWellOfOneKind(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int height = side == 8 ? 16 : side;
    StartEngine(DifficultyNormal);
    boardGeometry = {side, height, 7};
    for (auto _ : state) {
        state.PauseTiming();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < side; ++x) {
                board[y][x] = 3;
            }
        }
        state.ResumeTiming();
        ResolveMatches();
    }
    state.SetComplexityN(side * height);
}
BENCHMARK(BM_ResolveFullWellOfOneKind)->Arg(8)->Arg(16)->Arg(24)->Arg(32)->Arg(40);

} // namespace

BENCHMARK_MAIN();
