// The end of a game: the score entered into the table of the difficulty,
// the name dialog, the face, the save, and the High Scores and About dialogs.
#include "game_fixture.h"

#include <filesystem>

namespace {

using HighScores = GameTest;

// The score of a game ended by BlockTheWell and a hard drop at level 4: the
// drop from three rows below the top (3 + 4) and the landing (4).
constexpr int32_t DropScore = 11;

// Looks at the active window only, so a dialog that exists but is not active does not count. Steps
// pass this as the condition they wait for.
bool NameDialogOpen() {
    return ActiveDialog("Congratulations") != NULLHANDLE;
}

bool TableOpen() {
    return ActiveDialog("High Scores") != NULLHANDLE;
}

// This holds before a dialog has opened as well as after the last one has closed. A step that
// waits for it must therefore follow a step that waited for a dialog, or it runs too early.
bool BackAtTheGame() {
    return WinQueryActiveWindow(HWND_DESKTOP) == frontEndHandles.hwndFrame;
}

// The stack has to be in place before the key: the hard drop then lands at once, the next piece
// finds no room, and the game ends inside the handling of this one key.
void EndWithADrop() {
    BlockTheWell();
    Press(PmKeySpace);
}

// Whether the control shows text in this colour: a pixel near it, as the
// edges of small letters are blended with the ground.
bool ShowsColour(HWND dialog, ULONG item, uint32_t colour) {
    // Compares red, green and blue separately and allows a difference of up to 0x50 in each.
    // Against red 0xFF0000, a blended 0xFF4040 still counts, while 0xFF6060 does not, and white
    // fails at once on green and blue.
    auto near = [colour](uint32_t pixel) {
        for (int shift : {0, 8, 16}) {
            const int a = (pixel >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
            if (a - b > 0x50 || b - a > 0x50) {
                return false;
            }
        }
        return true;
    };
    const HWND control = WinWindowFromID(dialog, item);
    RECTL rect{};
    WinQueryWindowRect(control, &rect);
    // The rectangle is in the control's own coordinates and starts at 0, 0, so yTop and xRight are
    // its height and width and lie one past the last pixel.
    for (LONG y = 0; y < rect.yTop; ++y) {
        for (LONG x = 0; x < rect.xRight; ++x) {
            if (near(HeadlessPixel(control, x, y))) {
                return true;
            }
        }
    }
    return false;
}

// A control's own rectangle starts at 0, 0, so two controls can be compared only after mapping to
// the dialog. RECTL is laid out as two corner points, which is why it can be passed as an array of
// 2 POINTL.
RECTL RectInDialog(HWND dialog, ULONG item) {
    const HWND control = WinWindowFromID(dialog, item);
    RECTL rect{};
    WinQueryWindowRect(control, &rect);
    WinMapWindowPoints(control, dialog, reinterpret_cast<POINTL*>(&rect), 2);
    return rect;
}

// Edges that touch count as inside. In Presentation Manager y grows upwards, so yBottom is the
// smaller of the two vertical edges.
bool Inside(const RECTL& inner, const RECTL& outer) {
    return inner.xLeft >= outer.xLeft && inner.xRight <= outer.xRight &&
           inner.yBottom >= outer.yBottom && inner.yTop <= outer.yTop;
}

// Reads the profile again at each call, so it shows what has been saved and not what the game
// holds in memory. The buffer has one byte more than the name field, for the terminator of a name
// that fills it. The result is in code page 437, not UTF-8.
std::string StoredName(int difficulty, int rank) {
    const OptionsRecord record = StoredRecord();
    char name[HighScoreNameSize + 1];
    ReadEntryName(record.tables[difficulty][rank], name);
    return name;
}

// The steps are only queued here and nothing happens before Run. They follow one game from the
// drop through the name dialog and the table back to the frame, and check the face and the stored
// record on the way, so their order is the order in which the program must do things.
TEST_F(HighScores, AFirstGameIsEnteredNamedSavedAndShownAtRankZero) {
    Then(EndWithADrop);
    When(NameDialogOpen, [] {
        const HWND dialog = ActiveDialog("Congratulations");
        EXPECT_EQ(ItemText(dialog, IDC_NAME_SCORE), "11");
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dialog, IDC_NAME_ENTRY));
        EXPECT_EQ(WinQueryWindow(dialog, QW_OWNER), frontEndHandles.hwndFrame);
        // The game is already marked as over while the name is being asked, so the well behind the
        // dialog has to show the end and not a running game.
        EXPECT_EQ(gameState.gameOver, 1);
        // Behind the dialog: GAME OVER, and the face of the landing.
        ExpectWellShowsBoard();
        EXPECT_EQ(ShownTile(2, boardGeometry.height / 2 + 1), TILE_LETTER_G);
        EXPECT_EQ(ShownTile(5, boardGeometry.height / 2 - 1), TILE_LETTER_R);
        // The well's rows are 0 to height - 1, so y = height is the status row, and its cell 1
        // holds the face.
        EXPECT_EQ(ShownTile(1, boardGeometry.height), TILE_FACE_NEUTRAL);
        // Entered, but not yet saved.
        EXPECT_FALSE(StoredRecord().tables[0][0].score == DropScore);
        Type("Ann");
    });
    // A separate step, so that the program has taken in the typed characters before the field is
    // read back and Enter closes the dialog.
    Then([] {
        EXPECT_EQ(ItemText(ActiveDialog("Congratulations"), IDC_NAME_ENTRY), "Ann");
        Picture("name-dialog");
        Press(PmKeyReturn);
    });
    // The record is read while the table is still open, which proves that the save comes before
    // this dialog and does not depend on how it is closed. The face has changed from neutral to
    // happy by now.
    When(TableOpen, [] {
        const HWND dialog = ActiveDialog("High Scores");
        EXPECT_EQ(ShownTile(1, boardGeometry.height), TILE_FACE_HAPPY);
        EXPECT_EQ(WinQueryWindow(dialog, QW_OWNER), frontEndHandles.hwndFrame);
        const OptionsRecord stored = StoredRecord();
        EXPECT_EQ(StoredName(0, 0), "Ann");
        EXPECT_EQ(stored.tables[0][0].score, DropScore);
        EXPECT_EQ(stored.tables[0][0].level, 4);
        EXPECT_EQ(ItemText(dialog, IDC_SCORES_NAME0), "Ann");
        EXPECT_EQ(ItemText(dialog, IDC_SCORES_SCORE0), "11");
        for (int r = 1; r < HighScoreRanks; ++r) {
            EXPECT_EQ(ItemText(dialog, IDC_SCORES_NAME0 + r), "") << r;
            EXPECT_EQ(ItemText(dialog, IDC_SCORES_SCORE0 + r), "0") << r;
        }
        // Only the first line is red, and the group box frames it alone.
        EXPECT_TRUE(ShowsColour(dialog, IDC_SCORES_NAME0, 0xFF0000));
        EXPECT_TRUE(ShowsColour(dialog, IDC_SCORES_SCORE0, 0xFF0000));
        // The second line is judged by its score because its name is empty and could show no
        // colour at all. Its "0" must be drawn in black, which also proves that the missing red is
        // not due to a control without text.
        EXPECT_FALSE(ShowsColour(dialog, IDC_SCORES_SCORE0 + 1, 0xFF0000));
        EXPECT_TRUE(ShowsColour(dialog, IDC_SCORES_SCORE0 + 1, 0x000000));
        const RECTL box = RectInDialog(dialog, IDC_SCORES_GROUP);
        EXPECT_TRUE(Inside(RectInDialog(dialog, IDC_SCORES_NAME0), box));
        EXPECT_TRUE(Inside(RectInDialog(dialog, IDC_SCORES_SCORE0), box));
        EXPECT_FALSE(Inside(RectInDialog(dialog, IDC_SCORES_NAME0 + 1), box));
        ExpectWellShowsBoard();
        Picture("high-scores");
        Press(PmKeyReturn);
    });
    // Closing the table must not start a new game or reset the face.
    When(BackAtTheGame, [] {
        EXPECT_EQ(gameState.gameOver, 1);
        EXPECT_EQ(gameState.face, FaceHappy);
    });
    EXPECT_EQ(Run(), 0);
}

