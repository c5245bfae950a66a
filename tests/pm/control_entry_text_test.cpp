#include "pm/controls/control_entry_text.h"

#include <gtest/gtest.h>

namespace {

// Lower-case letters and digits are typed; upper-case letters are keys:
// L Left, R Right, H Home, E End, B Backspace, D Delete.
void Play(EntryFieldText& field, const char* script) {
    for (const char* p = script; *p; ++p) {
        switch (*p) {
            case 'L':
                EntryFieldApply(field, EditLeft);
                break;
            case 'R':
                EntryFieldApply(field, EditRight);
                break;
            case 'H':
                EntryFieldApply(field, EditHome);
                break;
            case 'E':
                EntryFieldApply(field, EditEnd);
                break;
            case 'B':
                EntryFieldApply(field, EditBackspace);
                break;
            case 'D':
                EntryFieldApply(field, EditDelete);
                break;
            default:
                EntryFieldInsert(field, *p);
                break;
        }
    }
}

struct EditCase {
    const char* script;
    const char* text;
    int cursor;
};

TEST(EntryFieldText, EditingKeys) {
    const EditCase cases[] = {
        {"abc", "abc", 3},       {"abcLLx", "axbc", 2}, // insert in the middle
        {"abcHx", "xabc", 1},                           // Home
        {"abcHRRE", "abc", 3},                          // End after moving
        {"abcLB", "ac", 1},                             // Backspace takes the character before
        {"abcLD", "ab", 2},                             // Delete takes the character after
        {"abcHB", "abc", 0},                            // Backspace at the start does nothing
        {"abcD", "abc", 3},                             // Delete at the end does nothing
        {"abLLLLRRRR", "ab", 2},                        // the cursor stays inside the text
        {"abcBBBBx", "x", 1},    {"abcHDDDDx", "x", 1},
    };
    for (const EditCase& c : cases) {
        EntryFieldText field;
        Play(field, c.script);
        EXPECT_EQ(field.text, c.text) << c.script;
        EXPECT_EQ(field.cursor, c.cursor) << c.script;
    }
}

TEST(EntryFieldText, DefaultLimitRefusesTheThirtyThirdCharacter) {
    EntryFieldText field;
    for (int i = 0; i < 40; ++i) {
        EntryFieldInsert(field, 'a' + i % 26);
    }
    EXPECT_EQ(field.text.size(), 32u);
    EXPECT_EQ(field.text, "abcdefghijklmnopqrstuvwxyzabcdef");
    // A full field still edits: make room, then type again.
    Play(field, "HDz");
    EXPECT_EQ(field.text.substr(0, 3), "zbc");
    EXPECT_EQ(EntryFieldInsert(field, 'y'), 0);
}

TEST(EntryFieldText, LowerLimitCutsTheText) {
    EntryFieldText field;
    EntryFieldSetLimit(field, 4);
    Play(field, "abcdef");
    EXPECT_EQ(field.text, "abcd");
    EntryFieldSetLimit(field, 2);
    EXPECT_EQ(field.text, "ab");
    EXPECT_EQ(field.cursor, 2);
    Play(field, "x");
    EXPECT_EQ(field.text, "ab");
}

TEST(EntryFieldText, ScrollKeepsTheCursorInView) {
    // Every character 10 pixels wide, a view of 50 pixels.
    const EntryFieldMeasure measure = [](const char*, int count) { return 10 * count; };
    EntryFieldText field;
    for (int i = 0; i < 12; ++i) {
        EntryFieldInsert(field, 'a');
        EntryFieldScrollToCursor(field, measure, 50);
        const int x = 10 * field.cursor - field.scroll;
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 50);
    }
    EXPECT_EQ(field.scroll, 71);
    EntryFieldApply(field, EditHome);
    EntryFieldScrollToCursor(field, measure, 50);
    EXPECT_EQ(field.scroll, 0);
    // Deleting from the end brings hidden text back rather than leaving a gap.
    EntryFieldApply(field, EditEnd);
    EntryFieldScrollToCursor(field, measure, 50);
    for (int i = 0; i < 8; ++i) {
        EntryFieldApply(field, EditBackspace);
        EntryFieldScrollToCursor(field, measure, 50);
    }
    EXPECT_EQ(field.scroll, 0);
}

} // namespace
