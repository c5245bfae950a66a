// The falling piece: spawn, level-up, falling and landing, moves, cycling, hard drop,
// pause, the tick rule and the face, and ticks that arrive inside high-score entry.
#include "engine_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using PieceTest = EngineTest;

// Writes the piece straight into the board without a spawn: nothing is counted, drawn at random or
// logged, and cells of an earlier piece are not cleared. Row y + 2 must still lie inside the
// array.
void PlacePiece(int x, int y, int32_t bottom, int32_t middle, int32_t top) {
    gameState.pieceX = x;
    gameState.pieceY = y;
    board[y][x] = bottom;
    board[y + 1][x] = middle;
    board[y + 2][x] = top;
}

// Fills line x from row 0 up to row top with alternating kinds 1 and 2 (no run).
void StackLine(int x, int top) {
    // Row top itself is filled, so top = 12 gives 13 cells. Even rows hold 1 and odd rows 2.
    for (int y = 0; y <= top; ++y) {
        board[y][x] = 1 + y % 2;
    }
}

struct SpawnCase {
    int difficulty;
    int x, y;
};

// x is width / 2 rounded down and y is height - 3. Normal is 8 wide and 16 high, which gives 4 and
// 13; Hard is 7 wide, which gives 3.
const SpawnCase SpawnCases[] = {
    {DifficultyEasy, 4, 17}, {DifficultyNormal, 4, 13}, {DifficultyHard, 3, 13}};

TEST_F(PieceTest, NewPieceFillsTheTopThreeRowsOfTheMiddleLine) {
    for (const SpawnCase& c : SpawnCases) {
        ResetEngineForTest();
        recorder::Install();
        // The geometry has to be set after the reset, which puts the Normal well back.
        boardGeometry = DifficultyGeometry[c.difficulty];
        SpawnPiece();
        EXPECT_EQ(gameState.pieceX, c.x);
        EXPECT_EQ(gameState.pieceY, c.y);
        for (int y = 0; y < boardGeometry.height; ++y) {
            for (int x = 0; x < boardGeometry.width; ++x) {
                // Checks both ways at once: the three spawn cells must be filled and the rest of
                // the used part must be empty.
                EXPECT_EQ(board[y][x] != 0, x == c.x && y >= c.y) << x << "," << y;
            }
        }
        EXPECT_EQ(gameState.piecesSpawned, 1);
        EXPECT_THAT(recorder::calls, ElementsAre("InvalidateCells " + std::to_string(c.x) + " " +
                                                 std::to_string(c.y) + " " + std::to_string(c.x) +
                                                 " " + std::to_string(c.y + 2)));
    }
}

// A spawn needs all three of its cells empty. When one is taken, the game ends before the piece is
// counted, the level is raised or a jewel is drawn.
TEST_F(PieceTest, BlockedSpawnEndsTheGameWithoutCountingOrDrawing) {
    struct BlockedCase {
        int difficulty;
        int blockedRow; // a stack up to height - 3, or one hanging cell at the top
        bool stack;
    };
    const BlockedCase cases[] = {{DifficultyEasy, 17, true},
                                 {DifficultyNormal, 13, true},
                                 {DifficultyHard, 13, true},
                                 {DifficultyNormal, 15, false}};
    for (const BlockedCase& c : cases) {
        ResetEngineForTest();
        recorder::Install();
        boardGeometry = DifficultyGeometry[c.difficulty];
        const int x = boardGeometry.width / 2;
        if (c.stack) {
            StackLine(x, c.blockedRow);
        } else {
            // Only the top spawn cell is taken here, so a check of the bottom cell alone would let
            // this spawn through.
            board[c.blockedRow][x] = 5;
        }
        gameState.piecesSpawned = 25; // a 26th piece would raise the level from 4
        SeedRandom(99);

        SpawnPiece();

        EXPECT_EQ(gameState.gameOver, 1);
        EXPECT_EQ(gameState.piecesSpawned, 25);
        EXPECT_EQ(gameState.level, 4);
        // The position is set to the spawn place even though no piece was put there.
        EXPECT_EQ(gameState.pieceX, x);
        EXPECT_EQ(gameState.pieceY, boardGeometry.height - 3);
        // Both calls come from ending the game. A successful spawn would have logged
        // InvalidateCells instead.
        EXPECT_THAT(recorder::calls, ElementsAre("InvalidateAll", "EnterHighScore"));
        // If the spawn drew nothing, the generator still stands at seed 99, and this draw equals
        // the first one after seeding with 99 again.
        const int32_t nextDraw = NextRandom();
        SeedRandom(99);
        EXPECT_EQ(nextDraw, NextRandom()) << "the failed spawn drew a jewel";
    }
}

