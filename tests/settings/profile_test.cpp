// Profile files: the layout on disk, other values kept, damaged files set
// aside, unwritable places, full disks, modes.
#include "options.h"
#include "os2.h"
#include "profile_file.h"
#include "profile_format.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the characters as they stand, embedded NULs included, with no terminator added:
// Text("v1") is two bytes.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Overwrites four bytes in place, lowest byte first, so 20 becomes 14 00 00 00 in hex. The vector
// is not grown: at + 3 must already lie inside it.
void PutWord(Bytes& bytes, std::size_t at, uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(word >> (8 * i));
}

// The 16-bit counterpart of PutWord, used for the name and value lengths, which the layout stores
// twice side by side.
void PutHalf(Bytes& bytes, std::size_t at, uint16_t half) {
    bytes[at] = uint8_t(half);
    bytes[at + 1] = uint8_t(half >> 8);
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed parse
// the test goes on with whatever contents holds, so callers that index into the result check sizes
// first.
PmProfile::Contents Parsed(const Bytes& bytes) {
    PmProfile::Contents contents;
    EXPECT_TRUE(PmProfile::Parse(bytes.data(), bytes.size(), contents));
    return contents;
}

// One application "Trilith" with one key "Options" holding "v1" is laid out
// as: header 0, application 20, its name 40, key 48, its name 72, value 80.
Bytes SmallProfile() {
    // Byte offsets in the damage and variant tables below count on this exact profile of 82 bytes.
    // Changing a name or the value here moves the fields that those tables patch.
    PmProfile::Contents contents;
    PmProfile::SetValue(contents, "Trilith", "Options", Text("v1").data(), 2);
    return PmProfile::Serialize(contents);
}

TEST(ProfileFormat, WritesTheOs2Layout) {
    PmProfile::Contents contents;
    PmProfile::SetValue(contents, "A", "k", Text("v1").data(), 2);
    // The offsets add up as 20 for the header, 20 for the application record and 2 for "A" with
    // its NUL, which puts the key record at 42. Its 24 bytes end at 66, where "k" and its NUL
    // stand; the value begins at 68 and the file ends at 70, the size given in the header. Name
    // lengths count the NUL, value lengths do not.
    const Bytes expected = {
        0xFF, 0xFF, 0xFF, 0xFF, 20, 0, 0, 0, 70, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, // header
        0,    0,    0,    0,    42, 0, 0, 0, 0,  0, 0, 0, 2,  0, 2, 0, 40, 0, 0, 0, // application
        'A',  0,                                                                    // its name
        0,    0,    0,    0,    0,  0, 0, 0, 2,  0, 2, 0, 66, 0, 0, 0, 2,  0, 2, 0,
        68,   0,    0,    0,    // key
        'k',  0,    'v',  '1'}; // name, value
    EXPECT_EQ(PmProfile::Serialize(contents), expected);
}

TEST(ProfileFormat, RoundTripsManyApplicationsAndKeysInOrder) {
    PmProfile::Contents contents;
    // 300 bytes stepping by 7 modulo 256 pass through every byte value, NUL included, so a value
    // cut at a NUL or treated as text would show.
    Bytes binary(300);
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = uint8_t(i * 7);
    PmProfile::SetValue(contents, "Zeta", "z", binary.data(), binary.size());
    // A null pointer goes with length 0. The key must still exist afterwards with an empty value,
    // which FindValue tells apart from a missing key by returning a pointer instead of nullptr.
    PmProfile::SetValue(contents, "Alpha", "empty", nullptr, 0);
    PmProfile::SetValue(contents, "Alpha", "a", Text("first").data(), 5);
    PmProfile::SetValue(contents, "Zeta", "y", Text("second").data(), 6);
    // Setting a key a second time replaces its value where it stands, so Alpha still has two keys
    // and "empty" stays ahead of "a".
    PmProfile::SetValue(contents, "Alpha", "a", Text("replaced").data(), 8);

    PmProfile::Contents back = Parsed(PmProfile::Serialize(contents));
    ASSERT_EQ(back.applications.size(), 2u);
    // Zeta before Alpha is the order of insertion; a writer that sorted names would fail here.
    EXPECT_EQ(back.applications[0].name, "Zeta");
    EXPECT_EQ(back.applications[1].name, "Alpha");
    ASSERT_EQ(back.applications[1].keys.size(), 2u);
    EXPECT_EQ(back.applications[1].keys[0].name, "empty");
    EXPECT_EQ(*PmProfile::FindValue(back, "Zeta", "z"), binary);
    EXPECT_EQ(*PmProfile::FindValue(back, "Zeta", "y"), Text("second"));
    EXPECT_EQ(*PmProfile::FindValue(back, "Alpha", "a"), Text("replaced"));
    EXPECT_TRUE(PmProfile::FindValue(back, "Alpha", "empty")->empty());
    // "z" exists only under Zeta, so a lookup that ignored the application would find it.
    EXPECT_EQ(PmProfile::FindValue(back, "Alpha", "z"), nullptr);
}

using Profile = InTempDirectory;

TEST_F(Profile, SavingKeepsEveryOtherApplicationAndKey) {
    PmProfile::Contents contents;
    Bytes binary(1000);
    // The pattern covers every byte value and has its first zero at index 0x5A, well inside the
    // value.
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = uint8_t(i ^ 0x5A);
    PmProfile::SetValue(contents, "Alpha", "binary", binary.data(), binary.size());
    PmProfile::SetValue(contents, "Trilith", "Before", Text("b").data(), 1);
    PmProfile::SetValue(contents, "Trilith", "Options", Text("old").data(), 3);
    PmProfile::SetValue(contents, "Trilith", "After", nullptr, 0);
    // The explicit length 9 takes in the NUL in the middle: four letters, the NUL, four letters.
    // Without it the string would stop at "kept".
    PmProfile::SetValue(contents, "Omega", "text", Text(std::string("kept\0here", 9)).data(), 9);
    WriteBytes("Trilith.INI", PmProfile::Serialize(contents));

    options.sound = 1;
    ASSERT_EQ(SaveSettings(), 1);

    PmProfile::Contents after = Parsed(FileBytes("Trilith.INI"));
    const uint8_t* record = reinterpret_cast<const uint8_t*>(&options);
    // Applies to the model in memory the same change that the save should have made on disk: the
    // raw bytes of options replace "old" between Before and After. The loops below then compare
    // both position by position, so order counts as well as content.
    PmProfile::SetValue(contents, "Trilith", "Options", record, sizeof options);
    ASSERT_EQ(after.applications.size(), contents.applications.size());
    for (std::size_t a = 0; a < after.applications.size(); ++a) {
        const PmProfile::Application& got = after.applications[a];
        const PmProfile::Application& want = contents.applications[a];
        EXPECT_EQ(got.name, want.name);
        ASSERT_EQ(got.keys.size(), want.keys.size()) << want.name;
        for (std::size_t k = 0; k < got.keys.size(); ++k) {
            EXPECT_EQ(got.keys[k].name, want.keys[k].name);
            EXPECT_EQ(got.keys[k].value, want.keys[k].value)
                << want.name << "/" << want.keys[k].name;
        }
    }
    // The lock file stays after a save, while a temporary file left behind would appear as a third
    // name.
    EXPECT_EQ(DirectoryNames(directory_),
              (std::vector<std::string>{"Trilith.INI", "Trilith.INI.lock"}));
}

// One way to spoil the bytes of SmallProfile. The function edits them in place and may also
// shorten, lengthen or replace them.
struct Damage {
    // Also becomes the suffix of the test's name, which gtest limits to letters, digits and
    // underscores, so no spaces or dashes.
    const char* what;
    std::function<void(Bytes&)> apply;
};

// gtest finds this overload by argument lookup and prints the label in failure messages; without
// it a parameter is shown as a dump of raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.what;
}

