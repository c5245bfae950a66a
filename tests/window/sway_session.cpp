/*
 * Runs a throwaway Wayland desktop for window tests, finds the windows on it and takes pictures of
 * it. Prepare chooses the user and makes a private folder that holds configs, sockets and
 * pictures; each of the three start methods calls it first. Sway is the outer compositor, while
 * Weston or mutter is the inner one, and the field on records which of them later searches,
 * pictures and shutdown deal with. Weston inside sway needs Start to have succeeded before,
 * because ClientEnv reads sway's socket names from the runtime folder. Sway and Weston are asked
 * for window places in text, but under mutter FindFrame recognises the game by its pixels.
 */
#include "sway_session.h"

#include <png.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The user that sway and its clients run as when the tests run as root.
constexpr const char* TestUser = "trilith-test";
// Milliseconds allowed for a compositor to become ready, and also the limit for each helper
// program that is waited for.
constexpr int StartMs = 10000;

// The number after "name": at or after from in text; -1 without one.
int NumberAfter(const std::string& text, const std::string& name, size_t from) {
    // The 4 covers the two quotes, the colon and the space. For "width": 640 the number starts 5 +
    // 4 = 9 characters after the match, and atoi stops at the comma behind it.
    const size_t at = text.find("\"" + name + "\": ", from);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 4);
}

bool OwnedBy(const std::string& path, unsigned uid, unsigned gid, mode_t mode) {
    return chown(path.c_str(), uid, gid) == 0 && chmod(path.c_str(), mode) == 0;
}

} // namespace

// The inner compositor ends first since it may be a client of sway, and the folder goes last
// because the sockets of both are in it.
SwaySession::~SwaySession() {
    StopInner();
    sway.Kill();
    if (!folder.empty()) {
        std::filesystem::remove_all(folder);
    }
}

// May be called again at no cost: a folder already named means the work is done, so sway and an
// inner Weston share one folder and one user.
bool SwaySession::Prepare() {
    if (!folder.empty()) {
        return true;
    }
    asOther = geteuid() == 0;
    if (asOther) {
        // Made once per machine; two tests may race to make it.
        if (!getpwnam(TestUser)) {
            // The result is ignored on purpose. The loser of a race gets an error from useradd
            // although the user now exists, so the lookup below decides.
            std::system(
                (std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") +
                 TestUser + " >/dev/null 2>&1")
                    .c_str());
        }
        const passwd* user = getpwnam(TestUser);
        if (!user) {
            return false;
        }
        uid = user->pw_uid;
        gid = user->pw_gid;
    } else {
        uid = geteuid();
        gid = getegid();
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "trilith-sway-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        return false;
    }
    // Set only once mkdtemp has succeeded, so the destructor has nothing to remove after a
    // failure.
    folder = pattern;
    runtime = folder + "/run";
    std::filesystem::create_directory(runtime);
    // The modes shut out other users, so both folders must belong to the user that the compositor
    // runs as. A runtime folder is expected to be open to its owner alone.
    return OwnedBy(folder, uid, gid, 0700) && OwnedBy(runtime, uid, gid, 0700);
}

