// Wayland's key codes (the kernel's evdev codes) and, for keyboards that
// number their keys freely (a virtual one such as a typing tool's), key
// symbols, to the layer's physical keys.
#include "wayland_host.h"

#include <linux/input-event-codes.h>

namespace {

// Translates a Wayland key into a PmHostKey in two separate ways, by searching constant tables of
// pairs. PmWaylandKeyOfCode takes an evdev code and the NumLock state and relies on tables alone;
// PmWaylandKeyOfSymbol takes an xkb symbol, works out letters, digits and F keys by arithmetic and
// searches tables for the rest. Both search through Look, whose PmKeyNone means "not in this
// table" between two searches and "no such key" as the final result. Nothing here changes state,
// so calls may come in any order.
struct Pair {
    int from;
    PmHostKey key;
};

// The keypad without NumLock: its digits' second meaning, as printed on it.
constexpr Pair keypadCodes[] = {
    {KEY_KP0, PmKeyInsert},   {KEY_KPDOT, PmKeyDelete}, {KEY_KP1, PmKeyEnd},   {KEY_KP2, PmKeyDown},
    {KEY_KP3, PmKeyPageDown}, {KEY_KP4, PmKeyLeft},     {KEY_KP6, PmKeyRight}, {KEY_KP7, PmKeyHome},
    {KEY_KP8, PmKeyUp},       {KEY_KP9, PmKeyPageUp},
};

// Each letter and digit needs its own entry because evdev numbers keys by position, not by
// alphabet: KEY_A is 30, KEY_B is 48. The keypad's digits and dot are left out, so with NumLock on
// they come out as PmKeyNone.
constexpr Pair codes[] = {
    {KEY_A, PmKeyA},
    {KEY_B, PmKeyB},
    {KEY_C, PmKeyC},
    {KEY_D, PmKeyD},
    {KEY_E, PmKeyE},
    {KEY_F, PmKeyF},
    {KEY_G, PmKeyG},
    {KEY_H, PmKeyH},
    {KEY_I, PmKeyI},
    {KEY_J, PmKeyJ},
    {KEY_K, PmKeyK},
    {KEY_L, PmKeyL},
    {KEY_M, PmKeyM},
    {KEY_N, PmKeyN},
    {KEY_O, PmKeyO},
    {KEY_P, PmKeyP},
    {KEY_Q, PmKeyQ},
    {KEY_R, PmKeyR},
    {KEY_S, PmKeyS},
    {KEY_T, PmKeyT},
    {KEY_U, PmKeyU},
    {KEY_V, PmKeyV},
    {KEY_W, PmKeyW},
    {KEY_X, PmKeyX},
    {KEY_Y, PmKeyY},
    {KEY_Z, PmKeyZ},
    {KEY_0, PmKey0},
    {KEY_1, PmKey1},
    {KEY_2, PmKey2},
    {KEY_3, PmKey3},
    {KEY_4, PmKey4},
    {KEY_5, PmKey5},
    {KEY_6, PmKey6},
    {KEY_7, PmKey7},
    {KEY_8, PmKey8},
    {KEY_9, PmKey9},
    {KEY_ENTER, PmKeyReturn},
    {KEY_KPENTER, PmKeyKeypadEnter},
    {KEY_SPACE, PmKeySpace},
    {KEY_TAB, PmKeyTab},
    {KEY_ESC, PmKeyEscape},
    {KEY_BACKSPACE, PmKeyBackspace},
    {KEY_INSERT, PmKeyInsert},
    {KEY_DELETE, PmKeyDelete},
    {KEY_HOME, PmKeyHome},
    {KEY_END, PmKeyEnd},
    {KEY_PAGEUP, PmKeyPageUp},
    {KEY_PAGEDOWN, PmKeyPageDown},
    {KEY_LEFT, PmKeyLeft},
    {KEY_RIGHT, PmKeyRight},
    {KEY_UP, PmKeyUp},
    {KEY_DOWN, PmKeyDown},
    {KEY_F1, PmKeyF1},
    {KEY_F2, PmKeyF2},
    {KEY_F3, PmKeyF3},
    {KEY_F4, PmKeyF4},
    {KEY_F5, PmKeyF5},
    {KEY_F6, PmKeyF6},
    {KEY_F7, PmKeyF7},
    {KEY_F8, PmKeyF8},
    {KEY_F9, PmKeyF9},
    {KEY_F10, PmKeyF10},
    {KEY_F11, PmKeyF11},
    {KEY_F12, PmKeyF12},
    {KEY_LEFTSHIFT, PmKeyLeftShift},
    {KEY_RIGHTSHIFT, PmKeyRightShift},
    {KEY_LEFTCTRL, PmKeyLeftCtrl},
    {KEY_RIGHTCTRL, PmKeyRightCtrl},
    {KEY_LEFTALT, PmKeyLeftAlt},
    {KEY_RIGHTALT, PmKeyRightAlt},
    {KEY_MINUS, PmKeyMinus},
    {KEY_EQUAL, PmKeyEquals},
    {KEY_LEFTBRACE, PmKeyLeftBracket},
    {KEY_RIGHTBRACE, PmKeyRightBracket},
    {KEY_BACKSLASH, PmKeyBackslash},
    {KEY_SEMICOLON, PmKeySemicolon},
    {KEY_APOSTROPHE, PmKeyApostrophe},
    {KEY_GRAVE, PmKeyGrave},
    {KEY_COMMA, PmKeyComma},
    {KEY_DOT, PmKeyPeriod},
    {KEY_SLASH, PmKeySlash},
};

// The unshifted symbols of a US keyboard's keys, for keyboards whose codes
// say nothing.
constexpr Pair keypadSymbols[] = {
    {XKB_KEY_KP_Insert, PmKeyInsert}, {XKB_KEY_KP_Delete, PmKeyDelete},
    {XKB_KEY_KP_End, PmKeyEnd},       {XKB_KEY_KP_Down, PmKeyDown},
    {XKB_KEY_KP_Next, PmKeyPageDown}, {XKB_KEY_KP_Left, PmKeyLeft},
    {XKB_KEY_KP_Right, PmKeyRight},   {XKB_KEY_KP_Home, PmKeyHome},
    {XKB_KEY_KP_Up, PmKeyUp},         {XKB_KEY_KP_Prior, PmKeyPageUp},
};

// Tab has two entries because xkb layouts usually give ISO_Left_Tab for Shift+Tab. Shifted
// punctuation such as XKB_KEY_plus has no entry and gives PmKeyNone.
constexpr Pair symbols[] = {
    {XKB_KEY_Return, PmKeyReturn},
    {XKB_KEY_KP_Enter, PmKeyKeypadEnter},
    {XKB_KEY_space, PmKeySpace},
    {XKB_KEY_Tab, PmKeyTab},
    {XKB_KEY_ISO_Left_Tab, PmKeyTab},
    {XKB_KEY_Escape, PmKeyEscape},
    {XKB_KEY_BackSpace, PmKeyBackspace},
    {XKB_KEY_Insert, PmKeyInsert},
    {XKB_KEY_Delete, PmKeyDelete},
    {XKB_KEY_Home, PmKeyHome},
    {XKB_KEY_End, PmKeyEnd},
    {XKB_KEY_Prior, PmKeyPageUp},
    {XKB_KEY_Next, PmKeyPageDown},
    {XKB_KEY_Left, PmKeyLeft},
    {XKB_KEY_Right, PmKeyRight},
    {XKB_KEY_Up, PmKeyUp},
    {XKB_KEY_Down, PmKeyDown},
    {XKB_KEY_Shift_L, PmKeyLeftShift},
    {XKB_KEY_Shift_R, PmKeyRightShift},
    {XKB_KEY_Control_L, PmKeyLeftCtrl},
    {XKB_KEY_Control_R, PmKeyRightCtrl},
    {XKB_KEY_Alt_L, PmKeyLeftAlt},
    {XKB_KEY_Alt_R, PmKeyRightAlt},
    {XKB_KEY_ISO_Level3_Shift, PmKeyAltGr},
    {XKB_KEY_minus, PmKeyMinus},
    {XKB_KEY_equal, PmKeyEquals},
    {XKB_KEY_bracketleft, PmKeyLeftBracket},
    {XKB_KEY_bracketright, PmKeyRightBracket},
    {XKB_KEY_backslash, PmKeyBackslash},
    {XKB_KEY_semicolon, PmKeySemicolon},
    {XKB_KEY_apostrophe, PmKeyApostrophe},
    {XKB_KEY_grave, PmKeyGrave},
    {XKB_KEY_comma, PmKeyComma},
    {XKB_KEY_period, PmKeyPeriod},
    {XKB_KEY_slash, PmKeySlash},
};

// Takes the table by reference so that its length comes from its type. The first match wins, and
// since PmKeyNone reports a miss, no entry may map to it.
template <size_t N>
PmHostKey Look(const Pair (&table)[N], int from) {
    for (const Pair& p : table) {
        if (p.from == from) {
            return p.key;
        }
    }
    return PmKeyNone;
}

} // namespace

