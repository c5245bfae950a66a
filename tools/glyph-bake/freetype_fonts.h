// The layer's text calls (pm/text/text.h) over FreeType, for the baker and the
// check that its tables draw what FreeType draws. Never linked into the game.
#pragma once

// The font files that "Helv" and "Courier" are rendered from. Call before the
// first font is opened; a file that cannot be read gives no font (nullptr).
void UseFontFiles(const char* sansSerif, const char* monospace);
