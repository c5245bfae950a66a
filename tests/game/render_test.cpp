// What the client shows: the status row, the pause banner and the well, and
// the services that mark parts of it for painting.
#include "game_fixture.h"

namespace {

using Rendering = GameTest;

// Works only for text made of the characters 0 to 9, and relies on the ten digit tiles being
// numbered in order: "105" gives TILE_DIGIT_0 + 1, + 0, + 5. Leading zeros each give a tile.
std::vector<int> Digits(const char* text) {
    std::vector<int> tiles;
    for (const char* c = text; *c; ++c) {
        tiles.push_back(TILE_DIGIT_0 + (*c - '0'));
    }
    return tiles;
}

TEST_F(Rendering, TheScoreShowsItsLowestDigitsFromTheRightOfTheRow) {
    struct Case {
        USHORT difficulty;
        int32_t score;
        // As long as the row has cells left after level and face: 8 - 2 = 6 digits on Easy and
        // Normal, 7 - 2 = 5 on Hard, so 1234567 loses its leading 1 or 12.
        const char* shown;
    };
    const Case cases[] = {
        {IDM_EASY, 0, "000000"},     {IDM_EASY, 1234567, "234567"}, {IDM_NORMAL, 987654, "987654"},
        {IDM_NORMAL, 105, "000105"}, {IDM_HARD, 0, "00000"},        {IDM_HARD, 1234567, "34567"},
        {IDM_HARD, 42, "00042"},
    };
    for (const Case& c : cases) {
        // The steps run inside Run(), after this loop has ended, so what they capture by reference
        // must outlive the loop; the cases array does.
        Then([&c] {
            // Choosing the current difficulty does nothing, and neighbouring cases share one, so
            // each case first goes to a different difficulty to make the second command take
            // effect.
            Command(c.difficulty == IDM_EASY ? IDM_HARD : IDM_EASY);
            Command(c.difficulty);
        });
        Then([&c] {
            gameState.score = c.score;
            gameState.level = 6;
            // The fields were written directly, which marks nothing for painting; without these
            // two calls the row would still show the old score and level.
            InvalidateAll();
            UpdateNow();
            SCOPED_TRACE(c.score);
            std::vector<int> expected = {TILE_DIGIT_0 + 6, gameState.face};
            for (int tile : Digits(c.shown)) {
                expected.push_back(tile);
            }
            EXPECT_EQ(ShownStatusRow(), expected);
            if (c.score == 1234567) {
                Picture(c.difficulty == IDM_HARD ? "score-hard" : "score-easy");
            }
        });
    }
    EXPECT_EQ(Run(), 0);
}

TEST_F(Rendering, ThePauseBannerReplacesTheRowAndEmptiesTheWell) {
    struct Case {
        USHORT difficulty;
        std::vector<int> row;
    };
    const Case cases[] = {
        {IDM_NORMAL,
         {TILE_DIGIT_0 + 4, TILE_FACE_HAPPY, TILE_LETTER_P, TILE_LETTER_A, TILE_LETTER_U,
          TILE_LETTER_S, TILE_LETTER_E, TILE_LETTER_D}},
        // The D lies outside the narrower client.
        {IDM_HARD,
         {TILE_DIGIT_0 + 4, TILE_FACE_HAPPY, TILE_LETTER_P, TILE_LETTER_A, TILE_LETTER_U,
          TILE_LETTER_S, TILE_LETTER_E}},
    };
    for (const Case& c : cases) {
        Then([&c] {
            Command(c.difficulty);
            Press(PmKeyReturn);
        });
        Then([&c] {
            SCOPED_TRACE(c.difficulty);
            EXPECT_EQ(gameState.paused, 1);
            EXPECT_EQ(gameState.face, FaceNeutral); // stored, but not shown
            EXPECT_EQ(ShownStatusRow(), c.row);
            ExpectWellShowsBoard();
            EXPECT_EQ(ShownTile(gameState.pieceX, gameState.pieceY), 0);
            Picture(c.difficulty == IDM_HARD ? "paused-hard" : "paused-normal");
            // Ends the pause, so that the next step can see the row and well come back and the
            // next case starts from a running game.
            Press(PmKeyReturn);
        });
        Then([] {
            EXPECT_EQ(gameState.face, FaceHappy);
            ExpectWellShowsBoard();
            EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
        });
    }
    EXPECT_EQ(Run(), 0);
}

TEST_F(Rendering, OnlyTheMarkedCellsChangeOnTheScreen) {
    struct Case {
        // Both corners are inclusive, with y counted from the floor: 2, 5 to 2, 7 is three cells.
        int x1, y1, x2, y2;
    };
    // A column, a single cell in the corner, a block at the top right.
    const Case cases[] = {{2, 5, 2, 7}, {0, 0, 0, 0}, {6, 17, 7, 19}};
    for (const Case& c : cases) {
        Then([&c] {
            SCOPED_TRACE(testing::Message()
                         << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
            NewGame();
            // Paints all that the new game marked, so that only the cells marked below are still
            // pending at the second UpdateNow.
            UpdateNow();
            // Every cell gets a jewel behind the screen's back, then only
            // some are marked.
            for (int y = 0; y < boardGeometry.height; ++y) {
                for (int x = 0; x < boardGeometry.width; ++x) {
                    board[y][x] = CellMagenta | RemovalMark; // looks like magenta
                }
            }
            InvalidateCells(c.x1, c.y1, c.x2, c.y2);
            UpdateNow();
            for (int y = 0; y < boardGeometry.height; ++y) {
                for (int x = 0; x < boardGeometry.width; ++x) {
                    const bool marked = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
                    // Unmarked cells of the falling piece still show the jewels painted before the
                    // fill, neither empty nor magenta, so they are left unchecked.
                    const bool piece = x == gameState.pieceX && y >= gameState.pieceY;
                    if (marked) {
                        EXPECT_EQ(ShownTile(x, y), TILE_JEWEL_MAGENTA) << x << ", " << y;
                    } else if (!piece) {
                        EXPECT_EQ(ShownTile(x, y), 0) << x << ", " << y;
                    }
                }
            }
            // Clears the filled board before play goes on.
            NewGame();
        });
    }
    EXPECT_EQ(Run(), 0);
}

TEST_F(Rendering, AFaceChangeIsOnTheScreenWhenSetFaceReturns) {
    Then([] {
        for (int face : {FaceSad, FaceWink, FaceHappy, FaceNeutral}) {
            SetFace(face);
            EXPECT_EQ(gameState.face, face);
            // The status row lies just above the well, at y = height, with the face in column 1;
            // face values are themselves tile numbers.
            EXPECT_EQ(ShownTile(1, boardGeometry.height), face);
        }
        // Pending cells are painted with it.
        board[0][0] = CellYellow;
        InvalidateCells(0, 0, 0, 0);
        // No UpdateNow comes in between, so the yellow jewel can only have been painted by
        // SetFace.
        SetFace(FaceWink);
        EXPECT_EQ(ShownTile(0, 0), TILE_JEWEL_YELLOW);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Rendering, ServicesBeforeTheClientIsKnownAddressNoWindow) {
    // Before the entry function runs, as during the client's WM_CREATE.
    InvalidateCells(0, 0, 1, 1);
    InvalidateAll();
    UpdateNow();
    SetFace(FaceSad);
    // The face is stored even though there is no window to paint.
    EXPECT_EQ(gameState.face, FaceSad);
    EXPECT_EQ(HeadlessWindows().size(), 0u);
}

} // namespace
