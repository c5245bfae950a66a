// The SDL host in real windows: the probe program under a private Xvfb,
// driven with xdotool, looked at through the X server.
#include "x_session.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The probe's frame: its content area (below the title bar that a window
// manager would add) at (100, 50), a 1-pixel border round a 200 x 160
// client under the menu bar.
constexpr int ContentX = 100, ContentY = 50, ContentWidth = 202, ContentHeight = 182;
constexpr const char* Title = "Window Probe";
constexpr int StartMs = 10000;
constexpr unsigned KcChar = 0x01, KcVirtualKey = 0x02, KcAlt = 0x20, KcKeyUp = 0x40,
                   KcPrevDown = 0x80;
constexpr unsigned VkNewline = 0x08, VkEsc = 0x0F, VkSpace = 0x10, VkLeft = 0x15, VkUp = 0x16,
                   VkRight = 0x17, VkDown = 0x18, VkEnter = 0x1E, VkPageUp = 0x11,
                   VkPageDown = 0x12, VkEnd = 0x13, VkHome = 0x14;
constexpr unsigned CommandPause = 102, CommandAbout = 111;
// xdotool's command that gives the keyboard to the root window, as when the
// user clicks the desktop.
const std::string FocusRoot =
    "windowfocus --sync $(xwininfo -root | awk '/Window id:/ {print $4}')";

// A screen point of client pixel (x, y up from the client's lower left).
struct Point {
    int x, y;
};
Point ClientOnScreen(int x, int y, int scale) {
    return Point{scale * (ContentX + 1 + x), scale * (ContentY + ContentHeight - 2 - y)};
}

struct Char {
    unsigned flags = 0, repeat = 0, scan = 0, ch = 0, vk = 0;
};
bool ParseChar(const std::string& line, Char* c) {
    return std::sscanf(line.c_str(), "char flags=%x repeat=%u scan=%x ch=%u vk=%u", &c->flags,
                       &c->repeat, &c->scan, &c->ch, &c->vk) == 5;
}
std::vector<Char> KeyDowns(const std::vector<std::string>& lines) {
    std::vector<Char> downs;
    for (const std::string& line : lines) {
        Char c;
        if (ParseChar(line, &c) && !(c.flags & KcKeyUp)) {
            downs.push_back(c);
        }
    }
    return downs;
}

class WindowTest : public ::testing::Test {
  protected:
    // An X server of that density with the probe's frame on it.
    void Open(int dpi = 96, const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(x.Start(dpi == 96 ? 1280 : 2560, dpi == 96 ? 1024 : 2048, dpi));
        ASSERT_TRUE(x.StartProbe(probe, args));
        ASSERT_NE(probe.Expect("ready", StartMs), "") << probe.Stderr();
        frame = x.FindNamed(Title);
        ASSERT_NE(frame.id, 0u);
    }
    void Focus() { ASSERT_TRUE(x.Run("xdotool windowfocus --sync " + std::to_string(frame.id))); }
    void Click(Point p) {
        ASSERT_TRUE(x.Run("xdotool mousemove --sync " + std::to_string(p.x) + " " +
                          std::to_string(p.y) + " click 1"));
    }
    // The viewable pull-down: an undecorated window of ours that is shown.
    XWindow PullDown(int timeoutMs = 2000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            for (const XWindow& w : x.TopWindows()) {
                if (w.overrideRedirect && w.viewable) {
                    return w;
                }
            }
            usleep(20000);
        } while (std::chrono::steady_clock::now() < end);
        return XWindow{};
    }
    bool PullDownCloses(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (PullDown(0).id == 0) {
                return true;
            }
            usleep(20000);
        }
        return false;
    }
    // The close request ends the probe with status 0; the key presses it saw.
    void CloseAndTakeKeyDowns(std::vector<Char>* downs) {
        ASSERT_TRUE(x.RequestClose(frame.id));
        EXPECT_EQ(probe.Wait(StartMs), 0) << probe.Stderr();
        *downs = KeyDowns(probe.Lines());
    }
    // About from the Help menu, by mouse: its command, then its dialog shown.
    void OpenAbout(XWindow* dialog) {
        Click(Point{ContentX + 75, ContentY + 10}); // Help
        const XWindow pullDown = PullDown();
        ASSERT_NE(pullDown.id, 0u);
        Click(Point{pullDown.x + pullDown.width / 2, pullDown.y + pullDown.height / 2});
        EXPECT_EQ(probe.Expect("command", 2000), "command " + std::to_string(CommandAbout));
        for (int i = 0; i < 100 && !dialog->viewable; ++i) {
            usleep(20000);
            *dialog = x.FindNamed("About Probe");
        }
        ASSERT_TRUE(dialog->viewable);
    }
    // The Game item of the menu bar, at its left end.
    Point GameItem(int scale) { return Point{scale * (ContentX + 15), scale * (ContentY + 10)}; }

    XSession x;
    Child probe;
    XWindow frame;
};

