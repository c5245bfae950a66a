/*
 * Plays the engine through its public operations, chosen by weighted random rolls, and tests the
 * shared globals board, boardGeometry and gameState after each one. PlayRandomGames publishes a
 * Bot on its own stack through the pointer bot and installs the callbacks in FrontEnd, so steps,
 * callbacks and checks share one record. PlayOneStep picks an operation, Do runs it, and
 * CheckAfterOperation inspects the result; in between, the engine may call back into LandingSound,
 * ClearSound or EnterHighScore. Fail only records a broken rule, and the main loop then stops
 * before the next step.
 */
#include "random_play.h"

#include "engine.h"
#include "front_end_services.h"

#include <cstring>
#include <random>

namespace {

struct Bot {
    std::mt19937 rng;
    int64_t landings = 0;
    int64_t games = 0;
    int64_t clears = 0;
    uint32_t nextSeed = 0;
    int32_t lastScore = 0;
    std::string operation;
    std::string failure;
};

// Set only while PlayRandomGames runs. Several installed callbacks dereference it, so the engine
// must not run with them after that call returns.
Bot* bot;

void Fail(const std::string& what) {
    // The first failure is kept, since later ones may just follow from it.
    if (bot->failure.empty()) {
        bot->failure = what + " (after " + bot->operation + ", landing " +
                       std::to_string(bot->landings) + ", game " + std::to_string(bot->games) + ")";
    }
}

bool InsideWell(int x, int y) {
    return x < boardGeometry.width && y < boardGeometry.height;
}

// No mark anywhere, nothing outside the used part.
void CheckCellsClean() {
    for (int y = 0; y < BoardSide; ++y) {
        for (int x = 0; x < BoardSide; ++x) {
            if (board[y][x] & RemovalMark) {
                Fail("RemovalMark at " + std::to_string(x) + "," + std::to_string(y));
            }
            // Smaller wells use only the low corner of the square board; the rest must stay zero.
            if (!InsideWell(x, y) && board[y][x] != 0) {
                Fail("cell outside the well at " + std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
}

// Every line is a stack of jewels from row 0 up; the piece, when given, may hang
// above the stack of its line.
void CheckStacks(bool withPiece) {
    for (int x = 0; x < boardGeometry.width; ++x) {
        const bool pieceLine = withPiece && x == gameState.pieceX;
        bool gap = false;
        for (int y = 0; y < boardGeometry.height; ++y) {
            const int32_t cell = board[y][x];
            // The piece fills three rows, pieceY to pieceY + 2.
            const bool inPiece = pieceLine && y >= gameState.pieceY && y < gameState.pieceY + 3;
            if (cell < 0 || cell >= boardGeometry.kindLimit) {
                Fail("no jewel kind at " + std::to_string(x) + "," + std::to_string(y));
            } else if (inPiece && cell == 0) {
                Fail("hole in the falling piece");
            } else if (!inPiece && cell != 0 && gap) {
                Fail("jewel over a gap at " + std::to_string(x) + "," + std::to_string(y));
            }
            // Empty cells below the piece count as a gap too. With the piece in rows 5 to 7 and
            // row 4 empty, the piece itself passes, but a jewel in row 8 fails.
            gap = gap || (!inPiece && cell == 0);
        }
    }
}

void CheckGameOverWell() {
    // Centres a four-letter word: a width of 8 gives x0 = 2, so columns 2 to 5.
    const int x0 = boardGeometry.width / 2 - 2;
    const int r = boardGeometry.height / 2;
    for (int y = 0; y < boardGeometry.height; ++y) {
        for (int x = 0; x < boardGeometry.width; ++x) {
            int32_t expected = 0;
            if (x >= x0 && x < x0 + 4 && y == r + 1) {
                // Needs the upper word's cell values to be consecutive from CellLetterG; the lower
                // word's are listed in a table instead.
                expected = CellLetterG + (x - x0);
            } else if (x >= x0 && x < x0 + 4 && y == r - 1) {
                const int32_t over[4] = {CellLetterO, CellLetterV, CellLetterE, CellLetterR};
                expected = over[x - x0];
            }
            if (board[y][x] != expected) {
                Fail("game-over well differs at " + std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
}

void CheckAfterOperation() {
    CheckCellsClean();
    if (gameState.gameOver) {
        CheckGameOverWell();
    } else {
        // Not for a finished game, whose letters hang over empty cells.
        CheckStacks(true);
        if (gameState.pieceX < 0 || gameState.pieceX >= boardGeometry.width ||
            gameState.pieceY < 0 || gameState.pieceY > boardGeometry.height - 3) {
            Fail("piece outside the well");
        }
    }
    if (gameState.level < 0 || gameState.level > 9) {
        Fail("level " + std::to_string(gameState.level));
    }
    if (gameState.score < bot->lastScore) {
        Fail("score fell from " + std::to_string(bot->lastScore));
    }
    bot->lastScore = gameState.score;
}

// The sounds come mid-landing: the piece is part of the well and nothing is marked.
void CheckMidLanding() {
    CheckCellsClean();
    CheckStacks(false);
}

void NoCells(int, int, int, int) {}
void Nothing() {}
void StoreFace(int faceId) {
    gameState.face = faceId;
}
void ClearSound() {
    ++bot->clears;
    CheckMidLanding();
}

void LandingSound() {
    // Counted before the check, so a failure message includes the current landing.
    ++bot->landings;
    CheckMidLanding();
}

// As the real dialogs do: their message loops deliver ticks, which must only count.
void EnterHighScore() {
    ++bot->games;
    if (!gameState.gameOver) {
        Fail("high-score entry while the game runs");
    }
    CheckGameOverWell();
    Board before;
    std::memcpy(before, board, sizeof board);
    GameState expected = gameState;
    const int ticks = static_cast<int>(bot->rng() % 4);
    for (int i = 0; i < ticks; ++i) {
        OnTick();
    }
    // The one permitted change is applied to the copy, so every other difference shows up in the
    // comparison.
    expected.tickCount += ticks;
    if (std::memcmp(before, board, sizeof board) != 0 ||
        std::memcmp(&expected, &gameState, sizeof gameState) != 0) {
        Fail("a tick during high-score entry changed more than tickCount");
    }
    // Set after the comparison, which would otherwise report the new face as a fault.
    gameState.face = bot->rng() % 2 ? FaceHappy : FaceSad;
}

uint32_t Seconds() {
    // Stays the same for a whole game, so the number of times the engine asks does not shift the
    // bot's random sequence.
    return bot->nextSeed;
}

void StartGame() {
    // The count rises in EnterHighScore, so finished games step through the table as 0, 1, 2, 0.
    boardGeometry = DifficultyGeometry[bot->games % 3];
    gameState.level = static_cast<int32_t>(bot->rng() % 10);
    bot->nextSeed = bot->rng();
    bot->operation = "NewGame";
    NewGame();
    // Must precede the check, which would otherwise compare the new score with the previous
    // game's.
    bot->lastScore = 0;
    CheckAfterOperation();
}

void Do(const char* name, void (*operation)()) {
    // Named before the call, so that failures inside callbacks report the right operation.
    bot->operation = name;
    operation();
    CheckAfterOperation();
}

void PlayOneStep() {
    // One roll decides the step. The limits are cumulative: in a running game they give 55% ticks,
    // 12% each way for moves, 11% cycles, 7% drops and 3% pauses.
    const uint32_t roll = bot->rng() % 100;
    if (gameState.gameOver) {
        // The front end may pause a game that is over; a new-game key then only unpauses.
        if (!gameState.paused && roll < 10) {
            Do("TogglePause", TogglePause);
        } else if (roll < 50) {
            Do("OnTick", OnTick);
        } else if (gameState.paused) {
            Do("TogglePause", TogglePause);
        } else {
            StartGame();
        }
    } else if (gameState.paused) {
        // Both conditions test the same roll, so the name always fits the function.
        Do(roll < 70 ? "OnTick" : "TogglePause", roll < 70 ? OnTick : TogglePause);
    } else if (roll < 55) {
        Do("OnTick", OnTick);
    } else if (roll < 67) {
        Do("MoveLeft", MoveLeft);
    } else if (roll < 79) {
        Do("MoveRight", MoveRight);
    } else if (roll < 90) {
        Do("CyclePiece", CyclePiece);
    } else if (roll < 97) {
        Do("HardDrop", HardDrop);
    } else {
        Do("TogglePause", TogglePause);
    }
}

} // namespace

RandomPlayResult PlayRandomGames(uint32_t seed, int64_t landings) {
    Bot state;
    state.rng.seed(seed);
    bot = &state;
    FrontEnd = {NoCells, Nothing, StoreFace, LandingSound, ClearSound, EnterHighScore, Seconds};
    ResetEngineForTest();
    StartGame();
    while (state.landings < landings && state.failure.empty()) {
        PlayOneStep();
    }
    bot = nullptr;
    return {state.landings, state.games, state.clears, state.failure};
}
