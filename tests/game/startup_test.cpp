// Start-up, the stored settings, the two settings commands, and the end.
#include "game_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

using StartUp = GameTest;

// Each step handed to Then is played later, inside Run(), so the checks see a program that has
// finished starting. Run() returns the exit status, hence the closing comparison with 0.
TEST_F(StartUp, FirstStartWithoutAProfileIsEasyWithSoundOffAndStoresTheRecord) {
    Then([] {
        EXPECT_EQ(boardGeometry.width, 8);
        EXPECT_EQ(boardGeometry.height, 20);
        EXPECT_EQ(boardGeometry.kindLimit, 6);
        EXPECT_FALSE(Checked(IDM_SOUND));
        EXPECT_TRUE(Checked(IDM_EASY));
        EXPECT_FALSE(Checked(IDM_NORMAL));
        EXPECT_FALSE(Checked(IDM_HARD));
        // The client area is 20 pixels per cell plus one extra row for the status: 8 * 20 = 160
        // wide and (20 + 1) * 20 = 420 high.
        EXPECT_EQ(ClientSize().x, 160);
        EXPECT_EQ(ClientSize().y, 420);
        EXPECT_EQ(FrameCorner().x, 200);
        EXPECT_EQ(FrameCorner().y, 20);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frontEndHandles.hwndFrame);
        bool found = false;
        const OptionsRecord stored = StoredRecord(&found);
        EXPECT_TRUE(found);
        EXPECT_EQ(stored.version, OptionsVersion);
        EXPECT_EQ(stored.sound, 0);
        EXPECT_EQ(stored.difficulty, 0);
        const std::vector<HeadlessWindow> windows = HeadlessWindows();
        // This check has to stop the step, because the lines after it index windows[0].
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].title, "Trilith");
        EXPECT_TRUE(windows[0].visible);
        EXPECT_EQ(windows[0].iconWidth, ICON_SIZE);
        // The game the player sees: a piece at the top of an otherwise empty well.
        EXPECT_EQ(gameState.piecesSpawned, 1);
        EXPECT_EQ(gameState.tickCount, 0);
        ExpectWellShowsBoard();
        EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
        Picture("first-start");
    });
    // Each of the two start-up steps stores the record, changed or not.
    Then([] {
        // Removing the file before each call means that the record read back can have come from
        // that call alone. The values passed equal the stored ones, so a routine that skipped
        // unchanged settings would leave no file.
        std::filesystem::remove("Trilith.INI");
        ToggleSound(0);
        EXPECT_EQ(StoredRecord().version, OptionsVersion);
        std::filesystem::remove("Trilith.INI");
        SelectDifficulty(0);
        EXPECT_EQ(StoredRecord().version, OptionsVersion);
    });
    EXPECT_EQ(Run(), 0);
}

// Version 119 stands for any number other than OptionsVersion. The record carries non-default
// settings and one score entry, so a program that fell back to defaults would show the 8 by 20
// well of Easy instead of Hard's 7 by 16.
TEST_F(StartUp, AStoredRecordOfAnotherVersionIsUsedAsReadAndStampedAgain) {
    OptionsRecord old{};
    old.version = 119;
    old.sound = 1;
    old.difficulty = DifficultyHard;
    WriteEntryName(old.tables[DifficultyHard][0], "Ann");
    old.tables[DifficultyHard][0].score = 321;
    StoreRecord(old);
    Then([&] {
        EXPECT_EQ(boardGeometry.width, 7);
        EXPECT_EQ(boardGeometry.height, 16);
        EXPECT_TRUE(Checked(IDM_SOUND));
        EXPECT_TRUE(Checked(IDM_HARD));
        EXPECT_FALSE(Checked(IDM_EASY));
        EXPECT_EQ(ClientSize().x, 140);
        EXPECT_EQ(ClientSize().y, 340);
        // The expected record is the old one with one field replaced. Comparing all its bytes also
        // covers the score tables, so Ann's 321 must have come through the start and the storing
        // untouched.
        OptionsRecord expected = old;
        expected.version = OptionsVersion;
        const OptionsRecord stored = StoredRecord();
        EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0);
    });
    EXPECT_EQ(Run(), 0);
}

