/*
 * Runs child processes with their output on pipes, starts a private Xvfb server that way, and
 * inspects or drives that server through Xlib and shell commands. XSession::Start has to succeed
 * first, since it learns the display number that the other session methods put to use. Each
 * session query opens its own connection and closes it before returning. MapWatch, Cover and Panel
 * instead keep theirs open, because an event selection or a window lasts only as long as the
 * connection that made it.
 */
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Going through a map leaves one entry per name, so a change replaces the inherited variable and a
// later change beats an earlier one. With DISPLAY=:0 inherited, "DISPLAY=:5" yields :5, while
// "DISPLAY=" drops the variable.
std::vector<std::string> MergedEnv(const std::vector<std::string>& changes) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        // Only the first '=' splits the entry, so "A=b=c" is stored as A with the value "b=c".
        vars[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
    }
    for (const std::string& change : changes) {
        const size_t eq = change.find('=');
        const std::string name = change.substr(0, eq), value = change.substr(eq + 1);
        if (value.empty()) {
            vars.erase(name);
        } else {
            vars[name] = value;
        }
    }
    std::vector<std::string> merged;
    for (const auto& [name, value] : vars) {
        merged.push_back(name + "=" + value);
    }
    return merged;
}

// The result borrows the buffers of strings, which must therefore outlive it and stay unchanged.
// The closing null is how posix_spawnp finds the end of argv and of the environment.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) {
        p.push_back(s.data());
    }
    p.push_back(nullptr);
    return p;
}

// Clamped at 0, because poll takes a negative timeout as "wait for ever". A deadline that has
// passed thus turns into a check without waiting.
int RemainingMs(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return left.count() > 0 ? (int)left.count() : 0;
}

// The pid keeps test processes running side by side apart, the counter keeps calls within one
// process apart: "window-shot-" in process 1234 gives window-shot-1234-0, then window-shot-1234-1.
// Only the name is made, not the file.
std::string TempPath(const char* stem) {
    static std::atomic<int> counter{0};
    return (std::filesystem::temp_directory_path() /
            (std::string(stem) + std::to_string(getpid()) + "-" + std::to_string(counter++)))
        .string();
}

} // namespace

// --- Child -----------------------------------------------------------------

Child::~Child() {
    Kill();
}

bool Child::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps these descriptors out of every spawned program. The copies that dup2 makes
    // at 1 and 2 do not carry the flag, so the child holds just those.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // A child that reads stdin gets end of file at once instead of taking the test's own input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Local copies, since posix_spawnp wants writable char pointers; they have to live until it
    // returns.
    std::vector<std::string> args = argv, vars = MergedEnv(env);
    std::vector<char*> argp = Pointers(args), envp = Pointers(vars);
    const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or reading would not see end of file when the child
    // exits.
    close(outPipe[1]);
    close(errPipe[1]);
    out = outPipe[0];
    err = errPipe[0];
    // The read ends stay in out and err for Kill to close; pid goes back to -1 so that Wait and
    // Kill leave the process part alone.
    if (rc != 0) {
        pid = -1;
        return false;
    }
    return true;
}

// Serves lines from pending before it touches the pipe. If one read brings "ab\ncd", this call
// returns "ab" and "cd" waits for the rest of its line. False means the time ran out or the pipe
// gave no more; an unfinished line then stays in pending and is not added to lines.
bool Child::ReadLine(std::string* line, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const size_t nl = pending.find('\n');
        if (nl != std::string::npos) {
            *line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            lines.push_back(*line);
            return true;
        }
        pollfd p{out, POLLIN, 0};
        // Even with no time left, poll reports data that is already there, so a timeout of 0 still
        // picks up waiting output. A closed pipe also wakes it, and the read below then returns 0.
        if (out < 0 || poll(&p, 1, RemainingMs(end)) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = read(out, buffer, sizeof buffer);
        // With out at -1, later calls hand out the complete lines still buffered and then fail at
        // once.
        if (n <= 0) {
            close(out);
            out = -1;
            return false;
        }
        pending.append(buffer, (size_t)n);
    }
}

