// The trilith program on Wayland: under a private sway with its headless
// back-end, looked at with grim, typed at with wtype, closed with swaymsg;
// and the host's choice between Wayland and X11.
#include "sway_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int StartMs = 10000;
constexpr uint32_t PaleGrey = 0xCCCCCC;
// What the window shows where the compositor gives it more room than the frame.
constexpr uint32_t SurroundColour = 0x808080;
// The Easy frame: a 160 x 420 client under a 20-pixel menu bar, in a 1-pixel border.
constexpr int Border = 1, FrameWidth = 162, FrameHeight = 442;
constexpr int Columns = 8, Rows = 20;

// The game's environment under sway, with the sanitizers' settings where
// its user can read them.
std::vector<std::string> SanitizerEnv(SwaySession& sway) {
    return {"LSAN_OPTIONS=suppressions=" + CopyForUser(sway, WAYLAND_LSAN_SUPPRESSIONS) +
                ":print_suppressions=0",
            "ASAN_OPTIONS=fast_unwind_on_malloc=0"};
}
// Under weston and mutter libdecor's plugin keeps fontconfig's, cairo's and
// pango's caches until the process ends, and with full stacks for every
// allocation the leak check at the end outlasts the tests' waits: the game
// there runs without it (the sway tests check the game's own leaks).
std::vector<std::string> InnerSanitizerEnv() {
    return {"ASAN_OPTIONS=detect_leaks=0"};
}
std::vector<std::string> GameEnv(SwaySession& sway, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> env = SanitizerEnv(sway);
    env.insert(env.end(), extra.begin(), extra.end());
    return sway.ClientEnv(env);
}

// The libraries that the running copy of the program at path has loaded.
std::string LibrariesOf(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path() / "exe", error) == path) {
            std::ifstream maps(entry.path() / "maps");
            return std::string(std::istreambuf_iterator<char>(maps), {});
        }
    }
    return "";
}

class SwayGame : public ::testing::Test {
  protected:
    // Sway at this scale, the game started in an empty folder of its user's.
    void StartGame(int scale, bool floating, const std::vector<std::string>& env = {},
                   int height = 1024) {
        ASSERT_TRUE(sway.Start(1280, height, scale, floating));
        ASSERT_NO_FATAL_FAILURE(StartTheGame(GameEnv(sway, env), floating));
    }

    // The game in an empty folder of its user's, on the compositor that env
    // names, until its frame shows.
    void StartTheGame(const std::vector<std::string>& env, bool floating) {
        const std::string game = CopyForUser(sway, TRILITH_PATH);
        ASSERT_FALSE(game.empty());
        cwd = sway.UserFolder("game");
        ASSERT_FALSE(cwd.empty());
        ASSERT_TRUE(sway.StartAsUser(this->game, {game}, cwd, env));
        window = WaitForFrame(floating);
        ASSERT_TRUE(window.found) << this->game.Stderr();
    }

    // Weston without a seat of its own, or nested in sway and typed at
    // through it; the game started on weston in an empty folder.
    void StartOnWeston(bool inSway) {
        if (inSway) {
            ASSERT_TRUE(sway.Start(1280, 1024, 1, true));
            // A keyboard from the start, as a desktop has: weston gives the
            // keyboard to a new window only if its seat has one then.
            ASSERT_TRUE(sway.StartAsUser(keyboard, {"wtype", "-s", "60000"}, sway.Folder(),
                                         sway.ClientEnv()));
        }
        ASSERT_TRUE(sway.StartWeston(1000, 800, inSway));
        ASSERT_NO_FATAL_FAILURE(StartTheGame(sway.InnerEnv(InnerSanitizerEnv()), true));
    }

