// Saves that fail mid-session, on a real full disk and a real read-only
// folder (a small tmpfs, mounted for the test): the player is told why, the
// chosen difficulty and the new score stay in use, and both are written by
// the next save once the disk has room again.
#include "game_fixture.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

using SaveFailure = GameTest;

constexpr int32_t DropScore = 11; // BlockTheWell and a hard drop at level 4

bool NotSavedOpen() {
    return ActiveDialog("Scores not saved") != NULLHANDLE;
}

bool NameDialogOpen() {
    return ActiveDialog("Congratulations") != NULLHANDLE;
}

bool TableOpen() {
    return ActiveDialog("High Scores") != NULLHANDLE;
}

bool BackAtTheGame() {
    return WinQueryActiveWindow(HWND_DESKTOP) == frontEndHandles.hwndFrame;
}

// Writes until the disk is full.
void Fill(const char* path) {
    FILE* file = std::fopen(path, "wb");
    ASSERT_NE(file, nullptr);
    static const char block[4096] = {};
    while (std::fwrite(block, 1, sizeof block, file) == sizeof block && std::fflush(file) == 0) {
    }
    std::fclose(file);
}

struct Breakage {
    const char* what;
    const char* reason; // in the box
    void (*breakDisk)(const std::string& mount);
    void (*mend)(const std::string& mount);
};

const Breakage Breakages[] = {
    {"full disk", "No space left on device",
     [](const std::string& mount) { Fill((mount + "/filler").c_str()); },
     [](const std::string& mount) { std::filesystem::remove(mount + "/filler"); }},
    {"read-only folder", "Read-only file system",
     [](const std::string& mount) {
         ASSERT_EQ(::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
     },
     [](const std::string& mount) {
         ASSERT_EQ(::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
     }},
};

TEST_F(SaveFailure, IsSaidAndTheScoreAndDifficultyAreWrittenOnceTheDiskHasRoom) {
    for (const Breakage& b : Breakages) {
        SCOPED_TRACE(b.what);
        const std::string mount = directory_ + "/disk";
        std::filesystem::create_directory(mount);
        if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): "
                         << std::strerror(errno);
        }
        std::filesystem::current_path(mount);
        Restart();
        Then([&] {
            b.breakDisk(mount);
            Command(IDM_HARD);
        });
        When(NotSavedOpen, [&] {
            const std::string text = ItemText(ActiveDialog("Scores not saved"), IDC_NOTICE_TEXT);
            EXPECT_NE(text.find(b.reason), std::string::npos) << text;
            Picture(std::string("not-saved-") + (b.reason[0] == 'N' ? "full" : "ro"));
            // The well is already the chosen one behind the box.
            EXPECT_EQ(options.difficulty, DifficultyHard);
            EXPECT_TRUE(Checked(IDM_HARD));
            Press(PmKeyReturn);
        });
        When(BackAtTheGame, [] {
            BlockTheWell();
            Press(PmKeySpace);
        });
        When(NameDialogOpen, [] {
            Type("Ann");
            Press(PmKeyReturn);
        });
        // Said once while saves keep failing: no second box at game over.
        When(TableOpen, [&] {
            const HWND dialog = ActiveDialog("High Scores");
            EXPECT_EQ(ItemText(dialog, IDC_SCORES_NAME0), "Ann");
            EXPECT_EQ(ItemText(dialog, IDC_SCORES_SCORE0), std::to_string(DropScore));
            EXPECT_EQ(options.difficulty, DifficultyHard);
            EXPECT_EQ(ShownStatusRow(), ExpectedStatusRow());
            bool found = false;
            EXPECT_EQ(StoredRecord(&found).tables[DifficultyHard][0].score, 0);
            Press(PmKeyReturn);
        });
        When(BackAtTheGame, [&] {
            b.mend(mount);
            Command(IDM_SOUND); // the next save that succeeds
        });
        Then([&] {
            EXPECT_FALSE(NotSavedOpen());
            const OptionsRecord stored = StoredRecord();
            EXPECT_EQ(stored.difficulty, DifficultyHard);
            EXPECT_EQ(stored.sound, 1);
            EXPECT_STREQ(stored.tables[DifficultyHard][0].name, "Ann");
            EXPECT_EQ(stored.tables[DifficultyHard][0].score, DropScore);
        });
        EXPECT_EQ(Run(), 0);
        std::filesystem::current_path(directory_);
        EXPECT_EQ(umount(mount.c_str()), 0);
    }
}

} // namespace
