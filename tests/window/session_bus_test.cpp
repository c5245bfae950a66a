// The real trilith program and the session bus: with none to be had it starts
// no program (libdbus would run dbus-launch from PATH), and a bus that is
// there, named or at the user's own place, is still used.
#include "x_session.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Milliseconds that Shown keeps polling before it gives up, and the limit handed to the wait for
// the daemon's address line.
constexpr int StartMs = 10000;

// Polls the top windows with 20 ms between looks and ends as soon as one matches. A window that
// exists but is not yet viewable does not count. The do loop looks at least once, however late the
// deadline is reached.
bool Shown(XSession& x, const std::string& name) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartMs);
    do {
        for (const XWindow& w : x.TopWindows()) {
            if (w.name == name && w.viewable) {
                return true;
            }
        }
        usleep(20000);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// The programs on the bus, by their unique names; the one that asks is one.
int Connections(const std::string& address, const std::string& folder) {
    // std::system hands back only an exit status, so the reply goes through a file, overwritten by
    // each call.
    const std::string out = folder + "/names";
    const std::string command = "dbus-send --bus='" + address +
                                "' --print-reply --dest=org.freedesktop.DBus "
                                "/org/freedesktop/DBus org.freedesktop.DBus.ListNames > " +
                                out;
    // A bus that does not answer gives -1, which can match neither the 1 nor the 2 the test asks
    // for.
    if (std::system(command.c_str()) != 0) {
        return -1;
    }
    std::ifstream in(out);
    int n = 0;
    // Unique names begin with a colon, well-known ones do not. A reply holding
    // "org.freedesktop.DBus", ":1.0" and ":1.1" therefore counts as 2.
    for (std::string word; in >> word;) {
        n += word.rfind("\":", 0) == 0;
    }
    return n;
}

TEST(SessionBus, NoneIsStartedAndOneThereIsUsed) {
    enum Bus { NoBus, NamedBus, UserBus };
    struct Case {
        const char* name;
        Bus bus;
        bool runtimeFolder; // XDG_RUNTIME_DIR set, as a desktop session has it
    };
    const Case cases[] = {
        {"no bus", NoBus, true},
        {"no bus, no runtime folder", NoBus, false},
        {"a bus named", NamedBus, true},
        {"the user's bus", UserBus, true},
    };
    for (const auto& [name, bus, runtimeFolder] : cases) {
        SCOPED_TRACE(name);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trilith-bus-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        const std::string folder = pattern, runtime = folder + "/run", bin = folder + "/bin";
        std::filesystem::create_directories(runtime);
        std::filesystem::create_directories(bin);
        chmod(runtime.c_str(), 0700);
        // A dbus-launch first in PATH that tells when it is run.
        const std::string launched = folder + "/launched";
        {
            // The block closes the stream, so the script is whole before anything can run it. Its
            // exit status of 1 gives the caller no bus.
            std::ofstream script(bin + "/dbus-launch");
            script << "#!/bin/sh\necho \"$@\" >> '" << launched << "'\nexit 1\n";
        }
        chmod((bin + "/dbus-launch").c_str(), 0755);

        Child daemon;
        std::string address;
        if (bus != NoBus) {
            // The user's bus sits at "bus" in the runtime folder, where libdbus looks when no
            // address is given. The named one lies outside that folder, so only its address leads
            // to it.
            const std::string socket = bus == UserBus ? runtime + "/bus" : folder + "/named-bus";
            ASSERT_TRUE(daemon.Start({"dbus-daemon", "--session", "--nofork", "--print-address",
                                      "--address=unix:path=" + socket},
                                     {}));
            address = daemon.Expect("unix:", StartMs);
            ASSERT_NE(address, "") << daemon.Stderr();
            // The baseline is dbus-send itself. Later the same question gives 2: the game and a
            // new dbus-send.
            ASSERT_EQ(Connections(address, folder), 1);
        }

        XSession x;
        ASSERT_TRUE(x.Start(1280, 1024));
        std::vector<std::string> env = ProbeEnv();
        // Only the named case passes the address on. For the user's bus it stays blank, so the
        // game has to find the socket through XDG_RUNTIME_DIR.
        env.insert(env.end(), {"DISPLAY=" + x.Display(), "WAYLAND_DISPLAY=",
                               "XDG_RUNTIME_DIR=" + (runtimeFolder ? runtime : ""),
                               std::string("PATH=") + bin + ":" + std::getenv("PATH"),
                               "DBUS_SESSION_BUS_ADDRESS=" + (bus == NamedBus ? address : "")});
        Child game;
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        const bool started = game.Start({TRILITH_PATH}, env);
        // Restored before the assertion, which would leave the test at once and keep the whole
        // process in the case's folder.
        std::filesystem::current_path(previous);
        ASSERT_TRUE(started);
        EXPECT_TRUE(Shown(x, "Trilith")) << game.Stderr();
        EXPECT_FALSE(std::filesystem::exists(launched));
        if (bus != NoBus) {
            EXPECT_EQ(Connections(address, folder), 2) << "the game is on the bus";
        }
        game.Kill();
        daemon.Kill();
        std::filesystem::remove_all(folder);
    }
}

} // namespace
