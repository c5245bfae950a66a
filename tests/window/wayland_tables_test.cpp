// The Wayland host's key tables, checked against the US layout of Debian's
// keyboard data (xkeyboard-config through xkbcommon) rather than against
// themselves: the key on each key code, the keypad without NumLock, and the
// same keys found by their symbols, as a virtual keyboard sends them.
#include "wayland_host.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Each key of the layer by the US layout's unshifted symbol on it.
const std::map<std::string, PmHostKey>& KeysBySymbol() {
    static const std::map<std::string, PmHostKey> names = [] {
        std::map<std::string, PmHostKey> m;
        for (int i = 0; i < 26; ++i) {
            m[std::string(1, (char)('a' + i))] = (PmHostKey)(PmKeyA + i);
        }
        for (int i = 0; i < 10; ++i) {
            m[std::string(1, (char)('0' + i))] = (PmHostKey)(PmKey0 + i);
        }
        for (int i = 0; i < 12; ++i) {
            m["F" + std::to_string(i + 1)] = (PmHostKey)(PmKeyF1 + i);
        }
        m.insert({{"Return", PmKeyReturn},
                  {"KP_Enter", PmKeyKeypadEnter},
                  {"space", PmKeySpace},
                  {"Tab", PmKeyTab},
                  {"Escape", PmKeyEscape},
                  {"BackSpace", PmKeyBackspace},
                  {"Insert", PmKeyInsert},
                  {"Delete", PmKeyDelete},
                  {"Home", PmKeyHome},
                  {"End", PmKeyEnd},
                  {"Prior", PmKeyPageUp},
                  {"Next", PmKeyPageDown},
                  {"Left", PmKeyLeft},
                  {"Right", PmKeyRight},
                  {"Up", PmKeyUp},
                  {"Down", PmKeyDown},
                  {"Shift_L", PmKeyLeftShift},
                  {"Shift_R", PmKeyRightShift},
                  {"Control_L", PmKeyLeftCtrl},
                  {"Control_R", PmKeyRightCtrl},
                  {"Alt_L", PmKeyLeftAlt},
                  {"Alt_R", PmKeyRightAlt},
                  {"minus", PmKeyMinus},
                  {"equal", PmKeyEquals},
                  {"bracketleft", PmKeyLeftBracket},
                  {"bracketright", PmKeyRightBracket},
                  {"backslash", PmKeyBackslash},
                  {"semicolon", PmKeySemicolon},
                  {"apostrophe", PmKeyApostrophe},
                  {"grave", PmKeyGrave},
                  {"comma", PmKeyComma},
                  {"period", PmKeyPeriod},
                  {"slash", PmKeySlash}});
        return m;
    }();
    return names;
}

// The keypad's keys without NumLock, by the symbol printed second on them.
const std::map<std::string, PmHostKey> keypad{
    {"KP_Insert", PmKeyInsert}, {"KP_Delete", PmKeyDelete}, {"KP_End", PmKeyEnd},
    {"KP_Down", PmKeyDown},     {"KP_Next", PmKeyPageDown}, {"KP_Left", PmKeyLeft},
    {"KP_Right", PmKeyRight},   {"KP_Home", PmKeyHome},     {"KP_Up", PmKeyUp},
    {"KP_Prior", PmKeyPageUp},
};

class UsKeymap : public ::testing::Test {
  protected:
    void SetUp() override {
        context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        ASSERT_NE(context, nullptr);
        const xkb_rule_names us{"evdev", "pc105", "us", "", ""};
        keymap = xkb_keymap_new_from_names(context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS);
        ASSERT_NE(keymap, nullptr);
    }
    void TearDown() override {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }
    // The symbol on a key code's key without modifiers, by name.
    std::string Symbol(uint32_t code, int level = 0) const {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, code + 8, 0, level, &syms) < 1) {
            return "";
        }
        char name[64];
        xkb_keysym_get_name(syms[0], name, sizeof name);
        return name;
    }
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
};

TEST_F(UsKeymap, EveryKeyCodeIsTheKeyThatTheLayoutPutsThere) {
    std::map<PmHostKey, int> seen;
    for (uint32_t code = 1; code < 256; ++code) {
        const std::string symbol = Symbol(code);
        const auto it = KeysBySymbol().find(symbol);
        const bool isKeypad = keypad.count(Symbol(code)) != 0;
        const PmHostKey key = PmWaylandKeyOfCode(code, true);
        if (it != KeysBySymbol().end() && !isKeypad) {
            EXPECT_EQ(key, it->second) << "code " << code << " " << symbol;
            ++seen[key];
        } else if (!isKeypad) {
            EXPECT_EQ(key, PmKeyNone) << "code " << code << " " << symbol;
        }
    }
    // Each key of the layer sits on one key code.
    for (const auto& [symbol, key] : KeysBySymbol()) {
        EXPECT_EQ(seen[key], 1) << symbol;
    }
}

TEST_F(UsKeymap, TheKeypadIsItsSecondMeaningWithoutNumLockAndTextWithIt) {
    int found = 0;
    for (uint32_t code = 1; code < 256; ++code) {
        // The keypad's keys carry their NumLock-off symbol at level 0.
        const auto it = keypad.find(Symbol(code));
        if (it == keypad.end()) {
            continue;
        }
        ++found;
        EXPECT_EQ(PmWaylandKeyOfCode(code, false), it->second) << it->first;
        EXPECT_EQ(PmWaylandKeyOfCode(code, true), PmKeyNone) << it->first;
    }
    EXPECT_EQ(found, (int)keypad.size());
}

TEST(KeySymbols, AVirtualKeyboardsKeysAreKnownByTheirSymbols) {
    for (const auto& [symbol, key] : KeysBySymbol()) {
        EXPECT_EQ(PmWaylandKeyOfSymbol(xkb_keysym_from_name(symbol.c_str(), XKB_KEYSYM_NO_FLAGS)),
                  key)
            << symbol;
    }
    for (const auto& [symbol, key] : keypad) {
        EXPECT_EQ(PmWaylandKeyOfSymbol(xkb_keysym_from_name(symbol.c_str(), XKB_KEYSYM_NO_FLAGS)),
                  key)
            << symbol;
    }
    // Upper case is the same key; a level shift is AltGr; a dead key none.
    EXPECT_EQ(PmWaylandKeyOfSymbol(XKB_KEY_Q), PmKeyQ);
    EXPECT_EQ(PmWaylandKeyOfSymbol(XKB_KEY_ISO_Level3_Shift), PmKeyAltGr);
    EXPECT_EQ(PmWaylandKeyOfSymbol(XKB_KEY_dead_acute), PmKeyNone);
}

} // namespace
