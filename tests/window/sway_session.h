// A private sway compositor for one test, on its headless back-end with the
// pixman renderer (no GPU), run as an unprivileged user because sway refuses
// root; programs under it run as that user too. Screenshots come from grim,
// keys from wtype, window control from swaymsg.
#pragma once

#include "x_session.h"

#include <string>
#include <vector>

// Where sway shows a window, in the output's logical coordinates.
struct SwayWindow {
    bool found = false;
    bool floating = false;
    int x = 0, y = 0, width = 0, height = 0; // the content, decorations excluded
};

class SwaySession {
  public:
    SwaySession() = default;
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;
    ~SwaySession();
    // One headless output of width x height pixels at this scale; windows
    // of app_id "trilith" float at their own size, or are tiled.
    bool Start(int width, int height, int scale, bool floating);
    // Ends the compositor, as when the desktop session ends under a program.
    void StopCompositor() { sway.Kill(); }
    // A folder that the session's user owns, kept until the session ends.
    const std::string& Folder() const { return folder; }
    // A new folder in it that the user owns; "" when it cannot be made.
    std::string UserFolder(const std::string& name);
    int Scale() const { return scale; }
    // The environment of a client of this compositor: WAYLAND_DISPLAY and
    // XDG_RUNTIME_DIR set, DISPLAY removed; extra entries after these.
    std::vector<std::string> ClientEnv(const std::vector<std::string>& extra = {}) const;
    // Starts argv as the session's user in folder cwd.
    bool StartAsUser(Child& child, const std::vector<std::string>& argv, const std::string& cwd,
                     const std::vector<std::string>& env);
    // Runs argv as the session's user under the compositor; true when it exits 0.
    bool Run(const std::vector<std::string>& argv, std::vector<std::string>* out = nullptr);
    // Compositors that draw no title bars, beside it or instead of it; their
    // clients take InnerEnv, and Find and Shoot then look at them.
    // Weston on its headless back-end (no seat: nothing types there), or
    // nested in this sway as a window of it, where the keys typed at sway
    // reach weston's clients as its own seat's.
    bool StartWeston(int width, int height, bool inSway);
    // GNOME's mutter, nested in an X server as a window of it at its top
    // left corner: keys typed at that window reach its clients.
    bool StartMutter(XSession& x);
    void StopInner();
    std::vector<std::string> InnerEnv(const std::vector<std::string>& extra = {}) const;
    SwayWindow Find(const std::string& appId);
    SwayWindow FindTitled(const std::string& title);
    // The whole output, in its physical pixels; with the pointer's cursor.
    Screenshot Shoot(bool withCursor = false);

  private:
    bool Prepare();
    std::vector<std::string> AsUser(const std::vector<std::string>& argv) const;
    SwayWindow FindBy(const std::string& field, const std::string& value);
    SwayWindow FindInWeston(const std::string& title);
    bool WaitForInner();
    bool ReadPng(const std::string& path, Screenshot* shot);
    Child sway, inner;
    enum { OnSway, OnWeston, OnMutter } on = OnSway;
    XSession* mutterScreen = nullptr;
    std::string folder, runtime;
    int scale = 1;
    unsigned uid = 0, gid = 0;
    bool asOther = false;
};

// Where a screenshot shows the game's Easy frame at the start of a game.
SwayWindow FindFrame(const Screenshot& shot);

// A copy of the program at path in the session's folder, where its user can
// run it wherever the build lies; "" when it cannot be copied.
std::string CopyForUser(SwaySession& session, const std::string& path);