    // The window once sway shows it with the well drawn in it, and in the
    // same place before and after the screenshot (sway may still move it).
    SwayWindow WaitForFrame(bool floating) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartMs);
        do {
            const SwayWindow w = sway.Find("trilith");
            if (w.found && w.width > 1 && w.floating == floating) {
                shot = sway.Shoot();
                const SwayWindow again = sway.Find("trilith");
                if (shot.width > 0 && Same(w, again) && CellIsEmpty(w, 0, Rows - 8)) {
                    return w;
                }
            }
            usleep(50000);
        } while (std::chrono::steady_clock::now() < end);
        return SwayWindow{};
    }
    static bool Same(const SwayWindow& a, const SwayWindow& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }

    // Takes screenshots until done() says yes, for a second at most.
    template <typename Done>
    bool Eventually(Done done) {
        for (int i = 0; i < 20; ++i) {
            shot = sway.Shoot();
            if (done()) {
                return true;
            }
            usleep(50000);
        }
        return false;
    }
    // Keeps the last screenshot for people to look at.
    void Picture(const std::string& name) {
        std::filesystem::create_directories(TRILITH_PICTURES);
        std::filesystem::copy_file(sway.Folder() + "/shot.png",
                                   std::string(TRILITH_PICTURES) + "/" + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The screen pixel at the centre of layer pixel (x, y) of the frame.
    uint32_t At(const SwayWindow& w, int x, int y) const {
        const int s = sway.Scale();
        return shot.At((w.x + x) * s + s / 2, (w.y + y) * s + s / 2);
    }
    bool CellIsEmpty(const SwayWindow& w, int column, int row) const {
        return Cell(w, column, row) == PaleGrey;
    }
    // Well cell (column, row), row 0 at the bottom.
    uint32_t Cell(const SwayWindow& w, int column, int row) const {
        return At(w, Border + 20 * column + 10, FrameHeight - Border - 1 - (20 * row + 10));
    }
    // The column that the falling piece is in, high in the well; -1 for none.
    int PieceColumn(const SwayWindow& w) const {
        for (int column = 0; column < Columns; ++column) {
            for (int row = Rows / 2; row < Rows; ++row) {
                if (!CellIsEmpty(w, column, row)) {
                    return column;
                }
            }
        }
        return -1;
    }

    // The lowest row of the piece in the middle column; -1 for none.
    int PieceBottom(const SwayWindow& w) const {
        for (int row = 0; row < Rows; ++row) {
            if (!CellIsEmpty(w, Columns / 2, row)) {
                return row;
            }
        }
        return -1;
    }

    SwaySession sway;
    Child game;
    SwayWindow window;
    Screenshot shot;
    std::string cwd;
    Child keyboard;
};

class SwayScale : public SwayGame, public ::testing::WithParamInterface<int> {};

TEST_P(SwayScale, TheFrameIsDrawnCrispAndPlays) {
    const int scale = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartGame(scale, true));
    // Floating, the window is the frame's own size in the output's units.
    EXPECT_EQ(window.width, FrameWidth);
    EXPECT_EQ(window.height, FrameHeight);
    // The game's own windows, in shared memory: no EGL, and with it no GL
    // renderer, is loaded for them.
    const std::string libraries = LibrariesOf(sway.Folder() + "/trilith");
    EXPECT_NE(libraries.find("libwayland-client"), libraries.npos);
    EXPECT_EQ(libraries.find("libEGL"), libraries.npos);
    for (int row = 0; row < Rows; row += 4) {
        EXPECT_EQ(Cell(window, 0, row), PaleGrey) << "row " << row;
    }
    // Each layer pixel is a scale x scale block of one colour on the screen,
    // which a buffer of the wrong scale, smoothed by the compositor, is not.
    int mixed = 0;
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            const int sx = (window.x + x) * scale, sy = (window.y + y) * scale;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    mixed += shot.At(sx + dx, sy + dy) != shot.At(sx, sy);
                }
            }
        }
    }
    EXPECT_EQ(mixed, 0);
    // The frame has both light and dark: the menu bar's text is drawn too.
    int dark = 0;
    for (int x = 0; x < FrameWidth; ++x) {
        for (int y = Border; y < Border + 20; ++y) {
            dark += At(window, x, y) == 0x000000;
        }
    }
    EXPECT_GT(dark, 10);
    Picture("sway-floating-scale" + std::to_string(scale));

    // A key acts: the piece moves one column to the left.
    const int column = PieceColumn(window);
    ASSERT_EQ(column, Columns / 2);
    // wtype brings the seat's only keyboard: give the game a moment to take
    // it before the key comes.
    ASSERT_TRUE(sway.Run({"wtype", "-s", "300", "-k", "Left"}));
    EXPECT_TRUE(Eventually([&] { return PieceColumn(window) == column - 1; }));
    // And it stays there, where it was erased: every buffer that the game
    // draws into has caught up, not only the one last shown.
    for (int i = 0; i < 4; ++i) {
        usleep(30000);
        shot = sway.Shoot();
        EXPECT_EQ(PieceColumn(window), column - 1) << "look " << i;
    }

    // F10 and Down open the Game pull-down under the menu bar, wider than the
    // frame. wtype's keyboard is the seat's only one: while it is gone the
    // game has no keyboard and closes its menus, so it stays until we look.
    Child keys;
    ASSERT_TRUE(sway.StartAsUser(
        keys, {"wtype", "-s", "300", "-k", "F10", "-s", "100", "-k", "Down", "-s", "5000"},
        sway.Folder(), sway.ClientEnv()));
    EXPECT_TRUE(Eventually([&] { return At(window, FrameWidth + 10, 100) == PaleGrey; }));
    Picture("sway-pull-down-scale" + std::to_string(scale));
    // The keyboard gone to nobody, as when another program takes it: the
    // pull-down closes.
    keys.Kill();
    EXPECT_TRUE(Eventually([&] { return At(window, FrameWidth + 10, 100) != PaleGrey; }));

    // The compositor's close request ends the program normally.
    ASSERT_TRUE(sway.Run({"swaymsg", "[app_id=trilith] kill"}));
    EXPECT_EQ(game.Wait(5000), 0) << game.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Output, SwayScale, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