std::string Child::Expect(const std::string& prefix, int timeoutMs) {
    // One deadline covers the whole search, so a chatty child cannot extend it with lines that do
    // not match. Those lines are used up: a later Expect will not see them again.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    while (ReadLine(&line, RemainingMs(end))) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. An empty prefix accepts any line.
        if (line.rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return "";
}

// After a normal exit the stderr pipe stays open, so Stderr can still be read. After a timeout
// Kill has closed it, and Stderr returns an empty string.
int Child::Wait(int timeoutMs) {
    if (pid < 0) {
        return -1;
    }
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Keep reading stdout, so that the child never blocks on a full pipe.
    std::string line;
    // Ends after 50 ms without a new line, at the deadline, or when stdout closes. None of these
    // proves that the child has exited, so waitpid decides below.
    while (ReadLine(&line, std::min(RemainingMs(end), 50))) {
    }
    for (;;) {
        int status = 0;
        // WNOHANG returns at once, which lets the loop go on draining stdout and watching the
        // deadline.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            pid = -1;
            // A death by signal is reported as shells do it: SIGKILL, number 9, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (RemainingMs(end) == 0) {
            Kill();
            return -1;
        }
        while (ReadLine(&line, 10)) {
        }
        usleep(5000);
    }
}

// Asks with SIGTERM, allows about a second (200 rounds of 5 ms), then forces the end with SIGKILL.
// Resetting pid and both descriptors makes a second call do nothing, so the destructor may follow
// an explicit Kill or a Wait.
void Child::Kill() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status;
        for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
            usleep(5000);
        }
        // Zero means still running. If the loop has already reaped the child, waitpid fails with
        // -1 here and no signal is sent to a pid that is no longer ours.
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        pid = -1;
    }
    if (out >= 0) {
        close(out);
        out = -1;
    }
    if (err >= 0) {
        close(err);
        err = -1;
    }
}

std::string Child::Stderr() {
    std::string text;
    if (err < 0) {
        return text;
    }
    // Without O_NONBLOCK the loop would wait for a running child to write more or exit. This way
    // it returns what has arrived so far, and the next call returns only newer text.
    fcntl(err, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    ssize_t n;
    while ((n = read(err, buffer, sizeof buffer)) > 0) {
        text.append(buffer, (size_t)n);
    }
    return text;
}

// --- XSession --------------------------------------------------------------

XSession::~XSession() {
    server.Kill();
}

namespace {

// Windows come and go while a test looks at them.
int IgnoreError(::Display*, XErrorEvent*) {
    return 0;
}

// The windows with this name at or below w, depth first.
void FindNamedBelow(::Display* d, Window w, const std::string& name, std::vector<Window>* found) {
    char* text = nullptr;
    if (XFetchName(d, w, &text) && text) {
        if (name == text) {
            found->push_back(w);
        }
        XFree(text);
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    // A window that has vanished makes the query fail, and the walk goes on with its siblings. A
    // parent is listed before its children.
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            FindNamedBelow(d, children[i], name, found);
        }
        XFree(children);
    }
}

} // namespace

bool XSession::Start(int width, int height, int dpi) {
    // The handler applies to the whole process, so it also covers the connections that MapWatch,
    // Cover and Panel open.
    XSetErrorHandler(IgnoreError);
    // -displayfd: the server picks a free display and writes its number.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Descriptor 1 is the child's stdout, the pipe that Expect reads. -noreset matters because the
    // queries connect and disconnect: otherwise the server would reset when its last client left
    // and lose the Xft.dpi resource.
    if (!server.Start({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-dpi",
                       std::to_string(dpi), "-nolisten", "tcp", "-noreset"},
                      {})) {
        return false;
    }
    // The empty prefix takes the first line, whatever it holds. A line of "99" makes the display
    // ":99".
    const std::string number = server.Expect("", 10000);
    if (number.empty()) {
        return false;
    }
    display = ":" + number;
    if (dpi != 96 && !Run("echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -merge")) {
        return false;
    }
    return true;
}

