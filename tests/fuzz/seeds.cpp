// fuzz_seeds DIRECTORY: writes a small seed corpus of well-formed profiles,
// each also as the options loader's two input shapes.
#include "profile_format.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIRECTORY\n");
        return 2;
    }
    std::string directory = argv[1];

    // A record as the game stores it: version 120, two named scores.
    std::vector<uint8_t> record(1332);
    record[0] = 120;
    std::memcpy(&record[4 + 440 + 0], "Ann", 4);
    record[4 + 440 + 36] = 0xE8; // 1000
    record[4 + 440 + 37] = 0x03;
    record[1324] = 1;
    record[1328] = 1;

    PmProfile::Contents empty;
    PmProfile::Contents game;
    PmProfile::SetValue(game, "Trilith", "Options", record.data(), record.size());
    PmProfile::Contents several = game;
    PmProfile::SetValue(several, "Other", "text", reinterpret_cast<const uint8_t*>("hello"), 5);
    PmProfile::SetValue(several, "Other", "empty", nullptr, 0);
    PmProfile::SetValue(several, "Trilith", "Later", record.data(), 8);

    const std::pair<const char*, const PmProfile::Contents*> files[] = {
        {"empty", &empty}, {"game", &game}, {"several", &several}};
    for (const auto& [name, contents] : files) {
        std::vector<uint8_t> bytes = PmProfile::Serialize(*contents);
        Write(directory + "/" + name + ".ini", bytes);
        bytes.insert(bytes.begin(), 1); // the loader's whole-file shape
        Write(directory + "/" + name + ".file", bytes);
    }
    std::vector<uint8_t> value = record;
    value.insert(value.begin(), 0); // the loader's stored-value shape
    Write(directory + "/record.value", value);
    return 0;
}
