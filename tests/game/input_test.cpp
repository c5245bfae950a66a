// Keys and menu commands in the three states of a game: running, paused, over.
#include "game_fixture.h"

#include <array>

namespace {

using Input = GameTest;

// What a key or command is expected to do. ExpectEffect holds the check for each value, so a new
// value needs a case there.
enum Effect { Nothing, Pauses, Unpauses, Drops, MovesRight, MovesLeft, Cycles, StartsNewGame };

// What a test compares before and after an input: the whole game state, the three jewels of the
// falling piece from the bottom up, and the number of filled cells.
struct Snapshot {
    GameState state;
    std::array<int32_t, 3> piece;
    int32_t cellsInUse;
};

// The falling piece is stored in the board itself, with pieceY as its lowest cell, so its jewels
// are read from there and it counts towards cellsInUse. A new game therefore has 3 cells in use.
Snapshot Take() {
    Snapshot s{gameState, {}, 0};
    for (int i = 0; i < 3; ++i) {
        s.piece[i] = board[gameState.pieceY + i][gameState.pieceX];
    }
    for (int y = 0; y < boardGeometry.height; ++y) {
        for (int x = 0; x < boardGeometry.width; ++x) {
            s.cellsInUse += board[y][x] != CellEmpty;
        }
    }
    return s;
}

// Takes a second snapshot and compares it with the first. The caller must let the program wait
// once between input and check, so that the message has been handled.
void ExpectEffect(const Snapshot& before, Effect effect) {
    const Snapshot after = Take();
    const GameState& b = before.state;
    const GameState& a = after.state;
    switch (effect) {
        case Nothing:
            // Compares every byte of the state, so a timer tick between the two snapshots would
            // fail here as well, since it moves the piece.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
            EXPECT_EQ(after.piece, before.piece);
            EXPECT_EQ(after.cellsInUse, before.cellsInUse);
            break;
        case Pauses:
        case Unpauses:
            EXPECT_EQ(a.paused, effect == Pauses ? 1 : 0);
            EXPECT_EQ(a.gameOver, b.gameOver);
            EXPECT_EQ(a.pieceY, b.pieceY);
            break;
        // The landed piece keeps its 3 cells and the new one adds 3, so the count goes from 3 to 6
        // in a fresh well. This holds only if the landing clears no jewels.
        case Drops:
            EXPECT_EQ(a.piecesSpawned, b.piecesSpawned + 1);
            EXPECT_GT(a.score, b.score);
            EXPECT_EQ(after.cellsInUse, before.cellsInUse + 3);
            break;
        case MovesRight:
        case MovesLeft:
            EXPECT_EQ(a.pieceX, b.pieceX + (effect == MovesRight ? 1 : -1));
            EXPECT_EQ(a.pieceY, b.pieceY);
            EXPECT_EQ(after.piece, before.piece);
            break;
        case Cycles:
            EXPECT_EQ(a.pieceX, b.pieceX);
            // The lowest jewel goes to the top and the other two move down one: 1, 2, 3 from the
            // bottom up becomes 2, 3, 1.
            EXPECT_EQ(after.piece,
                      (std::array<int32_t, 3>{before.piece[1], before.piece[2], before.piece[0]}));
            break;
        case StartsNewGame:
            EXPECT_EQ(a.gameOver, 0);
            EXPECT_EQ(a.paused, 0);
            EXPECT_EQ(a.score, 0);
            EXPECT_EQ(a.piecesSpawned, 1);
            // The level is compared with the one in the earlier snapshot. A test whose command
            // changes the level must first put the expected level into that snapshot.
            EXPECT_EQ(a.level, b.level);
            EXPECT_EQ(after.cellsInUse, 3);
            break;
    }
    // Whatever happened, the screen shows it.
    ExpectWellShowsBoard();
    EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
}

enum State { Running, Paused, Over };

// Begins with NewGame so that nothing from the previous case remains. The score of 50 makes the
// reset by a new game visible. The ended state is set by its flag alone, so no dialog opens.
void Enter(State state) {
    NewGame();
    gameState.score = 50;
    if (state == Paused) {
        TogglePause();
    } else if (state == Over) {
        gameState.gameOver = 1;
    }
}

TEST_F(Input, EachKeyActsOnlyInTheStatesOfItsTable) {
    struct Case {
        const char* name;
        std::vector<PmHostKey> keys; // pressed together, the last one counts
        Effect running, paused, over;
    };
    const Case cases[] = {
        {"Enter", {PmKeyReturn}, Pauses, Unpauses, StartsNewGame},
        {"keypad Enter", {PmKeyKeypadEnter}, Pauses, Unpauses, StartsNewGame},
        {"Space", {PmKeySpace}, Drops, Nothing, Nothing},
        {"Page Down", {PmKeyPageDown}, Drops, Nothing, Nothing},
        {"End", {PmKeyEnd}, Drops, Nothing, Nothing},
        {"Down", {PmKeyDown}, Drops, Nothing, Nothing},
        {"Page Up", {PmKeyPageUp}, MovesRight, Nothing, Nothing},
        {"Right", {PmKeyRight}, MovesRight, Nothing, Nothing},
        {"Home", {PmKeyHome}, MovesLeft, Nothing, Nothing},
        {"Left", {PmKeyLeft}, MovesLeft, Nothing, Nothing},
        {"Up", {PmKeyUp}, Cycles, Nothing, Nothing},
        {"Escape", {PmKeyEscape}, Nothing, Nothing, Nothing},
        {"Insert", {PmKeyInsert}, Nothing, Nothing, Nothing},
        {"a letter", {PmKeyP}, Nothing, Nothing, Nothing},
        {"a digit", {PmKey7}, Nothing, Nothing, Nothing},
    };
    for (const Case& c : cases) {
        // Each key is tried in all three states, which makes 45 pairs of steps in one run. The
        // first step of a pair acts and the second checks at a later wait.
        for (State state : {Running, Paused, Over}) {
            const Effect effect = state == Running  ? c.running
                                  : state == Paused ? c.paused
                                                    : c.over;
            // One snapshot for each pair, shared by its two steps. They run long after this loop
            // has ended, so they hold the pointer and the state by value. The reference to c is
            // good because cases lives until Run returns.
            auto before = std::make_shared<Snapshot>();
            Then([&c, state, before] {
                Enter(state);
                *before = Take();
                for (PmHostKey key : c.keys) {
                    Press(key);
                }
            });
            Then([&c, state, effect, before] {
                SCOPED_TRACE(std::string(c.name) + " in state " + std::to_string(state));
                ExpectEffect(*before, effect);
            });
        }
    }
    EXPECT_EQ(Run(), 0);
}

// The messages are posted straight to the client window, because flags such as a missing
// KC_VIRTUALKEY cannot be chosen through Press. Extra modifier flags make no difference, while a
// key-up or a message without the virtual-key flag must do nothing.
TEST_F(Input, ModifiersAreIgnoredAndKeyUpsAndCharacterKeysNeverAct) {
    struct Case {
        const char* name;
        State state;
        USHORT flags, vk;
        Effect effect;
    };
    const Case cases[] = {
        {"Shift with Left", Running, KC_VIRTUALKEY | KC_SHIFT, VK_LEFT, MovesLeft},
        {"Ctrl with Right", Running, KC_VIRTUALKEY | KC_CTRL, VK_RIGHT, MovesRight},
        {"a repeat counts once", Running, KC_VIRTUALKEY | KC_PREVDOWN, VK_RIGHT, MovesRight},
        {"key-up of Left", Running, KC_VIRTUALKEY | KC_KEYUP, VK_LEFT, Nothing},
        {"key-up of Enter, paused", Paused, KC_VIRTUALKEY | KC_KEYUP, VK_NEWLINE, Nothing},
        {"key-up of Enter, over", Over, KC_VIRTUALKEY | KC_KEYUP, VK_NEWLINE, Nothing},
        {"Left without the virtual-key flag", Running, KC_CHAR, VK_LEFT, Nothing},
        {"Enter without the virtual-key flag", Paused, KC_CHAR, VK_NEWLINE, Nothing},
    };
    for (const Case& c : cases) {
        auto before = std::make_shared<Snapshot>();
        Then([&c, before] {
            Enter(c.state);
            *before = Take();
            // A repeat count of 5 in the message is not looked at either.
            WinPostMsg(frontEndHandles.hwndClient, WM_CHAR, MPFROM2SHORT(c.flags, 5 | (40 << 8)),
                       MPFROM2SHORT(0, c.vk));
        });
        Then([&c, before] {
            SCOPED_TRACE(c.name);
            ExpectEffect(*before, c.effect);
        });
    }
    EXPECT_EQ(Run(), 0);
}

// If the client kept the keys it does not use, F10 would never reach the default window procedure
// and the menu would not open.
TEST_F(Input, KeysGoOnToTheDefaultSoF10StillOpensTheMenu) {
    // F10, G, S: the Sound item chosen from the keyboard.
    Then([] {
        for (PmHostKey key : {PmKeyF10, PmKeyG, PmKeyS}) {
            Press(key);
        }
    });
    Then([] {
        EXPECT_EQ(options.sound, 1);
        EXPECT_TRUE(Checked(IDM_SOUND));
    });
    EXPECT_EQ(Run(), 0);
}

// The ids just below and just above the level range must do nothing, which guards the edges of the
// range check. Pause acts even after the end of a game, where it sets the pause and leaves
// gameOver alone.
TEST_F(Input, MenuCommandsActInEveryState) {
    struct Case {
        const char* name;
        State state;
        USHORT command;
        Effect effect;
        int level; // after the command
    };
    const Case cases[] = {
        {"New while running", Running, IDM_NEW, StartsNewGame, 4},
        {"New while paused", Paused, IDM_NEW, StartsNewGame, 4},
        {"New after the end", Over, IDM_NEW, StartsNewGame, 4},
        {"Pause", Running, IDM_PAUSE, Pauses, 7},
        {"Pause again", Paused, IDM_PAUSE, Unpauses, 7},
        {"Pause after the end", Over, IDM_PAUSE, Pauses, 7},
        {"Level 0", Running, IDM_LEVEL0, StartsNewGame, 0},
        {"Level 9 after the end", Over, IDM_LEVEL9, StartsNewGame, 9},
        {"Level 3 while paused", Paused, IDM_LEVEL0 + 3, StartsNewGame, 3},
        {"the id below the levels", Running, IDM_LEVEL, Nothing, 7},
        {"the id above the levels", Running, IDM_LEVEL9 + 1, Nothing, 7},
        {"no item 113", Running, 113, Nothing, 7},
        {"the Game submenu", Running, IDM_GAME, Nothing, 7},
    };
    for (const Case& c : cases) {
        auto before = std::make_shared<Snapshot>();
        Then([&c, before] {
            Enter(c.state);
            // Level 7 differs from the level of every new game in the table, so a command that
            // failed to set the level would be noticed.
            gameState.level = 7;
            *before = Take();
            Command(c.command);
        });
        Then([&c, before] {
            SCOPED_TRACE(c.name);
            before->state.level = c.level; // the new game starts at the level chosen
            ExpectEffect(*before, c.effect);
            // Needed for the pause cases, whose check in ExpectEffect does not look at the level.
            EXPECT_EQ(gameState.level, c.level);
        });
    }
    EXPECT_EQ(Run(), 0);
}

// The level goes from 8 back to 4: New does not take over the level chosen just before.
TEST_F(Input, NewStartsAtLevelFourAlsoRightAfterALevelWasChosen) {
    Then([] { Command(IDM_LEVEL0 + 8); });
    Then([] {
        EXPECT_EQ(gameState.level, 8);
        Command(IDM_NEW);
    });
    Then([] { EXPECT_EQ(gameState.level, 4); });
    EXPECT_EQ(Run(), 0);
}

// Paused and over can both be set at once. The first Enter only lifts the pause and brings GAME
// OVER back, and the second, with the pause gone, starts the new game.
TEST_F(Input, PauseAfterTheEndShowsTheBannerAndTwoEntersLeadToANewGame) {
    Then([] {
        BlockTheWell();
        Press(PmKeySpace);
    });
    // Enter confirms an empty name. The score is still entered, which is why the face is happy
    // further down.
    When([] { return ActiveDialog("Congratulations") != NULLHANDLE; }, [] { Press(PmKeyReturn); });
    When([] { return ActiveDialog("High Scores") != NULLHANDLE; }, [] { Press(PmKeyReturn); });
    When([] { return WinQueryActiveWindow(HWND_DESKTOP) == frontEndHandles.hwndFrame; },
         [] {
             EXPECT_EQ(gameState.gameOver, 1);
             ExpectWellShowsBoard();
             Picture("game-over");
             Command(IDM_PAUSE);
         });
    Then([] {
        EXPECT_EQ(gameState.paused, 1);
        EXPECT_EQ(gameState.gameOver, 1);
        ExpectWellShowsBoard(); // plain pale grey instead of GAME OVER
        EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
        EXPECT_EQ(ShownStatusRow()[1], TILE_FACE_HAPPY);
        Picture("paused-after-the-end");
        Press(PmKeyReturn);
    });
    Then([] {
        EXPECT_EQ(gameState.paused, 0);
        EXPECT_EQ(gameState.gameOver, 1);
        EXPECT_EQ(ShownTile(2, boardGeometry.height / 2 + 1), TILE_LETTER_G);
        Press(PmKeyReturn);
    });
    Then([] {
        EXPECT_EQ(gameState.gameOver, 0);
        EXPECT_EQ(gameState.piecesSpawned, 1);
        ExpectWellShowsBoard();
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Input, TheMouseOpensTheGameMenuAndNormalResizesTheWindow) {
    // The first step finds the submenu's handle and the later conditions use it, so it lives in a
    // shared_ptr that each lambda copies.
    auto submenu = std::make_shared<HWND>(NULLHANDLE);
    Then([submenu] {
        MENUITEM game{};
        WinSendMsg(frontEndHandles.hwndMenu, MM_QUERYITEM, MPFROM2SHORT(IDM_GAME, FALSE),
                   MPFROMP(&game));
        *submenu = game.hwndSubMenu;
        RECTL rect{};
        // The rectangle is in the menu window's coordinates, the same that HeadlessClickAt is
        // given together with that window, so the click lands in the middle of the item.
        WinSendMsg(frontEndHandles.hwndMenu, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_GAME, FALSE),
                   MPFROMP(&rect));
        HeadlessClickAt(HeadlessNow(), frontEndHandles.hwndMenu, (rect.xLeft + rect.xRight) / 2,
                        (rect.yBottom + rect.yTop) / 2);
    });
    // The position of Normal is asked from the submenu itself, and only once it is on screen.
    When([submenu] { return WinIsWindowVisible(*submenu) != 0; },
         [submenu] {
             Picture("game-menu");
             RECTL rect{};
             WinSendMsg(*submenu, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_NORMAL, FALSE),
                        MPFROMP(&rect));
             HeadlessClickAt(HeadlessNow(), *submenu, (rect.xLeft + rect.xRight) / 2,
                             (rect.yBottom + rect.yTop) / 2);
         });
    // Follows the step that saw the submenu open, since a submenu that has not opened yet would
    // meet this condition too.
    When([submenu] { return !WinIsWindowVisible(*submenu); },
         [] {
             EXPECT_EQ(options.difficulty, DifficultyNormal);
             EXPECT_EQ(ClientSize().y, 340);
             EXPECT_TRUE(Checked(IDM_NORMAL));
         });
    EXPECT_EQ(Run(), 0);
}

} // namespace
