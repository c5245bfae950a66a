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

enum EntryFieldEdit : int {
    EditLeft,
    EditRight,
    EditHome,
    EditEnd,
    EditBackspace,
    EditDelete,
};

struct EntryFieldState {
    int cursor = 0; // characters before the cursor
    int limit = EntryFieldDefaultLimit;
    int scroll = 0; // pixels of text hidden at the left
};

// The cursor inside text: at most its length.
int EntryFieldCursor(const std::string& text, const EntryFieldState& field);
// Inserts one character at the cursor; 0 when the text is at its limit.
int EntryFieldInsert(std::string& text, EntryFieldState& field, char c);
// Inserts as much of `insert` at the cursor as the limit leaves room for;
// returns the number of characters inserted.
int EntryFieldInsertText(std::string& text, EntryFieldState& field, const std::string& insert);
// Applies an editing key; 0 when it changes nothing.
int EntryFieldApply(std::string& text, EntryFieldState& field, EntryFieldEdit edit);
// Sets the limit, cutting the text when it is longer.
void EntryFieldSetLimit(std::string& text, EntryFieldState& field, int limit);

// Width in pixels of the first `count` characters of the text.
using EntryFieldMeasure = std::function<int(const char* text, int count)>;
// Scrolls so that the cursor lies inside a view `viewWidth` pixels wide.
void EntryFieldScrollToCursor(const std::string& text, EntryFieldState& field,
                              const EntryFieldMeasure& measure, int viewWidth);