TEST_F(WindowTest, TheFrameShowsItsTitleContentSizeAndPaint) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(frame.name, Title);
    EXPECT_TRUE(frame.viewable);
    EXPECT_EQ(frame.x, ContentX);
    EXPECT_EQ(frame.y, ContentY);
    EXPECT_EQ(frame.width, ContentWidth);
    EXPECT_EQ(frame.height, ContentHeight);
    const Screenshot shot = x.Shoot();
    ASSERT_GT(shot.width, 0);
    struct Case {
        int x, y;
        uint32_t rgb;
    };
    const Case cases[] = {
        {0, 0, 0x000080},    {199, 159, 0x000080}, // the ground to the corners
        {120, 80, 0x00FF00},                       // the green square
        {10, 10, 0xFFFFFF},  {11, 10, 0xFF0000},   // the chequer, pixel by pixel
        {10, 11, 0xFF0000},  {49, 49, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        const Point p = ClientOnScreen(c.x, c.y, 1);
        EXPECT_EQ(shot.At(p.x, p.y), c.rgb) << "client " << c.x << "," << c.y;
    }
    // Nothing outside the content area: the root stays black.
    EXPECT_EQ(shot.At(ContentX - 1, ContentY + 10), 0x000000u);
    EXPECT_EQ(shot.At(ContentX + ContentWidth, ContentY + 10), 0x000000u);
}

// Another program's window over the frame and gone again: the frame shows
// its own picture again, though nothing of ours changed meanwhile.
TEST_F(WindowTest, AFrameUncoveredByAnotherWindowShowsItsPictureAgain) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const Point green = ClientOnScreen(120, 80, 1), chequer = ClientOnScreen(11, 10, 1);
    Cover cover;
    ASSERT_TRUE(cover.Show(x.Display(), ContentX - 10, ContentY - 10, ContentWidth + 20,
                           ContentHeight + 20, 0xFFFF00));
    Screenshot shot = x.Shoot();
    ASSERT_EQ(shot.At(green.x, green.y), 0xFFFF00u);
    cover.Remove();
    for (int i = 0; i < 50; ++i) {
        usleep(20000);
        shot = x.Shoot();
        if (shot.At(green.x, green.y) == 0x00FF00u) {
            break;
        }
    }
    EXPECT_EQ(shot.At(green.x, green.y), 0x00FF00u);
    EXPECT_EQ(shot.At(chequer.x, chequer.y), 0xFF0000u);
    EXPECT_EQ(shot.At(ContentX + 1, ContentY + 1), 0xCCCCCCu); // the menu bar
}

