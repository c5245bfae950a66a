// A process killed in the middle of saving never leaves a profile that cannot
// be read, nor one holding anything but a value that was written.
#include "pm/os2.h"
#include "pm/profile/profile_file.h"
#include "settings/options.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

namespace {

// Every score of the record carries the number of the save.
void Stamp(int32_t number) {
    for (auto& table : options.tables)
        for (HighScoreEntry& entry : table)
            entry.score = number;
    options.sound = number & 1;
}

// The save number a stored record carries, or -1 when its fields disagree.
int32_t NumberOf(const std::vector<uint8_t>& value) {
    OptionsRecord record;
    if (value.size() != sizeof record)
        return -1;
    std::memcpy(&record, value.data(), sizeof record);
    int32_t number = record.tables[0][0].score;
    for (auto& table : record.tables)
        for (HighScoreEntry& entry : table)
            if (entry.score != number)
                return -1;
    if (record.version != OptionsVersion || record.sound != (number & 1))
        return -1;
    return number;
}

using KilledWhileSaving = InTempDirectory;

TEST_F(KilledWhileSaving, LeavesAWholeProfile) {
    HINI profile = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    ASSERT_NE(profile, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileData(profile, "Other", "kept", "bystander", 9));
    PrfCloseProfile(profile);
    Stamp(0);
    ASSERT_EQ(SaveOptions(NULLHANDLE), 1);

    unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const int32_t savesPerRound = 100000;
    int32_t last = 0;
    for (int round = 1; round <= 25; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int32_t i = 1; i <= savesPerRound; ++i) {
                Stamp(round * savesPerRound + i);
                SaveOptions(NULLHANDLE);
            }
            _exit(0);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        int directory = open(".", O_RDONLY | O_DIRECTORY);
        profile::Contents contents;
        profile::ReadResult read = profile::ReadFile(directory, "Trilith.INI", contents);
        close(directory);
        ASSERT_EQ(read, profile::ReadResult::Read) << "round " << round;
        const std::vector<uint8_t>* value = profile::FindValue(contents, "Trilith", "Options");
        ASSERT_NE(value, nullptr);
        int32_t number = NumberOf(*value);
        // Either an earlier value or one of this round's, never an older one.
        EXPECT_TRUE(number == last ||
                    (number > round * savesPerRound && number <= (round + 1) * savesPerRound))
            << "round " << round << " read " << number << " after " << last;
        last = number;
        const std::vector<uint8_t>* kept = profile::FindValue(contents, "Other", "kept");
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(std::string(kept->begin(), kept->end()), "bystander");
    }
    EXPECT_FALSE(std::filesystem::exists("Trilith.INI.bad"));
}

} // namespace