// At scale 2 a 1280x800 output is 640x400 of the compositor's units: the
// frame, drawn at scale 2, would be 884 pixels tall. It is drawn at factor 1
// instead, one of its pixels one of the output's, and lies inside the output
// with its title bar.
TEST_F(SwayGame, AtAScaleTheOutputCannotHoldTheFrameIsDrawnAtTheWholeFactorThatFits) {
    ASSERT_NO_FATAL_FAILURE(StartGame(2, true, {}, 800));
    EXPECT_EQ(window.width, FrameWidth / 2);
    EXPECT_EQ(window.height, FrameHeight / 2);
    EXPECT_GE(window.x, 0);
    EXPECT_GE(window.y, 10); // room for sway's title bar
    EXPECT_LE(window.x + window.width, 640);
    EXPECT_LE(window.y + window.height, 400);
    Picture("sway-scale2-1280x800");
    // The output's pixel of frame pixel (x, y).
    auto at = [&](int x, int y) { return shot.At(window.x * 2 + x, window.y * 2 + y); };
    auto cell = [&](int column, int row) {
        return at(Border + 20 * column + 10, FrameHeight - Border - 1 - (20 * row + 10));
    };
    for (int row = 0; row < Rows; row += 4) {
        EXPECT_EQ(cell(0, row), PaleGrey) << "row " << row;
    }
    EXPECT_NE(cell(Columns / 2, Rows - 2), PaleGrey); // the piece
    // The menu bar's text is there, at one pixel per pixel: its rows hold
    // black beside pale grey.
    int dark = 0;
    for (int x = 0; x < FrameWidth; ++x) {
        for (int y = Border; y < Border + 20; ++y) {
            dark += at(x, y) == 0x000000;
        }
    }
    EXPECT_GT(dark, 10);
    ASSERT_TRUE(sway.Run({"swaymsg", "[app_id=trilith] kill"}));
    EXPECT_EQ(game.Wait(5000), 0) << game.Stderr();
}

TEST_F(SwayGame, ATiledWindowIsPaintedEverywhere) {
    ASSERT_NO_FATAL_FAILURE(StartGame(2, false));
    ASSERT_GT(window.width, FrameWidth);
    ASSERT_GT(window.height, FrameHeight);
    // The frame at its own size in the top left corner...
    EXPECT_EQ(Cell(window, 0, Rows / 2), PaleGrey);
    // ...and everything else the desktop's colour, nothing left unpainted,
    // once the window has taken the size that sway gives it.
    auto outsideWrong = [&] {
        int wrong = 0;
        for (int y = 0; y < window.height; y += 3) {
            for (int x = 0; x < window.width; x += 3) {
                if (x >= FrameWidth || y >= FrameHeight) {
                    wrong += At(window, x, y) != SurroundColour;
                }
            }
        }
        return wrong;
    };
    EXPECT_TRUE(Eventually([&] { return outsideWrong() == 0; })) << outsideWrong();
    Picture("sway-tiled-scale2");
}

