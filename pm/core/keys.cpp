// The key table: physical host keys to WM_CHAR parameters (KC flags, scan
// code, character in code page 437, virtual key), with the modifier state.
#include "core_private.h"
#include "text.h"

namespace {

// One key of the table. A scan code of 0 marks an entry that was never filled, and PmKeyMessage
// refuses such a key.
struct KeyInfo {
    UCHAR scan;
    USHORT vk;    // 0: none
    char plain;   // character without Shift, 0: none
    char shifted; // with Shift
};

// Scan codes of the PC keyboard; the grey keys have codes of their own.
const KeyInfo& Info(PmHostKey key) {
    static const KeyInfo none{0, 0, 0, 0};
    // Zeroed like every static, so a key that the code below leaves out keeps scan code 0 and
    // counts as unknown.
    static KeyInfo table[PmKeyCount];
    static bool built = false;
    if (!built) {
        static const UCHAR letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        for (int i = 0; i < 26; ++i) {
            // The letters must be consecutive in PmHostKey, from PmKeyA on; the same holds for the
            // digits from PmKey0 and the function keys from PmKeyF1.
            table[PmKeyA + i] = KeyInfo{letters[i], 0, (char)('a' + i), (char)('A' + i)};
        }
        // Indexed by the digit itself, so the character for Shift+0 comes first.
        static const char digitsShifted[] = ")!@#$%^&*(";
        for (int i = 0; i < 10; ++i) {
            // The 0 key comes after 9: digits 1 to 9 give 0x02 to 0x0A, and 0 gives 0x0B.
            UCHAR scan = i == 0 ? 0x0B : (UCHAR)(0x01 + i);
            table[PmKey0 + i] = KeyInfo{scan, 0, (char)('0' + i), digitsShifted[i]};
        }
        table[PmKeyReturn] = KeyInfo{0x1C, VK_NEWLINE, '\r', '\r'};
        table[PmKeyKeypadEnter] = KeyInfo{0x5A, VK_ENTER, '\r', '\r'};
        table[PmKeySpace] = KeyInfo{0x39, VK_SPACE, ' ', ' '};
        // No character with Shift, because PmKeyMessage turns that combination into VK_BACKTAB.
        table[PmKeyTab] = KeyInfo{0x0F, VK_TAB, '\t', 0};
        table[PmKeyEscape] = KeyInfo{0x01, VK_ESC, 0x1B, 0x1B};
        table[PmKeyBackspace] = KeyInfo{0x0E, VK_BACKSPACE, 0x08, 0x08};
        table[PmKeyInsert] = KeyInfo{0x68, VK_INSERT, 0, 0};
        table[PmKeyDelete] = KeyInfo{0x69, VK_DELETE, 0, 0};
        table[PmKeyHome] = KeyInfo{0x60, VK_HOME, 0, 0};
        table[PmKeyEnd] = KeyInfo{0x65, VK_END, 0, 0};
        table[PmKeyPageUp] = KeyInfo{0x62, VK_PAGEUP, 0, 0};
        table[PmKeyPageDown] = KeyInfo{0x67, VK_PAGEDOWN, 0, 0};
        table[PmKeyLeft] = KeyInfo{0x63, VK_LEFT, 0, 0};
        table[PmKeyRight] = KeyInfo{0x64, VK_RIGHT, 0, 0};
        table[PmKeyUp] = KeyInfo{0x61, VK_UP, 0, 0};
        table[PmKeyDown] = KeyInfo{0x66, VK_DOWN, 0, 0};
        static const UCHAR functionScans[12] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                                                0x41, 0x42, 0x43, 0x44, 0x57, 0x58};
        for (int i = 0; i < 12; ++i) {
            table[PmKeyF1 + i] = KeyInfo{functionScans[i], (USHORT)(VK_F1 + i), 0, 0};
        }
        table[PmKeyLeftShift] = KeyInfo{0x2A, VK_SHIFT, 0, 0};
        table[PmKeyRightShift] = KeyInfo{0x36, VK_SHIFT, 0, 0};
        table[PmKeyLeftCtrl] = KeyInfo{0x1D, VK_CTRL, 0, 0};
        table[PmKeyRightCtrl] = KeyInfo{0x5B, VK_CTRL, 0, 0};
        table[PmKeyLeftAlt] = KeyInfo{0x38, VK_ALT, 0, 0};
        // The same entry as AltGr, but ModifierState knows this key, so holding it sets KC_ALT.
        table[PmKeyRightAlt] = KeyInfo{0x5E, VK_ALTGRAF, 0, 0};
        table[PmKeyAltGr] = KeyInfo{0x5E, VK_ALTGRAF, 0, 0}; // no KC_ALT: it types
        table[PmKeyMinus] = KeyInfo{0x0C, 0, '-', '_'};
        table[PmKeyEquals] = KeyInfo{0x0D, 0, '=', '+'};
        table[PmKeyLeftBracket] = KeyInfo{0x1A, 0, '[', '{'};
        table[PmKeyRightBracket] = KeyInfo{0x1B, 0, ']', '}'};
        table[PmKeyBackslash] = KeyInfo{0x2B, 0, '\\', '|'};
        table[PmKeySemicolon] = KeyInfo{0x27, 0, ';', ':'};
        table[PmKeyApostrophe] = KeyInfo{0x28, 0, '\'', '"'};
        table[PmKeyGrave] = KeyInfo{0x29, 0, '`', '~'};
        table[PmKeyComma] = KeyInfo{0x33, 0, ',', '<'};
        table[PmKeyPeriod] = KeyInfo{0x34, 0, '.', '>'};
        table[PmKeySlash] = KeyInfo{0x35, 0, '/', '?'};
        built = true;
    }
    if (key <= PmKeyNone || key >= PmKeyCount) {
        return none;
    }
    return table[key];
}

