// The code page 437 table against two tables made elsewhere: glibc's iconv,
// and for the places where iconv has control codes and the code page shows
// pictures, the console's map of what each byte shows (console-data).
#include "text.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

const char ConsoleMap[] = "/usr/share/consoletrans/cp437.sfm.gz";

// Each byte with the characters that the console may show for it.
std::map<int, std::set<uint32_t>> ReadConsoleMap() {
    std::map<int, std::set<uint32_t>> shown;
    FILE* pipe = popen((std::string("gzip -dc ") + ConsoleMap).c_str(), "r");
    if (pipe == nullptr)
        return shown;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream words(std::string(line).substr(0, std::string(line).find('#')));
        std::string byte, character;
        if (!(words >> byte))
            continue;
        const int b = std::stoi(byte, nullptr, 16);
        while (words >> character)
            if (character.rfind("U+", 0) == 0)
                shown[b].insert(uint32_t(std::stoul(character.substr(2), nullptr, 16)));
    }
    pclose(pipe);
    return shown;
}

// iconv's character for the byte; 0xFFFFFFFF when it has none.
uint32_t IconvCharacter(iconv_t cd, unsigned char byte) {
    char in[1] = {static_cast<char>(byte)};
    uint32_t out = 0xFFFFFFFF;
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(&out);
    size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft) == size_t(-1))
        return 0xFFFFFFFF;
    return out;
}

TEST(CodePage437, EveryEntryIsTheCharacterThatTheSystemsTablesGiveIt) {
    const std::map<int, std::set<uint32_t>> console = ReadConsoleMap();
    ASSERT_EQ(console.size(), 256u) << ConsoleMap << " (Debian's console-data) is missing";
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    ASSERT_NE(cd, iconv_t(-1));
    for (int c = 0; c < 256; ++c) {
        const uint32_t ours = PmCp437ToUnicode(static_cast<unsigned char>(c));
        const uint32_t theirs = IconvCharacter(cd, static_cast<unsigned char>(c));
        if ((theirs >= 0x01 && theirs < 0x20) || theirs == 0x7F) {
            EXPECT_EQ(console.at(c).count(ours), 1u)
                << "byte 0x" << std::hex << c << " is U+" << ours;
        } else {
            EXPECT_EQ(ours, theirs) << "byte 0x" << std::hex << c;
        }
    }
    iconv_close(cd);
}

} // namespace
