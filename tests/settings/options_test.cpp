// The options record: reset, load, save and the high-score tables.
#include "options.h"

#include "os2.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> RecordBytes(const OptionsRecord& record) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof record);
}

void StoreValue(const void* data, ULONG length) {
    HINI profile = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    ASSERT_NE(profile, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileData(profile, "Trilith", "Options", data, length));
    PrfCloseProfile(profile);
}

std::vector<uint8_t> StoredValue() {
    std::vector<uint8_t> value(4096);
    ULONG length = ULONG(value.size());
    HINI profile = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    EXPECT_NE(profile, NULLHANDLE);
    if (!PrfQueryProfileData(profile, "Trilith", "Options", value.data(), &length))
        length = 0;
    PrfCloseProfile(profile);
    value.resize(length);
    return value;
}

// A record whose every field differs from a reset one.
OptionsRecord Sample(int32_t version) {
    OptionsRecord record{};
    record.version = version;
    record.sound = 1;
    record.difficulty = 2;
    for (int d = 0; d < 3; ++d) {
        for (int r = 0; r < 10; ++r) {
            HighScoreEntry& entry = record.tables[d][r];
            std::snprintf(entry.name, sizeof entry.name, "player %d.%d", d, r);
            entry.score = 1000 * (3 - d) - 10 * r;
            entry.level = int16_t(r);
            entry.reserved[0] = uint8_t(d);
            entry.reserved[1] = uint8_t(r);
        }
    }
    return record;
}

using Options = InTempDirectory;

TEST_F(Options, FirstRunKeepsTheResetRecordAndSavesCreateAStampedValue) {
    ResetOptions();
    EXPECT_EQ(LoadOptions(NULLHANDLE), 0);
    EXPECT_EQ(RecordBytes(options), RecordBytes(OptionsRecord{}));
    EXPECT_EQ(options.version, 0);

    EXPECT_EQ(SaveSound(NULLHANDLE), 1);
    EXPECT_EQ(SaveDifficulty(NULLHANDLE), 1);
    EXPECT_EQ(options.version, OptionsVersion);
    OptionsRecord expected{};
    expected.version = 120;
    EXPECT_EQ(StoredValue(), RecordBytes(expected));
}

// Each save writes its own part into the record stored now, whatever else the
// record in memory holds: another copy of the game may have stored more.
TEST_F(Options, SavesChangeOnlyTheirPartOfTheStoredRecord) {
    const OptionsRecord stored = Sample(120);
    StoreValue(&stored, sizeof stored);
    options = OptionsRecord{}; // an older view: empty tables
    options.sound = 0;
    options.difficulty = 1;
    OptionsRecord expected = stored;

    ASSERT_EQ(SaveSound(NULLHANDLE), 1);
    expected.sound = 0;
    EXPECT_EQ(StoredValue(), RecordBytes(expected));

    ASSERT_EQ(SaveDifficulty(NULLHANDLE), 1);
    expected.difficulty = 1;
    EXPECT_EQ(StoredValue(), RecordBytes(expected));

    // A save brings the stored tables into memory; an older view again. A
    // score at rank 0 of the empty table in memory goes in at its rank in the
    // stored table (between 2000 and 1990), by the same rule, named.
    EXPECT_EQ(std::memcmp(options.tables, stored.tables, sizeof options.tables), 0);
    std::memset(options.tables, 0, sizeof options.tables);
    ASSERT_EQ(InsertScore(1, 1995, 3), 0);
    WriteEntryName(options.tables[1][0], "Zed");
    ASSERT_EQ(SaveScore(NULLHANDLE, 1, 0), 1);
    HighScoreEntry* table = expected.tables[1];
    std::memmove(&table[2], &table[1], 8 * sizeof(HighScoreEntry));
    table[1].score = 1995;
    table[1].level = 3;
    WriteEntryName(table[1], "Zed");
    EXPECT_EQ(StoredValue(), RecordBytes(expected));
    EXPECT_EQ(std::memcmp(options.tables, expected.tables, sizeof options.tables), 0);
}