class DamagedProfile : public InTempDirectory, public ::testing::WithParamInterface<Damage> {};

// An older damaged file set aside stays byte for byte: the new one goes
// beside it.
TEST_P(DamagedProfile, IsSetAsideBesideTheOlderOneAndAFreshProfileIsUsed) {
    // Each parameter starts from a fresh valid profile, so the one damage applied is the only
    // reason for the reader to refuse it.
    Bytes damaged = SmallProfile();
    GetParam().apply(damaged);
    WriteBytes("Trilith.INI", damaged);
    WriteBytes("Trilith.INI.bad", Text("an older damaged file"));

    options.sound = 1;
    options.difficulty = 2;
    // LoadOptions must return 0 and leave the record as it was, so the values set above have to
    // survive a profile that could not be used.
    const OptionsRecord before = options;
    EXPECT_EQ(LoadOptions(NULLHANDLE), 0);
    EXPECT_EQ(std::memcmp(&options, &before, sizeof options), 0);
    EXPECT_EQ(FileBytes("Trilith.INI.bad"), Text("an older damaged file"));
    EXPECT_EQ(FileBytes("Trilith.INI.bad.1"), damaged);
    // Loading does more than move the damaged file away: a valid profile with no applications
    // already stands in its place before anything is saved.
    EXPECT_TRUE(Parsed(FileBytes("Trilith.INI")).applications.empty());
    // Told once, for the program to say where the bytes went.
    char keptAs[64] = "";
    // The first query hands over the name and clears it, so the second one returns false and the
    // program reports the event once.
    EXPECT_TRUE(PmQueryProfileSetAside(keptAs, sizeof keptAs));
    EXPECT_STREQ(keptAs, "Trilith.INI.bad.1");
    EXPECT_FALSE(PmQueryProfileSetAside(keptAs, sizeof keptAs));

    // Saving and loading again shows that the fresh profile is usable and that this second load
    // sets nothing more aside.
    EXPECT_EQ(SaveSettings(), 1);
    ResetOptions();
    EXPECT_EQ(LoadOptions(NULLHANDLE), 1);
    EXPECT_EQ(FileBytes("Trilith.INI.bad.1"), damaged);
}

