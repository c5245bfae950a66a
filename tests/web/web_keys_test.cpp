/*
 * Checks the translation of browser key code names into the layer's key constants, with one table
 * of names and expected keys run through WebKeyFromCode.
 */
#include "web_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(WebKeys, PageCodesBecomeTheLayersKeys) {
    // Letters, digits and function keys are sampled at both ends of their ranges, where a pattern
    // match would slip by one.
    const struct {
        const char* code;
        PmHostKey key;
    } cases[] = {
        {"KeyA", PmKeyA},
        {"KeyZ", PmKeyZ},
        {"Digit0", PmKey0},
        {"Digit9", PmKey9},
        {"F1", PmKeyF1},
        {"F9", PmKeyF9},
        {"F10", PmKeyF10},
        {"F12", PmKeyF12},
        {"Enter", PmKeyReturn},
        {"NumpadEnter", PmKeyKeypadEnter},
        {"Space", PmKeySpace},
        {"ArrowLeft", PmKeyLeft},
        {"ArrowDown", PmKeyDown},
        {"PageUp", PmKeyPageUp},
        {"AltLeft", PmKeyLeftAlt},
        {"AltRight", PmKeyRightAlt},
        {"Slash", PmKeySlash},
        {"Backquote", PmKeyGrave},
        // Codes that are no key of ours, and near misses of the name patterns.
        {"F13", PmKeyNone},
        {"F0", PmKeyNone},
        {"F1x", PmKeyNone},
        {"Keya", PmKeyNone},
        {"KeyAB", PmKeyNone},
        {"Digit", PmKeyNone},
        {"Numpad1", PmKeyNone},
        {"MetaLeft", PmKeyNone},
        {"", PmKeyNone},
    };
    for (const auto& c : cases) {
        // The code is printed on failure because the cases share this line; EXPECT lets the
        // remaining ones run.
        EXPECT_EQ(WebKeyFromCode(c.code), c.key) << c.code;
    }
}

} // namespace
