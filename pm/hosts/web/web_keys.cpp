/*
 * Turns a KeyboardEvent.code string into a PmHostKey: letters, digits and F keys are computed from
 * the string's form, and other names are compared one by one with a table. Matches are exact, case
 * included, and a string that fits nothing gives PmKeyNone.
 */
#include "web_keys.h"

#include <cstring>

namespace {

struct Code {
    const char* code;
    PmHostKey key;
};

// Letters, digits and F keys follow from their names; these are the rest.
constexpr Code Named[] = {
    {"Enter", PmKeyReturn},
    {"NumpadEnter", PmKeyKeypadEnter},
    {"Space", PmKeySpace},
    {"Tab", PmKeyTab},
    {"Escape", PmKeyEscape},
    {"Backspace", PmKeyBackspace},
    {"Insert", PmKeyInsert},
    {"Delete", PmKeyDelete},
    {"Home", PmKeyHome},
    {"End", PmKeyEnd},
    {"PageUp", PmKeyPageUp},
    {"PageDown", PmKeyPageDown},
    {"ArrowLeft", PmKeyLeft},
    {"ArrowRight", PmKeyRight},
    {"ArrowUp", PmKeyUp},
    {"ArrowDown", PmKeyDown},
    {"ShiftLeft", PmKeyLeftShift},
    {"ShiftRight", PmKeyRightShift},
    {"ControlLeft", PmKeyLeftCtrl},
    {"ControlRight", PmKeyRightCtrl},
    {"AltLeft", PmKeyLeftAlt},
    {"AltRight", PmKeyRightAlt},
    {"Minus", PmKeyMinus},
    {"Equal", PmKeyEquals},
    {"BracketLeft", PmKeyLeftBracket},
    {"BracketRight", PmKeyRightBracket},
    {"Backslash", PmKeyBackslash},
    {"Semicolon", PmKeySemicolon},
    {"Quote", PmKeyApostrophe},
    {"Backquote", PmKeyGrave},
    {"Comma", PmKeyComma},
    {"Period", PmKeyPeriod},
    {"Slash", PmKeySlash},
};

} // namespace

PmHostKey WebKeyFromCode(const char* code) {
    // An empty string, which the web host passes for events without a code, fails each test and
    // ends as PmKeyNone.
    const size_t length = std::strlen(code);
    if (length == 4 && std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z') {
        return static_cast<PmHostKey>(PmKeyA + (code[3] - 'A'));
    }
    // "Digit7" gives PmKey0 + 7, which needs PmKey0 to PmKey9 in order. "Numpad7" matches neither
    // this nor the table.
    if (length == 6 && std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9') {
        return static_cast<PmHostKey>(PmKey0 + (code[5] - '0'));
    }
    // Can return without trying the table, since no name there starts with F.
    if (code[0] == 'F' && (length == 2 || length == 3)) {
        int n = 0;
        for (size_t i = 1; i < length; ++i) {
            if (code[i] < '0' || code[i] > '9') {
                return PmKeyNone;
            }
            n = n * 10 + (code[i] - '0');
        }
        // "F12" gives n = 12 and so PmKeyF1 + 11; "F13" is out of range, and "F01" is refused for
        // its leading zero.
        return code[1] != '0' && n >= 1 && n <= 12 ? static_cast<PmHostKey>(PmKeyF1 + (n - 1))
                                                   : PmKeyNone;
    }
    for (const Code& c : Named) {
        if (std::strcmp(code, c.code) == 0) {
            return c.key;
        }
    }
    return PmKeyNone;
}
