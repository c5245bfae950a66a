// Code page 437 and its conversions to and from Unicode and UTF-8.
#include "text.h"

namespace {

// The byte values 0x01-0x1F and 0x7F stand for the graphic characters that the
// code page shows there, not for control codes: that is how they are drawn.
constexpr uint32_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

// Decodes one UTF-8 sequence at s. Returns its length and sets *codePoint, or
// returns 0 for a malformed sequence: a stray continuation byte, a truncated
// sequence, an overlong form, a surrogate or a value past U+10FFFF.
int DecodeUtf8(const unsigned char* s, uint32_t* codePoint) {
    unsigned char lead = s[0];
    int length;
    uint32_t value;
    uint32_t smallest;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        // A NUL ends the string, and fails this test, so nothing past it is read.
        if ((s[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (s[i] & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *codePoint = value;
    return length;
}

int EncodeUtf8(uint32_t codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    // Every character of the code page lies in the Basic Multilingual Plane.
    out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
}

} // namespace

uint32_t PmCp437ToUnicode(unsigned char c) {
    return kCp437[c];
}

int PmUnicodeToCp437(uint32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) {
        return static_cast<int>(codePoint);
    }
    for (int c = 0; c < 256; ++c) {
        if (kCp437[c] == codePoint) {
            return c;
        }
    }
    return -1;
}

int PmUtf8ToCp437(const char* utf8, char* out, int outSize) {
    if (outSize > 0) {
        out[0] = '\0';
    }
    // Check the whole text first, so that a refused one leaves out empty.
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    for (int i = 0; s[i] != 0;) {
        uint32_t codePoint;
        int length = DecodeUtf8(s + i, &codePoint);
        if (length == 0 || PmUnicodeToCp437(codePoint) < 0) {
            return -1;
        }
        i += length;
    }
    int written = 0;
    for (int i = 0; s[i] != 0 && written < outSize - 1;) {
        uint32_t codePoint;
        i += DecodeUtf8(s + i, &codePoint);
        out[written++] = static_cast<char>(PmUnicodeToCp437(codePoint));
    }
    if (outSize > 0) {
        out[written] = '\0';
    }
    return written;
}

int PmUtf8ToCp437Dropping(const char* utf8, char* out, int outSize) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    int written = 0;
    for (int i = 0; s[i] != 0 && written < outSize - 1;) {
        uint32_t codePoint = 0;
        const int length = DecodeUtf8(s + i, &codePoint);
        const int c = length > 0 ? PmUnicodeToCp437(codePoint) : -1;
        i += length > 0 ? length : 1;
        if (c >= 0) {
            out[written++] = static_cast<char>(c);
        }
    }
    if (outSize > 0) {
        out[written] = '\0';
    }
    return written;
}

int PmCp437ToUtf8(const char* text, int length, char* out, int outSize) {
    int written = 0;
    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        char encoded[3];
        int n = EncodeUtf8(kCp437[static_cast<unsigned char>(text[i])], encoded);
        // Never split a character: stop where the next one would not fit.
        if (written + n > outSize - 1) {
            break;
        }
        for (int k = 0; k < n; ++k) {
            out[written++] = encoded[k];
        }
    }
    if (outSize > 0) {
        out[written] = '\0';
    }
    return written;
}