bool XSession::Run(const std::string& command) {
    // The parentheses put the redirection on the whole command, so in "a; b" the output of both is
    // discarded.
    const std::string line = "export DISPLAY=" + display + "; (" + command + ") >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

bool XSession::StartProbe(Child& probe, const std::vector<std::string>& args,
                          const std::vector<std::string>& env) {
    std::vector<std::string> argv{ProbePath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> vars = ProbeEnv();
    // MergedEnv lets later entries win, so these beat ProbeEnv and the caller's env beats them
    // all. The empty WAYLAND_DISPLAY removes the variable, which keeps the probe from finding the
    // desktop's own Wayland session.
    vars.push_back("DISPLAY=" + display);
    vars.push_back("WAYLAND_DISPLAY=");
    vars.insert(vars.end(), env.begin(), env.end());
    return probe.Start(argv, vars);
}

std::vector<XWindow> XSession::TopWindows() {
    std::vector<XWindow> list;
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        return list;
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    // Lists only direct children of the root, lowest in the stacking order first. Under a manager
    // that reparents, these are its frames; FindManaged searches deeper for the program's window.
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            // The window may have gone since the list was fetched; it is left out.
            if (!XGetWindowAttributes(d, children[i], &a)) {
                continue;
            }
            XWindow w;
            w.id = children[i];
            char* name = nullptr;
            if (XFetchName(d, children[i], &name) && name) {
                w.name = name;
                XFree(name);
            }
            // Positions are relative to the parent, here the root, so they are screen coordinates.
            w.x = a.x;
            w.y = a.y;
            w.width = a.width;
            w.height = a.height;
            w.viewable = a.map_state == IsViewable;
            w.overrideRedirect = a.override_redirect;
            XClassHint hint{};
            if (XGetClassHint(d, children[i], &hint)) {
                w.program = hint.res_class ? hint.res_class : "";
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            Window owner = 0;
            if (XGetTransientForHint(d, children[i], &owner)) {
                w.transientFor = owner;
            }
            list.push_back(w);
        }
        XFree(children);
    }
    XCloseDisplay(d);
    return list;
}

// If several windows share the name, the lowest in the stacking order is returned; with no match,
// id is 0.
XWindow XSession::FindNamed(const std::string& name) {
    for (const XWindow& w : TopWindows()) {
        if (w.name == name) {
            return w;
        }
    }
    return XWindow{};
}

Screenshot XSession::Shoot() {
    Screenshot shot;
    const std::string path = TempPath("window-shot-") + ".png";
    if (!Run("import -window root -display " + display + " " + path)) {
        return shot;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str())) {
        // On a little-endian machine the bytes B, G, R, A read as 0xAARRGGBB. The mask below
        // clears the alpha, so 0xFF112233 becomes 0x00112233 and can be compared with a plain
        // colour.
        image.format = PNG_FORMAT_BGRA;
        shot.pixels.resize((size_t)image.width * image.height);
        if (png_image_finish_read(&image, nullptr, shot.pixels.data(), 0, nullptr)) {
            // The size is set only after the pixels have been decoded, so a failed shot keeps
            // width and height 0.
            shot.width = (int)image.width;
            shot.height = (int)image.height;
            for (uint32_t& p : shot.pixels) {
                p &= 0x00FFFFFFu;
            }
        } else {
            shot.pixels.clear();
        }
    }
    std::filesystem::remove(path);
    return shot;
}

bool XSession::RequestClose(unsigned long window) {
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        return false;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window. True says that the request was sent, not that the window has closed; the program
    // acts on it in its own time.
    const bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
    XSync(d, False);
    XCloseDisplay(d);
    return sent;
}

