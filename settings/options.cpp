// The options record and its storage.
#include "options.h"

#include "os2.h"

#include <cstring>

OptionsRecord options;
int32_t symbols;

namespace {

const char ProfileName[] = "Trilith.INI";
const char ApplicationName[] = "Trilith";
const char KeyName[] = "Options";
const char SymbolsKeyName[] = "Symbols";

// This copy's changes that are not stored yet: the settings by flag (their
// values are the ones in memory), the scores per difficulty as a table of
// their own in the insertion order, best first.
int soundPending;
int difficultyPending;
int symbolsPending;
HighScoreTable pendingScores[DifficultyCount];
int pendingCount[DifficultyCount];

// The rule of InsertScore over the first size entries of a table that holds
// room for HighScoreRanks: the rank taken, or -1 when the table is full and
// the score is below all of it.
int InsertInto(HighScoreEntry* table, int size, int32_t score, int level) {
    int rank = 0;
    while (rank < size && score < table[rank].score)
        ++rank;
    if (rank == HighScoreRanks)
        return -1;
    const int last = size < HighScoreRanks ? size : HighScoreRanks - 1;
    for (int r = last - 1; r >= rank; --r)
        table[r + 1] = table[r];
    table[rank].score = score;
    table[rank].level = static_cast<int16_t>(level);
    return rank;
}

// Inserts the pending scores into tables, the lowest first, so that each
// later (higher or equal) one goes above it as it did when it was played.
void MergePending(HighScoreTable (&tables)[DifficultyCount]) {
    for (int d = 0; d < DifficultyCount; ++d) {
        for (int p = pendingCount[d] - 1; p >= 0; --p) {
            const HighScoreEntry& entry = pendingScores[d][p];
            const int rank = InsertInto(tables[d], HighScoreRanks, entry.score, entry.level);
            if (rank >= 0) {
                char name[HighScoreNameSize + 1];
                ReadEntryName(entry, name);
                WriteEntryName(tables[d][rank], name);
            }
        }
    }
}

// The stored record as it lies, all zero where no value or a shorter one is
// stored; false when there is none. exact: the value is one whole record,
// neither shorter nor longer.
bool ReadStored(HINI profile, OptionsRecord& stored, bool* exact = nullptr) {
    uint8_t value[sizeof stored + 1] = {};
    ULONG length = sizeof value;
    const bool found = PrfQueryProfileData(profile, ApplicationName, KeyName, value, &length);
    std::memcpy(&stored, value, sizeof stored);
    if (exact)
        *exact = found && length == sizeof stored;
    return found;
}

// The read-modify-write of every save.
int Store(HAB hab) {
    HINI profile = PrfOpenProfile(hab, ProfileName);
    if (profile == NULLHANDLE)
        return 0;
    options.version = OptionsVersion;
    OptionsRecord stored;
    bool exact = false;
    // With no stored record (a fresh or a set-aside profile) this copy's
    // settings are the last ones chosen.
    const bool none = !ReadStored(profile, stored, &exact);
    const OptionsRecord before = stored;
    if (soundPending || none)
        stored.sound = options.sound;
    if (difficultyPending || none)
        stored.difficulty = options.difficulty;
    MergePending(stored.tables);
    stored.version = OptionsVersion;
    // A save that would store the same bytes again writes nothing: the
    // program saves both settings as it starts, and every write is flushed.
    const bool unchanged = exact && std::memcmp(&before, &stored, sizeof stored) == 0;
    BOOL written = TRUE;
    if (symbolsPending) {
        const uint8_t value = symbols != 0 ? 1 : 0;
        written = PrfWriteProfileData(profile, ApplicationName, SymbolsKeyName, &value, 1);
    }
    written = written && (unchanged || PrfWriteProfileData(profile, ApplicationName, KeyName,
                                                           &stored, sizeof stored));
    PrfCloseProfile(profile);
    if (!written)
        return 0;
    std::memcpy(options.tables, stored.tables, sizeof options.tables);
    soundPending = 0;
    difficultyPending = 0;
    symbolsPending = 0;
    std::memset(pendingCount, 0, sizeof pendingCount);
    return 1;
}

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

int ReloadScores(HAB hab) {
    HINI profile = PrfOpenProfile(hab, ProfileName);
    if (profile == NULLHANDLE)
        return 0;
    OptionsRecord stored;
    ReadStored(profile, stored);
    PrfCloseProfile(profile);
    // A record of another version counts as none.
    if (stored.version != OptionsVersion)
        std::memset(stored.tables, 0, sizeof stored.tables);
    MergePending(stored.tables);
    std::memcpy(options.tables, stored.tables, sizeof options.tables);
    options.version = stored.version == OptionsVersion ? OptionsVersion : 0;
    return 1;
}

int SaveSound(HAB hab) {
    soundPending = 1;
    return Store(hab);
}

int SaveOptions(HAB hab) {
    return Store(hab);
}

int SaveDifficulty(HAB hab) {
    difficultyPending = 1;
    return Store(hab);
}

int LoadSymbols(HAB hab) {
    symbols = 0;
    HINI profile = PrfOpenProfile(hab, ProfileName);
    if (profile == NULLHANDLE)
        return 0;
    // One byte more than the value, so that a longer one is seen as such.
    uint8_t value[2] = {};
    ULONG length = sizeof value;
    const BOOL found =
        PrfQueryProfileData(profile, ApplicationName, SymbolsKeyName, value, &length);
    PrfCloseProfile(profile);
    symbols = found && length == 1 && value[0] == 1;
    return 1;
}

int SaveSymbols(HAB hab) {
    symbolsPending = 1;
    return Store(hab);
}

int SaveScore(HAB hab, int difficulty, int rank) {
    if (difficulty < 0 || difficulty >= DifficultyCount || rank < 0 || rank >= HighScoreRanks)
        return 0;
    const HighScoreEntry& entry = options.tables[difficulty][rank];
    HighScoreEntry* pending = pendingScores[difficulty];
    const int at = InsertInto(pending, pendingCount[difficulty], entry.score, entry.level);
    if (at >= 0) {
        std::memcpy(pending[at].name, entry.name, sizeof entry.name);
        if (pendingCount[difficulty] < HighScoreRanks)
            ++pendingCount[difficulty];
    }
    return Store(hab);
}

void ForgetPendingSavesForTest() {
    soundPending = 0;
    difficultyPending = 0;
    symbolsPending = 0;
    std::memset(pendingCount, 0, sizeof pendingCount);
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
    return InsertInto(table, HighScoreRanks, score, level);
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
