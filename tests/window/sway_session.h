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
    SwayWindow Find(const std::string& appId);
    SwayWindow FindTitled(const std::string& title);
    // The whole output, in its physical pixels; with the pointer's cursor.
    Screenshot Shoot(bool withCursor = false);

  private:
    std::vector<std::string> AsUser(const std::vector<std::string>& argv) const;
    SwayWindow FindBy(const std::string& field, const std::string& value);
    Child sway;
    std::string folder, runtime;
    int scale = 1;
    unsigned uid = 0, gid = 0;
    bool asOther = false;
};

// A copy of the program at path in the session's folder, where its user can
// run it wherever the build lies; "" when it cannot be copied.
std::string CopyForUser(SwaySession& session, const std::string& path);