// With difficulty 5 no menu item matches and no well is selected. The height tells the cases
// apart: Easy would give 20 rows and a client height of 420, while the 16 rows here give (16 + 1)
// * 20 = 340.
TEST_F(StartUp, AStoredDifficultyOutsideTheThreeChecksNoneAndKeepsTheWell) {
    OptionsRecord odd{};
    odd.version = OptionsVersion;
    odd.difficulty = 5;
    StoreRecord(odd);
    Then([] {
        EXPECT_FALSE(Checked(IDM_EASY));
        EXPECT_FALSE(Checked(IDM_NORMAL));
        EXPECT_FALSE(Checked(IDM_HARD));
        // The well of program start, Normal's, fitted and shown.
        EXPECT_EQ(boardGeometry.width, 8);
        EXPECT_EQ(boardGeometry.height, 16);
        EXPECT_EQ(ClientSize().y, 340);
        EXPECT_EQ(gameState.piecesSpawned, 1);
        EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(StartUp, ChoosingTheCurrentDifficultyChangesNothing) {
    // This local is written in one step and read in a later one. The steps hold it by reference,
    // so it has to live until Run() returns.
    int spawned = 0;
    Then([&] {
        Press(PmKeyLeft);
        spawned = gameState.piecesSpawned;
    });
    Then([&] {
        // The set-up makes each possible side effect visible: a store would bring the file back, a
        // refit would move the frame away from (300, 100), and a new game would change the piece
        // count or the piece's column.
        std::filesystem::remove("Trilith.INI");
        WinSetWindowPos(frontEndHandles.hwndFrame, HWND_TOP, 300, 100, 0, 0, SWP_MOVE);
        Command(IDM_EASY);
    });
    Then([&] {
        EXPECT_FALSE(std::filesystem::exists("Trilith.INI"));
        EXPECT_EQ(FrameCorner().x, 300);
        EXPECT_EQ(gameState.piecesSpawned, spawned);
        EXPECT_EQ(gameState.pieceX, 3); // the move before still stands
        EXPECT_TRUE(Checked(IDM_EASY));
    });
    EXPECT_EQ(Run(), 0);
}

// Both cases are queued before the single Run(), three steps apiece: disturb the game, give the
// command, check. They share one program, so Hard is chosen from the Normal game that the first
// case leaves behind, and the order of the table matters.
TEST_F(StartUp, AnotherDifficultyResizesMovesBackAndStartsAtTheCurrentLevel) {
    struct Case {
        USHORT command;
        int difficulty, width, height, kindLimit;
        LONG clientWidth, clientHeight;
    };
    const Case cases[] = {
        {IDM_NORMAL, DifficultyNormal, 8, 16, 7, 160, 340},
        {IDM_HARD, DifficultyHard, 7, 16, 7, 140, 340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Then([] {
            // The drop earns a score, so that the later 0 proves a new game, and level 7 differs
            // from a fresh start, so that keeping it can be seen.
            HardDrop(); // a game under way, with a score
            gameState.level = 7;
            WinSetWindowPos(frontEndHandles.hwndFrame, HWND_TOP, 300, 100, 0, 0, SWP_MOVE);
        });
        // The command has a step to itself, and its effects are looked at in the following one.
        Then([&] { Command(c.command); });
        Then([&] {
            EXPECT_EQ(options.difficulty, c.difficulty);
            EXPECT_EQ(StoredRecord().difficulty, c.difficulty);
            EXPECT_EQ(boardGeometry.width, c.width);
            EXPECT_EQ(boardGeometry.height, c.height);
            EXPECT_EQ(boardGeometry.kindLimit, c.kindLimit);
            EXPECT_EQ(ClientSize().x, c.clientWidth);
            EXPECT_EQ(ClientSize().y, c.clientHeight);
            // The frame was moved to (300, 100) beforehand. Finding it at (200, 20) shows that the
            // change of difficulty put it back to its start-up corner.
            EXPECT_EQ(FrameCorner().x, 200);
            EXPECT_EQ(FrameCorner().y, 20);
            EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frontEndHandles.hwndFrame);
            EXPECT_EQ(gameState.level, 7);
            EXPECT_EQ(gameState.score, 0);
            EXPECT_EQ(gameState.piecesSpawned, 1);
            EXPECT_TRUE(Checked(c.command));
            EXPECT_FALSE(Checked(IDM_EASY));
            ExpectWellShowsBoard();
            EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
            Picture(c.difficulty == DifficultyHard ? "hard-start" : "normal-start");
        });
    }
    EXPECT_EQ(Run(), 0);
}

TEST_F(StartUp, SoundTwiceReturnsToTheStartAndFollowsTheCheckMark) {
    Then([] { Command(IDM_SOUND); });
    Then([] {
        EXPECT_EQ(options.sound, 1);
        EXPECT_TRUE(Checked(IDM_SOUND));
        EXPECT_EQ(StoredRecord().sound, 1);
        Command(IDM_SOUND);
    });
    Then([] {
        EXPECT_EQ(options.sound, 0);
        EXPECT_FALSE(Checked(IDM_SOUND));
        EXPECT_EQ(StoredRecord().sound, 0);
        // The setting disagrees with the menu (as after a reload): Sound
        // makes it the opposite of the check mark.
        options.sound = 1;
        // Here the setting is 1 and the item is unchecked. Flipping the setting would give 0,
        // whereas the opposite of the check mark gives 1, which is what the next step expects.
        Command(IDM_SOUND);
    });
    Then([] {
        EXPECT_EQ(options.sound, 1);
        EXPECT_TRUE(Checked(IDM_SOUND));
    });
    EXPECT_EQ(Run(), 0);
}

// Each pass needs a complete program life, so Restart() and Run() stand inside the loop, unlike in
// the tests that queue all their steps for one run.
TEST_F(StartUp, CloseAndExitEndTheProgramWithStatusZeroAndNothingSaved) {
    for (bool exitCommand : {false, true}) {
        SCOPED_TRACE(exitCommand ? "Exit" : "close button");
        Restart();
        Then([&] {
            // Start-up itself stores the record, so the file is removed once the program is
            // running. If it exists after the end, closing must have written it.
            std::filesystem::remove("Trilith.INI");
            if (exitCommand) {
                Command(IDM_EXIT);
            } else {
                HeadlessCloseButton(HeadlessNow(), frontEndHandles.hwndFrame);
            }
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_FALSE(std::filesystem::exists("Trilith.INI"));
        EXPECT_TRUE(HeadlessWindows().empty());
    }
}

// The box of a start that could not read the profile: over the main window,
// which already shows the game; count says how often it opened.
void ExpectNotReadBoxOverTheGame(const std::string& reason, int& count) {
    const HWND box = ActiveDialog("Scores not read");
    ASSERT_NE(box, NULLHANDLE);
    ++count;
    EXPECT_EQ(ItemText(box, IDC_NOTICE_TEXT), reason);
    EXPECT_EQ(WinQueryWindow(box, QW_OWNER), frontEndHandles.hwndFrame);
    EXPECT_TRUE(WinIsWindowVisible(frontEndHandles.hwndFrame));
    // The game that the player sees waits behind it.
    EXPECT_EQ(gameState.piecesSpawned, 1);
    EXPECT_EQ(gameState.paused, 1);
    EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
}

bool NotReadOpen() {
    return ActiveDialog("Scores not read") != NULLHANDLE;
}

bool BackAtTheGame() {
    return WinQueryActiveWindow(HWND_DESKTOP) == frontEndHandles.hwndFrame;
}

// Another copy holds the lock past the wait, as one stopped inside its save
// does: this copy says so once its window shows, plays on its own settings
// and writes none that nobody chose. What the player then changes is written
// as that change alone, once the lock is free.
TEST_F(StartUp, ALockHeldAtStartIsSaidOverTheWindowAndLeavesWhatIsStored) {
    OptionsRecord stored{};
    stored.version = OptionsVersion;
    stored.sound = 0;
    stored.difficulty = DifficultyHard;
    WriteEntryName(stored.tables[DifficultyHard][0], "Kept");
    stored.tables[DifficultyHard][0].score = 500;
    StoreRecord(stored);
    const std::vector<uint8_t> before = FileBytes("Trilith.INI");
    const int held = open("Trilith.INI.lock", O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    int boxes = 0;
    When(NotReadOpen, [&] {
        ExpectNotReadBoxOverTheGame("another copy of the game kept the profile locked", boxes);
        EXPECT_TRUE(Checked(IDM_EASY));
        EXPECT_FALSE(Checked(IDM_SOUND));
        Picture("not-read");
        close(held); // the other copy is done
        Press(PmKeyReturn);
    });
    When(BackAtTheGame, [&] {
        EXPECT_EQ(gameState.paused, 0);
        EXPECT_EQ(FileBytes("Trilith.INI"), before);
        Command(IDM_SOUND);
    });
    Then([&] {
        EXPECT_FALSE(NotReadOpen());
        OptionsRecord expected = stored;
        expected.sound = 1;
        const OptionsRecord now = StoredRecord();
        EXPECT_EQ(std::memcmp(&now, &expected, sizeof now), 0);
        Command(IDM_NORMAL);
    });
    Then([&] {
        EXPECT_EQ(StoredRecord().difficulty, DifficultyNormal);
        EXPECT_EQ(StoredRecord().sound, 1);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(boxes, 1);
}

// Profiles that are there but cannot be read: each says its own reason,
// once, and saves no box of failed saves on a player who changed nothing.
TEST_F(StartUp, AnUnreadableProfileIsSaidOnceWithItsReason) {
    struct Case {
        const char* what;
        void (*make)();
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [] { std::filesystem::create_directory("Trilith.INI"); },
         "Trilith.INI is a folder, not a file"},
        {"a FIFO", [] { ASSERT_EQ(mkfifo("Trilith.INI", 0600), 0); },
         "Trilith.INI is not a plain file"},
        {"a link to itself", [] { std::filesystem::create_symlink("Trilith.INI", "Trilith.INI"); },
         "Trilith.INI is a link that leads round in a loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("Trilith.INI");
        Restart();
        c.make();
        int boxes = 0;
        When(NotReadOpen, [&] {
            ExpectNotReadBoxOverTheGame(c.reason, boxes);
            Press(PmKeyReturn);
        });
        When(BackAtTheGame, [] { Command(IDM_HIGHSCORES); });
        When([] { return ActiveDialog("High Scores") != NULLHANDLE; }, [] { Press(PmKeyReturn); });
        When(BackAtTheGame, [] { EXPECT_EQ(ActiveDialog("Scores not saved"), NULLHANDLE); });
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(boxes, 1);
    }
}

// A damaged profile is set aside as the start reads it, and the player is
// told the file it went to, over the window, once; the tables start empty.
TEST_F(StartUp, ADamagedProfileIsSaidOnceNamingTheFileItWasKeptAs) {
    WriteBytesTo("Trilith.INI.bad", {'o', 'l', 'd'});
    const std::vector<uint8_t> damage(100, 'x');
    WriteBytesTo("Trilith.INI", damage);
    int boxes = 0;
    When([] { return ActiveDialog("Scores set aside") != NULLHANDLE; },
         [&] {
             ++boxes;
             const HWND box = ActiveDialog("Scores set aside");
             EXPECT_EQ(ItemText(box, IDC_NOTICE_TEXT), "Trilith.INI.bad.1");
             EXPECT_EQ(WinQueryWindow(box, QW_OWNER), frontEndHandles.hwndFrame);
             EXPECT_TRUE(WinIsWindowVisible(frontEndHandles.hwndFrame));
             Picture("set-aside");
             Press(PmKeyReturn);
         });
    When(BackAtTheGame, [] { Command(IDM_HIGHSCORES); });
    When([] { return ActiveDialog("High Scores") != NULLHANDLE; },
         [] {
             EXPECT_EQ(ItemText(ActiveDialog("High Scores"), IDC_SCORES_NAME0), "");
             Press(PmKeyReturn);
         });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(FileBytes("Trilith.INI.bad.1"), damage);
    EXPECT_EQ(FileBytes("Trilith.INI.bad"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST_F(StartUp, NoWindowSystemEndsWithStatusOneAndOneLineSayingWhy) {
    OptionsRecord stored{};
    stored.version = OptionsVersion;
    stored.sound = 1;
    StoreRecord(stored);
    const std::vector<uint8_t> before = FileBytes("Trilith.INI");
    HeadlessFailNextStart();
    testing::internal::CaptureStderr();
    const int status = TrilithMain();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    // With the layer's reason, as the real host gives the window system's.
    EXPECT_EQ(said.rfind("Trilith: cannot open a window: ", 0), 0u) << said;
    EXPECT_GT(said.size(), std::string("Trilith: cannot open a window: \n").size()) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(HeadlessWindows().empty());
    EXPECT_EQ(FileBytes("Trilith.INI"), before);

    // Nor does it make a profile, or its lock, where there is none.
    std::filesystem::remove("Trilith.INI");
    std::filesystem::remove("Trilith.INI.lock");
    HeadlessFailNextStart();
    testing::internal::CaptureStderr();
    EXPECT_EQ(TrilithMain(), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_empty(directory_));
}

} // namespace
