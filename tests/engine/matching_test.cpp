// Runs in every direction, their points, the order rule and the cascade.
#include "engine_fixture.h"

#include <gmock/gmock.h>

#include <cctype>

using ::testing::ElementsAre;

namespace {

using MatchingTest = EngineTest;

const std::vector<std::string> EmptyNormalWell(16, "........");

struct ScoringCase {
    const char* name;
    int difficulty;
    int level;
    std::vector<std::string> well; // top row first, last row is row 0
    int points;
};

// Level 4 in an otherwise empty well unless stated.
const ScoringCase ScoringCases[] = {
    {"horizontal 3 in row 0", DifficultyNormal, 4, {"111"}, 12},
    {"horizontal 4 scores its tail again", DifficultyNormal, 4, {"1111"}, 28},
    {"horizontal 5", DifficultyNormal, 4, {"11111"}, 48},
    {"horizontal 3 against the right wall", DifficultyNormal, 4, {".....111"}, 12},
    {"vertical 3 scores the row after each cell", DifficultyNormal, 4, {"1", "1", "1"}, 18},
    {"vertical 4", DifficultyNormal, 4, {"1", "1", "1", "1"}, 47},
    {"vertical 3 from row 1 at level 9", DifficultyNormal, 9, {"1", "1", "1", "2"}, 36},
    {"horizontal 3 in row 2 at level 0", DifficultyNormal, 0, {"111", "232", "323"}, 6},
    {"diagonal up", DifficultyNormal, 4, {"..1", ".12", "123"}, 18},
    {"diagonal down to row 0", DifficultyNormal, 4, {"1..", "21.", "321"}, 12},
    // (0,2) starts a run both up and down the diagonals; only the first one counts.
    {"up diagonal before down diagonal",
     DifficultyNormal,
     4,
     {"..1", ".1.", "1..", ".1.", "..1"},
     24},
    {"vertical 3 under the top of the well",
     DifficultyNormal,
     4,
     {"1", "1", "1", "2", "3", "2", "3", "2", "3", "2", "3", "2", "3", "2", "3", "2"},
     3 * (13 + 4) + 6},
    {"two kinds side by side make no run", DifficultyNormal, 4, {"1", "2", "1", "2"}, 0},
    {"a run of two", DifficultyNormal, 4, {"11", "22"}, 0},
};

// A failure names its case rather than printing the record's bytes.
void PrintTo(const ScoringCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoringTest : public MatchingTest, public ::testing::WithParamInterface<ScoringCase> {};

TEST_P(ScoringTest, AddsThePointsOfItsRuns) {
    const ScoringCase& c = GetParam();
    boardGeometry = DifficultyGeometry[c.difficulty];
    gameState.level = c.level;
    SetWell(c.well);
    ResolveMatches();
    EXPECT_EQ(gameState.score, c.points);
    EXPECT_EQ(MarkedCells(), 0);
    if (c.points > 0) {
        EXPECT_EQ(recorder::calls.front(), "SetFace 78");
    } else {
        EXPECT_THAT(recorder::calls, ElementsAre("SetFace 77", "InvalidateAll"));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ScoringTest, ::testing::ValuesIn(ScoringCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST_F(MatchingTest, RemovedDiagonalLetsTheJewelsAboveItFall) {
    SetWell({"..1", ".12", "123"});
    ResolveMatches();
    // The diagonal goes; the jewels it held up fall.
    std::vector<std::string> expected = EmptyNormalWell;
    expected[14] = "..2.....";
    expected[15] = ".23.....";
    EXPECT_EQ(WellPicture(), expected);
}

// A jewel outside the used part would lengthen a run if a walk left the well. Outside
// cells are always 0 in play; the stray ones here only make such a walk visible.
TEST_F(MatchingTest, WalksStayInsideTheUsedPartAtTheRightAndTopEdges) {
    boardGeometry = DifficultyGeometry[DifficultyHard];
    board[0][4] = board[0][5] = board[0][6] = board[0][7] = 1;     // x = 7 is outside
    board[13][0] = board[14][0] = board[15][0] = board[16][0] = 2; // row 16 is outside
    for (int y = 1; y < 13; ++y) {
        board[y][0] = 3 + y % 2;
    }
    board[0][0] = 5;
    ResolveMatches();
    EXPECT_EQ(gameState.score, 12 + (3 * (13 + 4) + 6));
    EXPECT_EQ(board[0][7], 1);
    EXPECT_EQ(board[16][0], 2);
}

TEST_F(MatchingTest, TestRunMarksAndScoresOnlyARunOfThreeOrMore) {
    SetWell({"2", "1", "1", "1"});
    EXPECT_FALSE(TestRun(0, 0, 1, 0));
    EXPECT_FALSE(TestRun(0, 1, 0, 1)); // 1, 1 and then a 2
    EXPECT_FALSE(TestRun(1, 0, 0, 1)); // empty start cell
    EXPECT_EQ(gameState.score, 0);
    EXPECT_EQ(MarkedCells(), 0);

    EXPECT_TRUE(TestRun(0, 0, 0, 1));
    EXPECT_EQ(gameState.score, 18);
    EXPECT_EQ(MarkedCells(), 3);
    EXPECT_EQ(board[3][0], 2); // the cell after the run is not marked
    EXPECT_TRUE(recorder::calls.empty());
}

TEST_F(MatchingTest, AMarkedCellStillCountsAsItsKind) {
    SetWell({"1", "1", "1"});
    board[1][0] |= RemovalMark;
    EXPECT_TRUE(TestRun(0, 0, 0, 1));
    EXPECT_EQ(MarkedCells(), 3);
}

TEST_F(MatchingTest, LShapeScoresOnlyTheRowBecauseHorizontalIsTestedFirst) {
    SetWell({"1", "1", "111"});
    ResolveMatches();
    EXPECT_EQ(gameState.score, 12);
    std::vector<std::string> expected = EmptyNormalWell;
    expected[14] = "1.......";
    expected[15] = "1.......";
    EXPECT_EQ(WellPicture(), expected);
}

TEST_F(MatchingTest, TShapeRemovesBothRunsAndScoresTheSharedCellTwice) {
    SetWell({".1", ".1", "111"});
    ResolveMatches();
    EXPECT_EQ(gameState.score, 12 + 18);
    EXPECT_EQ(WellPicture(), EmptyNormalWell);
}

TEST_F(MatchingTest, LandingWithoutRunShowsTheNeutralFaceAndPlaysNoSound) {
    gameState.face = FaceHappy;
    SetWell({"121"});
    ResolveMatches();
    EXPECT_THAT(recorder::calls, ElementsAre("SetFace 77", "InvalidateAll"));
    EXPECT_EQ(gameState.face, FaceNeutral);
    EXPECT_EQ(WellPicture().back(), "121.....");
}

TEST_F(MatchingTest, CascadeRemovesWhatTheFirstCollapseLinesUp) {
    SetWell({"..2", "..1", "..1", "221"});
    std::vector<int> markedAtFace;
    std::vector<std::vector<std::string>> wellAtClearSound;
    recorder::onSetFace = [&] { markedAtFace.push_back(MarkedCells()); };
    recorder::onPlayClearSound = [&] {
        wellAtClearSound.push_back(WellPicture());
        EXPECT_EQ(MarkedCells(), 0);
    };

    ResolveMatches();

    EXPECT_EQ(gameState.score, 18 + 12);
    EXPECT_THAT(recorder::calls, ElementsAre("SetFace 78", "PlayClearSound", "InvalidateAll",
                                             "PlayClearSound", "InvalidateAll", "InvalidateAll"));
    EXPECT_EQ(gameState.face, FaceWink);
    // The face is shown before anything is removed: the run is marked, not yet gone.
    EXPECT_THAT(markedAtFace, ElementsAre(3));
    ASSERT_EQ(wellAtClearSound.size(), 2u);
    EXPECT_EQ(wellAtClearSound[0].back(), "222.....");
    EXPECT_EQ(wellAtClearSound[1], EmptyNormalWell);
    EXPECT_EQ(WellPicture(), EmptyNormalWell);
}

TEST_F(MatchingTest, CollapseKeepsTheOrderOfTheJewelsLeftInALine) {
    // The vertical run of 1s goes; 2 and 3 above it and 4 below it close up in order.
    SetWell({"3", "2", "1", "1", "1", "4"});
    ResolveMatches();
    std::vector<std::string> expected = EmptyNormalWell;
    expected[13] = "3.......";
    expected[14] = "2.......";
    expected[15] = "4.......";
    EXPECT_EQ(WellPicture(), expected);
}

} // namespace