// Weston draws no title bars for its clients: libdecor's bar lies above the
// frame, which keeps its own size, and the game's windows load no EGL. Weston
// gone under the game ends it with the reason and status 1.
TEST_F(SwayGame, OnWestonTheTitleBarIsLibdecorsAndWestonGoneEndsTheGame) {
    ASSERT_NO_FATAL_FAILURE(StartOnWeston(false));
    EXPECT_EQ(window.width, FrameWidth);
    EXPECT_EQ(window.height, FrameHeight);
    EXPECT_EQ(Cell(window, 0, Rows / 2), PaleGrey);
    // libdecor's bar: 24 rows of one dark grey across the frame's width,
    // apart from the title and the buttons.
    int bar = 0;
    for (int x = 0; x < FrameWidth; ++x) {
        bar += shot.At(window.x + x, window.y - 4) == 0x303030;
    }
    EXPECT_GT(bar, FrameWidth * 3 / 4);
    Picture("weston-headless");
    // Untouched (weston has no seat here), the piece falls on its own.
    const int bottom = PieceBottom(window);
    ASSERT_GT(bottom, 0);
    EXPECT_TRUE(Eventually([&] { return PieceBottom(window) == bottom - 1; }));
    const std::string libraries = LibrariesOf(sway.Folder() + "/trilith");
    EXPECT_NE(libraries.find("libdecor-cairo"), libraries.npos);
    EXPECT_EQ(libraries.find("libEGL"), libraries.npos);

    sway.StopInner();
    EXPECT_EQ(game.Wait(5000), 1);
    const std::string said = game.Stderr();
    EXPECT_NE(said.find("Trilith: the compositor closed the connection"), said.npos) << said;
}

// Keys typed at weston's seat reach the game, and letters the name field: a
// game played to its end stores the name typed.
TEST_F(SwayGame, OnWestonKeysPlayAndLettersReachTheNameField) {
    ASSERT_NO_FATAL_FAILURE(StartOnWeston(true));
    const int column = PieceColumn(window);
    ASSERT_EQ(column, Columns / 2);
    ASSERT_TRUE(sway.Run({"wtype", "-s", "300", "-k", "Left"}));
    EXPECT_TRUE(Eventually([&] { return PieceColumn(window) == column - 1; }));
    Picture("weston-in-sway");

    bool asked = false;
    for (int i = 0; i < 40 && !asked; ++i) {
        ASSERT_TRUE(sway.Run({"wtype", "-s", "50", "-k", "space", "-k", "space", "-k", "space"}));
        asked = sway.FindTitled("Congratulations").found;
    }
    ASSERT_TRUE(asked);
    ASSERT_TRUE(sway.Run({"wtype", "-s", "300", "-d", "30", "Zoe Ada"}));
    shot = sway.Shoot();
    Picture("weston-name-typed");
    ASSERT_TRUE(sway.Run({"wtype", "-s", "100", "-k", "Return"}));
    bool table = false;
    for (int i = 0; i < 40 && !table; ++i) {
        usleep(50000);
        table = sway.FindTitled("High Scores").found;
    }
    ASSERT_TRUE(table);
    game.Kill();
    Child list;
    ASSERT_TRUE(list.Start({TRILITH_INI_PATH, cwd + "/Trilith.INI"}, {}));
    EXPECT_EQ(list.Wait(5000), 0);
    std::string text;
    for (const std::string& line : list.Lines()) {
        text += line + "\n";
    }
    EXPECT_NE(text.find("Zoe Ada"), text.npos) << text;
}