bool SwaySession::Start(int width, int height, int outputScale, bool floating) {
    scale = outputScale;
    if (!Prepare()) {
        return false;
    }
    const std::string config = folder + "/config";
    {
        // The block closes the file before its owner changes and sway reads it.
        std::ofstream out(config);
        out << "output HEADLESS-1 resolution " << width << "x" << height << " scale " << scale
            << "\n"
            // A buffer drawn at the wrong scale would come out smoothed.
            << "output HEADLESS-1 scale_filter linear\n"
            << "xwayland disable\n"
            << "default_border normal\n";
        // sway floats a window of one fixed size by itself; a player may
        // tile it all the same.
        out << "for_window [app_id=\"trilith\"] floating " << (floating ? "enable" : "disable")
            << "\n";
    }
    if (!OwnedBy(config, uid, gid, 0600)) {
        return false;
    }
    // The headless backend supplies the output HEADLESS-1 that the config sets up, and pixman
    // draws it in software, so neither a monitor nor a graphics card is needed.
    if (!sway.Start(AsUser({"sway", "-c", config}),
                    {"XDG_RUNTIME_DIR=" + runtime, "HOME=" + folder, "XDG_CONFIG_HOME=" + folder,
                     "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                     "DISPLAY=", "WAYLAND_DISPLAY=", "SWAYSOCK="})) {
        return false;
    }
    // Ready once its socket and its IPC socket are there and it answers.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartMs);
    while (std::chrono::steady_clock::now() < end) {
        // Both flags start afresh in each round. The lock file beside the Wayland socket has
        // nearly the same name and must not pass for it.
        bool socket = false, ipc = false;
        for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
            const std::string name = entry.path().filename().string();
            socket = socket || (name.rfind("wayland-", 0) == 0 && name.find(".lock") == name.npos);
            ipc = ipc || name.rfind("sway-ipc.", 0) == 0;
        }
        // Run gets its environment from ClientEnv, which takes both socket names from this folder,
        // so asking sway makes sense only when both are there.
        if (socket && ipc && Run({"swaymsg", "-t", "get_outputs"})) {
            return true;
        }
        usleep(20000);
    }
    return false;
}

// Starts Weston either as a window inside the running sway or headless on its own. The given size
// is that of Weston's own output.
bool SwaySession::StartWeston(int width, int height, bool inSway) {
    if (!Prepare()) {
        return false;
    }
    const std::string config = folder + "/weston.ini";
    {
        std::ofstream out(config);
        // Never locked or faded while a test looks.
        out << "[core]\nidle-time=0\n";
    }
    // The screenshooter runs as the test user and writes into its working folder, so that user
    // must own it.
    const std::string shots = folder + "/shots";
    std::filesystem::create_directory(shots);
    if (!OwnedBy(config, uid, gid, 0600) || !OwnedBy(shots, uid, gid, 0700)) {
        return false;
    }
    // --debug lets weston-screenshooter take pictures.
    std::vector<std::string> argv{"weston",
                                  "--config=" + config,
                                  "--socket=inner-test",
                                  "--use-pixman",
                                  "--debug",
                                  "--width=" + std::to_string(width),
                                  "--height=" + std::to_string(height)};
    argv.push_back(inSway ? "--backend=wayland-backend.so" : "--backend=headless-backend.so");
    // Inside sway Weston is an ordinary client and needs sway's display. Its own socket is called
    // inner-test, without the "wayland-" prefix, so ClientEnv cannot mistake it for sway's.
    std::vector<std::string> env =
        inSway ? ClientEnv()
               : std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime, "HOME=" + folder,
                                          "DISPLAY=", "WAYLAND_DISPLAY="};
    if (!inner.Start(AsUser(argv), env)) {
        return false;
    }
    // Set before the wait, so that even a Weston that never becomes ready is known as the inner
    // compositor.
    on = OnWeston;
    return WaitForInner();
}

bool SwaySession::StartMutter(XSession& x) {
    if (!Prepare()) {
        return false;
    }
    // mutter wants a session bus, as on a desktop.
    if (!inner.Start(AsUser({"dbus-run-session", "--", "mutter", "--nested", "--wayland",
                             "--no-x11", "--wayland-display=inner-test"}),
                     {"XDG_RUNTIME_DIR=" + runtime, "HOME=" + folder, "DISPLAY=" + x.Display(),
                      "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + folder})) {
        return false;
    }
    on = OnMutter;
    // Only the address is kept, and Shoot uses it later, so the X session must outlive the
    // pictures taken here.
    mutterScreen = &x;
    return WaitForInner();
}

// mutter runs under the session bus's runner, which does not pass the end on.
void SwaySession::StopInner() {
    // Finds the runner's children by reading the parent's number in each process's status file and
    // asks them to end. This has to come before the runner is killed, since its children then get
    // another parent and could no longer be found this way. Entries of /proc without a status file
    // yield no lines.
    if (on == OnMutter) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream status(entry.path() / "status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("PPid:", 0) == 0 && std::atoi(line.c_str() + 5) == inner.Pid()) {
                    kill(std::atoi(entry.path().filename().c_str()), SIGTERM);
                }
            }
        }
    }
    inner.Kill();
}

// Ready once a client can connect and see the globals.
bool SwaySession::WaitForInner() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartMs);
    while (std::chrono::steady_clock::now() < end) {
        Child info;
        // The cheap look for the socket comes first, so weston-info is not started in vain. Its
        // exit status of 0 shows that a client got through, which the socket's presence alone does
        // not.
        if (std::filesystem::exists(runtime + "/inner-test") &&
            info.Start(AsUser({"weston-info"}), InnerEnv()) && info.Wait(StartMs) == 0) {
            return true;
        }
        usleep(50000);
    }
    return false;
}

// The environment for clients of the inner compositor. Its socket name is fixed, so unlike
// ClientEnv this needs no search of the runtime folder.
std::vector<std::string> SwaySession::InnerEnv(const std::vector<std::string>& extra) const {
    std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtime, "WAYLAND_DISPLAY=inner-test",
                                 "HOME=" + folder, "DISPLAY="};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Weston names its windows' places in its scene graph.
