// A private X server for one test, the probe program under it, and what the
// tests need to look at: windows, pixels of the screen, the probe's output.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A child process with its stdout and stderr on pipes.
class Child {
  public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();
    // env entries replace or add to the test's environment; "NAME=" with
    // nothing after it removes NAME.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    // The next stdout line that starts with prefix, within timeoutMs; "" if
    // none came. Lines read on the way are kept in Lines().
    std::string Expect(const std::string& prefix, int timeoutMs);
    // Waits for the exit; the exit status, or -1 after timeoutMs (then kills).
    int Wait(int timeoutMs);
    void Kill();
    const std::vector<std::string>& Lines() const { return lines; }
    pid_t Pid() const { return pid; }
    std::string Stderr();

  private:
    bool ReadLine(std::string* line, int timeoutMs);
    pid_t pid = -1;
    int out = -1, err = -1;
    std::string pending;
    std::vector<std::string> lines;
};

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first
    uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

struct XWindow {
    unsigned long id = 0;
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
    bool overrideRedirect = false;
    unsigned long transientFor = 0; // the window it belongs to, for the window manager
    std::string program;            // its class (WM_CLASS): the program that made it
};

// A program's window under a window manager: where its content is on the
// screen, and the manager's frame round it as the player sees it.
struct ManagedWindow {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0; // the content, screen pixels
    int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
    bool viewable = false;
    int stacking = -1; // its frame's place among the screen's windows, bottom first
    unsigned long transientFor = 0;
};

class XSession {
  public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession();
    // A server with one screen; dpi also sets Xft.dpi, as a scaled desktop does.
    bool Start(int width, int height, int dpi = 96);
    const std::string& Display() const { return display; }
    // Runs a command with DISPLAY set to this server; true when it exits 0.
    bool Run(const std::string& command);
    // The probe program under this server.
    bool StartProbe(Child& probe, const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {});
    std::vector<XWindow> TopWindows();
    XWindow FindNamed(const std::string& name);
    Screenshot Shoot();
    // The window system's close request (WM_DELETE_WINDOW), as a close button sends it.
    bool RequestClose(unsigned long window);
    // The named window wherever a window manager has put it; id 0 if none.
    ManagedWindow FindManaged(const std::string& name);
    // The actions that a window manager allows on a window
    // (_NET_WM_ALLOWED_ACTIONS), without their "_NET_WM_ACTION_" prefix.
    std::vector<std::string> AllowedActions(unsigned long window);
    // The area a window manager leaves to windows, its panels excluded
    // (_NET_WORKAREA); the whole screen when it says nothing.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
        bool published = false; // by the manager
    };
    Area WorkArea();

  private:
    Child server;
    std::string display;
};

// Where the root's children (the managers' frames, and windows without a
// frame) were at the moment each was first mapped, watched from before the
// program starts: a window that the manager maps at one place and then
// moves would jump on the screen.
class MapWatch {
  public:
    MapWatch() = default;
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;
    ~MapWatch();
    bool Start(const std::string& display);
    // Reads what has happened so far; the place of the top-level window
    // (id) when it was first mapped, false if it has not been.
    bool FirstMapped(unsigned long id, int* x, int* y);

  private:
    struct Place {
        int x = 0, y = 0;
        bool mapped = false;
        int firstX = 0, firstY = 0;
    };
    void Read();
    struct _XDisplay* d = nullptr;
    std::map<unsigned long, Place> places;
};

// Another program's window, of one colour, over part of the screen while it
// lives (no window manager frames it).
class Cover {
  public:
    Cover() = default;
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;
    ~Cover() { Remove(); }
    bool Show(const std::string& display, int x, int y, int width, int height, uint32_t rgb);
    void Remove();

  private:
    struct _XDisplay* d = nullptr;
};

// A desktop's panel along the bottom of the screen while it lives: a dock
// window that reserves its strip (_NET_WM_STRUT_PARTIAL), so that managers
// keep other windows off it.
class Panel {
  public:
    Panel() = default;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    ~Panel();
    // Once it is on the screen (a manager maps it when it has taken it in).
    bool Show(const std::string& display, int height, uint32_t rgb);

  private:
    struct _XDisplay* d = nullptr;
};

// Where the probe program was built, and the sanitizers' settings for it.
std::string ProbePath();
std::vector<std::string> ProbeEnv();