ManagedWindow XSession::FindManaged(const std::string& name) {
    ManagedWindow m;
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        return m;
    }
    const Window root = DefaultRootWindow(d);
    std::vector<Window> named;
    FindNamedBelow(d, root, name, &named);
    // A dialog closed a moment ago may still be there, unmapped.
    for (const Window w : named) {
        XWindowAttributes a;
        // The first viewable match is final. Until one turns up, each later match overwrites the
        // one before, so an unmapped leftover gives way to a live window of the same name.
        if (m.viewable || !XGetWindowAttributes(d, w, &a)) {
            continue;
        }
        Window child = 0;
        // a.x and a.y would be relative to the frame, so the content's origin is translated to the
        // root instead. A frame at 100,50 with its content at 4,24 inside gives 104,74.
        if (XTranslateCoordinates(d, w, root, 0, 0, &m.x, &m.y, &child)) {
            m.id = w;
            m.width = a.width;
            m.height = a.height;
            m.viewable = a.map_state == IsViewable;
            Window owner = 0;
            if (XGetTransientForHint(d, w, &owner)) {
                m.transientFor = owner;
            }
            // The frame: the window's ancestor that is a child of the root,
            // its border included.
            Window frame = w, up = w, top, *children = nullptr;
            unsigned int count = 0;
            // Each round replaces up with its parent, and frame trails one step behind. When up
            // reaches the root, frame is the root's child; for a window without a frame that is w
            // itself.
            while (XQueryTree(d, up, &top, &up, &children, &count)) {
                XFree(children);
                if (up == root || up == 0) {
                    break;
                }
                frame = up;
            }
            XWindowAttributes f;
            if (XGetWindowAttributes(d, frame, &f)) {
                m.frameX = f.x;
                m.frameY = f.y;
                // X reports the size without the border but the position of the border's outer
                // corner, so only the size is corrected: 300 wide with a border of 1 gives 302.
                m.frameWidth = f.width + 2 * f.border_width;
                m.frameHeight = f.height + 2 * f.border_width;
            }
            // XQueryTree lists children from bottom to top, so the index serves as the stacking
            // place.
            if (XQueryTree(d, root, &top, &up, &children, &count)) {
                for (unsigned int i = 0; i < count; ++i) {
                    if (children[i] == frame) {
                        m.stacking = (int)i;
                    }
                }
                XFree(children);
            }
        }
    }
    XCloseDisplay(d);
    return m;
}

std::vector<std::string> XSession::AllowedActions(unsigned long window) {
    std::vector<std::string> actions;
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        return actions;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 64 atoms. A property that is not set also returns Success, with type None,
    // which is why type and format are checked too.
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_ALLOWED_ACTIONS", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        // Xlib hands over format 32 data as an array of long, even where long has 64 bits, so it
        // can be read as Atom.
        const Atom* atoms = (const Atom*)data;
        for (unsigned long i = 0; i < count; ++i) {
            if (char* atomName = XGetAtomName(d, atoms[i])) {
                std::string text = atomName;
                XFree(atomName);
                const std::string prefix = "_NET_WM_ACTION_";
                // "_NET_WM_ACTION_CLOSE" becomes "CLOSE"; a name without the prefix is kept whole.
                actions.push_back(text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text);
            }
        }
    }
    if (data) {
        XFree(data);
    }
    XCloseDisplay(d);
    return actions;
}

XSession::Area XSession::WorkArea() {
    Area area;
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        return area;
    }
    // The fallback, with published still false; it is replaced only when a well-formed property is
    // found.
    area.width = DisplayWidth(d, DefaultScreen(d));
    area.height = DisplayHeight(d, DefaultScreen(d));
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The property holds x, y, width and height for each desktop in turn. Asking for four values
    // takes the first desktop's.
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 4) {
        const long* v = (const long*)data;
        area = Area{(int)v[0], (int)v[1], (int)v[2], (int)v[3], true};
    }
    if (data) {
        XFree(data);
    }
    XCloseDisplay(d);
    return area;
}

std::string ProbePath() {
    return WINDOW_PROBE_PATH;
}

// MergedEnv keeps one value per name, so this replaces any LSAN_OPTIONS inherited from the test.
std::vector<std::string> ProbeEnv() {
    // The window system's and sound libraries' own allocations that live to
    // the end of the process are no leaks of ours.
    return {std::string("LSAN_OPTIONS=suppressions=") + WINDOW_LSAN_SUPPRESSIONS +
            ":print_suppressions=0"};
}

MapWatch::~MapWatch() {
    if (d) {
        XCloseDisplay(d);
    }
}

bool MapWatch::Start(const std::string& display) {
    d = XOpenDisplay(display.c_str());
    if (!d) {
        return false;
    }
    // On the root, this mask reports creation, moves, reparenting and mapping of its direct
    // children. XSync makes sure the selection is in force on return, so a program started
    // afterwards is seen from its first window on.
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    return true;
}