// GNOME's compositor draws no title bars for its clients either: libdecor's
// bar lies above the frame, keys play, and letters reach the name field (where
// SDL's windows got only the spaces). mutter gone ends the game with the
// reason and status 1.
TEST_F(SwayGame, OnMutterKeysPlayLettersReachTheNameFieldAndMutterGoneEndsTheGame) {
    XSession x;
    ASSERT_TRUE(x.Start(1280, 1024));
    ASSERT_TRUE(sway.StartMutter(x));
    ASSERT_NO_FATAL_FAILURE(StartTheGame(sway.InnerEnv(InnerSanitizerEnv()), true));
    // A bar of one dark colour above the frame, apart from the title and
    // the buttons.
    const uint32_t bar = shot.At(window.x + 2, window.y - 4);
    int same = 0;
    for (int x = 0; x < FrameWidth; ++x) {
        same += shot.At(window.x + x, window.y - 4) == bar;
    }
    EXPECT_LT(bar & 0xFFFFFF, 0x404040u);
    EXPECT_GT(same, FrameWidth * 3 / 4);
    Picture("mutter");
    const std::string libraries = LibrariesOf(sway.Folder() + "/trilith");
    EXPECT_NE(libraries.find("libdecor-cairo"), libraries.npos);

    // The keys go to mutter's window, which has the pointer.
    // Under the sanitizers a slow start may leave the piece near the bottom,
    // so that the next one comes in the middle again: a key moves the piece
    // in play left of the middle, whichever piece that is.
    ASSERT_TRUE(x.Run("xdotool mousemove 2 2"));
    const int column = PieceColumn(window);
    ASSERT_EQ(column, Columns / 2);
    bool moved = false;
    for (int tries = 0; tries < 3 && !moved; ++tries) {
        ASSERT_TRUE(x.Run("xdotool key Left"));
        moved = Eventually([&] {
            const int now = PieceColumn(window);
            return now >= 0 && now < column;
        });
    }
    EXPECT_TRUE(moved);

    // The name dialog is the one window wider than the frame: a row of pale
    // grey longer than the frame's.
    auto asked = [&] {
        for (int y = 0; y < shot.height; y += 4) {
            int run = 0;
            for (int x = 0; x < shot.width; ++x) {
                run = shot.At(x, y) == PaleGrey ? run + 1 : 0;
                if (run > FrameWidth + 40) {
                    return true;
                }
            }
        }
        return false;
    };
    bool named = false;
    for (int i = 0; i < 40 && !named; ++i) {
        ASSERT_TRUE(x.Run("xdotool key --delay 50 space space space"));
        shot = sway.Shoot();
        named = asked();
    }
    ASSERT_TRUE(named);
    std::string clear = "xdotool key End";
    for (int i = 0; i < 32; ++i) {
        clear += " BackSpace";
    }
    ASSERT_TRUE(x.Run(clear));
    ASSERT_TRUE(x.Run("xdotool type --delay 30 'Zoe Ada'"));
    usleep(200000);
    shot = sway.Shoot();
    Picture("mutter-name-typed");
    ASSERT_TRUE(x.Run("xdotool key Return"));
    std::string text;
    for (int i = 0; i < 40 && text.find("Zoe Ada") == text.npos; ++i) {
        usleep(50000);
        Child list;
        ASSERT_TRUE(list.Start({TRILITH_INI_PATH, cwd + "/Trilith.INI"}, {}));
        list.Wait(5000);
        text.clear();
        for (const std::string& line : list.Lines()) {
            text += line + "\n";
        }
    }
    EXPECT_NE(text.find("Zoe Ada"), text.npos) << text;

    sway.StopInner();
    EXPECT_EQ(this->game.Wait(5000), 1);
    const std::string said = this->game.Stderr();
    EXPECT_NE(said.find("Trilith: the compositor closed the connection"), said.npos) << said;
}

// The compositor gone under the game: it ends at once with the reason and
// status 1, neither hanging nor spinning.
TEST_F(SwayGame, TheCompositorGoneEndsTheGameWithTheReason) {
    ASSERT_NO_FATAL_FAILURE(StartGame(1, true));
    sway.StopCompositor();
    EXPECT_EQ(game.Wait(5000), 1);
    const std::string said = game.Stderr();
    EXPECT_NE(said.find("Trilith: the compositor closed the connection"), said.npos) << said;
}