struct LevelUpCase {
    int32_t startLevel;
    std::vector<int> piecesThatRaiseIt;
};

// The step shrinks as the level rises. From level 4 the 26th piece raises it to 5; the step is
// then 25, so the next rise is at 50, then 72 (3 x 24), 92 (4 x 23) and 110 (5 x 22). Level 9 is
// the ceiling, so starting there gives no rise.
const LevelUpCase LevelUpCases[] = {
    {4, {26, 50, 72, 92, 110}},
    {0, {30, 58, 84, 108, 130, 150, 168, 184, 198}},
    {9, {}},
};

TEST_F(PieceTest, LevelRisesAtMultiplesOfThirtyMinusLevelAndStopsAtNine) {
    for (const LevelUpCase& c : LevelUpCases) {
        ResetEngineForTest();
        gameState.level = c.startLevel;
        std::vector<int> raisedAt;
        // 300 pieces go well past 198, the last rise in the table, so a rise beyond level 9 would
        // show up.
        for (int piece = 1; piece <= 300; ++piece) {
            const int32_t before = gameState.level;
            // Without this the jewels of the previous piece would block the spawn and end the
            // game.
            std::memset(board, 0, sizeof board);
            SpawnPiece();
            if (gameState.level != before) {
                raisedAt.push_back(piece);
                EXPECT_EQ(gameState.level, before + 1);
            }
        }
        EXPECT_THAT(raisedAt, ElementsAreArray(c.piecesThatRaiseIt)) << "from " << c.startLevel;
        EXPECT_EQ(gameState.level, 9);
    }
}

// DropStep returns true when the piece fell and false when it landed. A landing also resolves
// matches and spawns the next piece before the call returns.
TEST_F(PieceTest, DropStepMovesThePieceDownOneRowOrLandsIt) {
    PlacePiece(4, 5, 1, 2, 3);
    EXPECT_TRUE(DropStep());
    EXPECT_EQ(gameState.pieceY, 4);
    EXPECT_EQ(board[7][4], 0);
    EXPECT_EQ(board[4][4], 1);
    EXPECT_EQ(board[5][4], 2);
    EXPECT_EQ(board[6][4], 3);
    // The repainted rows run from the new bottom, 4, to the old top, 7, so the cell the piece left
    // is painted too.
    EXPECT_THAT(recorder::calls, ElementsAre("InvalidateCells 4 4 4 7"));

    // Four more steps take the piece from row 4 to row 0, where it still has not landed.
    for (int row = 3; row >= 0; --row) {
        EXPECT_TRUE(DropStep());
    }
    recorder::calls.clear();
    EXPECT_FALSE(DropStep()); // row 0 lands
    EXPECT_EQ(gameState.score, 4);
    // The first two calls come from resolving matches without a run. The sound follows, then the
    // spawn of the next piece at row 13, and last a repaint of everything.
    EXPECT_THAT(recorder::calls, ElementsAre("SetFace 77", "InvalidateAll", "PlayLandingSound",
                                             "InvalidateCells 4 13 4 15", "InvalidateAll"));
}