// Past the limit of names, the file set aside longest ago gives way, never
// a newer one; every other stays as it was.
TEST_F(Profile, SettingAsideBeyondTheLimitReplacesOnlyTheOldest) {
    // The limit counts the plain ".bad" name as well, so the numbered ones run from 1 to limit - 1
    // and the name with the number limit must not appear.
    const int limit = PmProfile::SetAsideLimit;
    auto asideName = [](int n) {
        return n == 0 ? std::string("Trilith.INI.bad") : "Trilith.INI.bad." + std::to_string(n);
    };
    // Every round overwrites the fresh profile that the previous load left with new damage. The
    // first limit rounds fill the free names, and the last three each have to displace a file.
    for (int n = 0; n < limit + 3; ++n) {
        WriteBytes("Trilith.INI", Text("damage " + std::to_string(n)));
        ResetOptions();
        EXPECT_EQ(LoadOptions(NULLHANDLE), 0);
        // Change times a coarse clock could give alike must still order them.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Damages 0, 1 and 2 gave way to 10, 11 and 12, in that order.
    for (int n = 0; n < limit; ++n) {
        // With a limit of 10, slot 1 first held damage 1 and then took damage 11, while slot 3
        // still holds damage 3.
        const int expected = n < 3 ? limit + n : n;
        EXPECT_EQ(FileBytes(asideName(n)), Text("damage " + std::to_string(expected))) << n;
    }
    EXPECT_FALSE(std::filesystem::exists(asideName(limit)));
}

// Offsets into SmallProfile: the header has the first application at 4; the application record has
// the next one at 20, its first key at 24, name lengths at 32 and 34 and name offset at 36; the
// key record has the next key at 48, name offset at 60, value lengths at 64 and 66 and value
// offset at 68. ApplicationCrossesEnd, for example, puts a 20-byte record at 74 of 82 bytes, and
// Truncated leaves 81 bytes where the value needs 82.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedProfile,
    ::testing::Values(
        Damage{"Empty", [](Bytes& b) { b.clear(); }},
        Damage{"ShorterThanHeader", [](Bytes& b) { b.resize(19); }},
        Damage{"BadSignature", [](Bytes& b) { b[3] = 0x7F; }},
        Damage{"Text", [](Bytes& b) { b = Text("[Trilith]\nOptions=1\n"); }},
        Damage{"ApplicationOutside", [](Bytes& b) { PutWord(b, 4, 0xFFFFFFF0u); }},
        Damage{"ApplicationCrossesEnd", [](Bytes& b) { PutWord(b, 4, uint32_t(b.size() - 8)); }},
        Damage{"KeyOutside", [](Bytes& b) { PutWord(b, 24, uint32_t(b.size())); }},
        Damage{"NameOutside", [](Bytes& b) { PutWord(b, 36, 0xFFFFFFFEu); }},
        Damage{"NameCrossesEnd", [](Bytes& b) { PutWord(b, 60, uint32_t(b.size() - 1)); }},
        Damage{"NameWithoutNul", [](Bytes& b) { b[47] = 'x'; }},
        Damage{"NameOfLengthZero", [](Bytes& b) { PutHalf(b, 32, 0), PutHalf(b, 34, 0); }},
        Damage{"ValueOverruns", [](Bytes& b) { PutHalf(b, 64, 900), PutHalf(b, 66, 900); }},
        Damage{"ValueOutside", [](Bytes& b) { PutWord(b, 68, 0x80000000u); }},
        Damage{"Truncated", [](Bytes& b) { b.pop_back(); }},
        Damage{"ApplicationsLoop", [](Bytes& b) { PutWord(b, 20, 20); }},
        Damage{"KeysLoop", [](Bytes& b) { PutWord(b, 48, 48); }},
        Damage{"KeyIsItsApplication", [](Bytes& b) { PutWord(b, 24, 20); }},
        Damage{"ValuesOverlapToExpand",
               [](Bytes& b) {
                   // Many keys sharing one long value would expand far beyond the file.
                   b.resize(4096);
                   // Places 168 key records of 24 bytes, from 48 to 4056. Each would yield 4000
                   // bytes, 672000 in total from a file of 4096.
                   for (uint32_t at = 48; at + 24 <= 4096; at += 24) {
                       // The last record gets 0, which ends the chain. The list has no loop and no
                       // record outside the file, so only the overlapping values are left as a
                       // reason to refuse it.
                       PutWord(b, at, at + 24 + 24 <= 4096 ? at + 24 : 0);
                       PutWord(b, at + 4, 0);
                       PutHalf(b, at + 8, 1), PutHalf(b, at + 10, 1);
                       PutWord(b, at + 12, 47); // the NUL of the application's name
                       // The value runs from 20 to 4020, inside the file, so a check of each
                       // value's bounds alone would let it pass.
                       PutHalf(b, at + 16, 4000), PutHalf(b, at + 18, 4000);
                       PutWord(b, at + 20, 20);
                   }
               }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.what; });

// A change to SmallProfile that the reader has to tolerate, together with the value that a query
// must then return.
struct Variant {
    const char* what;
    std::function<void(Bytes&)> apply;
    std::string value;
};

void PrintTo(const Variant& variant, std::ostream* out) {
    *out << variant.what;
}

// The counterpart of DamagedProfile: these files depart from what the writer produces, yet must be
// neither set aside nor rewritten.
class ForeignProfile : public InTempDirectory, public ::testing::WithParamInterface<Variant> {};

TEST_P(ForeignProfile, IsReadAsWritten) {
    Bytes bytes = SmallProfile();
    GetParam().apply(bytes);
    WriteBytes("Trilith.INI", bytes);

    HINI profile = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    ASSERT_NE(profile, NULLHANDLE);
    char buffer[16] = {};
    ULONG length = sizeof buffer;
    // length goes in as the room in the buffer and comes back as the number of bytes copied; the
    // value has no NUL of its own, so the string below is built from that length.
    EXPECT_TRUE(PrfQueryProfileData(profile, "Trilith", "Options", buffer, &length));
    EXPECT_EQ(std::string(buffer, length), GetParam().value);
    EXPECT_TRUE(PrfCloseProfile(profile));
    // Opening, querying and closing must leave the file byte for byte as it was, oddities
    // included.
    EXPECT_EQ(FileBytes("Trilith.INI"), bytes);
    EXPECT_FALSE(std::filesystem::exists("Trilith.INI.bad"));
}

// The reader passes over the last two header words at 12 and 16, the file size at 8 and a second
// name length that disagrees. Where the two value lengths at 64 and 66 differ, the smaller one
// counts: 1 and 2 give "v". Bytes after the last record are ignored.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ForeignProfile,
    ::testing::Values(
        Variant{"HeaderWordsSet", [](Bytes& b) { PutWord(b, 12, 7), PutWord(b, 16, 0xFFFFFFFF); },
                "v1"},
        Variant{"FileSizeWordWrong", [](Bytes& b) { PutWord(b, 8, 12345); }, "v1"},
        Variant{"NameLengthCopiesDiffer", [](Bytes& b) { PutHalf(b, 34, 500), PutHalf(b, 56, 90); },
                "v1"},
        Variant{"ValueLengthFirstCopySmaller", [](Bytes& b) { PutHalf(b, 64, 1); }, "v"},
        Variant{"ValueLengthSecondCopySmaller", [](Bytes& b) { PutHalf(b, 66, 1); }, "v"},
        Variant{"TrailingBytes", [](Bytes& b) { b.resize(b.size() + 50, 0xEE); }, "v1"}),
    [](const ::testing::TestParamInfo<Variant>& info) { return info.param.what; });

