// trilith-ini FILE: prints a profile's applications, keys and value lengths,
// and the decoded options record of "Trilith"/"Options". Reads only; a damaged
// file is reported, never set aside.
#include "options.h"
#include "profile_file.h"
#include "profile_format.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// PrintRecord indexes this by table number, so the names must stay in the order of the record's
// tables. A missing name would be a null pointer handed to printf's %s.
const char* const DifficultyNames[DifficultyCount] = {"Easy", "Normal", "Hard"};

// Bytes that are not printable ASCII are shown as \xNN, so that no name in a
// file can drive the terminal.
std::string Printable(const std::string& text) {
    std::string out;
    for (char byte : text) {
        // Where char is signed, a byte such as 0xE9 would widen to a negative int and %02X would
        // print FFFFFFE9; as unsigned it gives \xE9.
        unsigned char c = static_cast<unsigned char>(byte);
        // The backslash is escaped too, as \x5C, so a backslash in the output always starts an
        // escape and two different names never print alike.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            // Four characters, such as \x1B, and the terminating zero.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

void PrintRecord(const std::vector<uint8_t>& value) {
    // Decoded as a load would: the stored bytes over a reset record.
    OptionsRecord record{};
    // Takes a value of any length: a shorter one leaves the remaining fields as reset, and the
    // excess of a longer one is dropped.
    std::memcpy(&record, value.data(), std::min(value.size(), sizeof record));
    std::printf("\nOptions record");
    if (value.size() != sizeof record)
        std::printf(" (stored %zu bytes, the record has %zu)", value.size(), sizeof record);
    // Another version is only noted. The fields below are still printed, read by the current
    // layout, so they may mean little.
    std::printf("\n  version %d%s\n", record.version,
                record.version == OptionsVersion ? "" : " (a load does not accept it)");
    std::printf("  sound %d\n  difficulty %d\n", record.sound, record.difficulty);
    for (int d = 0; d < DifficultyCount; ++d) {
        std::printf("  table %d (%s)\n    rank  %-36s  %11s  %6s\n", d, DifficultyNames[d], "name",
                    "score", "level");
        for (int r = 0; r < HighScoreRanks; ++r) {
            const HighScoreEntry& entry = record.tables[d][r];
            // strnlen stops at the field's size, since a name that fills it has no terminating
            // zero. The temporary string lives until printf returns, so its c_str() stays valid.
            std::printf(
                "    %4d  %-36s  %11d  %6d\n", r,
                Printable(std::string(entry.name, strnlen(entry.name, HighScoreNameSize))).c_str(),
                entry.score, entry.level);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trilith-ini FILE\n");
        return 2;
    }
    const char* path = argv[1];
    int directory;
    std::string name;
    if (!PmProfile::OpenDirectoryOf(path, directory, name)) {
        std::fprintf(stderr, "trilith-ini: %s: cannot open its directory\n", path);
        return 1;
    }
    PmProfile::Contents contents;
    PmProfile::ReadResult result = PmProfile::ReadFile(directory, name, contents);
    // Closed before the result is looked at, so that none of the returns below leaks the
    // descriptor.
    close(directory);
    switch (result) {
        case PmProfile::ReadResult::Read:
            break;
        case PmProfile::ReadResult::Missing:
            std::fprintf(stderr, "trilith-ini: %s: no such file\n", path);
            return 1;
        case PmProfile::ReadResult::Damaged:
            std::fprintf(stderr, "trilith-ini: %s: not a profile file\n", path);
            return 1;
        case PmProfile::ReadResult::Failed:
            std::fprintf(stderr, "trilith-ini: %s: cannot be read\n", path);
            return 1;
    }

    std::printf("%s: %zu application%s\n", path, contents.applications.size(),
                contents.applications.size() == 1 ? "" : "s");
    for (const PmProfile::Application& application : contents.applications) {
        std::printf("[%s]\n", Printable(application.name).c_str());
        for (const PmProfile::Key& key : application.keys)
            std::printf("  %s: %zu bytes\n", Printable(key.name).c_str(), key.value.size());
    }
    // A profile without this record is no error: the listing above stands alone and the status is
    // still 0.
    if (const std::vector<uint8_t>* record = PmProfile::FindValue(contents, "Trilith", "Options"))
        PrintRecord(*record);
    return 0;
}