TEST_F(PieceTest, LandingScoresTheBonusBeforeTheRunsAndPaintsBeforeTheLandingSound) {
    board[0][1] = board[0][2] = 1;
    PlacePiece(3, 0, 1, 2, 3); // completes row 0 from x = 1 to 3
    int32_t scoreAtFace = -1;
    std::vector<std::string> wellAtLandingSound;
    // SetFace is called once the runs are scored but before anything is removed, so the score seen
    // here shows whether the bonus had already been added.
    recorder::onSetFace = [&] { scoreAtFace = gameState.score; };
    recorder::onPlayLandingSound = [&] { wellAtLandingSound = WellPicture(); };

    EXPECT_FALSE(DropStep());

    // The three cells of row 0 score 3 x (0 + 4) = 12 at level 4.
    EXPECT_EQ(scoreAtFace, 4 + 12); // the landing bonus, then the row of three
    EXPECT_EQ(gameState.score, 16);
    // With the 1s gone, the piece's 2 and 3 have fallen to rows 0 and 1, so the collapse was
    // complete when the sound played.
    EXPECT_EQ(wellAtLandingSound.back(), "...2....");
    EXPECT_EQ(wellAtLandingSound[14], "...3....");
    EXPECT_THAT(recorder::calls,
                ElementsAre("SetFace 78", "PlayClearSound", "InvalidateAll", "InvalidateAll",
                            "PlayLandingSound", "InvalidateCells 4 13 4 15", "InvalidateAll"));
}

struct MoveCase {
    const char* name;
    int difficulty;
    bool right;
    int x;
    int blockedRow; // -1 for none, else 0 to 2 above the piece's bottom
    bool moves;
};

// Hard is 7 wide, so its last line is x = 6: a piece at 5 can still move right and one at 6
// cannot.
const MoveCase MoveCases[] = {
    {"left", DifficultyNormal, false, 4, -1, true},
    {"right", DifficultyNormal, true, 4, -1, true},
    {"left at the wall", DifficultyNormal, false, 0, -1, false},
    {"right at the wall", DifficultyNormal, true, 7, -1, false},
    {"right at the wall of Hard", DifficultyHard, true, 6, -1, false},
    {"right into the last line of Hard", DifficultyHard, true, 5, -1, true},
    {"left onto a bottom jewel", DifficultyNormal, false, 4, 0, false},
    {"left onto a middle jewel", DifficultyNormal, false, 4, 1, false},
    {"right onto a top jewel", DifficultyNormal, true, 4, 2, false},
    {"right onto a bottom jewel", DifficultyNormal, true, 4, 0, false},
};