// The pointer over the menu bar: a click on Game opens its pull-down, which
// reaches past the frame without making the window any wider, and a second
// click closes it without choosing anything. Over the window the pointer
// shows the game's own arrow, in the size the player's settings ask for
// (twice sway's own here).
TEST_F(SwayGame, AClickOnTheMenuBarOpensThePullDownAndASecondClosesIt) {
    ASSERT_NO_FATAL_FAILURE(StartGame(1, true, {"XCURSOR_THEME=DMZ-White", "XCURSOR_SIZE=48"}));
    const std::string click = CopyForUser(sway, WAYLAND_CLICK_PATH);
    ASSERT_FALSE(click.empty());
    // "Game" lies at the left of the menu bar, under the 1-pixel border.
    const std::string x = std::to_string(window.x + 20), y = std::to_string(window.y + 10);
    auto pullDownShown = [&] { return At(window, FrameWidth + 10, 100) == PaleGrey; };
    ASSERT_TRUE(sway.Run({click, x, y}));
    EXPECT_TRUE(Eventually(pullDownShown));
    Picture("sway-click-pull-down");
    const SwayWindow open = sway.Find("trilith");
    EXPECT_EQ(open.width, FrameWidth);
    EXPECT_EQ(open.height, FrameHeight);

    ASSERT_TRUE(sway.Run({click, x, y}));
    EXPECT_TRUE(Eventually([&] { return !pullDownShown(); }));
    // The game goes on: the piece is still falling where it was, no new game.
    EXPECT_EQ(PieceColumn(window), Columns / 2);

    // The arrow over an empty part of the well: a 48-pixel cursor's arrow is
    // some 30 rows of dark pixels tall, sway's 24-pixel one half that.
    const int px = window.x + 20, py = window.y + 250;
    Child hold;
    ASSERT_TRUE(sway.StartAsUser(hold, {click, std::to_string(px), std::to_string(py), "3000"},
                                 sway.Folder(), sway.ClientEnv()));
    int rows = 0;
    for (int i = 0; i < 20 && rows < 30; ++i) {
        usleep(100000);
        shot = sway.Shoot(true);
        rows = 0;
        for (int y = py - 8; y < py + 60; ++y) {
            bool dark = false;
            for (int x = px - 8; x < px + 40; ++x) {
                dark = dark || (shot.At(x, y) & 0xC0C0C0) == 0;
            }
            rows += dark;
        }
    }
    EXPECT_GE(rows, 30) << hold.Stderr();
    Picture("sway-cursor");
    hold.Kill();
    ASSERT_TRUE(sway.Run({"swaymsg", "[app_id=trilith] kill"}));
    EXPECT_EQ(game.Wait(5000), 0) << game.Stderr();
}

// The name field at the end of a game, typed at as a player would: dead keys
// compose with the next key, a held key repeats at the compositor's rate, and
// the clipboard goes both ways. What the field holds is read back through the
// clipboard (select all, Ctrl+C), so the copy is tested with every step.
TEST_F(SwayGame, TheNameFieldComposesRepeatsAndSharesTheClipboard) {
    ASSERT_NO_FATAL_FAILURE(StartGame(1, true));
    // Space drops each piece at once, until the well is full.
    bool asked = false;
    for (int i = 0; i < 40 && !asked; ++i) {
        ASSERT_TRUE(sway.Run({"wtype", "-s", "50", "-k", "space", "-k", "space", "-k", "space"}));
        asked = sway.FindTitled("Congratulations").found;
    }
    ASSERT_TRUE(asked);
    shot = sway.Shoot();
    Picture("sway-name-asked");
    // wtype's keyboard comes anew with each run: a moment before the keys lets
    // the game take it. Modifiers are pressed as keys, as a keyboard's are.
    auto type = [&](std::vector<std::string> keys) {
        keys.insert(keys.begin(), {"wtype", "-s", "300"});
        return sway.Run(keys);
    };
    auto field = [&] {
        EXPECT_TRUE(type({"-M",      "shift", "-P",    "Shift_L",   "-k",   "Home", "-p",
                          "Shift_L", "-m",    "shift", "-M",        "ctrl", "-P",   "Control_L",
                          "-k",      "c",     "-p",    "Control_L", "-m",   "ctrl"}));
        usleep(100000); // the game takes the clipboard after the keys' run has ended
        std::vector<std::string> lines;
        EXPECT_TRUE(sway.Run({"wl-paste"}, &lines));
        std::string text = lines.empty() ? "" : lines[0];
        text.erase(0, text.find_first_not_of(' '));
        return text;
    };
    auto clear = [&] {
        std::vector<std::string> keys{"-k", "End"};
        for (int i = 0; i < 30; ++i) {
            keys.insert(keys.end(), {"-k", "BackSpace"});
        }
        ASSERT_TRUE(type(keys));
    };

    ASSERT_NO_FATAL_FAILURE(clear());
    ASSERT_TRUE(type({"-k", "dead_acute", "-k", "e", "-k", "dead_circumflex", "-k", "o", "-k",
                      "dead_grave", "-k", "a"}));
    EXPECT_EQ(field(), "éôà");
    shot = sway.Shoot();
    Picture("sway-name-dead-keys");

    // sway repeats at 25 a second after 600 ms: held for 1.2 s, a key types
    // its first character and some ten more.
    ASSERT_NO_FATAL_FAILURE(clear());
    ASSERT_TRUE(type({"-P", "x", "-s", "1200", "-p", "x"}));
    const std::string held = field();
    EXPECT_EQ(held.find_first_not_of('x'), held.npos) << held;
    EXPECT_GE(held.size(), 6u) << held;
    EXPECT_LE(held.size(), 20u) << held;

    // What another program copied comes in with Ctrl+V.
    ASSERT_NO_FATAL_FAILURE(clear());
    ASSERT_TRUE(sway.Run({"wl-copy", "Zoë"}));
    ASSERT_TRUE(
        type({"-M", "ctrl", "-P", "Control_L", "-k", "v", "-p", "Control_L", "-m", "ctrl"}));
    EXPECT_EQ(field(), "Zoë");

    ASSERT_TRUE(sway.Run({"swaymsg", "[app_id=trilith] kill"}));
    game.Kill();
}

} // namespace