TEST_F(WindowTest, KeysArriveAsTheirCharacters) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Focus());
    struct Case {
        const char* key;
        unsigned vk, ch, scan;
    };
    const Case cases[] = {
        {"Return", VkNewline, '\r', 0x1C},
        {"KP_Enter", VkEnter, '\r', 0x5A},
        {"Left", VkLeft, 0, 0x63},
        {"Right", VkRight, 0, 0x64},
        {"Up", VkUp, 0, 0x61},
        {"Down", VkDown, 0, 0x66},
        {"space", VkSpace, ' ', 0x39},
        {"a", 0, 'a', 0x1E},
        {"z", 0, 'z', 0x2C},
        {"1", 0, '1', 0x02},
        {"0", 0, '0', 0x0B},
        {"Prior", VkPageUp, 0, 0x62},
        {"Next", VkPageDown, 0, 0x67},
        // The keypad without NumLock: its arrows and paging keys.
        {"KP_Up", VkUp, 0, 0x61},
        {"KP_Left", VkLeft, 0, 0x63},
        {"KP_Home", VkHome, 0, 0x60},
        {"KP_End", VkEnd, 0, 0x65},
        {"KP_Prior", VkPageUp, 0, 0x62},
        {"KP_Next", VkPageDown, 0, 0x67},
        {"F10", 0x29, 0, 0x44}, // last: it opens the menu, which takes the keys after it
    };
    std::string keys;
    for (const Case& c : cases) {
        keys += std::string(" ") + c.key;
    }
    ASSERT_TRUE(x.Run("xdotool key" + keys));
    std::vector<Char> downs;
    ASSERT_NO_FATAL_FAILURE(CloseAndTakeKeyDowns(&downs));
    ASSERT_EQ(downs.size(), std::size(cases));
    for (size_t i = 0; i < downs.size(); ++i) {
        SCOPED_TRACE(cases[i].key);
        EXPECT_EQ(downs[i].vk, cases[i].vk);
        EXPECT_EQ(downs[i].ch, cases[i].ch);
        EXPECT_EQ(downs[i].scan, cases[i].scan);
        EXPECT_EQ(downs[i].repeat, 1u);
        EXPECT_EQ((downs[i].flags & KcVirtualKey) != 0, cases[i].vk != 0);
        EXPECT_EQ((downs[i].flags & KcChar) != 0, cases[i].ch != 0);
        EXPECT_EQ(downs[i].flags & KcAlt, 0u);
    }
}

// On a German layout right Alt is AltGr: AltGr+Q types "@", with no Alt flag
// that would make the entry field take it for a command; left Alt stays Alt.
TEST_F(WindowTest, AltGrTypesItsCharacterOnAGermanLayout) {
    ASSERT_TRUE(x.Start(1280, 1024));
    ASSERT_TRUE(x.Run("setxkbmap de"));
    ASSERT_TRUE(x.StartProbe(probe, {}));
    ASSERT_NE(probe.Expect("ready", StartMs), "") << probe.Stderr();
    frame = x.FindNamed(Title);
    ASSERT_NO_FATAL_FAILURE(Focus());
    ASSERT_TRUE(x.Run("xdotool keydown ISO_Level3_Shift key q keyup ISO_Level3_Shift"));
    // k: no item of the bar underlines it, so Alt+K opens no pull-down.
    ASSERT_TRUE(x.Run("xdotool keydown Alt_L key k keyup Alt_L"));
    ASSERT_TRUE(x.Run("xdotool key y")); // where a US keyboard has Z
    std::vector<Char> downs, typed;
    ASSERT_NO_FATAL_FAILURE(CloseAndTakeKeyDowns(&downs));
    for (const Char& c : downs) {
        if (c.flags & KcChar) {
            typed.push_back(c);
        }
    }
    ASSERT_EQ(typed.size(), 3u);
    EXPECT_EQ(typed[0].ch, (unsigned)'@');
    EXPECT_EQ(typed[0].flags & KcAlt, 0u);
    EXPECT_EQ(typed[1].ch, (unsigned)'k');
    EXPECT_NE(typed[1].flags & KcAlt, 0u);
    EXPECT_EQ(typed[2].ch, (unsigned)'y');
}

// A dead key types nothing by itself: with the next letter the window
// system composes one character (´ e is é, ^ o is ô on a German layout),
// never the dead key's own US character before it.
class DeadKeys : public WindowTest {
  protected:
    // The probe started as it is, or with argv in front of it and env added;
    // closed again.
    void Compose(Child& probe, const std::vector<std::string>& before = {},
                 const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv = before;
        argv.push_back(ProbePath());
        std::vector<std::string> vars = ProbeEnv();
        vars.insert(vars.end(), {"DISPLAY=" + x.Display(), "WAYLAND_DISPLAY="});
        vars.insert(vars.end(), env.begin(), env.end());
        ASSERT_TRUE(probe.Start(argv, vars));
        ASSERT_NE(probe.Expect("ready", StartMs), "") << probe.Stderr();
        frame = x.FindNamed(Title);
        ASSERT_NO_FATAL_FAILURE(Focus());
        ASSERT_TRUE(x.Run("xdotool key dead_acute e dead_circumflex o dead_acute"));
        ASSERT_TRUE(x.RequestClose(frame.id));
        EXPECT_EQ(probe.Wait(StartMs), 0) << probe.Stderr();
        std::vector<Char> typed;
        for (const Char& c : KeyDowns(probe.Lines())) {
            if (c.flags & KcChar) {
                typed.push_back(c);
            }
        }
        ASSERT_EQ(typed.size(), 2u);
        EXPECT_EQ(typed[0].ch, 0x82u); // é in code page 437
        EXPECT_EQ(typed[1].ch, 0x93u); // ô
    }
    void SetUp() override {
        ASSERT_TRUE(x.Start(1280, 1024));
        ASSERT_TRUE(x.Run("setxkbmap de"));
    }
};