// A save that would store the bytes already stored leaves the file alone (it
// is replaced, with a new inode, by every write); any other is written whole.
TEST_F(Options, ASaveOfTheStoredBytesWritesNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stored;
        bool written;
    };
    std::vector<uint8_t> longer = RecordBytes(Sample(120));
    longer.resize(2000, 0xAB);
    const int32_t version = 120;
    const Case cases[] = {
        {"the same record", RecordBytes(Sample(120)), false},
        {"another sound", RecordBytes([] {
             OptionsRecord r = Sample(120);
             r.sound = 0;
             return r;
         }()),
         true},
        {"another version", RecordBytes(Sample(119)), true},
        {"a shorter value",
         std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&version),
                              reinterpret_cast<const uint8_t*>(&version + 1)),
         true},
        {"a longer value", longer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreValue(c.stored.data(), ULONG(c.stored.size()));
        options = Sample(120);
        const auto inode = [] {
            struct stat status {};
            EXPECT_EQ(stat("Trilith.INI", &status), 0);
            return status.st_ino;
        };
        const auto before = inode();
        ASSERT_EQ(SaveSound(NULLHANDLE), 1);
        EXPECT_EQ(inode() != before, c.written);
        OptionsRecord expected{};
        std::memcpy(&expected, c.stored.data(), std::min(c.stored.size(), sizeof expected));
        expected.version = 120;
        expected.sound = 1;
        EXPECT_EQ(StoredValue(), RecordBytes(expected));
    }
}

TEST_F(Options, ShortStoredValueFillsOnlyItsBytes) {
    int32_t version = 120;
    StoreValue(&version, sizeof version);
    ResetOptions();
    options.sound = 1; // bytes beyond the stored length keep what they held
    EXPECT_EQ(LoadOptions(NULLHANDLE), 1);
    OptionsRecord expected{};
    expected.version = 120;
    expected.sound = 1;
    EXPECT_EQ(RecordBytes(options), RecordBytes(expected));
}

// An older record and one from a newer program are refused alike.
TEST_F(Options, RecordOfAnotherVersionStaysAsReadAndIsAcceptedOnceSaved) {
    for (int32_t version : {119, 121, 0, -120}) {
        SCOPED_TRACE(version);
        OptionsRecord other = Sample(version);
        StoreValue(&other, sizeof other);

        // Refused, but the bytes as read stay in the record.
        ResetOptions();
        EXPECT_EQ(LoadOptions(NULLHANDLE), 0);
        EXPECT_EQ(RecordBytes(options), RecordBytes(other));

        // Start-up: reset, load, and the two saves, with no second reset.
        ResetOptions();
        EXPECT_EQ(LoadOptions(NULLHANDLE), 0);
        SaveSound(NULLHANDLE);
        SaveDifficulty(NULLHANDLE);
        EXPECT_EQ(StoredValue(), RecordBytes(Sample(120)));

        ResetOptions();
        EXPECT_EQ(LoadOptions(NULLHANDLE), 1);
        EXPECT_EQ(RecordBytes(options), RecordBytes(Sample(120)));
    }
}

TEST_F(Options, LongerStoredValueLoadsItsFirstBytes) {
    std::vector<uint8_t> longer = RecordBytes(Sample(120));
    longer.resize(2000, 0xAB);
    StoreValue(longer.data(), ULONG(longer.size()));
    ResetOptions();
    EXPECT_EQ(LoadOptions(NULLHANDLE), 1);
    EXPECT_EQ(RecordBytes(options), RecordBytes(Sample(120)));
}

// Out-of-range fields are kept as stored; every use is bounded instead.
TEST_F(Options, OutOfRangeFieldsSurviveAndEveryUseStaysInside) {
    OptionsRecord odd = Sample(120);
    odd.difficulty = 7;
    odd.sound = 5;
    std::memset(odd.tables[1][4].name, 'x', sizeof odd.tables[1][4].name);
    StoreValue(&odd, sizeof odd);

    ResetOptions();
    EXPECT_EQ(LoadOptions(NULLHANDLE), 1);
    EXPECT_EQ(RecordBytes(options), RecordBytes(odd));

    for (int difficulty : {-1, 3, 7, 0x7FFFFFFF, int(0x80000000)}) {
        EXPECT_EQ(DifficultyTable(difficulty), nullptr) << difficulty;
        EXPECT_EQ(InsertScore(difficulty, 1 << 30, 4), -1) << difficulty;
    }
    EXPECT_EQ(RecordBytes(options), RecordBytes(odd));
    for (int difficulty = 0; difficulty < 3; ++difficulty)
        EXPECT_EQ(DifficultyTable(difficulty), options.tables[difficulty]);

    char name[37];
    std::memset(name, '?', sizeof name);
    ReadEntryName(options.tables[1][4], name);
    EXPECT_EQ(std::string(name), std::string(36, 'x'));
}

