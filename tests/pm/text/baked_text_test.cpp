// The baked text's choice of font: the program's fonts are baked, anything
// else is given the system font, as a full font table would.
#include "text.h"

#include <gtest/gtest.h>

namespace {

TEST(BakedText, FontsOutsideTheTablesGiveTheSystemFont) {
    const PmFont* system = PmSystemFont();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(PmOpenFont("10.Helv"), system);
    // An unknown font name is the sans-serif font at its size: here the system font.
    EXPECT_EQ(PmOpenFont("10.Tms Rmn"), system);
    for (const char* name : {"9.Helv", "14.Courier", "0.Helv", "Helv", "", "8."}) {
        EXPECT_EQ(PmOpenFont(name), system) << name;
    }
    EXPECT_EQ(PmOpenFont(nullptr), system);
    // The program's own fonts are baked, each with its own family and size.
    const PmFont* courier = PmOpenFont("8.Courier");
    const PmFont* helv = PmOpenFont("8.Helv");
    ASSERT_NE(courier, system);
    ASSERT_NE(helv, system);
    EXPECT_NE(courier, helv);
    EXPECT_EQ(PmTextWidth(courier, "iiii", 4), PmTextWidth(courier, "WWWW", 4)); // monospace
    EXPECT_LT(PmTextWidth(helv, "iiii", 4), PmTextWidth(helv, "WWWW", 4));
}

} // namespace