TEST_F(DeadKeys, ComposeOneCharacter) {
    ASSERT_NO_FATAL_FAILURE(Compose(probe));
}

// A player (libX11 keeps no compose cache for root): the first start leaves
// the parsed table in the user's cache folder, and the next start, which
// reads it from there, composes the same.
TEST_F(DeadKeys, ComposeFromTheCachedTableAtTheNextStart) {
    constexpr const char* TestUser = "trilith-test";
    std::vector<std::string> asPlayer;
    if (geteuid() == 0) {
        if (!getpwnam(TestUser)) { // made once per machine, as for the sway tests
            x.Run(std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") +
                  TestUser + " >/dev/null 2>&1");
        }
        const passwd* user = getpwnam(TestUser);
        ASSERT_NE(user, nullptr);
        asPlayer = {"setpriv", "--reuid=" + std::to_string(user->pw_uid),
                    "--regid=" + std::to_string(user->pw_gid), "--clear-groups", "--"};
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "trilith-compose-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path home = pattern;
    if (geteuid() == 0) {
        ASSERT_TRUE(x.Run("chown " + std::string(TestUser) + " " + home.string()));
    }
    const std::vector<std::string> env{"HOME=" + home.string(),
                                       "XDG_CACHE_HOME=", "XCOMPOSECACHE="};
    ASSERT_NO_FATAL_FAILURE(Compose(probe, asPlayer, env));
    const std::filesystem::path cache = home / ".cache" / "trilith";
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cache)) {
        files += entry.is_regular_file() && entry.file_size() > 0;
    }
    EXPECT_EQ(files, 1u);
    Child again;
    ASSERT_NO_FATAL_FAILURE(Compose(again, asPlayer, env));
    std::filesystem::remove_all(home);
}

TEST_F(WindowTest, AClickOnTheMenuBarOpensThePullDownAndAnItemSendsItsCommand) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(PullDown(0).id, 0u) << "pull-downs are hidden until opened";
    // It opens on the press, before the button comes up.
    const Point game = GameItem(1);
    ASSERT_TRUE(x.Run("xdotool mousemove --sync " + std::to_string(game.x) + " " +
                      std::to_string(game.y) + " mousedown 1"));
    const XWindow pullDown = PullDown();
    ASSERT_TRUE(x.Run("xdotool mouseup 1"));
    ASSERT_NE(pullDown.id, 0u);
    // Below its bar item, inside the frame's width, and on the screen too.
    EXPECT_GE(pullDown.y, ContentY + 10);
    EXPECT_LT(pullDown.x, ContentX + 40);
    const Screenshot shot = x.Shoot();
    EXPECT_EQ(shot.At(pullDown.x + pullDown.width / 2, pullDown.y + pullDown.height - 4),
              0xCCCCCCu);
    Click(Point{pullDown.x + pullDown.width / 2, pullDown.y + pullDown.height * 7 / 10});
    EXPECT_EQ(probe.Expect("command", 2000), "command " + std::to_string(CommandPause));
    EXPECT_TRUE(PullDownCloses(2000));
}

// About in the Help menu opens a dialog: a window of its own that belongs to
// the frame; Esc dismisses it, and the frame goes on.
TEST_F(WindowTest, ADialogBelongsToItsFrameAndGoesWhenDismissed) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Focus());
    XWindow dialog;
    ASSERT_NO_FATAL_FAILURE(OpenAbout(&dialog));
    EXPECT_FALSE(dialog.overrideRedirect);
    EXPECT_EQ(dialog.transientFor, frame.id);
    ASSERT_TRUE(x.Run("xdotool key Escape"));
    EXPECT_EQ(probe.Expect("dialog", 2000), "dialog 2"); // DID_CANCEL
    EXPECT_FALSE(x.FindNamed("About Probe").viewable);
    EXPECT_TRUE(x.FindNamed(Title).viewable);
    // A window manager gives the keyboard back to the frame; here we do.
    ASSERT_NO_FATAL_FAILURE(Focus());
    ASSERT_TRUE(x.Run("xdotool key Left"));
    std::vector<Char> downs;
    ASSERT_NO_FATAL_FAILURE(CloseAndTakeKeyDowns(&downs));
    ASSERT_FALSE(downs.empty());
    EXPECT_EQ(downs.back().vk, VkLeft);
}

