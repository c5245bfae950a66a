// Where WinDrawText puts a line of text inside its rectangle: which
// characters it shows, where the mnemonic's underline goes, and how many
// characters of the text the line takes. Free of fonts and surfaces (the
// caller measures), so the layout can be tried alone.
#pragma once

#include "os2.h"

#include <functional>
#include <string>

// Width in pixels of `length` characters of text.
using PmTextMeasure = std::function<int(const char* text, int length)>;

struct PmTextLine {
    std::string shown; // the characters drawn: the line without the mnemonic's "~"
    int mnemonic = -1; // index in shown of the underlined character, -1 for none
    int width = 0;     // pixels of shown
    LONG x = 0;        // left edge of the text
    LONG top = 0;      // y-up edge above the text, one line (lineHeight) above its bottom
    LONG consumed = 0; // characters of text the line takes
};

// One line, as WinDrawText draws it: the text up to its first line break,
// with DT_WORDBREAK cut after the last whole word that fits (the spaces after
// it consumed too) unless not even one word fits; placed by DT_LEFT,
// DT_CENTER, DT_RIGHT and DT_TOP, DT_VCENTER, DT_BOTTOM; with DT_MNEMONIC the
// first "~" that has a character after it marks that character.
PmTextLine PmLayoutTextLine(const char* text, LONG length, const RECTL& rect, ULONG flags,
                            const PmTextMeasure& measure, int lineHeight);