void MapWatch::Read() {
    const Window root = DefaultRootWindow(d);
    // XNextEvent would block on an empty queue, so it is called only while events are pending.
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            places[e.xcreatewindow.window] = Place{e.xcreatewindow.x, e.xcreatewindow.y};
        } else if (e.type == ReparentNotify && e.xreparent.parent == root) {
            places[e.xreparent.window] = Place{e.xreparent.x, e.xreparent.y};
        } else if (e.type == ConfigureNotify && e.xconfigure.event == root) {
            Place& p = places[e.xconfigure.window];
            p.x = e.xconfigure.x;
            p.y = e.xconfigure.y;
        } else if (e.type == MapNotify && e.xmap.event == root) {
            Place& p = places[e.xmap.window];
            // Only the first mapping fixes firstX and firstY. Created at 0,0, moved to 200,100,
            // mapped, then moved to 210,120: the first place stays 200,100 while x and y follow.
            if (!p.mapped) {
                p.mapped = true;
                p.firstX = p.x;
                p.firstY = p.y;
            }
        }
    }
}

// Needs a successful Start, since the connection is used straight away. The id may be the
// program's own window: the climb finds the frame, which is what places has recorded.
bool MapWatch::FirstMapped(unsigned long id, int* x, int* y) {
    Read();
    // The frame round the window: its ancestor just below the root.
    const Window root = DefaultRootWindow(d);
    Window top = id, up = id, rootOf = 0, *children = nullptr;
    unsigned int count = 0;
    while (XQueryTree(d, up, &rootOf, &up, &children, &count)) {
        XFree(children);
        if (up == root || up == 0) {
            break;
        }
        top = up;
    }
    const auto it = places.find(top);
    if (it == places.end() || !it->second.mapped) {
        return false;
    }
    *x = it->second.firstX;
    *y = it->second.firstY;
    return true;
}

bool Cover::Show(const std::string& display, int x, int y, int width, int height, uint32_t rgb) {
    // A repeated Show replaces the earlier window instead of adding a second one.
    Remove();
    d = XOpenDisplay(display.c_str());
    if (!d) {
        return false;
    }
    XSetWindowAttributes a{};
    // The server maps such a window directly, without asking a window manager, so it appears
    // exactly where it is put.
    a.override_redirect = True;
    a.background_pixel = rgb; // the 24-bit TrueColor visual of the test servers
    const Window w =
        XCreateWindow(d, DefaultRootWindow(d), x, y, width, height, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, w);
    XSync(d, False);
    return true;
}

void Cover::Remove() {
    if (d) {
        XCloseDisplay(d); // and the window with it
        d = nullptr;
    }
}

// Without override_redirect the window goes through the manager, which reads the type and struts
// as it takes the window in. They are therefore set before the mapping. On a screen 768 high, a
// height of 40 puts the panel at y 728.
bool Panel::Show(const std::string& display, int height, uint32_t rgb) {
    d = XOpenDisplay(display.c_str());
    if (!d) {
        return false;
    }
    const int screenWidth = DisplayWidth(d, DefaultScreen(d));
    const int screenHeight = DisplayHeight(d, DefaultScreen(d));
    XSetWindowAttributes a{};
    a.background_pixel = rgb;
    const Window w =
        XCreateWindow(d, DefaultRootWindow(d), 0, screenHeight - height, screenWidth, height, 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &a);
    XStoreName(d, w, "Panel");
    // Where it is put, so that a manager keeps it there.
    XSizeHints place{};
    place.flags = USPosition | PPosition;
    place.x = 0;
    place.y = screenHeight - height;
    XSetWMNormalHints(d, w, &place);
    const Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, (const unsigned char*)&dock, 1);
    // left, right, top, bottom, then each strip's extent along its edge.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, screenWidth - 1};
    // Format 32 properties are passed as long. On a screen 1024 wide with height 40, the bottom
    // strut is 40 and the last two values say that it runs from x 0 to 1023.
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char*)strut, 12);
    // The older property has no extents, so the first four values of the same array serve for it.
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char*)strut, 4);
    XMapRaised(d, w);
    // Mapping is up to the manager, so this polls for about two seconds (200 rounds of 10 ms). On
    // false the window still exists until the Panel is destroyed.
    for (int i = 0; i < 200; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
            return true;
        }
        usleep(10000);
    }
    return false;
}

Panel::~Panel() {
    if (d) {
        XCloseDisplay(d); // and the window with it
    }
}
