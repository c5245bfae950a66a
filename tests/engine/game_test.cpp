// Program-start state, the generator, and the start and end of a game.
#include "engine_fixture.h"

#include <gmock/gmock.h>

#include <ctime>

using ::testing::ElementsAre;

namespace {

using GameTest = EngineTest;

TEST_F(GameTest, ProgramStartIsAnEmptyNormalWellAtLevel4) {
    EXPECT_EQ(StateText(gameState),
              "pieceX=0 pieceY=0 score=0 piecesSpawned=0 gameOver=0 paused=0 level=4 face=77 "
              "tickCount=0");
    EXPECT_EQ(boardGeometry.width, 8);
    EXPECT_EQ(boardGeometry.height, 16);
    EXPECT_EQ(boardGeometry.kindLimit, 7);
    EXPECT_EQ(&board[1][0] - &board[0][0], 40); // row-major by y
}

TEST_F(GameTest, GeneratorStepsTheStateAndReturnsItsLow31Bits) {
    SeedRandom(0);
    EXPECT_EQ(NextRandom(), 1);
    EXPECT_EQ(NextRandom(), 22695478);
    SeedRandom(0x80000000u); // the top bit of the state never reaches the result
    EXPECT_EQ(NextRandom(), 1);
    SeedRandom(0xFFFFFFFFu);
    EXPECT_EQ(NextRandom(), static_cast<int32_t>((0xFFFFFFFFu * 22695477u + 1u) & 0x7FFFFFFFu));
}

struct FirstPieceCase {
    int difficulty;
    int32_t bottom, middle, top;
};

TEST_F(GameTest, SeededWithZeroTheFirstPieceHasKnownKinds) {
    const FirstPieceCase cases[] = {{DifficultyNormal, 2, 5, 4}, {DifficultyEasy, 2, 4, 3}};
    for (const FirstPieceCase& c : cases) {
        ResetEngineForTest();
        boardGeometry = DifficultyGeometry[c.difficulty];
        recorder::calendarSeconds = 0;
        NewGame();
        const int x = gameState.pieceX;
        const int y = gameState.pieceY;
        EXPECT_EQ(board[y][x], c.bottom) << "difficulty " << c.difficulty;
        EXPECT_EQ(board[y + 1][x], c.middle) << "difficulty " << c.difficulty;
        EXPECT_EQ(board[y + 2][x], c.top) << "difficulty " << c.difficulty;
    }
}

TEST_F(GameTest, NewGameSeedsFromTheCalendarClock) {
    SeedRandom(777); // whatever the generator held before must not matter
    recorder::calendarSeconds = 12345;
    NewGame();
    EXPECT_EQ(recorder::calls.front(), "CalendarSeconds");
    // 12345 draws 3, 4, 3 with seven kinds; seed 0 would give 2, 5, 4.
    EXPECT_EQ(board[13][4], 3);
    EXPECT_EQ(board[14][4], 4);
    EXPECT_EQ(board[15][4], 3);
}

TEST_F(GameTest, NewGameClearsTheWholeArrayAndKeepsWhatSurvivesGames) {
    for (auto& row : board) {
        for (int32_t& cell : row) {
            cell = 3;
        }
    }
    gameState = {1, 2, 500, 80, 1, 1, 7, FaceSad, 1234};
    boardGeometry = DifficultyGeometry[DifficultyHard];

    NewGame();

    EXPECT_THAT(recorder::calls,
                ElementsAre("CalendarSeconds", "InvalidateAll", "InvalidateCells 3 13 3 15"));
    // Level, face, tick count and geometry carry over; the rest starts afresh.
    EXPECT_EQ(StateText(gameState),
              "pieceX=3 pieceY=13 score=0 piecesSpawned=1 gameOver=0 paused=0 level=7 face=80 "
              "tickCount=1234");
    EXPECT_EQ(boardGeometry.width, 7);
    int jewels = 0;
    for (int y = 0; y < BoardSide; ++y) {
        for (int x = 0; x < BoardSide; ++x) {
            jewels += board[y][x] != 0;
        }
    }
    EXPECT_EQ(jewels, 3);
}

struct GameOverCase {
    int difficulty;
    std::vector<std::string> well; // top row first
};

// GAME two rows above OVER, centred by width / 2 - 2, around row height / 2.
const GameOverCase GameOverCases[] = {
    {DifficultyEasy,
     {"........", "........", "........", "........", "........", "........", "........",
      "........", "..789a..", "........", "..bcad..", "........", "........", "........",
      "........", "........", "........", "........", "........", "........"}},
    {DifficultyNormal,
     {"........", "........", "........", "........", "........", "........", "..789a..",
      "........", "..bcad..", "........", "........", "........", "........", "........",
      "........", "........"}},
    {DifficultyHard,
     {".......", ".......", ".......", ".......", ".......", ".......", ".789a..", ".......",
      ".bcad..", ".......", ".......", ".......", ".......", ".......", ".......", "......."}},
};

TEST_F(GameTest, EndGameClearsTheWellAndWritesGameOver) {
    for (const GameOverCase& c : GameOverCases) {
        ResetEngineForTest();
        recorder::Install();
        boardGeometry = DifficultyGeometry[c.difficulty];
        for (int y = 0; y < boardGeometry.height; ++y) {
            for (int x = 0; x < boardGeometry.width; ++x) {
                board[y][x] = 1 + (x + y) % 6;
            }
        }
        int gameOverAtEntry = -1;
        recorder::onEnterHighScore = [&] { gameOverAtEntry = gameState.gameOver; };

        EndGame();

        EXPECT_EQ(WellPicture(), c.well) << "difficulty " << c.difficulty;
        EXPECT_EQ(gameState.gameOver, 1);
        EXPECT_EQ(gameOverAtEntry, 1);
        EXPECT_THAT(recorder::calls, ElementsAre("InvalidateAll", "EnterHighScore"));
    }
}

// The program's own services are installed later; until then the engine must run on
// the defaults, and the seed must come from the system clock.
TEST(DefaultFrontEnd, DoesNothingButReadTheClock) {
    ResetEngineForTest();
    const std::time_t before = std::time(nullptr);
    const uint32_t seconds = FrontEnd.CalendarSeconds();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(seconds, static_cast<uint32_t>(before));
    EXPECT_LE(seconds, static_cast<uint32_t>(after));
    NewGame();
    HardDrop();
    OnTick();
    EXPECT_EQ(gameState.face, FaceNeutral); // no SetFace behind it to store anything
    EXPECT_EQ(gameState.piecesSpawned, 2);
    ResetEngineForTest();
}

} // namespace
