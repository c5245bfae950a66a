// Any bytes as the profile file, then the options record used as the game
// uses it: load, look up the table of the difficulty, read every name, enter a
// score, save, and load again.
//
// The first byte chooses the shape: odd, the rest is the whole file; even,
// the rest is the stored value inside a well-formed profile, so that the
// record's own fields get explored too.
#include "pm/profile/profile_format.h"
#include "settings/options.h"

#include <unistd.h>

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

void WriteFile(const uint8_t* data, std::size_t size) {
    FILE* file = std::fopen("Trilith.INI", "wb");
    if (file == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "trilith-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr);
    workDirectory = pattern;
    std::filesystem::current_path(workDirectory);
    std::atexit(RemoveWorkDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    if (data[0] & 1) {
        WriteFile(data + 1, size - 1);
    } else {
        profile::Contents contents;
        std::size_t valueSize = std::min(size - 1, profile::MaxValueSize);
        profile::SetValue(contents, "Trilith", "Options", data + 1, valueSize);
        std::vector<uint8_t> bytes = profile::Serialize(contents);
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
    if (HighScoreEntry* table = DifficultyTable(options.difficulty)) {
        int32_t best = table[0].score;
        int rank = InsertScore(options.difficulty, best, 4);
        Check(rank == 0);
        WriteEntryName(table[rank], "fuzz");
    } else {
        Check(InsertScore(options.difficulty, 1, 4) == -1);
    }

    if (SaveOptions(NULLHANDLE) == 1) {
        OptionsRecord saved = options;
        ResetOptions();
        Check(LoadOptions(NULLHANDLE) == 1);
        Check(std::memcmp(&saved, &options, sizeof options) == 0);
    }
    return 0;
}
