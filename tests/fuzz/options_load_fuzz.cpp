// Any bytes as the profile file, then the options record used as the game
// uses it: load, look up the table of the difficulty, read every name, end a
// game at a rank the input chooses, save it and a setting, and load again.
//
// The first byte chooses the shape: odd, the rest is the whole file; even,
// the rest is the stored value inside a well-formed profile, so that the
// record's own fields get explored too. Its other bits choose the rank.
#include "options.h"
#include "profile_format.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path workDirectory;

void RemoveWorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(workDirectory, ignored);
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Made on the first input, not at start: with -jobs the parent process only
// starts the workers and writes their logs into its own current directory,
// which must stay where the caller ran it.
void EnterWorkDirectory() {
    if (!workDirectory.empty())
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "trilith-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr);
    workDirectory = pattern;
    std::filesystem::current_path(workDirectory);
    std::atexit(RemoveWorkDirectory);
}

void WriteFile(const uint8_t* data, std::size_t size) {
    FILE* file = std::fopen("Trilith.INI", "wb");
    if (file == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

// The rank InsertScore must give: the first whose score the new one reaches.
int ExpectedRank(const HighScoreEntry* table, int32_t score) {
    for (int r = 0; r < HighScoreRanks; ++r)
        if (score >= table[r].score)
            return r;
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    EnterWorkDirectory();
    ForgetPendingSavesForTest();
    if (data[0] & 1) {
        WriteFile(data + 1, size - 1);
    } else {
        PmProfile::Contents contents;
        std::size_t valueSize = std::min(size - 1, PmProfile::MaxValueSize);
        PmProfile::SetValue(contents, "Trilith", "Options", data + 1, valueSize);
        std::vector<uint8_t> bytes = PmProfile::Serialize(contents);
        WriteFile(bytes.data(), bytes.size());
    }

    ResetOptions();
    LoadOptions(NULLHANDLE);

    for (int d = 0; d < DifficultyCount; ++d) {
        for (const HighScoreEntry& entry : options.tables[d]) {
            char name[HighScoreNameSize + 1];
            ReadEntryName(entry, name);
            Check(std::strlen(name) <= HighScoreNameSize);
        }
    }
    // Ranks 0..9 tie the score there (one more than rank 9's for rank 10, so
    // that the lowest place and no place at all are both reached).
    const int choice = (data[0] >> 1) % (HighScoreRanks + 1);
    if (HighScoreEntry* table = DifficultyTable(options.difficulty)) {
        const int32_t score = choice < HighScoreRanks ? table[choice].score
                              : table[HighScoreRanks - 1].score == INT32_MIN
                                  ? INT32_MIN
                                  : table[HighScoreRanks - 1].score - 1;
        const int expected = ExpectedRank(table, score);
        const int rank = InsertScore(options.difficulty, score, 4);
        Check(rank == expected);
        if (rank >= 0) {
            WriteEntryName(table[rank], "fuzz");
            SaveScore(NULLHANDLE, options.difficulty, rank);
        }
    } else {
        Check(InsertScore(options.difficulty, 1, 4) == -1);
        Check(SaveScore(NULLHANDLE, options.difficulty, 0) == 0);
    }

    options.sound = !options.sound;
    if (SaveSound(NULLHANDLE) == 1) {
        OptionsRecord saved = options;
        ResetOptions();
        Check(LoadOptions(NULLHANDLE) == 1);
        Check(std::memcmp(&saved, &options, sizeof options) == 0);
    }
    return 0;
}
