// The trilith program under the window managers that players use, each on a
// private Xvfb: where the frame goes, the menus and dialogs over the window
// where it is after a drag, the controls the manager offers, and a clean end.
#include "x_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int StartMs = 10000;
constexpr int ScreenWidth = 1024, ScreenHeight = 768;
// The content: a 1-pixel border round the menu bar (20 pixels) and the client.
constexpr int Border = 1, MenuBar = 20;
// The Game item of the menu bar, from the content's top-left corner.
constexpr int GameX = 15, ItemY = 10;
// The Level item of the Game pull-down, and where its submenu opens, from
// the pull-down's top-left corner.
constexpr int LevelY = 36, LevelDx = 186, LevelDy = 23;
// Normal, the ninth item of the Game pull-down (its letter is New's too).
constexpr int NormalY = 167;

struct Manager {
    const char* name;
    std::vector<std::string> command;
    // Whether it publishes what it allows (_NET_WM_ALLOWED_ACTIONS): moving
    // and closing, no maximising (the window's size is fixed).
    bool publishesActions;
    // Whether it also leaves out what the window's hints leave out
    // (minimising); openbox keeps minimising, and the maximise button of its
    // theme, which does nothing.
    bool honoursFunctions;
    // Whether it tells the frame it will put round a window before mapping
    // it (_NET_REQUEST_FRAME_EXTENTS): then the frame is mapped where it stays.
    // fluxbox lists the request as supported and answers only once it has
    // mapped the window.
    bool answersFrameRequest;
    // A panel of our own along the bottom, as desktops have (IceWM brings
    // its own taskbar).
    bool panel = false;
    // A screen of twice the density, where the frame fits twice its size
    // beside the panel only without the manager's title bar: it is drawn at
    // its own size, as everywhere else.
    bool dense = false;
};

void PrintTo(const Manager& m, std::ostream* os) {
    *os << m.name;
}

const Manager Managers[] = {
    {"none", {}, false, false, true},
    {"openbox", {"openbox", "--sm-disable"}, true, false, true},
    {"fluxbox", {"fluxbox"}, true, true, false},
    {"icewm", {"icewm"}, true, true, true},
    {"i3", {"i3", "-c", "i3.config"}, false, false, false},
    {"openbox_panel", {"openbox", "--sm-disable"}, true, false, true, true},
    // i3 and no manager publish no work area: the panel's strut says it,
    // on the panel itself or on i3's frame round it.
    {"i3_panel", {"i3", "-c", "i3.config"}, false, false, false, true},
    {"none_panel", {}, false, false, true, true},
    {"openbox_dense", {"openbox", "--sm-disable"}, true, false, true, true, true},
};

