// The options record: sound, difficulty and the three high-score tables,
// stored whole as one 1332-byte value in the profile "Trilith.INI".
//
// The record in memory and the stored value are the same bytes, so the layout
// below is fixed: little-endian, no gaps. A loaded record is examined only for
// its version; other fields are kept exactly as stored. Every use that could
// index or read past the record goes through the bounded helpers at the end.
#pragma once

#include "os2.h"

#include <bit>
#include <cstddef>
#include <cstdint>

inline constexpr int32_t OptionsVersion = 120;
inline constexpr int HighScoreRanks = 10;
inline constexpr int DifficultyCount = 3; // 0 Easy, 1 Normal, 2 Hard
inline constexpr int HighScoreNameSize = 36;

struct HighScoreEntry {
    char name[HighScoreNameSize]; // NUL-terminated when written by the game
    int32_t score;
    int16_t level;
    uint8_t reserved[2];
};

// Rank 0, the best, first.
typedef HighScoreEntry HighScoreTable[HighScoreRanks];

struct OptionsRecord {
    int32_t version;
    HighScoreTable tables[DifficultyCount];
    int32_t sound;      // 0 off, 1 on
    int32_t difficulty; // selects the table in use
};

static_assert(std::endian::native == std::endian::little, "the record is stored as it lies");
static_assert(sizeof(HighScoreEntry) == 44);
static_assert(offsetof(HighScoreEntry, name) == 0);
static_assert(offsetof(HighScoreEntry, score) == 36);
static_assert(offsetof(HighScoreEntry, level) == 40);
static_assert(offsetof(HighScoreEntry, reserved) == 42);
static_assert(sizeof(HighScoreTable) == 440);
static_assert(sizeof(OptionsRecord) == 1332);
static_assert(offsetof(OptionsRecord, version) == 0);
static_assert(offsetof(OptionsRecord, tables) == 4);
static_assert(offsetof(OptionsRecord, tables[1]) == 444);
static_assert(offsetof(OptionsRecord, tables[2]) == 884);
static_assert(offsetof(OptionsRecord, sound) == 1324);
static_assert(offsetof(OptionsRecord, difficulty) == 1328);

// The one record of the program.
extern OptionsRecord options;

// All 1332 bytes to zero: version 0, empty tables, sound off, Easy.
void ResetOptions();

// All of these pass hab, the anchor block that the program holds (NULLHANDLE
// before WinInitialize), to the profile calls.

// The whole record as stored, for start-up. 1 when a record stamped
// OptionsVersion was read. 0 otherwise; a record read with another version
// stays in memory as read.
int LoadOptions(HAB hab);

// The tables as stored, with this copy's scores that are not stored yet
// inserted, for game over and the High Scores dialog. Sound and difficulty
// stay this copy's, so that they always match its menu and its well. 1 when
// the profile was read; 0 leaves the record in memory as it was.
int ReloadScores(HAB hab);

// Each save changes only its part of the stored record, under the profile's
// lock: it reads the record stored now (another copy of the game may have
// changed it), applies this copy's changes that are not stored yet, stamps
// OptionsVersion and writes it back. 1 when it was written. On 0 the change
// stays pending in memory, goes with the next save that succeeds, and the
// profile call's reason is in WinGetErrorInfo.
int SaveSound(HAB hab);      // options.sound
int SaveDifficulty(HAB hab); // options.difficulty
// The save of start-up, which changes nothing itself: the stored record
// stamped OptionsVersion, with the changes still pending. Where none is stored
// yet, this copy's settings are stored.
int SaveOptions(HAB hab);
// The entry at tables[difficulty][rank], where InsertScore put it and the
// caller named it, inserted into the stored table by the same rule.
int SaveScore(HAB hab, int difficulty, int rank);

// The symbols on the jewels, 0 off or 1 on. Not part of the record: stored
// beside it under a key of its own, one byte, and a profile without that key
// means off.
extern int32_t symbols;
// symbols as stored: off where nothing is stored or the profile cannot be
// read. 1 when the profile was read.
int LoadSymbols(HAB hab);
// symbols, saved as the other settings are: under the profile's lock, and
// on 0 kept pending for the next save that succeeds.
int SaveSymbols(HAB hab);

// Forgets the changes that are not stored yet, for tests that start afresh.
void ForgetPendingSavesForTest();

// The rank 0..9 that the result took in tables[difficulty], or -1 when it does
// not qualify or difficulty is not 0..2 (then nothing changes). The caller
// writes the name into the entry at that rank.
int InsertScore(int difficulty, int32_t score, int level);

// The table of a difficulty, or nullptr for a difficulty outside 0..2.
HighScoreEntry* DifficultyTable(int difficulty);

// Copies the entry's name, at most its 36 bytes, into buffer, always
// terminated, so a stored name without a terminator cannot be read past.
void ReadEntryName(const HighScoreEntry& entry, char (&buffer)[HighScoreNameSize + 1]);

// Writes name with its terminator over the start of the field, cut so that the
// terminator still fits; the bytes behind it are left as they were.
void WriteEntryName(HighScoreEntry& entry, const char* name);