TEST_F(Profile, QueriesCopyWhatFitsAndFailOnWhatIsMissing) {
    HINI profile = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    ASSERT_NE(profile, NULLHANDLE);
    EXPECT_TRUE(PrfWriteProfileData(profile, "Trilith", "Options", "abcdefgh", 8));

    char buffer[8] = {};
    // Room for 3 of the 8 bytes stored: the query succeeds with the first three and reports 3. The
    // buffer was zeroed, so buffer[3] ends the string.
    ULONG length = 3;
    EXPECT_TRUE(PrfQueryProfileData(profile, "Trilith", "Options", buffer, &length));
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::string(buffer), "abc");

    // First a missing key in an application that exists, then an existing key name under a missing
    // application; both must fail.
    for (auto [application, key] : {std::pair{"Trilith", "Other"}, std::pair{"Other", "Options"}}) {
        length = sizeof buffer;
        EXPECT_FALSE(PrfQueryProfileData(profile, application, key, buffer, &length)) << key;
    }
    // 0x10000 is one more than the 16-bit length fields on disk can express, so it has to be
    // refused and not stored as a length of 0.
    std::vector<char> tooLong(0x10000, 'x');
    EXPECT_FALSE(
        PrfWriteProfileData(profile, "Trilith", "Options", tooLong.data(), ULONG(tooLong.size())));
    EXPECT_TRUE(PrfCloseProfile(profile));

    // After the close the handle is dead for queries, writes and a second close alike, and the
    // file keeps the last value written successfully.
    length = sizeof buffer;
    EXPECT_FALSE(PrfQueryProfileData(profile, "Trilith", "Options", buffer, &length));
    EXPECT_FALSE(PrfWriteProfileData(profile, "Trilith", "Options", "x", 1));
    EXPECT_FALSE(PrfCloseProfile(profile));
    EXPECT_EQ(*PmProfile::FindValue(Parsed(FileBytes("Trilith.INI")), "Trilith", "Options"),
              Text("abcdefgh"));
}

TEST_F(Profile, FileNameIsTakenRelativeToTheCurrentDirectory) {
    std::filesystem::create_directory("sub");
    HINI profile = PrfOpenProfile(NULLHANDLE, "sub/Game.ini");
    ASSERT_NE(profile, NULLHANDLE);
    // Opening a name that does not exist creates a valid, empty profile at once.
    EXPECT_TRUE(Parsed(FileBytes("sub/Game.ini")).applications.empty());
    std::filesystem::current_path("sub"); // the open handle keeps its file
    // The name was resolved when the profile was opened. Resolved again from here, "sub/Game.ini"
    // would mean sub/sub/Game.ini, and the listing below would not match.
    EXPECT_TRUE(PrfWriteProfileData(profile, "A", "k", "v", 1));
    PrfCloseProfile(profile);
    EXPECT_EQ(DirectoryNames("."), (std::vector<std::string>{"Game.ini", "Game.ini.lock"}));
    EXPECT_EQ(*PmProfile::FindValue(Parsed(FileBytes("Game.ini")), "A", "k"), Text("v"));
}