// Expects the bare evdev code, without the 8 that xkb keycodes add to it.
PmHostKey PmWaylandKeyOfCode(uint32_t code, bool numLock) {
    // KEY_KP7 gives PmKeyHome here without NumLock and PmKeyNone with it. KEY_KPENTER is not in
    // the keypad table, so it reaches the main one in either state.
    if (!numLock) {
        if (const PmHostKey key = Look(keypadCodes, (int)code); key != PmKeyNone) {
            return key;
        }
    }
    return Look(codes, (int)code);
}

PmHostKey PmWaylandKeyOfSymbol(xkb_keysym_t symbol) {
    // Shift or Caps Lock turns a letter's symbol into its capital, so XKB_KEY_Q must be lowered to
    // match the range below. The later tests use the symbol as it came.
    const xkb_keysym_t lower = xkb_keysym_to_lower(symbol);
    if (lower >= XKB_KEY_a && lower <= XKB_KEY_z) {
        // Needs PmKeyA to PmKeyZ to be consecutive and in order: XKB_KEY_c is 2 past XKB_KEY_a, so
        // it gives PmKeyA + 2.
        return (PmHostKey)(PmKeyA + (lower - XKB_KEY_a));
    }
    // Covers the main row only; keypad digits have symbols of their own (XKB_KEY_KP_0 and up),
    // match nothing here and end as PmKeyNone.
    if (symbol >= XKB_KEY_0 && symbol <= XKB_KEY_9) {
        return (PmHostKey)(PmKey0 + (symbol - XKB_KEY_0));
    }
    // F13 and above fall through to the tables, which don't hold them either.
    if (symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F12) {
        return (PmHostKey)(PmKeyF1 + (symbol - XKB_KEY_F1));
    }
    // No NumLock argument is needed, as the symbol already reflects it: the same key sends KP_Home
    // or KP_7.
    if (const PmHostKey key = Look(keypadSymbols, (int)symbol); key != PmKeyNone) {
        return key;
    }
    return Look(symbols, (int)symbol);
}