// A 442-pixel frame twice its size fits a 900-pixel work area only without
// a title bar.
constexpr int DenseWidth = 1920, DenseHeight = 1000, DenseDpi = 192, DensePanelHeight = 100;
constexpr int PanelHeight = 32;
constexpr uint32_t PanelColour = 0x3050A0;

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class UnderManager : public ::testing::TestWithParam<Manager> {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trilith-manager-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        const bool dense = GetParam().dense;
        screenHeight = dense ? DenseHeight : ScreenHeight;
        ASSERT_TRUE(dense ? x.Start(DenseWidth, DenseHeight, DenseDpi)
                          : x.Start(ScreenWidth, ScreenHeight));
        // The managers keep their settings in HOME; i3 gets the least that
        // it starts with.
        std::ofstream(folder + "/i3.config") << "# i3 config file (v4)\n";
        // fluxbox: no wallpaper, whose tool pops up a message without one.
        std::filesystem::create_directories(folder + "/.fluxbox");
        std::ofstream(folder + "/.fluxbox/overlay") << "background: none\n";
        std::vector<std::string> env{"DISPLAY=" + x.Display(), "HOME=" + folder,
                                     "WAYLAND_DISPLAY="};
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        bool ready = GetParam().command.empty();
        ASSERT_TRUE(ready || manager.Start(GetParam().command, env));
        for (int i = 0; i < 500 && !ready; ++i) {
            ready = x.Run("xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'");
            usleep(20000);
        }
        ASSERT_TRUE(ready) << manager.Stderr();
        const int panelHeight = dense ? DensePanelHeight : PanelHeight;
        work = XSession::Area{0, 0, dense ? DenseWidth : ScreenWidth, screenHeight};
        if (GetParam().panel) {
            EXPECT_TRUE(panel.Show(x.Display(), panelHeight, PanelColour));
            work.height = screenHeight - panelHeight;
            // A manager that sums up the panels takes this one in before the
            // game starts, as on a desktop.
            for (int i = 0; i < 100 && x.WorkArea().published && x.WorkArea().height != work.height;
                 ++i) {
                usleep(20000);
            }
        } else {
            // IceWM's taskbar: the game starts once the manager has taken
            // it in, as on a desktop, where the panel is up long before.
            work = x.WorkArea();
            for (int i = 0;
                 i < 100 && GetParam().name == std::string("icewm") && work.height == screenHeight;
                 ++i) {
                usleep(20000);
                work = x.WorkArea();
            }
        }
        ASSERT_TRUE(mapWatch.Start(x.Display()));
        std::vector<std::string> gameEnv = ProbeEnv();
        gameEnv.insert(gameEnv.end(), env.begin(), env.end());
        const bool started = game.Start({TRILITH_PATH}, gameEnv);
        std::filesystem::current_path(previous);
        ASSERT_TRUE(started);
        main = Settled("Trilith");
        ASSERT_NE(main.id, 0u) << game.Stderr();
    }
    void TearDown() override {
        game.Kill();
        manager.Kill();
        std::filesystem::remove_all(folder);
    }

    // The named window once it is on the screen and has stopped moving: in
    // the same place for four looks in a row, as a program that corrects its
    // place may pause longer than one look between its moves on a busy machine.
    ManagedWindow Settled(const std::string& name, int timeoutMs = StartMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        ManagedWindow last;
        int same = 0;
        do {
            const ManagedWindow w = x.FindManaged(name);
            const bool still = w.viewable && w.width > 1 && w.id == last.id && w.x == last.x &&
                               w.y == last.y && w.width == last.width && w.height == last.height &&
                               w.frameX == last.frameX && w.frameY == last.frameY;
            same = still ? same + 1 : 0;
            if (same == 3) {
                return w;
            }
            last = w;
            usleep(100000);
        } while (std::chrono::steady_clock::now() < end);
        return ManagedWindow{};
    }
    bool Gone(const std::string& name) {
        for (int i = 0; i < 100; ++i) {
            if (!x.FindManaged(name).viewable) {
                return true;
            }
            usleep(20000);
        }
        return false;
    }
    // The game's pull-downs on the screen (the managers' own frames and
    // panels are unmanaged windows too), once there are count of them.
    std::vector<XWindow> PullDowns(size_t count, int timeoutMs = 2000) {
        std::vector<XWindow> found;
        for (int waited = 0; waited <= timeoutMs; waited += 20) {
            found.clear();
            for (const XWindow& w : x.TopWindows()) {
                if (w.overrideRedirect && w.viewable && w.width > 1 && w.program == "trilith") {
                    found.push_back(w);
                }
            }
            if (found.size() >= count) {
                break;
            }
            usleep(20000);
        }
        return found;
    }
    // The game's pull-down on the screen, id 0 when none comes within timeoutMs.
    XWindow PullDown(int timeoutMs = 2000) {
        const std::vector<XWindow> found = PullDowns(1, timeoutMs);
        return found.empty() ? XWindow{} : found.front();
    }
    void Click(int sx, int sy) {
        ASSERT_TRUE(x.Run("xdotool mousemove --sync " + std::to_string(sx) + " " +
                          std::to_string(sy) + " click 1"));
    }
    void Keys(const std::string& keys) {
        ASSERT_TRUE(
            x.Run("xdotool windowfocus --sync " + std::to_string(main.id) + " key " + keys));
    }
    void Picture(const std::string& step) {
        std::filesystem::create_directories(TRILITH_PICTURES);
        x.Run("import -window root " + std::string(TRILITH_PICTURES) + "/manager-" +
              GetParam().name + "-" + step + ".png");
    }
    // A click on Game opens its pull-down just under the menu bar, and a
    // second click closes it without choosing anything.
    void GameMenuOpensUnderTheBar(const char* step) {
        Click(main.x + GameX, main.y + ItemY);
        const XWindow pullDown = PullDown();
        ASSERT_NE(pullDown.id, 0u) << step;
        Picture(step);
        EXPECT_EQ(pullDown.y, main.y + Border + MenuBar) << step;
        EXPECT_GE(pullDown.x, main.x) << step;
        EXPECT_LT(pullDown.x, main.x + GameX) << step;
        // Level opens its submenu beside its item, as it does without a manager.
        Click(pullDown.x + 40, pullDown.y + LevelY);
        const std::vector<XWindow> open = PullDowns(2);
        ASSERT_EQ(open.size(), 2u) << step;
        const XWindow& level = open[0].id == pullDown.id ? open[1] : open[0];
        EXPECT_EQ(level.x - pullDown.x, LevelDx) << step;
        EXPECT_EQ(level.y - pullDown.y, LevelDy) << step;
        Click(main.x + GameX, main.y + ItemY);
        EXPECT_EQ(PullDown(300).id, 0u) << step;
    }
    // About opens over the window, owned by it, at the same place relative
    // to it wherever the window is; Enter closes it. Its content's offset
    // from the main window's.
    void AboutOpensOverTheWindow(int* dx, int* dy) {
        ASSERT_NO_FATAL_FAILURE(Keys("alt+h a"));
        const ManagedWindow about = Settled("About", 3000);
        ASSERT_NE(about.id, 0u);
        Picture(std::string("about-") + std::to_string(main.x));
        EXPECT_GT(about.stacking, main.stacking);
        EXPECT_LT(about.x, main.x + main.width);
        EXPECT_GT(about.x + about.width, main.x);
        EXPECT_LT(about.y, main.y + main.height);
        EXPECT_GT(about.y + about.height, main.y);
        if (GetParam().honoursFunctions) {
            const std::vector<std::string> actions = x.AllowedActions(about.id);
            EXPECT_TRUE(Contains(actions, "CLOSE"));
            EXPECT_FALSE(Contains(actions, "MINIMIZE"));
        }
        *dx = about.x - main.x;
        *dy = about.y - main.y;
        ASSERT_TRUE(
            x.Run("xdotool windowfocus --sync " + std::to_string(about.id) + " key Return"));
        EXPECT_TRUE(Gone("About"));
    }

    XSession x;
    Panel panel;
    int screenHeight = 0;
    XSession::Area work; // the screen less the panels
    MapWatch mapWatch;
    Child manager, game;
    ManagedWindow main;
    std::string folder;
};