// Root writes through permission bits, so the unwritable places are ones that
// nobody can create files in: below a regular file, or a removed directory.
TEST_F(Profile, UnwritablePlacesFailQuietly) {
    // A regular file used as a directory component makes the path fail for every user, root
    // included.
    WriteBytes("plain", Text("not a directory"));
    EXPECT_EQ(PrfOpenProfile(NULLHANDLE, "plain/Trilith.INI"), NULLHANDLE);
    std::filesystem::create_directory("Trilith.INI");
    EXPECT_EQ(PrfOpenProfile(NULLHANDLE, "Trilith.INI"), NULLHANDLE);
    EXPECT_TRUE(std::filesystem::is_directory("Trilith.INI"));

    // A profile that can no longer be read is not written over, and says so.
    HINI replaced = PrfOpenProfile(NULLHANDLE, "Other.INI");
    ASSERT_NE(replaced, NULLHANDLE);
    std::filesystem::remove("Other.INI");
    std::filesystem::create_directory("Other.INI");
    EXPECT_FALSE(PrfWriteProfileData(replaced, "Trilith", "Options", "x", 1));
    EXPECT_TRUE(std::filesystem::is_directory("Other.INI"));
    EXPECT_TRUE(PrfCloseProfile(replaced));

    // The directory disappears between open and write. The write has to report failure, but the
    // handle is still valid and closes normally.
    std::filesystem::create_directory("gone");
    HINI profile = PrfOpenProfile(NULLHANDLE, "gone/Trilith.INI");
    ASSERT_NE(profile, NULLHANDLE);
    std::filesystem::remove_all("gone");
    EXPECT_FALSE(PrfWriteProfileData(profile, "Trilith", "Options", "x", 1));
    EXPECT_TRUE(PrfCloseProfile(profile));

    std::filesystem::create_directory("removed");
    std::filesystem::current_path("removed");
    // The process now stands in a directory that no longer exists, so no relative name can be
    // created. Loading and saving both return 0 and leave the record alone, the unusual version 77
    // included.
    std::filesystem::remove("../removed");
    options.sound = 1;
    options.version = 77;
    const OptionsRecord before = options;
    EXPECT_EQ(LoadOptions(NULLHANDLE), 0);
    EXPECT_EQ(SaveSettings(), 0);
    EXPECT_EQ(std::memcmp(&options, &before, sizeof options), 0);
}

// The reason that the profile calls left for WinGetErrorInfo.
std::string LastReason() {
    PERRINFO info = WinGetErrorInfo(NULLHANDLE);
    if (info == nullptr)
        return "";
    EXPECT_EQ(ERRORIDERROR(info->idError), PMERR_PROFILE_FAILED);
    const char* block = reinterpret_cast<const char*>(info);
    // offaoffszMsg is the distance from the start of the block to an array of offsets, and the
    // first of these leads to the message text. It is copied out with memcpy, which asks nothing
    // of its alignment.
    USHORT offset = 0;
    std::memcpy(&offset, block + info->offaoffszMsg, sizeof offset);
    // The text lives inside the block, so it must be copied into the string before
    // WinFreeErrorInfo releases it.
    std::string reason = block + offset;
    WinFreeErrorInfo(info);
    return reason;
}

// A profile that is there but cannot be used fails with the reason of what
// it is, whatever errno held before; none of them hangs or is written over.
TEST_F(Profile, AnOddProfileFailsWithItsOwnReason) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string reason;
    };
    // Opening a FIFO for reading normally waits until a writer appears, which is how a careless
    // open would hang here. The expected reasons name the lock when the lock is the odd one, and
    // the profile otherwise.
    const Case cases[] = {
        {"a folder", [] { std::filesystem::create_directory("Trilith.INI"); },
         "Trilith.INI is a folder, not a file"},
        {"a FIFO", [] { ASSERT_EQ(mkfifo("Trilith.INI", 0600), 0); },
         "Trilith.INI is not a plain file"},
        {"a link to itself", [] { std::filesystem::create_symlink("Trilith.INI", "Trilith.INI"); },
         "Trilith.INI is a link that leads round in a loop"},
        {"two links to each other",
         [] {
             std::filesystem::create_symlink("other.ini", "Trilith.INI");
             std::filesystem::create_symlink("Trilith.INI", "other.ini");
         },
         "Trilith.INI is a link that leads round in a loop"},
        {"a link to a folder", [] { std::filesystem::create_symlink("sub/", "Trilith.INI"); },
         "Trilith.INI is a link to a folder, not a file"},
        {"a link into a folder that is not there",
         [] { std::filesystem::create_symlink("nowhere/mine.ini", "Trilith.INI"); },
         "No such file or directory"},
        {"a lock that is a folder", [] { std::filesystem::create_directory("Trilith.INI.lock"); },
         "Trilith.INI.lock is a folder, not a file"},
        {"a lock that is a link",
         [] { std::filesystem::create_symlink("elsewhere", "Trilith.INI.lock"); },
         "Trilith.INI.lock is a link, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the directory so that neither the odd file nor a lock from the previous case
        // affects this one.
        for (const auto& entry : std::filesystem::directory_iterator(directory_))
            std::filesystem::remove_all(entry.path());
        c.make();
        std::vector<std::string> before = DirectoryNames(directory_);
        errno = EWOULDBLOCK; // what a stale errno said before
        options.sound = 1;
        EXPECT_EQ(LoadOptions(NULLHANDLE), 0);
        EXPECT_EQ(LastReason(), c.reason);
        // Set again because the load above may have changed errno; the save has to find its own
        // reason too.
        errno = EWOULDBLOCK;
        EXPECT_EQ(SaveSound(NULLHANDLE), 0);
        EXPECT_EQ(LastReason(), c.reason);
        std::vector<std::string> after = DirectoryNames(directory_);
        std::erase(after, "Trilith.INI.lock"); // made beside a profile that is not one
        // Removed from both lists, since in the last two cases the lock is already there before
        // the calls.
        std::erase(before, "Trilith.INI.lock");
        EXPECT_EQ(after, before);
        // The refused SaveSound leaves its change waiting for the next save. It is dropped here so
        // that it does not carry over into the next case.
        ForgetPendingSavesForTest();
    }
}

