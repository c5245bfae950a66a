// Two copies of the game over one profile, each ending games and toggling
// sound in whatever order the machine runs them: every name is kept, and the
// setting stored is the one set last, whoever stored something after it.
#include "options.h"
#include "os2.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// One game over, as the game does it: the tables as stored now, the score
// inserted, named, saved.
int EndGame(const char* name, int32_t score) {
    ReloadScores(NULLHANDLE);
    const int rank = InsertScore(1, score, 1);
    if (rank < 0)
        return 0;
    WriteEntryName(options.tables[1][rank], name);
    return SaveScore(NULLHANDLE, 1, rank);
}

std::set<std::string> StoredNames() {
    ResetOptions();
    EXPECT_EQ(LoadOptions(NULLHANDLE), 1);
    std::set<std::string> names;
    for (const HighScoreEntry& entry : options.tables[1]) {
        char name[HighScoreNameSize + 1];
        ReadEntryName(entry, name);
        if (*name)
            names.insert(name);
    }
    return names;
}

using TwoCopies = InTempDirectory;

TEST_F(TwoCopies, KeepEveryNameAndTheLastSetting) {
    ResetOptions();
    options.difficulty = 1;
    ASSERT_EQ(SaveDifficulty(NULLHANDLE), 1);
    // This copy started before the others and never reloads its settings.
    ResetOptions();
    ASSERT_EQ(LoadOptions(NULLHANDLE), 1);

    const int games = 4;
    const char* copies[] = {"A", "B"};
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            ResetOptions();
            LoadOptions(NULLHANDLE);
            int failed = 0;
            for (int g = 0; g < games; ++g) {
                char name[8];
                std::snprintf(name, sizeof name, "%s%d", copies[c], g);
                failed += !EndGame(name, 100 * (g + 1) + c);
                options.sound = !options.sound;
                failed += !SaveSound(NULLHANDLE);
            }
            _exit(failed);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    std::set<std::string> expected;
    for (const char* copy : copies)
        for (int g = 0; g < games; ++g)
            expected.insert(copy + std::to_string(g));
    EXPECT_EQ(StoredNames(), expected);

    // A copy sets sound on; then one that still holds sound off in memory
    // ends a game: its save keeps the other's setting, and adds its name.
    const OptionsRecord stale = options;
    options.sound = 1;
    ASSERT_EQ(SaveSound(NULLHANDLE), 1);
    options = stale;
    options.sound = 0;
    ASSERT_EQ(EndGame("C", 50), 1);
    expected.insert("C");
    EXPECT_EQ(StoredNames(), expected);
    EXPECT_EQ(options.sound, 1);
    EXPECT_EQ(options.difficulty, 1);
}

} // namespace