TEST_F(Options, NamesAreWrittenOverTheStartOfTheFieldAndCutToFit) {
    HighScoreEntry entry{};
    WriteEntryName(entry, "Alexandra");
    WriteEntryName(entry, "Bob");
    EXPECT_EQ(std::memcmp(entry.name, "Bob\0andra\0", 10), 0);

    std::string longName(50, 'n');
    WriteEntryName(entry, longName.c_str());
    char name[37];
    ReadEntryName(entry, name);
    EXPECT_EQ(std::string(name), std::string(35, 'n'));
    EXPECT_EQ(entry.name[35], '\0');
    EXPECT_EQ(entry.score, 0); // nothing written past the field
}

struct InsertCase {
    const char* what;
    std::vector<int32_t> scores; // ranks 0..9 of table 1, the rest empty
    int32_t score;
    int level;
    int rank;
};

void PrintTo(const InsertCase& c, std::ostream* out) {
    *out << c.what;
}

class InsertScoreCases : public InTempDirectory,
                         public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertScoreCases, TakesTheRankAndMovesWholeEntriesDown) {
    const InsertCase& c = GetParam();
    options = Sample(120);
    for (int r = 0; r < 10; ++r)
        options.tables[1][r].score = r < int(c.scores.size()) ? c.scores[r] : 0;
    const OptionsRecord before = options;

    EXPECT_EQ(InsertScore(1, c.score, c.level), c.rank);
    if (c.rank < 0) {
        EXPECT_EQ(RecordBytes(options), RecordBytes(before));
        return;
    }
    const HighScoreTable& was = before.tables[1];
    const HighScoreTable& now = options.tables[1];
    for (int r = 0; r < c.rank; ++r)
        EXPECT_EQ(std::memcmp(&now[r], &was[r], sizeof now[r]), 0) << "rank " << r;
    for (int r = c.rank + 1; r < 10; ++r)
        EXPECT_EQ(std::memcmp(&now[r], &was[r - 1], sizeof now[r]), 0) << "rank " << r;
    EXPECT_EQ(now[c.rank].score, c.score);
    EXPECT_EQ(now[c.rank].level, int16_t(c.level));
    EXPECT_EQ(std::memcmp(now[c.rank].name, was[c.rank].name, 36), 0);
    EXPECT_EQ(std::memcmp(now[c.rank].reserved, was[c.rank].reserved, 2), 0);
    EXPECT_EQ(RecordBytes(options).size(), 1332u);
    for (int d : {0, 2})
        EXPECT_EQ(std::memcmp(options.tables[d], before.tables[d], sizeof(HighScoreTable)), 0);
}

const std::vector<int32_t> Full = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};

INSTANTIATE_TEST_SUITE_P(
    Tables, InsertScoreCases,
    ::testing::Values(InsertCase{"EmptyTableZeroScore", {}, 0, 4, 0},
                      InsertCase{"EqualGoesAbove", {90, 80, 70, 60, 50}, 60, 3, 3},
                      InsertCase{"BelowAll", Full, 5, 9, -1},
                      InsertCase{"NegativeOnEmptyTable", {}, -1, 0, -1},
                      InsertCase{"LastRankReplacesOnlyIt", Full, 15, 2, 9},
                      InsertCase{"EqualToLast", Full, 10, 2, 9},
                      InsertCase{"TopOfFullTable", Full, 200, 9, 0},
                      InsertCase{"LevelKeepsLow16Bits", Full, 55, 0x12345, 5}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return info.param.what; });

} // namespace