// A lock another copy keeps past a second is a failed save, said as such,
// not a hang; the change goes with the next save.
TEST_F(Profile, ALockHeldElsewhereFailsTheSaveAndTheChangeWaits) {
    // This save creates the lock file, which the open below expects to find, as it does not pass
    // O_CREAT.
    ASSERT_EQ(SaveSettings(), 1);
    const int held = open("Trilith.INI.lock", O_RDWR);
    ASSERT_GE(held, 0);
    // flock belongs to the open file description and not to the process, so this second descriptor
    // can stand in for another copy of the game.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    options.sound = 1;
    EXPECT_EQ(SaveSound(NULLHANDLE), 0);
    PERRINFO info = WinGetErrorInfo(NULLHANDLE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(ERRORIDERROR(info->idError), PMERR_PROFILE_FAILED);
    const char* block = reinterpret_cast<const char*>(info);
    USHORT offset = 0;
    std::memcpy(&offset, block + info->offaoffszMsg, sizeof offset);
    EXPECT_EQ(std::string(block + offset), "another copy of the game kept the profile locked");
    WinFreeErrorInfo(info);
    // Closing the only descriptor of that description releases the lock, which lets the next save
    // through.
    close(held);

    options.difficulty = 2;
    // Only the difficulty is saved by name, yet sound must reach the file too, carried over from
    // the save that failed. ResetOptions then makes sure that both values checked below come from
    // the file.
    ASSERT_EQ(SaveDifficulty(NULLHANDLE), 1);
    ResetOptions();
    ASSERT_EQ(LoadOptions(NULLHANDLE), 1);
    EXPECT_EQ(options.sound, 1);
    EXPECT_EQ(options.difficulty, 2);
}

// What a killed copy left goes at the next open; a file a writer holds, or
// one that only looks like ours, stays.
TEST_F(Profile, OpeningRemovesOnlyTemporariesThatNobodyHolds) {
    ASSERT_EQ(SaveSettings(), 1);
    // The pattern for a temporary is a dot, the profile's name, another dot and 16 lowercase hex
    // digits. The notOurs names each miss it in one way: capital letters, too few digits, another
    // profile's name.
    const char* left = ".Trilith.INI.0123456789abcdef";
    const char* inUse = ".Trilith.INI.fedcba9876543210";
    const char* notOurs[] = {".Trilith.INI.0123456789ABCDEF", ".Trilith.INI.123",
                             ".Other.INI.0123456789abcdef"};
    WriteBytes(left, Text("left by a kill"));
    WriteBytes(inUse, Text("being written"));
    for (const char* name : notOurs)
        WriteBytes(name, Text("someone else's"));
    // A lock marks the file as in use. flock does not need write access, so a read-only descriptor
    // will do, and it stays open until the checks are done.
    const int writer = open(inUse, O_RDONLY);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);

    ResetOptions();
    EXPECT_EQ(LoadOptions(NULLHANDLE), 1);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(inUse));
    for (const char* name : notOurs)
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    close(writer);
}

TEST_F(Profile, FullDiskLeavesTheOldProfileWhole) {
    options.sound = 1;
    ASSERT_EQ(SaveSettings(), 1);
    const Bytes before = FileBytes("Trilith.INI");

    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process can raise it again without privileges.
    small.rlim_cur = 512; // smaller than a profile with the record
    // A write past the limit raises SIGXFSZ, which would end the test program by default. With the
    // signal ignored the write fails with EFBIG, and the save sees an ordinary error as on a full
    // disk.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    options.difficulty = 2;
    int saved_result = SaveSettings();
    // The limit and the handler go back before any check runs, so that files written by later
    // code, gtest's own reports included, are not held to 512 bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(saved_result, 0);
    // The failed save keeps the player's choice in memory; only the file stays at the old state,
    // with no partial temporary beside it.
    EXPECT_EQ(options.difficulty, 2);
    EXPECT_EQ(FileBytes("Trilith.INI"), before);
    EXPECT_EQ(DirectoryNames(directory_),
              (std::vector<std::string>{"Trilith.INI", "Trilith.INI.lock"}));
}