// With no window manager to hand the keyboard round, the host does: after a
// dialog closed with Enter, and after a pull-down opened with a click and
// closed with Esc, the next keys reach the frame without anyone focusing it.
TEST_F(WindowTest, TheKeyboardComesBackToTheFrameAfterADialogOrAPullDown) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Focus());
    XWindow dialog;
    ASSERT_NO_FATAL_FAILURE(OpenAbout(&dialog));
    ASSERT_TRUE(x.Run("xdotool key Return"));
    EXPECT_EQ(probe.Expect("dialog", 2000), "dialog 1"); // DID_OK
    ASSERT_TRUE(x.Run("xdotool key Left"));
    EXPECT_NE(probe.Expect("char flags=0006", 2000), "") << "the key after the dialog";

    Click(GameItem(1));
    ASSERT_NE(PullDown().id, 0u);
    ASSERT_TRUE(x.Run("xdotool key Escape Escape"));
    EXPECT_TRUE(PullDownCloses(2000));
    ASSERT_TRUE(x.Run("xdotool key space"));
    EXPECT_NE(probe.Expect("char flags=0007", 2000), "") << "the key after the pull-down";
    std::vector<Char> downs;
    ASSERT_NO_FATAL_FAILURE(CloseAndTakeKeyDowns(&downs));
    ASSERT_GE(downs.size(), 2u);
    EXPECT_EQ(downs[downs.size() - 2].vk, VkLeft);
    EXPECT_EQ(downs.back().vk, VkSpace);
}

TEST_F(WindowTest, LosingTheKeyboardToAnotherProgramClosesThePullDown) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Focus());
    Click(GameItem(1));
    ASSERT_NE(PullDown().id, 0u);
    // Another program takes the keyboard: here the root window, as when the
    // user clicks the desktop.
    ASSERT_TRUE(x.Run("xdotool " + FocusRoot));
    EXPECT_TRUE(PullDownCloses(2000));
    // Back in the program, keys go to the client again, not to the menu.
    ASSERT_NO_FATAL_FAILURE(Focus());
    ASSERT_TRUE(x.Run("xdotool key Left"));
    std::vector<Char> downs;
    ASSERT_NO_FATAL_FAILURE(CloseAndTakeKeyDowns(&downs));
    ASSERT_FALSE(downs.empty());
    EXPECT_EQ(downs.back().vk, VkLeft);
}

// A window manager that focuses on click hands the window the keyboard and
// the click together: the click still lands.
TEST_F(WindowTest, TheClickThatBringsTheKeyboardStillOpensTheMenu) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const Point game = GameItem(1);
    // Each round first leaves the frame: a --sync move to where the pointer
    // already is waits for a motion that never comes.
    const std::string away = std::to_string(frame.x + frame.width + 20) + " " +
                             std::to_string(frame.y + frame.height + 20);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(x.Run("xdotool mousemove --sync " + away + " " + FocusRoot +
                          " windowfocus --sync " + std::to_string(frame.id) + " mousemove --sync " +
                          std::to_string(game.x) + " " + std::to_string(game.y) + " click 1"));
        ASSERT_NE(PullDown().id, 0u) << "round " << round;
        ASSERT_TRUE(x.Run("xdotool key Escape Escape"));
        ASSERT_TRUE(PullDownCloses(2000));
    }
    ASSERT_TRUE(x.RequestClose(frame.id));
    EXPECT_EQ(probe.Wait(StartMs), 0) << probe.Stderr();
}

TEST_F(WindowTest, TheCloseRequestEndsTheLoop) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(x.RequestClose(frame.id));
    EXPECT_NE(probe.Expect("quit", StartMs), "");
    EXPECT_EQ(probe.Wait(StartMs), 0) << probe.Stderr();
}

