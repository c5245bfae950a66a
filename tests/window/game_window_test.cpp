// The real trilith program under a private Xvfb, started in an empty folder
// as a new player would, driven with xdotool and looked at through the X server.
#include "x_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int StartMs = 10000;
constexpr uint32_t PaleGrey = 0xCCCCCC;

// The frame's content on the host: a 1-pixel border round the menu bar (20
// pixels) and the client.
constexpr int Border = 1, MenuBar = 20;

class GameWindow : public ::testing::Test {
  protected:
    void SetUp() override { Open(1280, 1024, 96, 0); }
    // The screen, its density, and the height of a panel along its bottom (0: none).
    void Open(int width, int height, int dpi, int panelHeight) {
        previous = std::filesystem::current_path();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trilith-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        ASSERT_TRUE(x.Start(width, height, dpi));
        if (panelHeight > 0) {
            ASSERT_TRUE(panel.Show(x.Display(), panelHeight, 0x3050A0));
        }
        // The program starts in the empty folder, where it keeps its profile.
        std::filesystem::current_path(folder);
        std::vector<std::string> env = ProbeEnv();
        env.push_back("DISPLAY=" + x.Display());
        env.push_back("WAYLAND_DISPLAY=");
        const bool started = game.Start({TRILITH_PATH}, env);
        std::filesystem::current_path(previous);
        ASSERT_TRUE(started);
        firstSight = FirstSight("Trilith");
        frame = WaitForWindow("Trilith");
        ASSERT_NE(frame.id, 0u) << game.Stderr();
    }
    void TearDown() override {
        game.Kill();
        std::filesystem::remove_all(folder);
    }

    // The window as it is the first time it can be seen, looked for every
    // millisecond.
    XWindow FirstSight(const std::string& name) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartMs);
        do {
            for (const XWindow& w : x.TopWindows()) {
                if (w.name == name && w.viewable) {
                    return w;
                }
            }
            usleep(1000);
        } while (std::chrono::steady_clock::now() < end);
        return XWindow{};
    }
    XWindow WaitForWindow(const std::string& name, int timeoutMs = StartMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            // Wait until two looks agree: the window may still be moving.
            for (const XWindow& w : x.TopWindows()) {
                if (w.name == name && w.viewable && w.width > 1) {
                    usleep(50000);
                    const XWindow again = x.FindNamed(name);
                    if (again.x == w.x && again.y == w.y && again.width == w.width &&
                        again.height == w.height) {
                        return again;
                    }
                }
            }
            usleep(20000);
        } while (std::chrono::steady_clock::now() < end);
        return XWindow{};
    }
    bool Shown(const std::string& name) {
        for (const XWindow& w : x.TopWindows()) {
            if (w.name == name && w.viewable) {
                return true;
            }
        }
        return false;
    }
    void Keys(unsigned long window, const std::string& keys) {
        ASSERT_TRUE(x.Run("xdotool windowfocus --sync " + std::to_string(window) + " key " + keys));
    }
    // The colour at the centre of well cell (x, y) on the screen.
    uint32_t CellColour(const Screenshot& shot, int cx, int cy) {
        const int clientBottom = frame.y + frame.height - Border - 1;
        return shot.At(frame.x + Border + 20 * cx + 10, clientBottom - (20 * cy + 10));
    }
    // The falling piece while the well holds nothing else: its column and
    // its colours from the top; column -1 when no piece is seen.
    struct Piece {
        int column = -1;
        std::vector<uint32_t> colours;
        int lowest = 99;
    };
    Piece FindPiece(const Screenshot& shot, int width, int height) {
        Piece piece;
        for (int cx = 0; cx < width; ++cx) {
            for (int cy = height - 1; cy >= 0; --cy) {
                const uint32_t c = CellColour(shot, cx, cy);
                if (c != PaleGrey) {
                    piece.column = cx;
                    piece.colours.push_back(c);
                    piece.lowest = std::min(piece.lowest, cy);
                }
            }
        }
        return piece;
    }
    std::string Ini() {
        const std::string out = folder + "/listing.txt";
        EXPECT_TRUE(x.Run(std::string(TRILITH_INI_PATH) + " " + folder + "/Trilith.INI > " + out));
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Picture(const std::string& name, const std::string& crop = "700x600+150+420") {
        std::filesystem::create_directories(TRILITH_PICTURES);
        x.Run("import -window root -crop " + crop + " " + std::string(TRILITH_PICTURES) + "/" +
              name + ".png");
    }

    XSession x;
    Panel panel;
    Child game;
    XWindow firstSight;
    XWindow frame;
    std::string folder;
    std::filesystem::path previous;
};

