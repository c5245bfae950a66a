// Writes 0x00RRGGBB pixels, row by row from the top, as an 8-bit RGB PNG file.
// The picture goes to PATH.part first and is renamed to PATH only once it is
// whole, so a failed write never leaves a broken picture under PATH.
#pragma once

#include <cstdint>

bool PmWritePngFile(const char* path, int width, int height, const uint32_t* pixels);
