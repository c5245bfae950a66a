// The SDL host's own tables, checked against what SDL calls each key and
// button rather than against themselves: which physical key each scancode
// is, the keypad without NumLock, the controller's buttons, and the whole
// factor by which a dense screen is scaled.
#include "sdl_host.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Each key of the layer by the name SDL gives its scancode.
const std::map<std::string, PmHostKey>& KeysByName() {
    static const std::map<std::string, PmHostKey> names = [] {
        std::map<std::string, PmHostKey> m;
        for (int i = 0; i < 26; ++i) {
            m[std::string(1, (char)('A' + i))] = (PmHostKey)(PmKeyA + i);
        }
        for (int i = 0; i < 10; ++i) {
            m[std::string(1, (char)('0' + i))] = (PmHostKey)(PmKey0 + i);
        }
        for (int i = 0; i < 12; ++i) {
            m["F" + std::to_string(i + 1)] = (PmHostKey)(PmKeyF1 + i);
        }
        m.insert({{"Return", PmKeyReturn},
                  {"Keypad Enter", PmKeyKeypadEnter},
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
                  {"Left", PmKeyLeft},
                  {"Right", PmKeyRight},
                  {"Up", PmKeyUp},
                  {"Down", PmKeyDown},
                  {"Left Shift", PmKeyLeftShift},
                  {"Right Shift", PmKeyRightShift},
                  {"Left Ctrl", PmKeyLeftCtrl},
                  {"Right Ctrl", PmKeyRightCtrl},
                  {"Left Alt", PmKeyLeftAlt},
                  {"Right Alt", PmKeyRightAlt},
                  {"ModeSwitch", PmKeyAltGr},
                  {"-", PmKeyMinus},
                  {"=", PmKeyEquals},
                  {"[", PmKeyLeftBracket},
                  {"]", PmKeyRightBracket},
                  {"\\", PmKeyBackslash},
                  {";", PmKeySemicolon},
                  {"'", PmKeyApostrophe},
                  {"`", PmKeyGrave},
                  {",", PmKeyComma},
                  {".", PmKeyPeriod},
                  {"/", PmKeySlash}});
        return m;
    }();
    return names;
}

TEST(SdlKeys, EachScancodeIsTheKeySdlNamesIt) {
    std::map<PmHostKey, int> reached;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const SDL_Scancode scancode = (SDL_Scancode)code;
        const PmHostKey key = SdlHostKey(scancode, true);
        if (key == PmKeyNone) {
            continue;
        }
        const std::string name = SDL_GetScancodeName(scancode);
        const auto expected = KeysByName().find(name);
        ASSERT_NE(expected, KeysByName().end()) << "scancode " << code << " '" << name << "'";
        EXPECT_EQ(key, expected->second) << name;
        ++reached[key];
    }
    // Every key of the layer comes from exactly one scancode.
    for (const auto& [name, key] : KeysByName()) {
        EXPECT_EQ(reached[key], 1) << name;
    }
}

// Without NumLock the keypad's digits are the keys printed under them; with
// it they type digits, which come as text.
TEST(SdlKeys, TheKeypadWithoutNumLockMovesAndPages) {
    const std::map<std::string, PmHostKey> keypad = {
        {"Keypad 8", PmKeyUp},     {"Keypad 2", PmKeyDown},     {"Keypad 4", PmKeyLeft},
        {"Keypad 6", PmKeyRight},  {"Keypad 7", PmKeyHome},     {"Keypad 1", PmKeyEnd},
        {"Keypad 9", PmKeyPageUp}, {"Keypad 3", PmKeyPageDown}, {"Keypad 0", PmKeyInsert},
        {"Keypad .", PmKeyDelete},
    };
    int found = 0;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const SDL_Scancode scancode = (SDL_Scancode)code;
        const auto it = keypad.find(SDL_GetScancodeName(scancode));
        if (it == keypad.end()) {
            continue;
        }
        ++found;
        EXPECT_EQ(SdlHostKey(scancode, false), it->second) << it->first;
        EXPECT_EQ(SdlHostKey(scancode, true), PmKeyNone) << it->first;
    }
    EXPECT_EQ(found, (int)keypad.size());
}

// The controller's buttons by SDL's names for them.
TEST(SdlGamepad, ButtonsAreTheKeysThatPlay) {
    const std::map<std::string, PmHostKey> buttons = {
        {"dpleft", PmKeyLeft}, {"dpright", PmKeyRight}, {"dpup", PmKeyUp},      {"y", PmKeyUp},
        {"dpdown", PmKeyDown}, {"a", PmKeyDown},        {"start", PmKeyReturn}, {"b", PmKeyEscape},
    };
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const char* name = SDL_GameControllerGetStringForButton((SDL_GameControllerButton)b);
        ASSERT_NE(name, nullptr);
        const auto it = buttons.find(name);
        SDL_Event down{};
        down.type = SDL_CONTROLLERBUTTONDOWN;
        down.cbutton.button = (Uint8)b;
        PmHostEvent out{};
        const bool isKey = SdlGamepadEvent(down, &out);
        EXPECT_EQ(isKey, it != buttons.end()) << name;
        if (isKey && it != buttons.end()) {
            EXPECT_EQ(out.type, PmEventKeyDown) << name;
            EXPECT_EQ(out.key, it->second) << name;
        }
        SDL_Event up = down;
        up.type = SDL_CONTROLLERBUTTONUP;
        SdlGamepadEvent(up, &out);
    }
}

// A whole factor: 96 dpi is 1, 192 is 2; 150 % desktop scaling (144 dpi)
// stays at 1 rather than doubling everything, a little short of a step
// still counts as that step.
TEST(SdlScale, TheFactorForEachDensity) {
    const struct {
        int dpi, scale;
    } cases[] = {{96, 1}, {120, 1}, {144, 1}, {168, 1}, {188, 2}, {192, 2}, {288, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(SdlScaleForDpi(c.dpi), c.scale) << c.dpi << " dpi";
    }
}

} // namespace
