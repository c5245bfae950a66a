// The icons that the build makes for the desktop, and the tool that makes them.
#include "module_resources.h"
#include "module_table.h"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The plain form in which a decoded PNG is compared with the pointer bitmap; the pixel at x, y is
// at index y * width + x.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first
};

// Decodes in libpng's two steps: the first reads the header, the second the pixels. The picture is
// changed only after both succeed, so a false return leaves it as it was.
bool ReadPng(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set between the two steps, so that libpng converts whatever the file holds to three bytes a
    // pixel and PNG_IMAGE_SIZE counts for that format.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return false;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.pixels.clear();
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        picture.pixels.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 |
                                 bytes[i + 2]);
    return true;
}

// The resources are installed first, because the lookup by type and id searches the table that is
// installed at the time.
const BitmapResource& Pointer() {
    InstallProgramResources();
    const auto* pointer =
        static_cast<const BitmapResource*>(PmFindResource(RT_POINTER, ID_MAINWND));
    EXPECT_NE(pointer, nullptr);
    return *pointer;
}

// Every pixel of the picture is the pointer's pixel under it, scaled by a
// whole factor: no smoothing, no shift, nothing cut off.
void ExpectPointerScaled(const Picture& picture, int size) {
    const BitmapResource& pointer = Pointer();
    // The size checks come before the loop, which indexes the picture by size and would run past
    // its pixels if the file were smaller.
    ASSERT_EQ(picture.width, size);
    ASSERT_EQ(picture.height, size);
    ASSERT_EQ(size % pointer.width, 0);
    const int factor = size / pointer.width;
    // Counted rather than expected one by one, so a wrong icon gives one failure with a number
    // instead of thousands.
    int wrong = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (picture.pixels[size_t(y) * size + x] !=
                pointer.pixels[(y / factor) * pointer.width + x / factor])
                ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels that differ from the pointer at " << size;
}

// The arguments pass through a shell, so callers quote what needs it. Gives the exit code, or -1
// when the status is not that of a normal exit.
int RunIconTool(const std::string& arguments) {
    int status = std::system((std::string(ICON_PNG) + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Icons, TheBuiltIconsAreThePointerRepeatedByWholeFactors) {
    for (int size : {32, 64, 128}) {
        SCOPED_TRACE(size);
        std::string path = std::string(ICON_DIR) + "/" + std::to_string(size) + "x" +
                           std::to_string(size) + "/trilith.png";
        Picture picture;
        ASSERT_TRUE(ReadPng(path, picture)) << path;
        ExpectPointerScaled(picture, size);
    }
}

TEST(Icons, ToolWritesAnyWholeMultiple) {
    std::string path = testing::TempDir() + "icon-96.png";
    ASSERT_EQ(RunIconTool("96 " + path), 0);
    Picture picture;
    ASSERT_TRUE(ReadPng(path, picture));
    ExpectPointerScaled(picture, 96);
    std::remove(path.c_str());
}

TEST(Icons, ToolRefusesSizesThatAreNoWholeMultipleAndWritesNothing) {
    std::string path = testing::TempDir() + "icon-refused.png";
    // A file left by an earlier run would make the checks below fail although the tool wrote
    // nothing.
    std::filesystem::remove(path);
    // 48 is one and a half times 32; '' reaches the tool as an empty argument; 2048 is a whole
    // multiple, yet is expected to be refused as well.
    for (const char* size : {"0", "16", "31", "48", "-32", "64x", "''", "2048"}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(RunIconTool(std::string(size) + " " + path), 2);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(RunIconTool("32"), 2);
}

TEST(Icons, ToolReportsAFileItCannotWriteAndLeavesNoneBehind) {
    std::string missing = testing::TempDir() + "no-such-folder/icon.png";
    EXPECT_EQ(RunIconTool("32 " + missing), 1);
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A disk that fills up after the file was opened: the writes fail, and
    // neither the picture nor its partial file may stay.
    std::string full = testing::TempDir() + "icon-full.png";
    std::filesystem::remove(full);
    // With a file size limit of 0 every write of data fails. Ignoring XFSZ, which exec passes on,
    // turns the signal that would kill the tool into a write error it can report; exec also makes
    // the status the tool's own.
    std::string command = "sh -c \"trap '' XFSZ; ulimit -f 0; exec " + std::string(ICON_PNG) +
                          " 1024 " + full + "\" 2>/dev/null";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_FALSE(std::filesystem::exists(full));
    EXPECT_FALSE(std::filesystem::exists(full + ".part"));
}

} // namespace