SwayWindow SwaySession::FindInWeston(const std::string& title) {
    SwayWindow w;
    Child graph;
    if (!graph.Start(AsUser({"weston-debug", "scene-graph"}), InnerEnv())) {
        return w;
    }
    graph.Wait(StartMs);
    const std::string window = "top-level window '" + title + "'";
    const auto& lines = graph.Lines();
    // The place stands on the line after the title, so the loop stops one line early; with no
    // output it does not run at all.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].find(window) != std::string::npos &&
            std::sscanf(lines[i + 1].c_str(), " position: (%d, %d) -> (%d, %d)", &w.x, &w.y,
                        &w.width, &w.height) == 4) {
            // The second pair is the far corner, not a size. A window from (10, 20) to (172, 462)
            // becomes 162 wide and 442 high.
            w.width -= w.x;
            w.height -= w.y;
            w.found = w.floating = true;
            return w;
        }
    }
    return w;
}

// Makes a new folder that the test user owns. A name already taken gives an empty string, as does
// any other failure, so each name works once per session.
std::string SwaySession::UserFolder(const std::string& name) {
    const std::string path = folder + "/" + name;
    std::error_code error;
    if (!std::filesystem::create_directory(path, error) || !OwnedBy(path, uid, gid, 0700)) {
        return "";
    }
    return path;
}

std::vector<std::string> SwaySession::AsUser(const std::vector<std::string>& argv) const {
    std::vector<std::string> full;
    // As root the command is wrapped in setpriv, which drops to the test user and clears the extra
    // groups. Otherwise it stays as it was.
    if (asOther) {
        full = {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                "--clear-groups", "--"};
    }
    full.insert(full.end(), argv.begin(), argv.end());
    return full;
}

std::vector<std::string> SwaySession::ClientEnv(const std::vector<std::string>& extra) const {
    // Sway chooses its socket names itself, so they are looked up at each call. Before sway runs
    // both stay empty, and without the runtime folder the iterator throws, so Prepare must have
    // come first.
    std::string display, ipc;
    for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == name.npos) {
            display = name;
        } else if (name.rfind("sway-ipc.", 0) == 0) {
            ipc = entry.path().string();
        }
    }
    std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtime, "WAYLAND_DISPLAY=" + display,
                                 "SWAYSOCK=" + ipc, "HOME=" + folder, "DISPLAY="};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

bool SwaySession::StartAsUser(Child& child, const std::vector<std::string>& argv,
                              const std::string& cwd, const std::vector<std::string>& env) {
    // AsUser goes around env, so the folder is entered after the change of user and must be open
    // to that user.
    std::vector<std::string> full{"env", "-C", cwd};
    full.insert(full.end(), argv.begin(), argv.end());
    return child.Start(AsUser(full), env);
}

// Runs a program as a client of sway and waits for it. The output is handed over even when the
// exit status is a failure, but out is untouched if the program cannot start.
bool SwaySession::Run(const std::vector<std::string>& argv, std::vector<std::string>* out) {
    Child child;
    if (!child.Start(AsUser(argv), ClientEnv())) {
        return false;
    }
    const int status = child.Wait(StartMs);
    if (out) {
        *out = child.Lines();
    }
    return status == 0;
}

SwayWindow SwaySession::Find(const std::string& appId) {
    // Only sway is searched by appId. Weston is asked for the game's title and mutter's screen is
    // searched for the game's frame, whatever id was passed.
    switch (on) {
        case OnWeston:
            return FindInWeston("Trilith");
        case OnMutter:
            return FindFrame(Shoot());
        default:
            return FindBy("app_id", appId);
    }
}

SwayWindow SwaySession::FindTitled(const std::string& title) {
    return on == OnWeston ? FindInWeston(title) : FindBy("name", title);
}

SwayWindow SwaySession::FindBy(const std::string& field, const std::string& value) {
    SwayWindow w;
    std::vector<std::string> lines;
    if (!Run({"swaymsg", "-t", "get_tree"}, &lines)) {
        return w;
    }
    std::string tree;
    for (const std::string& line : lines) {
        tree += line + "\n";
    }
    // In each node sway lists its type and rectangles before its name and
    // app_id.
    const size_t at = tree.find("\"" + field + "\": \"" + value + "\"");
    if (at == std::string::npos) {
        return w;
    }
    // Searching backwards from the match therefore reaches the node's own entries before those of
    // its parent. The opening quote in the pattern for rect keeps it from matching inside
    // window_rect.
    const size_t type = tree.rfind("\"type\": ", at);
    const size_t rect = tree.rfind("\"rect\": {", at);
    const size_t inner = tree.rfind("\"window_rect\": {", at);
    if (type == tree.npos || rect == tree.npos || inner == tree.npos) {
        return w;
    }
    w.found = true;
    const std::string floating = "\"type\": \"floating_con\"";
    w.floating = tree.compare(type, floating.size(), floating) == 0;
    // window_rect is measured from the corner of rect, so the two are added: 100 and 2 give 102.
    // The size comes from window_rect alone, which leaves out sway's border.
    w.x = NumberAfter(tree, "x", rect) + NumberAfter(tree, "x", inner);
    w.y = NumberAfter(tree, "y", rect) + NumberAfter(tree, "y", inner);
    w.width = NumberAfter(tree, "width", inner);
    w.height = NumberAfter(tree, "height", inner);
    return w;
}