namespace {

// Scores whose saves fail wait in memory, each in its own table, however
// many there are; the next save that succeeds stores the best of them.
TEST_F(Options, ScoresOfFailedSavesWaitAndTheNextSaveStoresThem) {
    ASSERT_EQ(SaveSound(NULLHANDLE), 1);
    std::filesystem::remove("Trilith.INI");
    std::filesystem::create_directory("Trilith.INI"); // no profile can be opened
    auto endGame = [](int difficulty, int32_t score, const char* name) {
        const int rank = InsertScore(difficulty, score, 1);
        ASSERT_GE(rank, 0);
        WriteEntryName(options.tables[difficulty][rank], name);
        EXPECT_EQ(SaveScore(NULLHANDLE, difficulty, rank), 0);
    };
    endGame(2, 1000, "hard"); // better than any of Normal: it must not stray there
    for (int32_t score = 1; score <= 12; ++score)
        endGame(1, score * 10, ("n" + std::to_string(score)).c_str());
    options.sound = 1;
    EXPECT_EQ(SaveSound(NULLHANDLE), 0);

    std::filesystem::remove("Trilith.INI");
    ResetOptions(); // what memory shows no longer matters: the pending saves do
    ASSERT_EQ(SaveDifficulty(NULLHANDLE), 1);
    ResetOptions();
    ASSERT_EQ(LoadOptions(NULLHANDLE), 1);
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(options.tables[1][r].score, (12 - r) * 10) << r;
        EXPECT_EQ(std::string(options.tables[1][r].name), "n" + std::to_string(12 - r)) << r;
    }
    EXPECT_STREQ(options.tables[2][0].name, "hard");
    EXPECT_EQ(options.tables[2][0].score, 1000);
    EXPECT_EQ(options.tables[2][1].score, 0);
    EXPECT_EQ(options.tables[0][0].score, 0);
}

} // namespace

namespace {

// A record of another version that another copy stored after this one
// started counts as none at game over: its tables are not shown, older or
// newer. This copy's scores still waiting are.
TEST_F(Options, ReloadedScoresOfAnotherVersionAreEmpty) {
    for (int32_t version : {119, 121}) {
        SCOPED_TRACE(version);
        options = Sample(120);
        ForgetPendingSavesForTest();
        const OptionsRecord other = Sample(version);
        StoreValue(&other, sizeof other);
        options.sound = 0;
        options.difficulty = 1;
        EXPECT_EQ(ReloadScores(NULLHANDLE), 1);
        EXPECT_EQ(options.version, 0);
        for (const HighScoreTable& table : options.tables)
            for (const HighScoreEntry& entry : table)
                EXPECT_EQ(entry.score, 0);
        EXPECT_EQ(options.sound, 0); // this copy's settings stay
        EXPECT_EQ(options.difficulty, 1);

        const OptionsRecord current = Sample(120);
        StoreValue(&current, sizeof current);
        EXPECT_EQ(ReloadScores(NULLHANDLE), 1);
        EXPECT_EQ(std::memcmp(options.tables, current.tables, sizeof options.tables), 0);
    }
}

// Scores kept while saves fail are stored, once a save works, where saves
// that had worked would have put them: of two equal scores the later above
// the earlier, as InsertScore ranks them in memory and the tables showed.
TEST_F(Options, EqualScoresKeptWhileSavesFailAreStoredInTheOrderShown) {
    auto endGame = [](const char* name, int32_t score, int expectedSaved) {
        ASSERT_EQ(ReloadScores(NULLHANDLE), expectedSaved);
        const int rank = InsertScore(1, score, 1);
        ASSERT_GE(rank, 0);
        WriteEntryName(options.tables[1][rank], name);
        EXPECT_EQ(SaveScore(NULLHANDLE, 1, rank), expectedSaved);
    };
    auto stored = [] {
        ResetOptions();
        EXPECT_EQ(LoadOptions(NULLHANDLE), 1);
        std::vector<std::string> names;
        for (const HighScoreEntry& entry : options.tables[1])
            names.push_back(entry.name);
        return names;
    };
    // Every save works.
    endGame("first", 50, 1);
    endGame("second", 50, 1);
    endGame("third", 40, 1);
    const std::vector<std::string> saved = stored();
    ASSERT_EQ(saved[0], "second");
    ASSERT_EQ(saved[1], "first");

    // The same games while the profile cannot be opened, then one save works.
    std::filesystem::remove("Trilith.INI");
    options = OptionsRecord{};
    ForgetPendingSavesForTest();
    std::filesystem::create_directory("Trilith.INI");
    endGame("first", 50, 0);
    endGame("second", 50, 0);
    endGame("third", 40, 0);
    std::vector<std::string> shown;
    for (const HighScoreEntry& entry : options.tables[1])
        shown.push_back(entry.name);
    EXPECT_EQ(shown, saved);
    std::filesystem::remove("Trilith.INI");
    ASSERT_EQ(SaveOptions(NULLHANDLE), 1);
    EXPECT_EQ(stored(), saved);
}

} // namespace