// At 192 dpi every window is twice the size, each of the layer's pixels a
// 2 x 2 block, and the mouse still hits what it points at.
TEST_F(WindowTest, At192DpiEveryPixelIsATwoByTwoBlock) {
    ASSERT_NO_FATAL_FAILURE(Open(192));
    EXPECT_EQ(frame.x, 2 * ContentX);
    EXPECT_EQ(frame.y, 2 * ContentY);
    EXPECT_EQ(frame.width, 2 * ContentWidth);
    EXPECT_EQ(frame.height, 2 * ContentHeight);
    const Screenshot shot = x.Shoot();
    ASSERT_GT(shot.width, 0);
    for (int cy = 10; cy < 14; ++cy) {
        for (int cx = 10; cx < 14; ++cx) {
            const uint32_t expected = ((cx + cy) & 1) ? 0xFF0000 : 0xFFFFFF;
            const Point p = ClientOnScreen(cx, cy, 2);
            // The block's rows run downward from the pixel's top row on screen.
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    EXPECT_EQ(shot.At(p.x + dx, p.y + dy), expected)
                        << "client " << cx << "," << cy << " +" << dx << "," << dy;
                }
            }
        }
    }
    Click(GameItem(2));
    const XWindow pullDown = PullDown();
    ASSERT_NE(pullDown.id, 0u);
    Click(Point{pullDown.x + pullDown.width / 2, pullDown.y + pullDown.height * 7 / 10});
    EXPECT_EQ(probe.Expect("command", 2000), "command " + std::to_string(CommandPause));
}

// A virtual controller, plugged in after start and before it: its buttons
// come as the keys of the game, and a held D-pad direction repeats. SDL
// looks for controllers only once the first frame is on the screen.
TEST_F(WindowTest, TheGamepadsButtonsArriveAsKeysWithRepeat) {
    for (const char* when : {"--gamepad", "--gamepad-early"}) {
        SCOPED_TRACE(when);
        Child run;
        if (x.Display().empty()) {
            ASSERT_TRUE(x.Start(1280, 1024));
        }
        ASSERT_TRUE(x.StartProbe(run, {when}));
        EXPECT_EQ(run.Expect("controllers-searched", StartMs), "controllers-searched 0");
        EXPECT_NE(run.Expect("gamepad-done", StartMs), "") << run.Stderr();
        EXPECT_EQ(run.Wait(StartMs), 0) << run.Stderr();
        std::vector<unsigned> pressed;
        int repeats = 0;
        for (const Char& c : KeyDowns(run.Lines())) {
            if (c.flags & KcPrevDown) {
                EXPECT_EQ(c.vk, VkRight);
                ++repeats;
            } else {
                pressed.push_back(c.vk);
            }
        }
        // Left, bottom, top, Start, right face button, then Right held; then
        // unplugged and plugged in again, Left.
        EXPECT_EQ(pressed,
                  (std::vector<unsigned>{VkLeft, VkDown, VkUp, VkNewline, VkEsc, VkRight, VkLeft}));
        // Held 600 ms: the first repeat after 250 ms, then about 30 a second.
        EXPECT_GE(repeats, 7);
        EXPECT_LE(repeats, 14);
    }
}

// --- sound, through SDL's disk audio driver -------------------------------

struct Recording {
    std::vector<int16_t> samples;
    size_t first = 0, last = 0; // the sounded part
    bool sounded = false;
    std::vector<size_t> gaps; // runs of silence inside the sounded part
    int rises = 0;            // upward crossings, one a period
    int16_t peak = 0;
};