// Twice the density on a screen whose work area is 860 pixels high: Easy's
// frame (442 pixels high) would not fit at twice its size and is drawn at
// its own; Normal's (362) is drawn at twice its size. Either way the frame's
// corner is (200, 20) of the layer's pixels from the work area's corner.
class DenseGameWindow : public GameWindow {
  protected:
    void SetUp() override { Open(1920, 1000, 192, 140); }
};

TEST_F(DenseGameWindow, TheFrameIsDrawnAtTheLargestWholeFactorThatFits) {
    constexpr int WorkBottom = 860;
    EXPECT_EQ(frame.width, 160 + 2 * Border);
    EXPECT_EQ(frame.height, 420 + MenuBar + 2 * Border);
    EXPECT_EQ(frame.x, 200);
    EXPECT_EQ(frame.y + frame.height, WorkBottom - 20);
    Picture("window-dense-easy", "800x1000+150+0");

    ASSERT_TRUE(x.Run("xdotool mousemove --sync " + std::to_string(frame.x + 15) + " " +
                      std::to_string(frame.y + 10) + " click 1"));
    XWindow pullDown;
    for (int i = 0; i < 100 && pullDown.id == 0; ++i) {
        for (const XWindow& w : x.TopWindows()) {
            if (w.overrideRedirect && w.viewable && w.program == "trilith") {
                pullDown = w;
            }
        }
        usleep(20000);
    }
    ASSERT_NE(pullDown.id, 0u);
    ASSERT_TRUE(x.Run("xdotool mousemove --sync " + std::to_string(pullDown.x + 40) + " " +
                      std::to_string(pullDown.y + 167) + " click 1"));
    XWindow normal;
    for (int i = 0; i < 100 && normal.width != 2 * (160 + 2 * Border); ++i) {
        usleep(20000);
        normal = WaitForWindow("Trilith");
    }
    EXPECT_EQ(normal.width, 2 * (160 + 2 * Border));
    EXPECT_EQ(normal.height, 2 * (340 + MenuBar + 2 * Border));
    EXPECT_EQ(normal.x, 400);
    EXPECT_EQ(normal.y + normal.height, WorkBottom - 40);
    // Each of the layer's pixels a 2x2 block: the frame's border round the client.
    const Screenshot shot = x.Shoot();
    EXPECT_EQ(shot.At(normal.x, normal.y + 300), shot.At(normal.x + 1, normal.y + 300));
    EXPECT_NE(shot.At(normal.x + 2, normal.y + 300), shot.At(normal.x + 1, normal.y + 300));
    Picture("window-dense-normal", "800x1000+150+0");
}

