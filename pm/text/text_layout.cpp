/*
 * Builds one line per call: it finds the line break, copies the characters without the mnemonic
 * mark, cuts at a space if the result is too wide, and places what is left. No state is kept, so a
 * longer text is drawn by starting the next call consumed characters further on. A line break
 * isn't counted in consumed; the caller has to step over it.
 */
#include "text_layout.h"

PmTextLine PmLayoutTextLine(const char* text, LONG length, const RECTL& rect, ULONG flags,
                            const PmTextMeasure& measure, int lineHeight) {
    PmTextLine line;
    LONG lineEnd = 0;
    while (lineEnd < length && text[lineEnd] != '\n' && text[lineEnd] != '\r') {
        ++lineEnd;
    }
    for (LONG i = 0; i < lineEnd; ++i) {
        if ((flags & DT_MNEMONIC) && text[i] == '~' && line.mnemonic < 0 && i + 1 < lineEnd) {
            // Taken before the marked character is copied, so it is that character's index:
            // "E~xit" gives "Exit" and 1.
            line.mnemonic = static_cast<int>(line.shown.size());
            continue;
        }
        line.shown.push_back(text[i]);
    }
    line.consumed = lineEnd;
    const int shownLength = static_cast<int>(line.shown.size());
    line.width = measure(line.shown.data(), shownLength);
    const LONG boxWidth = rect.xRight - rect.xLeft;
    if ((flags & DT_WORDBREAK) && line.width > boxWidth) {
        int fit = 0; // as many whole words as fit
        for (int i = 1; i < shownLength; ++i) {
            if (line.shown[i] == ' ' && measure(line.shown.data(), i) <= boxWidth) {
                fit = i;
            }
        }
        if (fit > 0) {
            // fit counts shown characters, so a "~" dropped before the cut is added back: "~New
            // game" cut at 3 consumes 4, then 5 with the space.
            line.consumed = fit + (line.mnemonic >= 0 && line.mnemonic < fit ? 1 : 0);
            while (line.consumed < length && text[line.consumed] == ' ') {
                ++line.consumed;
            }
            line.shown.resize(fit);
            if (line.mnemonic >= fit) {
                line.mnemonic = -1; // its character is on a later line
            }
            line.width = measure(line.shown.data(), fit);
        }
    }
    line.x = rect.xLeft;
    if (flags & DT_CENTER) {
        line.x = rect.xLeft + (boxWidth - line.width) / 2;
    } else if (flags & DT_RIGHT) {
        line.x = rect.xRight - line.width;
    }
    line.top = rect.yTop;
    if (flags & DT_VCENTER) {
        // y grows upward: yTop 30, yBottom 10 and line height 12 give 30 - 4 = 26.
        line.top = rect.yTop - (rect.yTop - rect.yBottom - lineHeight) / 2;
    } else if (flags & DT_BOTTOM) {
        line.top = rect.yBottom + lineHeight;
    }
    return line;
}