// Ranks 0 to 8 hold 100 down to 92 and the game scores 11. With 11 in tenth place the new score is
// taken at rank 9, and with 12 there it is turned away.
TEST_F(HighScores, TheTenthScoreIsTakenWhenEqualAndABelowScoreIsNotSaved) {
    struct Case {
        const char* name;
        int32_t tenth;
        int rank; // -1: not entered
    };
    const Case cases[] = {
        {"equal to the tenth", DropScore, 9},
        {"below all ten", DropScore + 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a run of its own and needs fresh records. The directory stays the same, so
        // StoreRecord below replaces the profile that the previous case left.
        Restart();
        OptionsRecord record{};
        record.version = OptionsVersion;
        for (int r = 0; r < HighScoreRanks; ++r) {
            WriteEntryName(record.tables[0][r], ("Old" + std::to_string(r)).c_str());
            record.tables[0][r].score = r == 9 ? c.tenth : 100 - r;
        }
        StoreRecord(record);
        auto bytes = std::make_shared<std::vector<uint8_t>>();
        bool named = false;
        Then(EndWithADrop);
        // Waits for whichever dialog comes first and notes which it was, so a wrong choice fails a
        // check instead of running into the time limit. If the table is already open, this step
        // leaves it open for the next one. Capturing locals by reference works because Run is
        // called before the loop body ends.
        When([] { return NameDialogOpen() || TableOpen(); },
             [&] {
                 named = NameDialogOpen();
                 *bytes = FileBytes("Trilith.INI");
                 if (named) {
                     Type("New");
                     Press(PmKeyReturn);
                 }
             });
        When(TableOpen, [&] {
            const HWND dialog = ActiveDialog("High Scores");
            EXPECT_EQ(named, c.rank >= 0);
            EXPECT_EQ(ShownTile(1, boardGeometry.height),
                      c.rank >= 0 ? TILE_FACE_HAPPY : TILE_FACE_SAD);
            // Rank 8 must stay in both cases: a new tenth score pushes out only the old tenth,
            // "Old9".
            EXPECT_EQ(ItemText(dialog, IDC_SCORES_NAME0 + 8), "Old8");
            if (c.rank >= 0) {
                EXPECT_EQ(StoredName(0, 9), "New");
                EXPECT_EQ(StoredRecord().tables[0][9].score, DropScore);
                EXPECT_EQ(ItemText(dialog, IDC_SCORES_NAME0 + 9), "New");
            } else {
                EXPECT_EQ(FileBytes("Trilith.INI"), *bytes); // nothing saved
                EXPECT_EQ(ItemText(dialog, IDC_SCORES_NAME0 + 9), "Old9");
                Picture("sad-face");
            }
            Press(PmKeyReturn);
        });
        EXPECT_EQ(Run(), 0);
    }
}

// All three games score 11. The first stores an empty name, as none has been confirmed yet. The
// second puts "Ann" above it. The third types "Bob" but stores "Ann" again, so the names from the
// top are "Ann", "Ann" and an empty one.
TEST_F(HighScores, EscapeStoresTheNameConfirmedLastInThisRun) {
    // Three games in one run: Esc, then a confirmed name, then Esc again.
    const struct {
        const char* typed;
        bool confirmed;
    } games[] = {{"Zed", false}, {"Ann", true}, {"Bob", false}};
    for (const auto& game : games) {
        Then(EndWithADrop);
        // The lambda keeps a reference to an element of games, which lives until Run has returned,
        // so the loop may queue all the steps first.
        When(NameDialogOpen, [&game] {
            for (const char* c = game.typed; *c; ++c) {
                Type(std::string(1, *c).c_str());
            }
            Press(game.confirmed ? PmKeyReturn : PmKeyEscape);
        });
        When(TableOpen, [] { Press(PmKeyReturn); });
        // Enter starts a new game once the old one is over. The next round's drop runs at a later
        // wait and so finds a fresh well.
        When(BackAtTheGame, [] { Press(PmKeyReturn); }); // a new game
    }
    Then([] {
        // An equal score goes above the ones already there.
        EXPECT_EQ(StoredName(0, 0), "Ann");
        EXPECT_EQ(StoredName(0, 1), "Ann");
        EXPECT_EQ(StoredName(0, 2), "");
        // A name left with Esc must not replace the remembered one, or this would be "Bob".
        EXPECT_STREQ(PlayerName, "Ann");
    });
    EXPECT_EQ(Run(), 0);
}

// Of the 40 letters typed, the field takes 32: all 20 of the first batch and 12 of the second.
TEST_F(HighScores, ALongNameIsCutToTheEntryFieldAndStaysInsideItsField) {
    const std::string typed(40, 'n');
    Then(EndWithADrop);
    When(NameDialogOpen, [&] {
        Type(typed.substr(0, 20).c_str());
        Type(typed.substr(20).c_str());
        Press(PmKeyReturn);
    });
    When(TableOpen, [] {
        const HighScoreEntry entry = StoredRecord().tables[0][0];
        // The string is built with an explicit length of 32, so the check does not depend on a
        // terminator. The loop below then wants zeros in the rest of the name field.
        EXPECT_EQ(std::string(entry.name, 32), std::string(32, 'n'));
        for (int i = 32; i < HighScoreNameSize; ++i) {
            EXPECT_EQ(entry.name[i], '\0') << i;
        }
        // Score and level keep their own values, so the long name has not spilled into the rest of
        // the entry.
        EXPECT_EQ(entry.score, DropScore);
        EXPECT_EQ(entry.level, 4);
        Press(PmKeyReturn);
    });
    EXPECT_EQ(Run(), 0);
}

// A key pressed with a modifier held, as a keyboard sends it.
void Chord(PmHostKey modifier, PmHostKey key) {
    // The modifier goes down before the key and comes up after it. Released earlier, it would
    // leave a plain Insert or C.
    HeadlessKey(HeadlessNow(), modifier, PmEventKeyDown);
    Press(key);
    HeadlessKey(HeadlessNow(), modifier, PmEventKeyUp);
}

// The clipboard in the name field: a name pasted in (the euro sign is not in
// the code page), a character typed after it, and the whole name copied out.
TEST_F(HighScores, ANamePastedIntoTheNameFieldIsStoredAndCopiesOut) {
    Then(EndWithADrop);
    When(NameDialogOpen, [] {
        // The text is "Zoë €" in UTF-8. In the field ë becomes the single byte 0x89, the space
        // stays and the euro sign is dropped, so the "!" typed next gives "Zo\x89 !".
        HeadlessSetClipboard("Zo\xC3\xAB \xE2\x82\xAC");
        Chord(PmKeyLeftShift, PmKeyInsert);
        Type("!");
        // Nothing is selected by a key beforehand, yet the whole name is expected on the
        // clipboard, turned back into UTF-8.
        Chord(PmKeyLeftCtrl, PmKeyC);
        Press(PmKeyReturn);
    });
    When(TableOpen, [] {
        EXPECT_EQ(StoredName(0, 0), "Zo\x89 !");
        EXPECT_EQ(HeadlessClipboard(), "Zo\xC3\xAB !");
        Press(PmKeyReturn);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(HighScores, NamesAreKeptInCodePage437AndShownAsTyped) {
    struct Case {
        std::vector<const char*> keys; // typed one by one, as a keyboard does
        const char* stored;
    };
    const Case cases[] = {
        {{"J", "o", "s", "é"}, "Jos\x82"},
        {{"J", "o", "€"}, "Jo"}, // the euro sign is not in the code page
    };
    // All cases are queued first and then played in a single run, so the references to c rely on
    // the cases array outliving Run.
    for (const Case& c : cases) {
        Then([] {
            // The previous case leaves its game over, so a new one is started here before the well
            // is blocked.
            NewGame();
            EndWithADrop();
        });
        When(NameDialogOpen, [&c] {
            for (const char* key : c.keys) {
                Type(key);
            }
            Press(PmKeyReturn);
        });
        When(TableOpen, [&c] {
            const HWND dialog = ActiveDialog("High Scores");
            EXPECT_EQ(StoredName(0, 0), c.stored);
            // The dialog hands back the same code page bytes that are stored, so one expected
            // string serves both: é is 0x82.
            EXPECT_EQ(ItemText(dialog, IDC_SCORES_NAME0), c.stored);
            if (c.keys.size() == 4) {
                Picture("high-scores-accent");
            }
            Press(PmKeyReturn);
        });
        When(BackAtTheGame, [] {
            // The next game's entry goes to the top again.
            std::filesystem::remove("Trilith.INI");
        });
    }
    EXPECT_EQ(Run(), 0);
}

// Both tables hold a name at rank 0, so showing the wrong difficulty would give "Easy One" instead
// of "Normal One". The cases show that the command sets the pause and does not toggle it: a paused
// game stays paused, and one that is over is not paused.
TEST_F(HighScores, TheCommandPausesOnlyARunningGameAndShowsTheStoredDifficulty) {
    OptionsRecord record{};
    record.version = OptionsVersion;
    record.difficulty = DifficultyNormal;
    WriteEntryName(record.tables[DifficultyEasy][0], "Easy One");
    WriteEntryName(record.tables[DifficultyNormal][0], "Normal One");
    record.tables[DifficultyNormal][0].score = 77;
    StoreRecord(record);
    struct Case {
        const char* name;
        int paused, gameOver; // before the command
        int pausedAfter;
    };
    const Case cases[] = {
        {"running", 0, 0, 1},
        {"paused", 1, 0, 1},
        {"over", 0, 1, 0},
    };
    for (const Case& c : cases) {
        Then([&c] {
            NewGame();
            if (c.paused) {
                TogglePause();
            }
            // Setting the flag directly puts the game in its ended state without going through the
            // name and score dialogs.
            gameState.gameOver = c.gameOver;
            Command(IDM_HIGHSCORES);
        });
        When(TableOpen, [&c] {
            // The trace is set inside the step because the step runs later, within Run, when a
            // trace made in the queueing loop would already be gone.
            SCOPED_TRACE(c.name);
            const HWND dialog = ActiveDialog("High Scores");
            EXPECT_EQ(gameState.paused, c.pausedAfter);
            EXPECT_EQ(ItemText(dialog, IDC_SCORES_NAME0), "Normal One");
            EXPECT_EQ(ItemText(dialog, IDC_SCORES_SCORE0), "77");
            Press(PmKeyReturn);
        });
        // Closing the table does not lift the pause. The next case starts from NewGame, which
        // clears it.
        When(BackAtTheGame, [&c] {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(gameState.paused, c.pausedAfter);
            EXPECT_EQ(gameState.gameOver, c.gameOver);
            ExpectWellShowsBoard();
        });
    }
    EXPECT_EQ(Run(), 0);
}

// The row noted while the dialog opens is shared with the later condition through a shared_ptr.
// The piece must then fall two rows with the dialog still open, which proves that the timer goes
// on and the game is not paused.
TEST_F(HighScores, AboutOwnedByTheClientLetsThePieceFallBehindIt) {
    auto startY = std::make_shared<int>();
    Then([] { Command(IDM_ABOUT); });
    When([] { return ActiveDialog("About") != NULLHANDLE; },
         [startY] {
             const HWND dialog = ActiveDialog("About");
             EXPECT_EQ(WinQueryWindow(dialog, QW_OWNER), frontEndHandles.hwndClient);
             EXPECT_EQ(ItemText(dialog, IDC_ABOUT_TITLE), "Trilith");
             EXPECT_EQ(ItemText(dialog, IDC_ABOUT_VERSION), "Version 1.20");
             *startY = gameState.pieceY;
             // Keys belong to the dialog: Left does not move the piece.
             Press(PmKeyLeft);
         });
    // pieceY falls as the piece comes down, so from row 12 this holds at row 10. By then the Left
    // key has long been handled, and pieceX must still be 4.
    When([startY] { return gameState.pieceY <= *startY - 2; },
         [] {
             EXPECT_EQ(gameState.paused, 0);
             EXPECT_EQ(gameState.pieceX, 4);
             EXPECT_NE(ActiveDialog("About"), NULLHANDLE);
             ExpectWellShowsBoard();
             Picture("about");
             Press(PmKeyReturn);
         });
    When(BackAtTheGame, [] { EXPECT_EQ(gameState.paused, 0); });
    EXPECT_EQ(Run(), 0);
}

TEST_F(HighScores, TheFaceAfterTheDialogsDependsOnHowTheGameEnded) {
    struct Case {
        const char* name;
        bool qualifies;
        bool byTimer;
        int face;
    };
    // A tick that ends the game goes on to its own face rule after the dialogs.
    const Case cases[] = {
        {"drop, entered", true, false, FaceHappy},
        {"drop, not entered", false, false, FaceSad},
        {"timer, entered", true, true, FaceNeutral},
        {"timer, not entered", false, true, FaceNeutral},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        OptionsRecord record{};
        record.version = OptionsVersion;
        // Fills all ten ranks with 1000 only when the score must not qualify. Otherwise the table
        // stays all zero and the score gets in.
        for (int r = 0; r < HighScoreRanks && !c.qualifies; ++r) {
            record.tables[0][r].score = 1000;
        }
        StoreRecord(record);
        Then([&c] {
            // Without a key, the stack under the piece lets the next timer tick land it and end
            // the game.
            BlockTheWell();
            if (!c.byTimer) {
                Press(PmKeySpace);
            }
        });
        When(NameDialogOpen, [] { Press(PmKeyReturn); });
        When(TableOpen, [] { Press(PmKeyReturn); });
        When(BackAtTheGame, [&c] {
            EXPECT_EQ(gameState.gameOver, 1);
            EXPECT_EQ(gameState.face, c.face);
            // The face in the game state is compared with the tile on screen directly, so face
            // values and tile ids must stay the same numbers.
            EXPECT_EQ(ShownTile(1, boardGeometry.height), c.face);
        });
        if (!c.qualifies) {
            // Steps run strictly in order, so one waiting for a dialog that never opens would hold
            // up the rest until the time limit. Index 1 is the name step, so this line depends on
            // the order in which the steps are queued above.
            steps_.erase(steps_.begin() + 1); // no name dialog
        }
        EXPECT_EQ(Run(), 0);
    }
}

// A stored difficulty names no table: nothing is entered, and the table
// shown has ten empty lines rather than whatever lies beyond the record.
TEST_F(HighScores, AStoredDifficultyWithoutATableEntersNothingAndShowsEmptyLines) {
    OptionsRecord record{};
    record.version = OptionsVersion;
    record.difficulty = 5;
    StoreRecord(record);
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    Then([bytes] {
        *bytes = FileBytes("Trilith.INI");
        EndWithADrop();
    });
    // Accepts either dialog, so a name dialog opened by mistake fails the check below at once
    // instead of letting the run time out.
    When([] { return NameDialogOpen() || TableOpen(); },
         [bytes] {
             EXPECT_TRUE(TableOpen());
             const HWND dialog = ActiveDialog("High Scores");
             for (int r = 0; r < HighScoreRanks; ++r) {
                 EXPECT_EQ(ItemText(dialog, IDC_SCORES_NAME0 + r), "") << r;
                 EXPECT_EQ(ItemText(dialog, IDC_SCORES_SCORE0 + r), "0") << r;
             }
             EXPECT_EQ(ShownTile(1, boardGeometry.height), TILE_FACE_SAD);
             EXPECT_EQ(FileBytes("Trilith.INI"), *bytes);
             Press(PmKeyReturn);
         });
    EXPECT_EQ(Run(), 0);
}

// The player is told where the damaged file went, before the name is asked.
// The score goes into the table of the well it was played in, and with no
// stored record left this copy's settings are stored with it.
TEST_F(HighScores, AnUnreadableProfileAtTheEndIsSetAsideAndTheScoreKeepsItsTable) {
    OptionsRecord record{};
    record.version = OptionsVersion;
    record.sound = 1;
    record.difficulty = DifficultyNormal;
    WriteEntryName(record.tables[DifficultyNormal][0], "Kept");
    record.tables[DifficultyNormal][0].score = 500;
    StoreRecord(record);
    const std::vector<uint8_t> damage(64, 'x');
    Then([&] {
        // The program has already read the good record when the file is overwritten, so it still
        // has the settings in memory but finds the file unreadable when the game ends.
        WriteBytesTo("Trilith.INI", damage);
        EndWithADrop();
    });
    When([] { return ActiveDialog("Scores set aside") != NULLHANDLE; },
         [] {
             EXPECT_EQ(ItemText(ActiveDialog("Scores set aside"), IDC_NOTICE_TEXT),
                       "Trilith.INI.bad");
             Press(PmKeyReturn);
         });
    When(NameDialogOpen, [] {
        Type("Ann");
        Press(PmKeyReturn);
    });
    When(TableOpen, [&] {
        const HWND dialog = ActiveDialog("High Scores");
        // "Kept" with 500 points would stand above a score of 11. "Ann" at rank 0 shows that the
        // new record starts with empty tables.
        EXPECT_EQ(ItemText(dialog, IDC_SCORES_NAME0), "Ann");
        const OptionsRecord stored = StoredRecord();
        EXPECT_EQ(stored.difficulty, DifficultyNormal);
        EXPECT_EQ(stored.sound, 1);
        EXPECT_EQ(StoredName(DifficultyNormal, 0), "Ann");
        EXPECT_EQ(stored.tables[DifficultyEasy][0].score, 0);
        // The damaged bytes must survive unchanged under the new name.
        EXPECT_EQ(FileBytes("Trilith.INI.bad"), damage);
        // The menu and the well stay as they were.
        EXPECT_TRUE(Checked(IDM_NORMAL));
        EXPECT_TRUE(Checked(IDM_SOUND));
        EXPECT_EQ(boardGeometry.height, 16);
        Press(PmKeyReturn);
    });
    EXPECT_EQ(Run(), 0);
}

} // namespace