TEST_P(UnderManager, TheFramesCornerMenusDialogsAndCloseFollowTheWindow) {
    // The frame as the player sees it, the manager's decoration included,
    // has its lower-left corner 200 pixels from the left and 20 up from the
    // work area's: a panel at the bottom covers none of the well.
    Picture("start");
    EXPECT_EQ(main.frameX, work.x + 200);
    EXPECT_EQ(main.frameY + main.frameHeight, work.y + work.height - 20);
    const ManagedWindow first = main;
    // No jump at the start: the frame is first shown where it stays.
    if (GetParam().answersFrameRequest) {
        int mappedX = 0, mappedY = 0;
        ASSERT_TRUE(mapWatch.FirstMapped(main.id, &mappedX, &mappedY));
        EXPECT_EQ(mappedX, main.frameX);
        EXPECT_EQ(mappedY, main.frameY);
    }
    EXPECT_EQ(main.width, 160 + 2 * Border);
    EXPECT_EQ(main.height, 420 + MenuBar + 2 * Border);
    const std::vector<std::string> actions = x.AllowedActions(main.id);
    if (GetParam().publishesActions) {
        EXPECT_TRUE(Contains(actions, "MOVE"));
        EXPECT_TRUE(Contains(actions, "CLOSE"));
        EXPECT_FALSE(Contains(actions, "MAXIMIZE_HORZ"));
        EXPECT_FALSE(Contains(actions, "MAXIMIZE_VERT"));
    }
    if (GetParam().honoursFunctions) {
        EXPECT_FALSE(Contains(actions, "MINIMIZE"));
    }
    // Paused, so that the well does not fill while the test looks.
    ASSERT_NO_FATAL_FAILURE(Keys("Return"));
    ASSERT_NO_FATAL_FAILURE(GameMenuOpensUnderTheBar("game-menu"));
    int aboutX = 0, aboutY = 0;
    ASSERT_NO_FATAL_FAILURE(AboutOpensOverTheWindow(&aboutX, &aboutY));

    // Dragged elsewhere, the menus and dialogs open where it is now.
    const ManagedWindow before = main;
    ASSERT_TRUE(x.Run("xdotool windowmove " + std::to_string(main.id) + " 420 120"));
    for (int i = 0; i < 50 && (main.x == before.x || main.y == before.y); ++i) {
        usleep(50000);
        main = Settled("Trilith");
    }
    ASSERT_NE(main.x, before.x);
    ASSERT_NE(main.y, before.y);
    ASSERT_NO_FATAL_FAILURE(GameMenuOpensUnderTheBar("game-menu-moved"));
    int movedX = 0, movedY = 0;
    ASSERT_NO_FATAL_FAILURE(AboutOpensOverTheWindow(&movedX, &movedY));
    EXPECT_EQ(movedX, aboutX);
    EXPECT_EQ(movedY, aboutY);

    // Another difficulty resizes the window and puts it back, wherever it
    // was dragged, exactly where it first was. On the dense screen Normal's
    // smaller frame fits twice its size, its corner then at twice (200, 20).
    ASSERT_NO_FATAL_FAILURE(Keys("alt+g"));
    const XWindow pullDown = PullDown();
    ASSERT_NE(pullDown.id, 0u);
    Click(pullDown.x + 40, pullDown.y + NormalY);
    const int factor = GetParam().dense ? 2 : 1;
    const int normalHeight = factor * (340 + MenuBar + 2 * Border);
    for (int i = 0; i < 100 && main.height != normalHeight; ++i) {
        usleep(20000);
        main = x.FindManaged("Trilith");
    }
    main = Settled("Trilith");
    Picture("normal");
    EXPECT_EQ(main.height, normalHeight);
    EXPECT_EQ(main.frameX, work.x + 200 * factor);
    EXPECT_EQ(main.frameY + main.frameHeight, work.y + work.height - 20 * factor);
    if (factor == 1) {
        EXPECT_EQ(main.frameX, first.frameX);
        EXPECT_EQ(main.frameY + main.frameHeight, first.frameY + first.frameHeight);
    }

    // The close request ends the program normally. No request failed on the
    // way: focus asked for before the manager had mapped the frame would.
    ASSERT_TRUE(x.RequestClose(main.id));
    EXPECT_EQ(game.Wait(StartMs), 0);
    const std::string errors = game.Stderr();
    EXPECT_EQ(errors.find("X request"), std::string::npos) << errors;
}

