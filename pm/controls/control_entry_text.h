// The editing model of an entry field: its code page 437 text, the cursor,
// the text limit and how far the text is scrolled. No windows here, so the
// keys can be tried without a screen.
#pragma once

#include <functional>
#include <string>

constexpr int EntryFieldDefaultLimit = 32;

enum EntryFieldEdit : int {
    EditLeft,
    EditRight,
    EditHome,
    EditEnd,
    EditBackspace,
    EditDelete,
};

struct EntryFieldText {
    std::string text;
    int cursor = 0; // characters before the cursor
    int limit = EntryFieldDefaultLimit;
    int scroll = 0; // pixels of text hidden at the left
};

// Inserts one character at the cursor; 0 when the text is at its limit.
int EntryFieldInsert(EntryFieldText& field, char c);
// Applies an editing key; 0 when it changes nothing.
int EntryFieldApply(EntryFieldText& field, EntryFieldEdit edit);
// Sets the limit, cutting the text when it is longer.
void EntryFieldSetLimit(EntryFieldText& field, int limit);

// Width in pixels of the first `count` characters of the text.
using EntryFieldMeasure = std::function<int(const char* text, int count)>;
// Scrolls so that the cursor lies inside a view `viewWidth` pixels wide.
void EntryFieldScrollToCursor(EntryFieldText& field, const EntryFieldMeasure& measure,
                              int viewWidth);