// Left and right are kept apart, so that releasing one Shift while the other is held leaves Shift
// on.
bool shiftDown[2], ctrlDown[2], altDown[2];
bool loneAlt = false; // Alt pressed and nothing else since

bool* ModifierState(PmHostKey key) {
    switch (key) {
        case PmKeyLeftShift:
            return &shiftDown[0];
        case PmKeyRightShift:
            return &shiftDown[1];
        case PmKeyLeftCtrl:
            return &ctrlDown[0];
        case PmKeyRightCtrl:
            return &ctrlDown[1];
        case PmKeyLeftAlt:
            return &altDown[0];
        case PmKeyRightAlt:
            return &altDown[1];
        default:
            return nullptr;
    }
}

} // namespace

// Without this a modifier whose release was never seen would stay held.
void PmResetKeys() {
    shiftDown[0] = shiftDown[1] = ctrlDown[0] = ctrlDown[1] = altDown[0] = altDown[1] = false;
    loneAlt = false;
}

// Packs mp1 as the flags in the low 16 bits, a repeat count of 1 above them and the scan code in
// the top byte; mp2 holds the character and the virtual key. The A key pressed alone, with no text
// from the host and textComplete unset, gives KC_SCANCODE and KC_CHAR, scan code 0x1E and 'a'.
bool PmKeyMessage(const PmHostEvent& event, MPARAM* mp1, MPARAM* mp2) {
    const KeyInfo& info = Info(event.key);
    if (info.scan == 0) {
        return false;
    }
    bool up = event.type == PmEventKeyUp;
    bool repeat = event.type == PmEventKeyRepeat;
    bool lone = false;
    // Done before the flags are built, so pressing Shift already carries KC_SHIFT and releasing
    // the last Shift no longer does.
    if (bool* state = ModifierState(event.key)) {
        *state = !up;
    }
    // Only the left Alt can be a lone key. Alt down, Alt up reports KC_LONEKEY, on which the frame
    // enters menu mode; Alt down, F down, F up, Alt up does not. Repeats change nothing, since a
    // held Alt may repeat by itself.
    if (event.key == PmKeyLeftAlt) {
        if (event.type == PmEventKeyDown) {
            loneAlt = true;
        } else if (up) {
            lone = loneAlt;
            loneAlt = false;
        }
    } else if (!repeat) {
        loneAlt = false;
    }
    bool shift = shiftDown[0] || shiftDown[1];
    bool ctrl = ctrlDown[0] || ctrlDown[1];
    bool alt = altDown[0] || altDown[1];

    USHORT flags = KC_SCANCODE;
    USHORT vk = info.vk;
    USHORT ch = (UCHAR)(shift ? info.shifted : info.plain);
    if (vk == VK_TAB && shift) {
        vk = VK_BACKTAB;
    }
    // The character is dropped only where the host's text is to decide. Keys with a virtual key
    // keep theirs, and so do Ctrl and Alt combinations: the frame needs the letter of Alt+letter
    // to find a menu.
    if (event.textComplete && !vk && !ctrl && !alt) {
        ch = 0; // a dead key types nothing by itself
    }
    if (event.text[0] != '\0') {
        // The host's own idea of the character typed wins over the table.
        char converted[8];
        // Only text that converts to exactly one character is taken; otherwise the value chosen
        // above stands, which may be 0.
        if (PmUtf8ToCp437(event.text, converted, sizeof converted) == 1) {
            ch = (UCHAR)converted[0];
        }
    }
    if (vk) {
        flags |= KC_VIRTUALKEY;
    }
    if (ch) {
        flags |= KC_CHAR;
    }
    if (shift) {
        flags |= KC_SHIFT;
    }
    if (ctrl) {
        flags |= KC_CTRL;
    }
    if (alt) {
        flags |= KC_ALT;
    }
    if (up) {
        flags |= KC_KEYUP;
    }
    if (repeat) {
        flags |= KC_PREVDOWN;
    }
    if (lone) {
        flags |= KC_LONEKEY;
    }
    *mp1 = MPFROMLONG((ULONG)flags | (1u << 16) | ((ULONG)info.scan << 24));
    *mp2 = MPFROM2SHORT(ch, vk);
    return true;
}
