// Fonts and text inside the layer. "Helv" is DejaVu Sans, "Courier" DejaVu
// Sans Mono, drawn from glyph tables baked from those fonts when the program
// is built (text_baked.h), so text looks the same on every machine and no
// font is looked up at run time; sizes are points at 96 dots per inch. Text
// is in code page 437, the code page of the program's templates and dialogs.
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

// The font named like a PP_FONTNAMESIZE value ("8.Helv", "10.Courier"). An
// unknown font name gives the sans-serif font at its size; a size that is not
// baked, and a malformed name, give the system font. Never nullptr.
const PmFont* PmOpenFont(const char* fontNameSize);
// Splits a PP_FONTNAMESIZE value "<points>.<name>": one to three digits (not
// 0), a full stop and a non-empty name. Returns 1 and sets points and name
// (pointing into the value), or 0 when the value is malformed.
int PmParseFontNameSize(const char* fontNameSize, int* points, const char** name);
// The system font, which dialog units and default text follow.
const PmFont* PmSystemFont();
// The font file that a font's glyphs were rendered from.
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
