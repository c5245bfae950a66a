#include "control_entry_text.h"

#include <gtest/gtest.h>

namespace {

// The window's text and the field's state over it.
struct Field {
    std::string text;
    PmEntryFieldState edit;
};

// Lower-case letters and digits are typed; upper-case letters are keys:
// L Left, R Right, H Home, E End, B Backspace, D Delete.
void Play(Field& field, const char* script) {
    for (const char* p = script; *p; ++p) {
        switch (*p) {
            case 'L':
                PmEntryFieldApply(field.text, field.edit, PmEditLeft);
                break;
            case 'R':
                PmEntryFieldApply(field.text, field.edit, PmEditRight);
                break;
            case 'H':
                PmEntryFieldApply(field.text, field.edit, PmEditHome);
                break;
            case 'E':
                PmEntryFieldApply(field.text, field.edit, PmEditEnd);
                break;
            case 'B':
                PmEntryFieldApply(field.text, field.edit, PmEditBackspace);
                break;
            case 'D':
                PmEntryFieldApply(field.text, field.edit, PmEditDelete);
                break;
            default:
                PmEntryFieldInsert(field.text, field.edit, *p);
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
        Field field;
        Play(field, c.script);
        EXPECT_EQ(field.text, c.text) << c.script;
        EXPECT_EQ(field.edit.cursor, c.cursor) << c.script;
    }
}

// The window's text can be set shorter than the cursor is far; every edit
// works at the end of the text it is given.
TEST(EntryFieldText, EditsAfterTheTextWasShortenedFromOutside) {
    const EditCase cases[] = {
        {"x", "abx", 3}, {"B", "a", 1},  {"D", "ab", 2}, {"L", "ab", 1},
        {"R", "ab", 2},  {"H", "ab", 0}, {"E", "ab", 2}, {"LLx", "xab", 1},
    };
    for (const EditCase& c : cases) {
        Field field;
        Play(field, "abcdefghij");
        field.text = "ab";
        EXPECT_EQ(PmEntryFieldCursor(field.text, field.edit), 2) << c.script;
        Play(field, c.script);
        EXPECT_EQ(field.text, c.text) << c.script;
        EXPECT_EQ(field.edit.cursor, c.cursor) << c.script;
    }
}

TEST(EntryFieldText, DefaultLimitRefusesTheThirtyThirdCharacter) {
    Field field;
    for (int i = 0; i < 40; ++i) {
        PmEntryFieldInsert(field.text, field.edit, 'a' + i % 26);
    }
    EXPECT_EQ(field.text.size(), 32u);
    EXPECT_EQ(field.text, "abcdefghijklmnopqrstuvwxyzabcdef");
    // A full field still edits: make room, then type again.
    Play(field, "HDz");
    EXPECT_EQ(field.text.substr(0, 3), "zbc");
    EXPECT_EQ(PmEntryFieldInsert(field.text, field.edit, 'y'), 0);
}

TEST(EntryFieldText, LowerLimitCutsTheText) {
    Field field;
    PmEntryFieldSetLimit(field.text, field.edit, 4);
    Play(field, "abcdef");
    EXPECT_EQ(field.text, "abcd");
    PmEntryFieldSetLimit(field.text, field.edit, 2);
    EXPECT_EQ(field.text, "ab");
    EXPECT_EQ(field.edit.cursor, 2);
    Play(field, "x");
    EXPECT_EQ(field.text, "ab");
}

TEST(EntryFieldText, ScrollKeepsTheCursorInView) {
    // Every character 10 pixels wide, a view of 50 pixels.
    const PmEntryFieldMeasure measure = [](const char*, int count) { return 10 * count; };
    Field field;
    for (int i = 0; i < 12; ++i) {
        PmEntryFieldInsert(field.text, field.edit, 'a');
        PmEntryFieldScrollToCursor(field.text, field.edit, measure, 50);
        const int x = 10 * field.edit.cursor - field.edit.scroll;
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 50);
    }
    EXPECT_EQ(field.edit.scroll, 71);
    PmEntryFieldApply(field.text, field.edit, PmEditHome);
    PmEntryFieldScrollToCursor(field.text, field.edit, measure, 50);
    EXPECT_EQ(field.edit.scroll, 0);
    // Deleting from the end brings hidden text back rather than leaving a gap.
    PmEntryFieldApply(field.text, field.edit, PmEditEnd);
    PmEntryFieldScrollToCursor(field.text, field.edit, measure, 50);
    for (int i = 0; i < 8; ++i) {
        PmEntryFieldApply(field.text, field.edit, PmEditBackspace);
        PmEntryFieldScrollToCursor(field.text, field.edit, measure, 50);
    }
    EXPECT_EQ(field.edit.scroll, 0);
}

} // namespace