// The name dialog has no system menu: where the manager honours the hints it
// has no close button, and it belongs to the main window, which stays on
// the screen under it.
TEST_P(UnderManager, TheNameDialogHasNoCloseButtonAndKeepsItsOwnerShown) {
    ManagedWindow name;
    for (int i = 0; i < 200 && !name.viewable; ++i) {
        ASSERT_NO_FATAL_FAILURE(Keys("space"));
        usleep(100000);
        name = x.FindManaged("Congratulations");
    }
    name = Settled("Congratulations", 3000);
    ASSERT_NE(name.id, 0u);
    Picture("name-dialog");
    if (GetParam().honoursFunctions) {
        const std::vector<std::string> actions = x.AllowedActions(name.id);
        EXPECT_FALSE(Contains(actions, "CLOSE"));
        EXPECT_FALSE(Contains(actions, "MINIMIZE"));
    }
    EXPECT_EQ(name.transientFor, main.id);
    const ManagedWindow owner = x.FindManaged("Trilith");
    EXPECT_TRUE(owner.viewable);
    EXPECT_GT(name.stacking, owner.stacking);
    ASSERT_TRUE(x.Run("xdotool windowfocus --sync " + std::to_string(name.id) + " key Return"));
    EXPECT_TRUE(Gone("Congratulations"));
}

INSTANTIATE_TEST_SUITE_P(Managers, UnderManager, ::testing::ValuesIn(Managers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
