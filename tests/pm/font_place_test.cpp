// Where Debian's DejaVu fonts are in their place, they are read from there,
// whatever a user's own fontconfig settings say; fontconfig decides only for a
// configuration the user names. Its own program: fontconfig reads its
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

TEST(FontPlace, AUsersFontconfigSettingsDoNotChangeTheFonts) {
    if (!std::filesystem::is_directory(kDejaVuFolder)) {
        GTEST_SKIP() << "no " << kDejaVuFolder;
    }
    // A user's settings that hide the DejaVu folder from fontconfig: asked,
    // it would answer with other fonts.
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("trilith-xdg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "fontconfig");
    std::ofstream(home / "fontconfig" / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<fontconfig><selectfont><rejectfont><glob>" << kDejaVuFolder
        << "/*</glob></rejectfont></selectfont></fontconfig>\n";
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    ::unsetenv("FONTCONFIG_FILE");
    ::unsetenv("FONTCONFIG_PATH");

    testing::internal::CaptureStderr();
    std::string helv = PmFontFile(PmOpenFont("10.Helv"));
    std::string courier = PmFontFile(PmOpenFont("10.Courier"));
    std::string told = testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(home);

    EXPECT_EQ(helv, std::string(kDejaVuFolder) + "/DejaVuSans.ttf");
    EXPECT_EQ(courier, std::string(kDejaVuFolder) + "/DejaVuSansMono.ttf");
    EXPECT_EQ(told, "");
}

} // namespace