// Which window system the game takes, with a compositor and an X server both
// there: Wayland when WAYLAND_DISPLAY names one, X11 when it names none that
// answers (said once on stderr) or the user asks for X11; SDL's windows never
// go to Wayland, whatever SDL_VIDEODRIVER says.
TEST(HostChoice, WaylandWhereTheSessionHasItX11OtherwiseTheUsersDriverAlways) {
    SwaySession sway;
    ASSERT_TRUE(sway.Start(1280, 1024, 1, true));
    XSession x;
    ASSERT_TRUE(x.Start(1280, 1024));
    const std::string game = CopyForUser(sway, TRILITH_PATH);
    ASSERT_FALSE(game.empty());
    struct Case {
        const char* name;
        std::vector<std::string> env;
        bool onWayland, onX11;
        int fallbackLines; // how often stderr says that Wayland did not start
    };
    const Case cases[] = {
        {"both there", {}, true, false, 0},
        {"the user names X11", {"SDL_VIDEODRIVER=x11"}, false, true, 0},
        {"no compositor answers", {"WAYLAND_DISPLAY=wayland-none"}, false, true, 1},
        {"no WAYLAND_DISPLAY", {"WAYLAND_DISPLAY="}, false, true, 0},
        {"SDL asked for Wayland", {"WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=wayland"}, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cwd = sway.UserFolder(std::string("game-") + std::to_string(&c - cases));
        ASSERT_FALSE(cwd.empty());
        std::vector<std::string> env = GameEnv(sway, {"DISPLAY=" + x.Display()});
        env.insert(env.end(), c.env.begin(), c.env.end());
        Child program;
        ASSERT_TRUE(sway.StartAsUser(program, {game}, cwd, env));
        bool onWayland = false, onX11 = false;
        for (int i = 0; i < 100 && !onWayland && !onX11; ++i) {
            onWayland = sway.Find("trilith").found;
            onX11 = x.FindNamed("Trilith").viewable;
            usleep(50000);
        }
        EXPECT_EQ(onWayland, c.onWayland);
        EXPECT_EQ(onX11, c.onX11);
        const std::string said = program.Stderr();
        program.Kill();
        int lines = 0;
        for (size_t at = said.find("using X11"); at != said.npos;
             at = said.find("using X11", at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, c.fallbackLines) << said;
    }
}

// With neither window system there the game says each one's reason on one
// line and ends at once.
TEST(HostChoice, NoWindowSystemAnswersEndsWithTheReasons) {
    Child program;
    ASSERT_TRUE(program.Start({TRILITH_PATH},
                              {"WAYLAND_DISPLAY=wayland-none", "DISPLAY=", "SDL_VIDEODRIVER="}));
    EXPECT_EQ(program.Wait(5000), 1);
    const std::string said = program.Stderr();
    EXPECT_NE(said.find("Trilith: cannot open a window: Wayland: cannot reach the compositor at "
                        "WAYLAND_DISPLAY=wayland-none; X11: no display: DISPLAY names no X "
                        "server\n"),
              said.npos)
        << said;
}
