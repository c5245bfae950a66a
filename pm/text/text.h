// Fonts and text inside the layer. "Helv" is DejaVu Sans, "Courier" DejaVu
// Sans Mono, read from Debian's font folder, or found by family through
// fontconfig when they are not there or FONTCONFIG_FILE or FONTCONFIG_PATH is
// set (the generic sans-serif and monospace fonts only when those families are
// missing); sizes are points at 96 dots per inch. Text is in code page 437,
// the code page of the program's templates and dialogs.
#pragma once

#include "surface.h"

#include <cstdint>

struct PmFont;

struct PmFontMetrics {
    int ascent;           // pixels above the baseline
    int descent;          // pixels below the baseline
    int height;           // ascent + descent: one line
    int averageCharWidth; // pixels
};

// The font named like a PP_FONTNAMESIZE value ("8.Helv", "10.Courier").
// Opened once and kept for the process, in a table of 32 fonts; past that,
// and for a malformed name, the system font is given. An unknown font name
// gives the sans-serif font at its size. nullptr only when no font file exists.
const PmFont* PmOpenFont(const char* fontNameSize);
// Splits a PP_FONTNAMESIZE value "<points>.<name>": one to three digits (not
// 0), a full stop and a non-empty name. Returns 1 and sets points and name
// (pointing into the value), or 0 when the value is malformed.
int PmParseFontNameSize(const char* fontNameSize, int* points, const char** name);
// The system font, which dialog units and default text follow.
const PmFont* PmSystemFont();
// The file a font was loaded from.
const char* PmFontFile(const PmFont* font);

PmFontMetrics PmQueryFontMetrics(const PmFont* font);
// Advance width in pixels of `length` characters of code page 437 text.
int PmTextWidth(const PmFont* font, const char* text, int length);
// Draws code page 437 text from x with its baseline at baselineY (top-down
// pixel coordinates of the buffer), in rgb (0x00RRGGBB), blended by glyph
// coverage over what is there, touching only pixels inside clip.
void PmDrawText(const PixelBuffer& target, const PixelRect& clip, const PmFont* font, int x,
                int baselineY, const char* text, int length, uint32_t rgb);

// Dialog units of the system font: a quarter of its average character width
// across, an eighth of its height up, rounded to whole pixels.
int PmDialogUnitsToPixelsX(int units);
int PmDialogUnitsToPixelsY(int units);

// Code page 437.
uint32_t PmCp437ToUnicode(unsigned char c);
// The code page 437 byte of a Unicode character, or -1 when it has none.
int PmUnicodeToCp437(uint32_t codePoint);
// Converts UTF-8 text to code page 437 into out (always terminated when
// outSize > 0, cut to fit). Returns the number of bytes written without the
// terminator, or -1 when the input is malformed or holds a character outside
// the code page; out is then left empty.
int PmUtf8ToCp437(const char* utf8, char* out, int outSize);
// The same, but characters outside the code page and malformed bytes are
// dropped and the rest kept, as pasted text is; never -1.
int PmUtf8ToCp437Dropping(const char* utf8, char* out, int outSize);
// Converts code page 437 text, up to length bytes or a NUL, to UTF-8 into out
// (always terminated when outSize > 0, cut to fit before a character that
// would not fit whole); returns the bytes written without the terminator.
int PmCp437ToUtf8(const char* text, int length, char* out, int outSize);
