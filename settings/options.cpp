// The options record and its storage.
#include "settings/options.h"

#include "pm/os2.h"

#include <cstring>

OptionsRecord options;

namespace {

const char ProfileName[] = "Trilith.INI";
const char ApplicationName[] = "Trilith";
const char KeyName[] = "Options";

} // namespace

void ResetOptions() {
    std::memset(&options, 0, sizeof options);
}

int LoadOptions(HAB hab) {
    ULONG length = sizeof options;
    HINI profile = PrfOpenProfile(hab, ProfileName);
    if (profile == NULLHANDLE)
        return 0;
    if (!PrfQueryProfileData(profile, ApplicationName, KeyName, &options, &length)) {
        PrfCloseProfile(profile);
        return 0;
    }
    if (options.version != OptionsVersion) {
        PrfCloseProfile(profile);
        return 0;
    }
    PrfCloseProfile(profile);
    return 1;
}

int SaveOptions(HAB hab) {
    HINI profile = PrfOpenProfile(hab, ProfileName);
    if (profile == NULLHANDLE)
        return 0;
    options.version = OptionsVersion;
    if (!PrfWriteProfileData(profile, ApplicationName, KeyName, &options, sizeof options)) {
        PrfCloseProfile(profile);
        return 0;
    }
    PrfCloseProfile(profile);
    return 1;
}

HighScoreEntry* DifficultyTable(int difficulty) {
    if (difficulty < 0 || difficulty >= DifficultyCount)
        return nullptr;
    return options.tables[difficulty];
}

int InsertScore(int difficulty, int32_t score, int level) {
    HighScoreEntry* table = DifficultyTable(difficulty);
    if (table == nullptr)
        return -1;
    int rank = 0;
    while (rank < HighScoreRanks && score < table[rank].score)
        ++rank;
    if (rank == HighScoreRanks)
        return -1;
    for (int r = HighScoreRanks - 2; r >= rank; --r)
        table[r + 1] = table[r];
    table[rank].score = score;
    table[rank].level = static_cast<int16_t>(level);
    return rank;
}

void ReadEntryName(const HighScoreEntry& entry, char (&buffer)[HighScoreNameSize + 1]) {
    std::size_t length = strnlen(entry.name, HighScoreNameSize);
    std::memcpy(buffer, entry.name, length);
    buffer[length] = '\0';
}

void WriteEntryName(HighScoreEntry& entry, const char* name) {
    std::size_t length = strnlen(name, HighScoreNameSize - 1);
    std::memcpy(entry.name, name, length);
    entry.name[length] = '\0';
}
