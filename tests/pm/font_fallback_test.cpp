// A machine without the DejaVu families still gets text, from the generic
// fonts, and is told so once. Its own program: fontconfig reads its
// configuration once per process.
#include "text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

size_t Count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++n;
    }
    return n;
}

TEST(FontFallback, WithoutDejaVuTheGenericFontsServeAndOneNoteIsGiven) {
    if (!std::filesystem::is_directory(kDejaVuFolder)) {
        GTEST_SKIP() << "no " << kDejaVuFolder;
    }
    // Only the DejaVu fonts, renamed as they are read, so that no font of
    // either family exists.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("trilith-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path config = folder / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << kDejaVuFolder
                          << "</dir>\n<cachedir>" << folder.string() << "</cachedir>\n"
                          << "<match target=\"scan\"><test name=\"family\" compare=\"contains\">"
                             "<string>DejaVu</string></test><edit name=\"family\" "
                             "mode=\"assign\" binding=\"same\"><string>Other</string></edit>"
                             "</match>\n</fontconfig>\n";
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);

    testing::internal::CaptureStderr();
    const PmFont* helv = PmOpenFont("10.Helv");
    const PmFont* courier = PmOpenFont("10.Courier");
    const PmFont* small = PmOpenFont("8.Courier");
    std::string told = testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(folder);

    EXPECT_NE(helv, nullptr);
    EXPECT_NE(courier, nullptr);
    EXPECT_NE(small, nullptr);
    EXPECT_GT(PmQueryFontMetrics(helv).height, 0);
    EXPECT_EQ(Count(told, "not found"), 1u) << told;
    EXPECT_NE(told.find("DejaVu Sans"), std::string::npos) << told;
}

} // namespace
