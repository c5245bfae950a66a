// The records of the game, the generator, and the start and end of a game.
#include "engine.h"

#include "front_end_services.h"

#include <cstring>

const BoardGeometry DifficultyGeometry[3] = {{8, 20, 6}, {8, 16, 7}, {7, 16, 7}};

Board board;
GameState gameState = {0, 0, 0, 0, 0, 0, 4, FaceNeutral, 0};
BoardGeometry boardGeometry = DifficultyGeometry[DifficultyNormal];

namespace {

uint32_t randomState;

} // namespace

void SeedRandom(uint32_t seed) {
    randomState = seed;
}

// A linear congruential step modulo 2^32. The state keeps all 32 bits; only the result loses its
// top bit, so it is never negative. From state 0 the first results are 1 and 22695478.
int32_t NextRandom() {
    randomState = randomState * 22695477u + 1u;
    return static_cast<int32_t>(randomState & 0x7FFFFFFFu);
}

// Level, face and tickCount carry over from before. The piece is spawned last, since clearing the
// board would wipe it out.
void NewGame() {
    SeedRandom(FrontEnd.CalendarSeconds());
    gameState.score = 0;
    gameState.piecesSpawned = 0;
    gameState.gameOver = 0;
    gameState.paused = 0;
    std::memset(board, 0, sizeof board);
    FrontEnd.InvalidateAll();
    SpawnPiece();
}

void EndGame() {
    // First, so that the ticks delivered while the dialogs are open find the game over.
    gameState.gameOver = 1;
    for (int y = 0; y < boardGeometry.height; ++y) {
        for (int x = 0; x < boardGeometry.width; ++x) {
            board[y][x] = CellEmpty;
        }
    }
    // Centres the four letters, rounding left: the 8 x 20 well gives x0 = 2 and r = 10, so GAME
    // stands in row 11 and OVER in row 9, with row 10 empty between them.
    const int x0 = boardGeometry.width / 2 - 2;
    const int r = boardGeometry.height / 2;
    const int32_t game[4] = {CellLetterG, CellLetterA, CellLetterM, CellLetterE};
    const int32_t over[4] = {CellLetterO, CellLetterV, CellLetterE, CellLetterR};
    for (int i = 0; i < 4; ++i) {
        board[r + 1][x0 + i] = game[i];
        board[r - 1][x0 + i] = over[i];
    }
    FrontEnd.InvalidateAll();
    FrontEnd.EnterHighScore();
}

void ResetEngineForTest() {
    std::memset(board, 0, sizeof board);
    gameState = {0, 0, 0, 0, 0, 0, 4, FaceNeutral, 0};
    boardGeometry = DifficultyGeometry[DifficultyNormal];
    randomState = 0;
}