TEST_F(PieceTest, MovesOnlyWhenTheThreeCellsBesideAreEmptyAndInside) {
    for (const MoveCase& c : MoveCases) {
        ResetEngineForTest();
        recorder::Install();
        boardGeometry = DifficultyGeometry[c.difficulty];
        const int y = 5;
        PlacePiece(c.x, y, 1, 2, 3);
        // For the wall cases this lies outside the well, for example -1 or 8. Those cases have no
        // blocked row and expect no move, so target is not used as an index there.
        const int target = c.right ? c.x + 1 : c.x - 1;
        if (c.blockedRow >= 0) {
            board[y + c.blockedRow][target] = 4;
        }
        // Taken after the blocking jewel is placed, so that jewel belongs to the state a refused
        // move must leave alone.
        const EngineSnapshot before = TakeSnapshot();

        c.right ? MoveRight() : MoveLeft();

        if (!c.moves) {
            EXPECT_TRUE(SameBoard(before, TakeSnapshot())) << c.name;
            EXPECT_EQ(StateText(gameState), StateText(before.state)) << c.name;
            EXPECT_TRUE(recorder::calls.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(gameState.pieceX, target) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(board[y + i][target], 1 + i) << c.name;
            EXPECT_EQ(board[y + i][c.x], 0) << c.name;
        }
        // One repaint covers the line left and the line entered, with the smaller x first. A move
        // left from 4 gives "3 5 4 7".
        const int left = std::min(c.x, target);
        EXPECT_THAT(recorder::calls, ElementsAre("InvalidateCells " + std::to_string(left) + " 5 " +
                                                 std::to_string(left + 1) + " 7"))
            << c.name;
    }
}

TEST_F(PieceTest, APieceRestingOnAJewelCanMoveOverAGapAndFallOn) {
    // The stack fills rows 0 to 4, so the piece at row 5 rests on it and a DropStep without the
    // move would land it.
    StackLine(4, 4);
    PlacePiece(4, 5, 3, 4, 5);
    MoveLeft();
    EXPECT_TRUE(DropStep());
    EXPECT_EQ(gameState.pieceX, 3);
    EXPECT_EQ(gameState.pieceY, 4);
    // No landing bonus: the piece was still falling after the move.
    EXPECT_EQ(gameState.score, 0);
}

TEST_F(PieceTest, CycleMovesEveryJewelDownAndTheBottomOneToTheTop) {
    PlacePiece(2, 13, 1, 2, 3);
    CyclePiece();
    EXPECT_EQ(board[13][2], 2);
    EXPECT_EQ(board[14][2], 3);
    EXPECT_EQ(board[15][2], 1);
    EXPECT_THAT(recorder::calls, ElementsAre("InvalidateCells 2 13 2 15"));
    // Three cycles in total bring the jewels back to their first order.
    CyclePiece();
    CyclePiece();
    EXPECT_EQ(board[13][2], 1);
    EXPECT_EQ(board[14][2], 2);
    EXPECT_EQ(board[15][2], 3);
}

TEST_F(PieceTest, HardDropBonusDependsOnTheRowItStartsFrom) {
    struct HardDropCase {
        int startRow;
        int32_t points; // bonus height - row + level, then the landing bonus
        int falls;
    };
    // At level 4 in the 16-row well, row 13 gives 16 - 13 + 4 = 7 and row 0 gives 16 - 0 + 4 = 20.
    // The landing adds 4 more, so the totals are 11 and 24. The bonus is thus larger the lower the
    // piece already is.
    const HardDropCase cases[] = {{13, 7 + 4, 13}, {0, 16 + 4 + 4, 0}, {6, 14 + 4, 6}};
    for (const HardDropCase& c : cases) {
        ResetEngineForTest();
        recorder::Install();
        PlacePiece(4, c.startRow, 2, 5, 4);
        HardDrop();
        EXPECT_EQ(gameState.score, c.points) << "from row " << c.startRow;
        std::vector<std::string> expected;
        // Each row fallen is painted on its own, from the new bottom to the old top. From row 13
        // that makes 13 calls, the first for rows 12 to 15; from row 0 there are none.
        for (int y = c.startRow - 1; y >= 0; --y) {
            expected.push_back("InvalidateCells 4 " + std::to_string(y) + " 4 " +
                               std::to_string(y + 3));
        }
        for (const char* call : {"SetFace 77", "InvalidateAll", "PlayLandingSound",
                                 "InvalidateCells 4 13 4 15", "InvalidateAll"}) {
            expected.push_back(call);
        }
        EXPECT_EQ(recorder::calls, expected) << "from row " << c.startRow;
        EXPECT_EQ(gameState.piecesSpawned, 1);
        // The bottom jewel reached row 0 and, with three different kinds, no run removed it.
        EXPECT_EQ(board[0][4], 2);
    }
}

TEST_F(PieceTest, EveryPeriodthTickDropsThePieceFromTheFirstTickOn) {
    for (int32_t level = 0; level <= 9; ++level) {
        ResetEngineForTest();
        recorder::Install();
        gameState.level = level;
        PlacePiece(4, 13, 1, 2, 3);
        // Level 4 gives a period of 7 ticks and level 9 one of 2. A tick drops the piece when the
        // count before it is a multiple of the period, and 0 is such a multiple.
        const int period = 11 - level;
        std::vector<int> dropTicks;
        // Four drops take the piece from row 13 to row 9, so it does not land and a change of
        // pieceY can only mean a fall.
        for (int tick = 0; tick <= 3 * period + 1; ++tick) {
            const int32_t row = gameState.pieceY;
            OnTick();
            if (gameState.pieceY != row) {
                dropTicks.push_back(tick);
            }
        }
        EXPECT_THAT(dropTicks, ElementsAre(0, period, 2 * period, 3 * period)) << "level " << level;
        EXPECT_EQ(gameState.tickCount, 3 * period + 2);
    }
    // Install empties the log for each level, so what is left belongs to level 9. Each drop tick
    // sets the face after the fall, while the ticks in between log nothing.
    EXPECT_THAT(recorder::calls,
                ElementsAre("InvalidateCells 4 12 4 15", "SetFace 77", "InvalidateCells 4 11 4 14",
                            "SetFace 77", "InvalidateCells 4 10 4 13", "SetFace 77",
                            "InvalidateCells 4 9 4 12", "SetFace 77"));
}

TEST_F(PieceTest, PauseShowsTheNeutralFaceAndResumeTheHappyOne) {
    TogglePause();
    EXPECT_EQ(gameState.paused, 1);
    TogglePause();
    EXPECT_EQ(gameState.paused, 0);
    EXPECT_THAT(recorder::calls,
                ElementsAre("SetFace 77", "InvalidateAll", "SetFace 79", "InvalidateAll"));
}

TEST_F(PieceTest, WhilePausedOrOverTicksOnlyCount) {
    for (const bool over : {false, true}) {
        ResetEngineForTest();
        NewGame();
        (over ? gameState.gameOver : gameState.paused) = 1;
        // Installed after NewGame so that the calls of the new game are not in the log.
        recorder::Install();
        const EngineSnapshot before = TakeSnapshot();
        for (int tick = 0; tick < 30; ++tick) {
            OnTick();
        }
        // The count started at 0 after the reset, and it is the one field that may differ.
        GameState expected = before.state;
        expected.tickCount = 30;
        EXPECT_EQ(StateText(gameState), StateText(expected));
        EXPECT_TRUE(SameBoard(before, TakeSnapshot()));
        EXPECT_TRUE(recorder::calls.empty());
    }
}

TEST_F(PieceTest, AfterResumingTheNextDropWaitsForTheNextMultipleOfThePeriod) {
    // Level 4, period 7. Resumed at tick 7, the piece drops at once; paused over tick 7
    // and resumed at 10, it waits for tick 14.
    struct ResumeCase {
        int pauseAt, resumeAt;
        std::vector<int> dropTicks;
    };
    // Ticks are counted during a pause as well, so pausing does not shift the rhythm: drops stay
    // tied to the multiples of 7, and those that fall within the pause are skipped.
    const ResumeCase cases[] = {{1, 7, {0, 7, 14}}, {7, 10, {0, 14}}};
    for (const ResumeCase& c : cases) {
        ResetEngineForTest();
        PlacePiece(4, 13, 1, 2, 3);
        std::vector<int> dropTicks;
        for (int tick = 0; tick <= 15; ++tick) {
            // The toggle comes before the tick, so the tick at pauseAt is already paused and the
            // one at resumeAt already runs.
            if (tick == c.pauseAt || tick == c.resumeAt) {
                TogglePause();
            }
            const int32_t row = gameState.pieceY;
            OnTick();
            if (gameState.pieceY != row) {
                dropTicks.push_back(tick);
            }
        }
        EXPECT_EQ(dropTicks, c.dropTicks) << "paused at " << c.pauseAt;
    }
}

// One landing that removes a row of three, with the piece standing on row 0.
void SetUpLandingWithRun() {
    // The piece's bottom 1 completes x = 2 to 4. Its 2 and 3 drop into the gap without forming
    // another run.
    board[0][2] = board[0][3] = 1;
    PlacePiece(4, 0, 1, 2, 3);
}

// Resolving the run sets the wink, 78. The tick that caused the landing then turns the wink into
// the happy face, 79, and the next drop tick turns that into the neutral one.
TEST_F(PieceTest, FaceAfterATickThatLandsWithRunsIsHappyThenNeutral) {
    SetUpLandingWithRun();
    OnTick();
    EXPECT_THAT(recorder::calls,
                ElementsAre("SetFace 78", "PlayClearSound", "InvalidateAll", "InvalidateAll",
                            "PlayLandingSound", "InvalidateCells 4 13 4 15", "InvalidateAll",
                            "SetFace 79"));
    // At level 4 the next drop tick is number 7; the ticks before it leave the face alone.
    for (int tick = 1; tick <= 7; ++tick) {
        OnTick();
    }
    EXPECT_EQ(recorder::calls.back(), "SetFace 77");
    EXPECT_EQ(gameState.face, FaceNeutral);
}

TEST_F(PieceTest, FaceAfterAHardDropWithRunsWinksUntilTheNextDropTick) {
    SetUpLandingWithRun();
    HardDrop();
    // A hard drop from row 0 gives 16 + 4, the landing 4 and the row of three 12, which makes 36.
    EXPECT_EQ(gameState.score, 16 + 4 + 4 + 12);
    EXPECT_EQ(gameState.face, FaceWink);
    // HardDrop does not count a tick, so the count is still 0 and this is a drop tick. It finds
    // the wink and makes it happy.
    OnTick();
    EXPECT_EQ(gameState.face, FaceHappy);
    for (int tick = 1; tick < 7; ++tick) {
        OnTick();
        EXPECT_EQ(gameState.face, FaceHappy);
    }
    OnTick();
    EXPECT_EQ(gameState.face, FaceNeutral);
}

// The last piece rests on a stack that reaches the spawn rows: its landing ends the game.
void SetUpLastLanding() {
    // The stack ends at row 12 and the piece covers rows 13 to 15, the spawn cells. It cannot
    // fall, and once it lands there is no room for the next piece.
    StackLine(4, 12);
    PlacePiece(4, 13, 3, 4, 5);
    gameState.score = 100;
}

// The dialogs of high-score entry run message loops that deliver ticks: they find the
// game over and only count.
void TickThreeTimesAndChooseTheSadFace() {
    // Runs inside EnterHighScore, while the outer DropStep or HardDrop has not yet returned, so
    // the snapshot shows the engine in the middle of that call.
    const EngineSnapshot before = TakeSnapshot();
    OnTick();
    OnTick();
    OnTick();
    GameState expected = before.state;
    expected.tickCount += 3;
    EXPECT_EQ(StateText(gameState), StateText(expected));
    EXPECT_TRUE(SameBoard(before, TakeSnapshot()));
    // Set directly rather than through SetFace, so it leaves no log entry, and only after the
    // comparisons, which would otherwise see it as a change.
    gameState.face = FaceSad;
}

TEST_F(PieceTest, GameEndingOnATickCountsTheDialogTicksAndShowsTheNeutralFace) {
    SetUpLastLanding();
    recorder::onEnterHighScore = TickThreeTimesAndChooseTheSadFace;
    OnTick();
    // The second InvalidateAll belongs to the end of the game and the third to the end of the
    // landing. The last SetFace comes from the outer tick and replaces the sad face.
    EXPECT_THAT(recorder::calls,
                ElementsAre("SetFace 77", "InvalidateAll", "PlayLandingSound", "InvalidateAll",
                            "EnterHighScore", "InvalidateAll", "SetFace 77"));
    // Three nested ticks plus the outer one. The outer tick must add to the current count; writing
    // back a value read before the landing would lose the other three.
    EXPECT_EQ(gameState.tickCount, 4);
    EXPECT_EQ(gameState.score, 104);
    EXPECT_EQ(gameState.gameOver, 1);
    EXPECT_EQ(gameState.face, FaceNeutral);
}

TEST_F(PieceTest, GameEndingInAHardDropKeepsTheFaceOfTheHighScoreEntry) {
    SetUpLastLanding();
    recorder::onEnterHighScore = TickThreeTimesAndChooseTheSadFace;
    HardDrop();
    EXPECT_THAT(recorder::calls, ElementsAre("SetFace 77", "InvalidateAll", "PlayLandingSound",
                                             "InvalidateAll", "EnterHighScore", "InvalidateAll"));
    // The drop from row 13 gives 16 - 13 = 3 plus 4 for the level, and the landing adds 4.
    EXPECT_EQ(gameState.score, 100 + 3 + 4 + 4);
    EXPECT_EQ(gameState.tickCount, 3);
    // The face rule runs only in a tick, and no outer tick follows here, so the face chosen during
    // the entry stays.
    EXPECT_EQ(gameState.face, FaceSad);
}

} // namespace