TEST_F(GameWindow, ANewPlayersFirstMinute) {
    // Easy: a 160 x 420 client under the menu bar.
    EXPECT_EQ(frame.width, 160 + 2 * Border);
    EXPECT_EQ(frame.height, 420 + MenuBar + 2 * Border);
    EXPECT_EQ(frame.x, 200);
    // Never a speck at the corner of the screen before the frame has its size.
    EXPECT_EQ(firstSight.width, frame.width);
    EXPECT_EQ(firstSight.height, frame.height);
    Picture("window-first-start");

    // Each key shows on the screen: the piece moves, cycles, drops.
    Piece start = FindPiece(x.Shoot(), 8, 20);
    ASSERT_EQ(start.column, 4);
    ASSERT_EQ(start.colours.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(Keys(frame.id, "Left"));
    usleep(150000);
    EXPECT_EQ(FindPiece(x.Shoot(), 8, 20).column, 3);
    ASSERT_NO_FATAL_FAILURE(Keys(frame.id, "Right Right"));
    usleep(150000);
    const Piece moved = FindPiece(x.Shoot(), 8, 20);
    EXPECT_EQ(moved.column, 5);
    ASSERT_NO_FATAL_FAILURE(Keys(frame.id, "Up"));
    usleep(150000);
    const Screenshot beforeDrop = x.Shoot();
    const Piece cycled = FindPiece(beforeDrop, 8, 20);
    ASSERT_EQ(cycled.colours.size(), 3u);
    // The bottom jewel goes to the top (unseen when all three are alike).
    EXPECT_EQ(cycled.colours,
              (std::vector<uint32_t>{moved.colours[2], moved.colours[0], moved.colours[1]}));
    ASSERT_NO_FATAL_FAILURE(Keys(frame.id, "space"));
    usleep(150000);
    // The drop scores: the status row above the well changes.
    const Screenshot dropped = x.Shoot();
    bool rowChanged = false;
    for (int px = 0; px < 160; ++px) {
        for (int py = 0; py < 20; ++py) {
            const int sx = frame.x + Border + px, sy = frame.y + Border + MenuBar + py;
            rowChanged = rowChanged || dropped.At(sx, sy) != beforeDrop.At(sx, sy);
        }
    }
    EXPECT_TRUE(rowChanged);
    Picture("window-after-keys");

    // The Game menu with the mouse; Normal, the seventh item, resizes the window.
    ASSERT_TRUE(x.Run("xdotool mousemove --sync " + std::to_string(frame.x + 15) + " " +
                      std::to_string(frame.y + 10) + " click 1"));
    XWindow pullDown;
    for (int i = 0; i < 100 && pullDown.id == 0; ++i) {
        for (const XWindow& w : x.TopWindows()) {
            if (w.overrideRedirect && w.viewable) {
                pullDown = w;
            }
        }
        usleep(20000);
    }
    ASSERT_NE(pullDown.id, 0u);
    Picture("window-game-menu");
    ASSERT_TRUE(x.Run("xdotool mousemove --sync " + std::to_string(pullDown.x + 40) + " " +
                      std::to_string(pullDown.y + 167) + " click 1"));
    XWindow normal;
    for (int i = 0; i < 100; ++i) {
        normal = x.FindNamed("Trilith");
        if (normal.height == 340 + MenuBar + 2 * Border) {
            break;
        }
        usleep(20000);
    }
    EXPECT_EQ(normal.height, 340 + MenuBar + 2 * Border);
    EXPECT_EQ(normal.width, 160 + 2 * Border);

    // The close button's request ends the program normally.
    ASSERT_TRUE(x.RequestClose(frame.id));
    EXPECT_EQ(game.Wait(StartMs), 0) << game.Stderr();
    const std::string listing = Ini();
    EXPECT_NE(listing.find("version 120"), std::string::npos) << listing;
    EXPECT_NE(listing.find("difficulty 1"), std::string::npos) << listing;
}

TEST_F(GameWindow, PlayedToTheEndTheNameTypedIsFirstInTheTable) {
    // Space until the well is full and the name dialog opens.
    for (int i = 0; i < 200 && !Shown("Congratulations"); ++i) {
        ASSERT_NO_FATAL_FAILURE(Keys(frame.id, "space"));
        usleep(100000);
    }
    const XWindow dialog = WaitForWindow("Congratulations", 2000);
    ASSERT_NE(dialog.id, 0u);
    ASSERT_TRUE(
        x.Run("xdotool windowfocus --sync " + std::to_string(dialog.id) + " type --delay 30 Ada"));
    usleep(200000);
    Picture("window-name-dialog");
    ASSERT_NO_FATAL_FAILURE(Keys(dialog.id, "Return"));
    const XWindow table = WaitForWindow("High Scores", 2000);
    ASSERT_NE(table.id, 0u);
    Picture("window-high-scores");
    ASSERT_NO_FATAL_FAILURE(Keys(table.id, "Return"));
    for (int i = 0; i < 100 && Shown("High Scores"); ++i) {
        usleep(20000);
    }
    ASSERT_TRUE(x.RequestClose(frame.id));
    EXPECT_EQ(game.Wait(StartMs), 0) << game.Stderr();

    // Rank 0 of the Easy table holds the name.
    std::istringstream lines(Ini());
    std::string line;
    bool inEasy = false, found = false;
    while (std::getline(lines, line)) {
        inEasy = inEasy || line.find("(Easy)") != std::string::npos;
        std::istringstream fields(line);
        std::string rank, name;
        if (inEasy && fields >> rank >> name && rank == "0") {
            EXPECT_EQ(name, "Ada") << line;
            found = true;
            break;
        }
    }
    EXPECT_TRUE(found);
}

// Two copies of the program in one folder, as a player with two windows
// open: each ends a game, and the first, which still holds the table it saw
// at its start, then turns sound on. Both names stay, and so does the sound.
TEST_F(GameWindow, TwoCopiesInOneFolderKeepBothNamesAndTheLastSetting) {
    std::vector<std::string> env = ProbeEnv();
    env.push_back("DISPLAY=" + x.Display());
    env.push_back("WAYLAND_DISPLAY=");
    std::vector<unsigned long> before;
    for (const XWindow& w : x.TopWindows())
        before.push_back(w.id);
    Child second;
    std::filesystem::current_path(folder);
    const bool started = second.Start({TRILITH_PATH}, env);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(started);
    XWindow other;
    for (int i = 0; i < 500 && other.id == 0; ++i) {
        for (const XWindow& w : x.TopWindows())
            if (w.name == "Trilith" && w.viewable &&
                std::find(before.begin(), before.end(), w.id) == before.end())
                other = w;
        usleep(20000);
    }
    ASSERT_NE(other.id, 0u) << second.Stderr();

    auto endGame = [&](unsigned long window, const char* name) {
        for (int i = 0; i < 200 && !Shown("Congratulations"); ++i) {
            ASSERT_NO_FATAL_FAILURE(Keys(window, "space"));
            usleep(100000);
        }
        const XWindow dialog = WaitForWindow("Congratulations", 2000);
        ASSERT_NE(dialog.id, 0u);
        ASSERT_TRUE(x.Run("xdotool windowfocus --sync " + std::to_string(dialog.id) +
                          " type --delay 30 " + name));
        ASSERT_NO_FATAL_FAILURE(Keys(dialog.id, "Return"));
        const XWindow table = WaitForWindow("High Scores", 2000);
        ASSERT_NE(table.id, 0u);
        ASSERT_NO_FATAL_FAILURE(Keys(table.id, "Return"));
        for (int i = 0; i < 100 && Shown("High Scores"); ++i)
            usleep(20000);
    };
    ASSERT_NO_FATAL_FAILURE(endGame(frame.id, "Ada"));
    ASSERT_NO_FATAL_FAILURE(endGame(other.id, "Bea"));
    // Sound on in the first copy, through the menu: F10, the Game pull-down,
    // down past New, Level and Pause.
    ASSERT_NO_FATAL_FAILURE(Keys(frame.id, "F10 Down Down Down Down Return"));
    usleep(300000);
    ASSERT_TRUE(x.RequestClose(frame.id));
    EXPECT_EQ(game.Wait(StartMs), 0) << game.Stderr();
    ASSERT_TRUE(x.RequestClose(other.id));
    EXPECT_EQ(second.Wait(StartMs), 0) << second.Stderr();

    const std::string listing = Ini();
    EXPECT_NE(listing.find("Ada"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Bea"), std::string::npos) << listing;
    EXPECT_NE(listing.find("sound 1"), std::string::npos) << listing;
}

} // namespace