Recording Read(const std::string& path) {
    Recording r;
    std::ifstream in(path, std::ios::binary);
    int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) {
        r.samples.push_back(s);
    }
    for (size_t i = 0; i < r.samples.size(); ++i) {
        if (r.samples[i] != 0) {
            if (!r.sounded) {
                r.first = i;
            }
            r.sounded = true;
            r.last = i;
        }
        r.peak = std::max<int16_t>(r.peak, r.samples[i]);
        if (i > 0 && r.samples[i - 1] <= 0 && r.samples[i] > 0) {
            ++r.rises;
        }
    }
    size_t run = 0;
    for (size_t i = r.first; r.sounded && i <= r.last; ++i) {
        if (r.samples[i] == 0) {
            ++run;
        } else if (run) {
            r.gaps.push_back(run);
            run = 0;
        }
    }
    return r;
}

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.Start(640, 480));
        path = (std::filesystem::temp_directory_path() /
                ("window-sound-" + std::to_string(getpid()) + ".raw"))
                   .string();
    }
    void TearDown() override { std::filesystem::remove(path); }
    // Plays the tones through the disk driver (48000 Hz, 16-bit mono, as the
    // host asks); the probe's own measure of the time the calls took.
    double Play(const std::string& tones, const char* driver = "disk") {
        Child run;
        EXPECT_TRUE(
            x.StartProbe(run, {"--beep", tones},
                         {std::string("SDL_AUDIODRIVER=") + driver, "SDL_DISKAUDIOFILE=" + path}));
        const std::string line = run.Expect("beeps", StartMs);
        EXPECT_EQ(run.Wait(StartMs), 0) << run.Stderr();
        stderrText = run.Stderr();
        double ms = -1;
        std::sscanf(line.c_str(), "beeps %lf ms", &ms);
        return ms;
    }
    XSession x;
    std::string path, stderrText;
};

constexpr size_t SamplesPerMs = 48;

TEST_F(SoundTest, DosBeepPlaysASquareWaveOfItsFrequencyAndLength) {
    const double ms = Play("440/200");
    EXPECT_GE(ms, 199.0);
    EXPECT_LT(ms, 260.0);
    const Recording r = Read(path);
    ASSERT_TRUE(r.sounded);
    EXPECT_EQ(r.last - r.first + 1, 200 * SamplesPerMs) << "sample-exact in length";
    EXPECT_NEAR(r.rises, 88, 1);
    EXPECT_EQ(r.peak, 8192);
    EXPECT_TRUE(r.gaps.empty());
}

// The landing sequence: 0/5, 0/5, 250/5, 100/5 Hz/ms. Its two tones follow
// each other without a gap, after 10 ms of silence.
TEST_F(SoundTest, TheLandingSequenceKeepsItsLengthWithoutGaps) {
    const double ms = Play("0/5,0/5,250/5,100/5");
    EXPECT_GE(ms, 19.0);
    EXPECT_LT(ms, 60.0);
    const Recording r = Read(path);
    ASSERT_TRUE(r.sounded);
    EXPECT_EQ(r.last - r.first + 1, 10 * SamplesPerMs);
    EXPECT_TRUE(r.gaps.empty());
    EXPECT_GE(r.first, 10 * SamplesPerMs);
}

TEST_F(SoundTest, ZeroHertzIsSilenceOfItsDuration) {
    Play("440/50,0/30,440/50");
    const Recording r = Read(path);
    ASSERT_TRUE(r.sounded);
    EXPECT_EQ(r.last - r.first + 1, 130 * SamplesPerMs);
    ASSERT_EQ(r.gaps.size(), 1u);
    EXPECT_EQ(r.gaps[0], 30 * SamplesPerMs);
}

TEST_F(SoundTest, WithoutASoundDeviceDosBeepStillTakesItsTime) {
    const double ms = Play("440/200,0/50,880/100", "no-such-driver");
    EXPECT_GE(ms, 349.0);
    EXPECT_LT(ms, 420.0);
    // One line says why, once.
    EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
    EXPECT_NE(stderrText.find("sound:"), std::string::npos) << stderrText;
}

// Without a window system SDL would fall back to a driver that shows
// nothing: the program is told why and stops instead. A DISPLAY that names a
// server nobody runs is a server out of reach, not a missing setting.
TEST(NoDisplay, TheProgramLearnsWhyAndStops) {
    struct Case {
        const char* display;
        const char* says;
    };
    const Case cases[] = {
        {"", "no display: DISPLAY names no X server"},
        {":987", "no display: cannot reach the X server at DISPLAY=:987"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        Child run;
        std::vector<std::string> env = ProbeEnv();
        // As on a console outside any session.
        env.insert(env.end(), {std::string("DISPLAY=") + c.display,
                               "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR="});
        ASSERT_TRUE(run.Start({ProbePath()}, env));
        EXPECT_EQ(run.Wait(StartMs), 1);
        const std::string text = run.Stderr();
        EXPECT_NE(text.find(std::string("window-probe: ") + c.says), std::string::npos) << text;
        // That line alone: nothing of the window system's own.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

} // namespace
