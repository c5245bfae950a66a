// SDL scancodes to the layer's physical keys.
#include "sdl_host.h"

namespace {

// The keypad without NumLock: its digits' second meaning, as printed on it.
PmHostKey KeypadKey(SDL_Scancode scancode) {
    // Keypad 5, the operators and Enter have no case here, so they give PmKeyNone whatever NumLock
    // says.
    switch (scancode) {
        case SDL_SCANCODE_KP_0:
            return PmKeyInsert;
        case SDL_SCANCODE_KP_PERIOD:
            return PmKeyDelete;
        case SDL_SCANCODE_KP_1:
            return PmKeyEnd;
        case SDL_SCANCODE_KP_2:
            return PmKeyDown;
        case SDL_SCANCODE_KP_3:
            return PmKeyPageDown;
        case SDL_SCANCODE_KP_4:
            return PmKeyLeft;
        case SDL_SCANCODE_KP_6:
            return PmKeyRight;
        case SDL_SCANCODE_KP_7:
            return PmKeyHome;
        case SDL_SCANCODE_KP_8:
            return PmKeyUp;
        case SDL_SCANCODE_KP_9:
            return PmKeyPageUp;
        // To SdlHostKey this means "no second meaning", not "unknown key": keypad Enter comes
        // through here with NumLock off and still ends as PmKeyKeypadEnter.
        default:
            return PmKeyNone;
    }
}

} // namespace

PmHostKey SdlHostKey(SDL_Scancode scancode, bool numLock) {
    // Has to come before the tables below, which know no keypad digits. With NumLock on, keypad 7
    // skips this, matches nothing further down and gives PmKeyNone, so its digit arrives only as
    // text; with it off it is PmKeyHome.
    if (!numLock) {
        if (const PmHostKey key = KeypadKey(scancode); key != PmKeyNone) {
            return key;
        }
    }
    // Relies on PmKeyA to PmKeyZ being consecutive and in SDL's order: C is 2 past A, so it gives
    // PmKeyA + 2. The same holds for the digit and function key ranges below.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return (PmHostKey)(PmKeyA + (scancode - SDL_SCANCODE_A));
    }
    // SDL orders the digit row 1 to 9 and then 0, so 0 lies outside this range and has its own
    // case in the switch.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return (PmHostKey)(PmKey1 + (scancode - SDL_SCANCODE_1));
    }
    // F12 gives PmKeyF1 + 11. SDL numbers F13 and up elsewhere, and they end as PmKeyNone.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return (PmHostKey)(PmKeyF1 + (scancode - SDL_SCANCODE_F1));
    }
    switch (scancode) {
        case SDL_SCANCODE_0:
            return PmKey0;
        case SDL_SCANCODE_RETURN:
            return PmKeyReturn;
        case SDL_SCANCODE_KP_ENTER:
            return PmKeyKeypadEnter;
        case SDL_SCANCODE_SPACE:
            return PmKeySpace;
        case SDL_SCANCODE_TAB:
            return PmKeyTab;
        case SDL_SCANCODE_ESCAPE:
            return PmKeyEscape;
        case SDL_SCANCODE_BACKSPACE:
            return PmKeyBackspace;
        // From here to the arrows the results equal those of KeypadKey, so a caller cannot tell
        // the two groups of keys apart.
        case SDL_SCANCODE_INSERT:
            return PmKeyInsert;
        case SDL_SCANCODE_DELETE:
            return PmKeyDelete;
        case SDL_SCANCODE_HOME:
            return PmKeyHome;
        case SDL_SCANCODE_END:
            return PmKeyEnd;
        case SDL_SCANCODE_PAGEUP:
            return PmKeyPageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return PmKeyPageDown;
        case SDL_SCANCODE_LEFT:
            return PmKeyLeft;
        case SDL_SCANCODE_RIGHT:
            return PmKeyRight;
        case SDL_SCANCODE_UP:
            return PmKeyUp;
        case SDL_SCANCODE_DOWN:
            return PmKeyDown;
        case SDL_SCANCODE_LSHIFT:
            return PmKeyLeftShift;
        case SDL_SCANCODE_RSHIFT:
            return PmKeyRightShift;
        case SDL_SCANCODE_LCTRL:
            return PmKeyLeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return PmKeyRightCtrl;
        case SDL_SCANCODE_LALT:
            return PmKeyLeftAlt;
        // The answer is the flag that SdlKeymapChanged last set, so no request goes to the server
        // per key. Off X11 the flag stays false and the key is PmKeyRightAlt.
        case SDL_SCANCODE_RALT:
            // German, French and most other layouts shift to the third level
            // with it: then it types characters and is no Alt key.
            return SdlRightAltIsAltGr() ? PmKeyAltGr : PmKeyRightAlt;
        case SDL_SCANCODE_MODE:
            return PmKeyAltGr;
        // SDL names these by their place on a US keyboard, not by what they type: on a German
        // layout the semicolon key types ö.
        case SDL_SCANCODE_MINUS:
            return PmKeyMinus;
        case SDL_SCANCODE_EQUALS:
            return PmKeyEquals;
        case SDL_SCANCODE_LEFTBRACKET:
            return PmKeyLeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return PmKeyRightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return PmKeyBackslash;
        case SDL_SCANCODE_SEMICOLON:
            return PmKeySemicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return PmKeyApostrophe;
        case SDL_SCANCODE_GRAVE:
            return PmKeyGrave;
        case SDL_SCANCODE_COMMA:
            return PmKeyComma;
        case SDL_SCANCODE_PERIOD:
            return PmKeyPeriod;
        case SDL_SCANCODE_SLASH:
            return PmKeySlash;
        default:
            return PmKeyNone;
    }
}
