// A copy of the game killed at any moment inside its saves never leaves a
// profile that cannot be read, never loses a score whose save had succeeded,
// and leaves at most its own one temporary file, which the next start removes.
#include "options.h"
#include "os2.h"
#include "profile_file.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace {

// The stored record (all zero before the first save), read without the
// profile calls, which would tidy up.
bool ReadStored(OptionsRecord& record, std::vector<uint8_t>& kept) {
    int directory = open(".", O_RDONLY | O_DIRECTORY);
    PmProfile::Contents contents;
    PmProfile::ReadResult read = PmProfile::ReadFile(directory, "Trilith.INI", contents);
    close(directory);
    if (read != PmProfile::ReadResult::Read)
        return false;
    const std::vector<uint8_t>* value = PmProfile::FindValue(contents, "Trilith", "Options");
    const std::vector<uint8_t>* other = PmProfile::FindValue(contents, "Other", "kept");
    if (other == nullptr || (value != nullptr && value->size() != sizeof record))
        return false;
    record = OptionsRecord{};
    if (value != nullptr)
        std::memcpy(&record, value->data(), sizeof record);
    kept = *other;
    return true;
}

int Temporaries() {
    int count = 0;
    for (const std::string& name : DirectoryNames("."))
        count += name.rfind(".Trilith.INI.", 0) == 0;
    return count;
}

// Ends games one after another, each scoring one more than the best stored,
// named after its score, toggling sound between them; tells the parent each
// score whose save succeeded.
[[noreturn]] void Play(int report) {
    ResetOptions();
    LoadOptions(NULLHANDLE);
    for (;;) {
        ReloadScores(NULLHANDLE);
        const int32_t score = options.tables[1][0].score + 1;
        const int rank = InsertScore(1, score, 2);
        char name[16];
        std::snprintf(name, sizeof name, "n%d", score);
        WriteEntryName(options.tables[1][rank], name);
        if (SaveScore(NULLHANDLE, 1, rank) == 1 && write(report, &score, sizeof score) < 0)
            _exit(1);
        options.sound = !options.sound;
        SaveSound(NULLHANDLE);
    }
}

using KilledWhileSaving = InTempDirectory;

TEST_F(KilledWhileSaving, LeavesAReadableProfileWithEverySavedScore) {
    HINI profile = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    ASSERT_NE(profile, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileData(profile, "Other", "kept", "bystander", 9));
    PrfCloseProfile(profile);

    unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    int32_t confirmed = 0; // the best score whose save succeeded
    int unreadable = 0, lost = 0, leftOver = 0;
    const int kills = 100;
    for (int round = 1; round <= kills; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            Play(report[1]);
        }
        close(report[1]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        int32_t score;
        while (read(report[0], &score, sizeof score) == sizeof score)
            confirmed = std::max(confirmed, score);
        close(report[0]);

        OptionsRecord stored;
        std::vector<uint8_t> kept;
        if (!ReadStored(stored, kept)) {
            ++unreadable;
            ADD_FAILURE() << "round " << round << ": the profile cannot be read";
            continue;
        }
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "bystander");
        // Scores only grow, so the ten newest are the table, best first, and
        // the last one confirmed is among them.
        const HighScoreEntry* table = stored.tables[1];
        bool found = false;
        for (int r = 0; r < HighScoreRanks; ++r) {
            if (table[r].score == 0)
                continue;
            char expected[16];
            std::snprintf(expected, sizeof expected, "n%d", table[r].score);
            EXPECT_STREQ(table[r].name, expected) << "round " << round << " rank " << r;
            EXPECT_TRUE(r == 0 || table[r].score == table[r - 1].score - 1)
                << "round " << round << " rank " << r;
            found = found || table[r].score == confirmed;
        }
        if (confirmed != 0 && !found) {
            ++lost;
            ADD_FAILURE() << "round " << round << ": score " << confirmed << " is lost";
        }
        const int temporaries = Temporaries();
        leftOver = std::max(leftOver, temporaries);
        EXPECT_LE(temporaries, 1) << "round " << round;
    }
    // The next start removes what the killed copies left.
    ResetOptions();
    EXPECT_EQ(LoadOptions(NULLHANDLE), 1);
    EXPECT_EQ(Temporaries(), 0);
    EXPECT_GT(confirmed, 0) << "no save ever finished";
    std::printf("kill run: %d kills, %d unreadable, %d lost entries, at most %d temporary file(s) "
                "left, %d scores saved\n",
                kills, unreadable, lost, leftOver, confirmed);
}

} // namespace