TEST_F(Profile, ReplacingKeepsTheFileMode) {
    ASSERT_EQ(SaveSettings(), 1);
    // 0604 differs from the 0644 and 0600 that a new file gets under the common umasks 022 and
    // 077, so a replacement that merely took the default mode would show.
    ASSERT_EQ(chmod("Trilith.INI", 0604), 0);
    ASSERT_EQ(SaveSettings(), 1);
    struct stat status;
    ASSERT_EQ(stat("Trilith.INI", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
}

TEST_F(Profile, ANewProfileHasTheModeTheUmaskGives) {
    for (mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        // The old file has to go first, as a replaced profile keeps its mode and the second umask
        // would then have no effect.
        unlink("Trilith.INI");
        const mode_t saved = umask(mask);
        const int result = SaveSettings();
        // The umask applies to the whole process, so it is restored before the ASSERT below can
        // leave the test.
        umask(saved);
        ASSERT_EQ(result, 1);
        struct stat status;
        ASSERT_EQ(stat("Trilith.INI", &status), 0);
        // The starting point is 0666: umask 022 gives 0644 and 077 gives 0600.
        EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);
    }
}

// A player who keeps the profile elsewhere (a synced folder) links to it: a
// save replaces the file the link leads to, beside that file, and the link
// stays; a damaged file is set aside there too.
TEST_F(Profile, ALinkedProfileStaysALinkAndItsFileIsReplacedBesideItself) {
    const std::filesystem::path synced = directory_ / "synced";
    std::filesystem::create_directory(synced);
    struct Case {
        const char* what;
        std::function<void()> link;
        std::filesystem::path file;
    };
    const Case cases[] = {
        {"relative, to a file not made yet",
         [] { std::filesystem::create_symlink("synced/mine.ini", "Trilith.INI"); },
         synced / "mine.ini"},
        {"absolute",
         [&] { std::filesystem::create_symlink(synced / "absolute.ini", "Trilith.INI"); },
         synced / "absolute.ini"},
        {"through a second link",
         [] {
             // A relative target is resolved from the folder that holds the link, so "hop.ini"
             // here means synced/hop.ini and not a file beside Trilith.INI.
             std::filesystem::create_symlink("hop.ini", "synced/second");
             std::filesystem::create_symlink("synced/second", "Trilith.INI");
         },
         synced / "hop.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the link alone; the files that earlier cases made in synced stay and are counted
        // in the listing at the end.
        std::filesystem::remove("Trilith.INI");
        c.link();
        options = OptionsRecord{};
        options.sound = 1;
        // In each case the target does not exist yet, so the first save creates it through the
        // link. The second save, after the chmod, then replaces an existing file and has to keep
        // its mode.
        ASSERT_EQ(SaveSettings(), 1);
        options.difficulty = 2;
        ASSERT_EQ(chmod(c.file.c_str(), 0604), 0);
        ASSERT_EQ(SaveSettings(), 1);

        EXPECT_TRUE(std::filesystem::is_symlink("Trilith.INI"));
        struct stat status;
        ASSERT_EQ(stat(c.file.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0604u);
        ResetOptions();
        EXPECT_EQ(LoadOptions(NULLHANDLE), 1);
        EXPECT_EQ(options.sound, 1);
        EXPECT_EQ(options.difficulty, 2);
        // No lock or temporary may appear beside the link; they belong in synced, next to the real
        // file.
        EXPECT_EQ(DirectoryNames(directory_), (std::vector<std::string>{"Trilith.INI", "synced"}));
    }

    // The last case left Trilith.INI leading through synced/second to hop.ini, so the damage is
    // done to the file at the end of two links.
    WriteBytes((synced / "hop.ini").string(), Text("not a profile"));
    options.sound = 0;
    EXPECT_EQ(LoadOptions(NULLHANDLE), 0);
    EXPECT_TRUE(std::filesystem::is_symlink("Trilith.INI"));
    EXPECT_EQ(FileBytes((synced / "hop.ini.bad").string()), Text("not a profile"));
    char keptAs[64] = "";
    EXPECT_TRUE(PmQueryProfileSetAside(keptAs, sizeof keptAs));
    // The reported name is that of the resolved file, with its folder, so it leads to the kept
    // bytes from the current directory.
    EXPECT_STREQ(keptAs, "synced/hop.ini.bad");
    EXPECT_TRUE(Parsed(FileBytes("Trilith.INI")).applications.empty());
    EXPECT_EQ(
        DirectoryNames(synced),
        (std::vector<std::string>{"absolute.ini", "absolute.ini.lock", "hop.ini", "hop.ini.bad",
                                  "hop.ini.lock", "mine.ini", "mine.ini.lock", "second"}));

    // A loop of links leads to no file: nothing is written.
    std::filesystem::remove("Trilith.INI");
    std::filesystem::create_symlink("Trilith.INI", "Trilith.INI");
    EXPECT_EQ(SaveSettings(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink("Trilith.INI"));
}

// Whatever the writer accepts, the reader reads back, right at each limit,
// so no save can leave a profile that the next start sets aside; one past
// it is refused and the file stays as it was.
TEST_F(Profile, TheWriterAndTheReaderAgreeAtTheLimits) {
    auto readBack = [](const std::string& application, const std::string& key) {
        // Room for the largest value allowed, so a result is not shortened by the buffer. A failed
        // query returns an empty vector, the same as an empty value, which is why the empty key
        // below is queried directly.
        Bytes value(PmProfile::MaxValueSize);
        ULONG length = ULONG(value.size());
        HINI profile = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
        EXPECT_NE(profile, NULLHANDLE);
        if (!PrfQueryProfileData(profile, application.c_str(), key.c_str(), value.data(), &length))
            length = 0;
        PrfCloseProfile(profile);
        value.resize(length);
        return value;
    };
    auto write = [](const std::string& application, const std::string& key, const Bytes& value) {
        // A new handle for each write, like the one for each read, makes every step pass through
        // the opening of the file, where a profile the reader refuses would be set aside.
        HINI profile = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
        EXPECT_NE(profile, NULLHANDLE);
        BOOL written = PrfWriteProfileData(profile, application.c_str(), key.c_str(), value.data(),
                                           ULONG(value.size()));
        PrfCloseProfile(profile);
        return written;
    };

    const Bytes longest(PmProfile::MaxValueSize, 0x5A);
    EXPECT_TRUE(write("Trilith", "Options", longest));
    EXPECT_EQ(readBack("Trilith", "Options"), longest);
    EXPECT_FALSE(write("Trilith", "Options", Bytes(PmProfile::MaxValueSize + 1, 1)));

    // The shortest value, none at all, ends the file.
    EXPECT_TRUE(write("Trilith", "Empty", Bytes{}));
    HINI profile = PrfOpenProfile(NULLHANDLE, "Trilith.INI");
    char buffer[4];
    ULONG length = sizeof buffer;
    EXPECT_TRUE(PrfQueryProfileData(profile, "Trilith", "Empty", buffer, &length));
    EXPECT_EQ(length, 0u);
    PrfCloseProfile(profile);
    // A ".bad" file here would mean that one of the opens had refused what the writer had just
    // stored.
    EXPECT_EQ(DirectoryNames(directory_),
              (std::vector<std::string>{"Trilith.INI", "Trilith.INI.lock"}));

    const std::string longName(PmProfile::MaxNameSize, 'n');
    EXPECT_TRUE(write(longName, longName, Text("v")));
    EXPECT_EQ(readBack(longName, longName), Text("v"));
    // The limit is tested separately for the application's name and the key's name, each one
    // character too long.
    EXPECT_FALSE(write(longName + "n", "k", Text("v")));
    EXPECT_FALSE(write("Trilith", longName + "n", Text("v")));
    Bytes before = FileBytes("Trilith.INI");

    // A file one key short of the largest the reader takes; the key that
    // follows fills it exactly.
    PmProfile::Contents contents = Parsed(before);
    // A key costs its 24-byte record plus its name with the NUL; sizeof "Last" is 5, so 29 bytes
    // besides the value.
    const std::size_t lastKeyCost = 24 + sizeof "Last";
    PmProfile::SetValue(contents, "Filler", "first", nullptr, 0);
    std::size_t size = PmProfile::Serialize(contents).size();
    // Adds fillers until the room left for the value of "Last" fits in one value. "filler 0" costs
    // 24 + 9 + 32768 = 32801 bytes. The subtraction is unsigned, so MaxValueSize has to stay
    // larger than the cost of one filler or the difference could wrap round.
    for (int i = 0; PmProfile::MaxFileSize - size - lastKeyCost > PmProfile::MaxValueSize; ++i) {
        const std::string key = "filler " + std::to_string(i);
        PmProfile::SetValue(contents, "Filler", key, longest.data(), 0x8000);
        size += 24 + key.size() + 1 + 0x8000;
    }
    before = PmProfile::Serialize(contents);
    // Checks the running sum against the real serializer, since the exact fit below depends on it.
    ASSERT_EQ(before.size(), size);
    WriteBytes("Trilith.INI", before);
    const Bytes last(PmProfile::MaxFileSize - before.size() - lastKeyCost, 0x33);

    // One byte too many for the file as a whole must be refused before anything is replaced; the
    // next write, one byte shorter, brings the file to exactly MaxFileSize.
    EXPECT_FALSE(write("Filler", "Last", Bytes(last.size() + 1, 0x33)));
    EXPECT_EQ(FileBytes("Trilith.INI"), before);
    EXPECT_TRUE(write("Filler", "Last", last));
    EXPECT_EQ(std::filesystem::file_size("Trilith.INI"), PmProfile::MaxFileSize);
    EXPECT_EQ(readBack("Filler", "Last"), last);
    // The value stored at the start is still whole in the largest file, and the listing shows that
    // the reader accepted it without setting it aside.
    EXPECT_EQ(readBack("Trilith", "Options"), longest);
    EXPECT_EQ(DirectoryNames(directory_),
              (std::vector<std::string>{"Trilith.INI", "Trilith.INI.lock"}));
}

} // namespace
