#include "text_layout.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A font where every character is 10 pixels wide and a line 12 high.
constexpr int LineHeight = 12;
int Measure(const char*, int length) {
    return 10 * length;
}

struct LayoutCase {
    const char* name;
    const char* text;
    RECTL rect;
    ULONG flags;
    const char* shown;
    int mnemonic;
    LONG x, top, consumed;
};

TEST(TextLayout, PlacesOneLine) {
    const RECTL box{100, 50, 200, 90}; // 100 wide, 40 high
    const LayoutCase cases[] = {
        {"left top", "abc", box, DT_LEFT | DT_TOP, "abc", -1, 100, 90, 3},
        {"centred", "abcd", box, DT_CENTER, "abcd", -1, 130, 90, 4},
        {"centred, odd room", "abc", box, DT_CENTER, "abc", -1, 135, 90, 3},
        {"right", "abc", box, DT_RIGHT, "abc", -1, 170, 90, 3},
        {"vertically centred", "abc", box, DT_VCENTER, "abc", -1, 100, 76, 3},
        {"bottom", "abc", box, DT_BOTTOM, "abc", -1, 100, 62, 3},
        {"centred too wide", "abcdefghijkl", box, DT_CENTER, "abcdefghijkl", -1, 90, 90, 12},
        {"empty", "", box, DT_CENTER | DT_VCENTER, "", -1, 150, 76, 0},
        // A line ends at the first line break, which it does not consume.
        {"line feed", "ab\ncd", box, DT_LEFT, "ab", -1, 100, 90, 2},
        {"carriage return", "ab\r\ncd", box, DT_LEFT, "ab", -1, 100, 90, 2},
        // Word breaks: whole words that fit, and the spaces after them.
        {"word break", "one two three", box, DT_WORDBREAK, "one two", -1, 100, 90, 8},
        // The cut is at the last space that fits: spaces before it stay in the line.
        {"spaces consumed", "one two   three", box, DT_WORDBREAK, "one two  ", -1, 100, 90, 10},
        {"fits whole", "one two", box, DT_WORDBREAK, "one two", -1, 100, 90, 7},
        {"word too long", "abcdefghijkl mn", box, DT_WORDBREAK, "abcdefghijkl mn", -1, 100, 90, 15},
        {"break then centre", "one two three", box, DT_WORDBREAK | DT_CENTER, "one two", -1, 115,
         90, 8},
        {"no break without the flag", "one two three", box, DT_LEFT, "one two three", -1, 100, 90,
         13},
        // Mnemonics: the first "~" marks the character after it.
        {"mnemonic", "~New", box, DT_MNEMONIC, "New", 0, 100, 90, 4},
        {"mnemonic inside", "E~xit", box, DT_MNEMONIC | DT_CENTER, "Exit", 1, 130, 90, 5},
        {"only the first", "a~b~c", box, DT_MNEMONIC, "ab~c", 1, 100, 90, 5},
        {"only the first, at the start", "~a~b", box, DT_MNEMONIC, "a~b", 0, 100, 90, 4},
        {"trailing tilde shown", "ab~", box, DT_MNEMONIC, "ab~", -1, 100, 90, 3},
        {"tilde without the flag", "~New", box, DT_LEFT, "~New", -1, 100, 90, 4},
        {"mnemonic before the break", "~one two three", box, DT_MNEMONIC | DT_WORDBREAK, "one two",
         0, 100, 90, 9},
        {"mnemonic after the break", "one two ~three", box, DT_MNEMONIC | DT_WORDBREAK, "one two",
         -1, 100, 90, 8},
    };
    for (const LayoutCase& c : cases) {
        const PmTextLine line = PmLayoutTextLine(c.text, static_cast<LONG>(std::strlen(c.text)),
                                                 c.rect, c.flags, Measure, LineHeight);
        EXPECT_EQ(line.shown, c.shown) << c.name;
        EXPECT_EQ(line.mnemonic, c.mnemonic) << c.name;
        EXPECT_EQ(line.width, 10 * static_cast<int>(std::strlen(c.shown))) << c.name;
        EXPECT_EQ(line.x, c.x) << c.name;
        EXPECT_EQ(line.top, c.top) << c.name;
        EXPECT_EQ(line.consumed, c.consumed) << c.name;
    }
}

TEST(TextLayout, LengthLimitsTheText) {
    const PmTextLine line =
        PmLayoutTextLine("abcdef", 3, RECTL{0, 0, 100, 20}, DT_LEFT, Measure, LineHeight);
    EXPECT_EQ(line.shown, "abc");
    EXPECT_EQ(line.consumed, 3);
}

// Drawing a paragraph: each call takes one line, the caller moves on by what
// it consumed, and every word is shown once, in order.
TEST(TextLayout, ConsumedWalksAParagraph) {
    const char* text = "the quick brown fox jumps";
    const LONG length = static_cast<LONG>(std::strlen(text));
    std::string seen;
    int lines = 0;
    for (LONG at = 0; at < length; ++lines) {
        const PmTextLine line = PmLayoutTextLine(text + at, length - at, RECTL{0, 0, 110, 20},
                                                 DT_WORDBREAK, Measure, LineHeight);
        ASSERT_GT(line.consumed, 0);
        EXPECT_LE(line.width, 110) << line.shown;
        seen += (seen.empty() ? "" : "|") + line.shown;
        at += line.consumed;
    }
    EXPECT_EQ(seen, "the quick|brown fox|jumps");
    EXPECT_EQ(lines, 3);
}

} // namespace
