// PP_FONTNAMESIZE values: "<points>.<name>".
#include "text.h"

int PmParseFontNameSize(const char* fontNameSize, int* points, const char** name) {
    if (fontNameSize == nullptr) {
        return 0;
    }
    int value = 0;
    int digits = 0;
    // Three digits at most: past that no size is meant, and the sum can't overflow.
    while (fontNameSize[digits] >= '0' && fontNameSize[digits] <= '9') {
        if (++digits > 3) {
            return 0;
        }
        value = value * 10 + (fontNameSize[digits - 1] - '0');
    }
    if (digits == 0 || value == 0 || fontNameSize[digits] != '.' ||
        fontNameSize[digits + 1] == '\0') {
        return 0;
    }
    *points = value;
    *name = fontNameSize + digits + 1;
    return 1;
}