// Pictures the whole screen of whichever compositor is in use. On failure the result is as it was
// constructed; withCursor matters only under sway.
Screenshot SwaySession::Shoot(bool withCursor) {
    Screenshot shot;
    const std::string path = folder + "/shot.png";
    // An old picture must not be read as the new one if the tool below writes nothing.
    std::filesystem::remove(path);
    if (on == OnMutter) {
        if (mutterScreen->Run("import -window root " + path)) {
            ReadPng(path, &shot);
        }
        return shot;
    }
    if (on == OnWeston) {
        // weston-screenshooter names its picture itself, in its folder.
        const std::string shots = folder + "/shots";
        Child shooter;
        if (!StartAsUser(shooter, {"weston-screenshooter"}, shots, InnerEnv()) ||
            shooter.Wait(StartMs) != 0) {
            return shot;
        }
        // Moving the picture out leaves the folder empty, so the next call finds only its own.
        for (const auto& entry : std::filesystem::directory_iterator(shots)) {
            std::filesystem::rename(entry.path(), path);
        }
    } else {
        std::vector<std::string> grim{"grim", path};
        if (withCursor) {
            // The option goes right behind the program's name, giving grim -c and then the path.
            grim.insert(grim.begin() + 1, "-c");
        }
        if (!Run(grim)) {
            return shot;
        }
    }
    ReadPng(path, &shot);
    return shot;
}

bool SwaySession::ReadPng(const std::string& path, Screenshot* shot) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_BGRA; // 0xAARRGGBB words on this machine
    // The size is known once the read has begun. Widening before the multiplication keeps the
    // product from wrapping at 32 bits.
    std::vector<uint32_t> pixels((size_t)image.width * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // Alpha is cleared so that pixels compare directly with plain colours such as 0xCCCCCC.
    for (uint32_t& p : pixels) {
        p &= 0xFFFFFF;
    }
    // Written only after the whole picture is decoded, so a failed read leaves shot as it was.
    shot->width = (int)image.width;
    shot->height = (int)image.height;
    shot->pixels = std::move(pixels);
    return true;
}

SwayWindow FindFrame(const Screenshot& shot) {
    // The Easy frame: a pale grey well in a 1-pixel border, its bottom row
    // empty at the start; its left column is pale grey from the menu bar down
    // to the bottom, but for the score row.
    constexpr uint32_t PaleGrey = 0xCCCCCC;
    constexpr int Width = 162, Height = 442, WellRows = 400;
    SwayWindow w;
    // Starts at 1 because the column to the left is looked at too, and ends where the frame's
    // right edge would leave the picture.
    for (int x = 1; x + Width < shot.width; ++x) {
        int run = 0;
        for (int y = 0; y < shot.height; ++y) {
            // Counts pale grey pixels in an unbroken run down this column; any other colour sets
            // it back to 0, which is how the score row is passed over.
            run = shot.At(x, y) == PaleGrey ? run + 1 : 0;
            // The run must end here with border on both sides. The well is 160 wide, from x to x +
            // 159, so x - 1 and x + 160 must differ from it, 162 columns in all.
            if (run >= WellRows && shot.At(x, y + 1) != PaleGrey && shot.At(x - 1, y) != PaleGrey &&
                shot.At(x + Width - 3, y) == PaleGrey && shot.At(x + Width - 2, y) != PaleGrey) {
                w.found = w.floating = true;
                w.x = x - 1;
                // y is the well's last row and y + 1 the border, so the frame ends before y + 2.
                // With y = 540 its top is 540 + 2 - 442 = 100.
                w.y = y + 2 - Height;
                w.width = Width;
                w.height = Height;
                return w;
            }
        }
    }
    return w;
}

// Puts a copy of a program into the session's folder, which the test user can enter even if the
// original's folder is closed to it. Returns an empty string on failure.
std::string CopyForUser(SwaySession& session, const std::string& path) {
    const std::string copy =
        session.Folder() + "/" + std::filesystem::path(path).filename().string();
    std::error_code error;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing,
                               error);
    // The copy belongs to whoever runs the tests, so the mode has to let others read and run it.
    if (error || chmod(copy.c_str(), 0755) != 0) {
        return "";
    }
    return copy;
}
