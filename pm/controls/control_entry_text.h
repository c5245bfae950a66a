// The editing model of an entry field: the cursor, the text limit and how
// far the text is scrolled, over code page 437 text that the window holds
// (WinSetWindowText may change it at any time, so every call first brings
// the cursor back inside the text it is given). No windows here, so the
// keys can be tried without a screen.
#pragma once

#include <functional>
#include <string>

// The text limit of a field that was given none, as on the desktop the
// program was written for.
constexpr int EntryFieldDefaultLimit = 32;

enum PmEntryFieldEdit : int {
    PmEditLeft,
    PmEditRight,
    PmEditHome,
    PmEditEnd,
    PmEditBackspace,
    PmEditDelete,
};

struct PmEntryFieldState {
    int cursor = 0; // characters before the cursor
    int limit = EntryFieldDefaultLimit;
    int scroll = 0; // pixels of text hidden at the left
};

// The cursor inside text: at most its length.
int PmEntryFieldCursor(const std::string& text, const PmEntryFieldState& field);
// Inserts one character at the cursor; 0 when the text is at its limit.
int PmEntryFieldInsert(std::string& text, PmEntryFieldState& field, char c);
// Inserts as much of `insert` at the cursor as the limit leaves room for;
// returns the number of characters inserted.
int PmEntryFieldInsertText(std::string& text, PmEntryFieldState& field, const std::string& insert);
// Applies an editing key; 0 when it changes nothing.
int PmEntryFieldApply(std::string& text, PmEntryFieldState& field, PmEntryFieldEdit edit);
// Sets the limit, cutting the text when it is longer.
void PmEntryFieldSetLimit(std::string& text, PmEntryFieldState& field, int limit);

// Width in pixels of the first `count` characters of the text.
using PmEntryFieldMeasure = std::function<int(const char* text, int count)>;
// Scrolls so that the cursor lies inside a view `viewWidth` pixels wide.
void PmEntryFieldScrollToCursor(const std::string& text, PmEntryFieldState& field,
                                const PmEntryFieldMeasure& measure, int viewWidth);
