// Plays the game on the headless host and writes the README's pictures of
// it into a folder: a game in play on each difficulty, the pause banner, the
// High Scores dialog after three games, GAME OVER, and a game with the
// symbols on the jewels. The headless host's
// clock is virtual and the games are seeded from a calendar that follows it,
// so every run makes the same pictures.
//
//   readme-pictures docs
#include "engine/front_end_services.h"
#include "game/front_end.h"
#include "pm/hosts/headless/headless.h"
#include "resources/ids.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A fixed day, moving on with the virtual clock, as the seed of every game.
uint32_t VirtualCalendar() {
    return 946684800u + HeadlessNow() / 1000;
}

struct Step {
    std::function<bool()> ready;
    std::function<void()> action;
};

std::vector<Step> steps;
size_t next = 0;
uint32_t lastStepAt = 0;
HWND frame = NULLHANDLE;
std::filesystem::path folder;
int failures = 0;

void Then(std::function<bool()> ready, std::function<void()> action) {
    steps.push_back({std::move(ready), std::move(action)});
}

std::function<bool()> After(uint32_t ms) {
    return [ms] { return HeadlessNow() >= lastStepAt + ms; };
}

bool Visible(const char* title) {
    for (const HeadlessWindow& w : HeadlessWindows())
        if (w.visible && w.title == title)
            return true;
    return false;
}

std::function<bool()> Showing(const char* title) {
    return [title] { return Visible(title); };
}

void Press(PmHostKey key) {
    HeadlessPress(HeadlessNow(), key);
}

void Command(USHORT id) {
    WinPostMsg(WinWindowFromID(frame, FID_CLIENT), WM_COMMAND, MPFROM2SHORT(id, 0), 0);
}

// Writes the screen as it is. It must show the main window alone, or with the
// one dialog named: a picture of anything else would only mislead.
void Shot(const char* name, const char* dialog = nullptr) {
    std::vector<std::string> shown;
    for (const HeadlessWindow& w : HeadlessWindows())
        if (w.visible)
            shown.push_back(w.title);
    std::vector<std::string> expected = {"Trilith"};
    if (dialog != nullptr)
        expected.push_back(dialog);
    std::string path = (folder / name).string();
    if (shown != expected) {
        std::string titles;
        for (const std::string& title : shown)
            titles += " \"" + title + "\"";
        std::fprintf(stderr, "readme-pictures: %s: the screen shows%s\n", name, titles.c_str());
        ++failures;
    } else if (!HeadlessWriteScreenPng(path.c_str())) {
        std::fprintf(stderr, "readme-pictures: cannot write %s\n", path.c_str());
        ++failures;
    }
}

// A few pieces played with some thought: each one moved to a column of its
// own, now and then cycled, then dropped.
void PlayPieces(int count) {
    static const int Moves[] = {-3, 2, -1, 3, 0, -2, 1, -3, 2, 0, -1, 3};
    for (int i = 0; i < count; ++i) {
        Then(After(300), [i] {
            const int move = Moves[i % 12];
            uint32_t at = HeadlessNow();
            for (int k = 0; k < (move < 0 ? -move : move); ++k)
                HeadlessPress(at += 20, move < 0 ? PmKeyLeft : PmKeyRight);
            if (i % 3 == 1)
                HeadlessPress(at += 20, PmKeyUp);
            HeadlessPress(at + 20, PmKeyDown);
        });
    }
}

// Drops pieces where they come until the name dialog asks for a name, then
// gives it and waits for the table.
void PlayToTheEnd(const char* name) {
    for (int i = 0; i < 60; ++i)
        Then(After(100), [] {
            if (!Visible("Congratulations"))
                Press(PmKeySpace);
        });
    Then(Showing("Congratulations"), [name] {
        HeadlessType(HeadlessNow(), name);
        HeadlessPress(HeadlessNow() + 20, PmKeyReturn);
    });
    Then(Showing("High Scores"), [] {});
}

void Script() {
    // The first start is on Easy.
    Then(After(0), [] { frame = WinQueryActiveWindow(HWND_DESKTOP); });
    PlayPieces(10);
    Then(After(2500), [] { Shot("screenshot-easy.png"); });

    Then(After(0), [] { Command(IDM_NORMAL); });
    PlayPieces(9);
    Then(After(2000), [] { Shot("screenshot-normal.png"); });
    Then(After(0), [] { Press(PmKeyReturn); });
    Then(After(200), [] { Shot("screenshot-paused.png"); });
    Then(After(0), [] { Press(PmKeyReturn); });

    Then(After(0), [] { Command(IDM_HARD); });
    PlayPieces(8);
    Then(After(1500), [] { Shot("screenshot-hard.png"); });

    // Three games on Hard, so that the table has more than one name in it.
    PlayToTheEnd("Ann");
    Then(After(100), [] { Press(PmKeyReturn); });
    Then(After(300), [] { Press(PmKeyReturn); });
    PlayPieces(6);
    PlayToTheEnd("Bob");
    Then(After(100), [] { Press(PmKeyReturn); });
    Then(After(300), [] { Press(PmKeyReturn); });
    PlayPieces(12);
    PlayToTheEnd("Cleo");
    Then(After(300), [] { Shot("screenshot-highscores.png", "High Scores"); });
    Then(After(0), [] { Press(PmKeyReturn); });
    Then(After(500), [] { Shot("screenshot-gameover.png"); });
    // A new game with the symbols on the jewels.
    Then(After(0), [] {
        Command(IDM_SYMBOLS);
        Press(PmKeyReturn);
    });
    PlayPieces(10);
    Then(After(2500), [] { Shot("screenshot-symbols.png"); });
    Then(After(0), [] { Command(IDM_EXIT); });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::error_code error;
    folder = std::filesystem::absolute(argv[1], error);
    if (error || !std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "%s: not a folder: %s\n", argv[0], argv[1]);
        return 2;
    }
    // A first start: no profile yet, in a folder of its own.
    std::string work = (std::filesystem::temp_directory_path() / "readme-pictures-XXXXXX").string();
    if (mkdtemp(work.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    std::filesystem::current_path(work);

    Script();
    HeadlessReset();
    FrontEnd.CalendarSeconds = VirtualCalendar;
    HeadlessOnWait([] {
        if (next < steps.size() && steps[next].ready()) {
            lastStepAt = HeadlessNow();
            steps[next++].action();
        }
    });
    int status = TrilithMain();

    std::filesystem::current_path(folder);
    std::filesystem::remove_all(work);
    if (next < steps.size()) {
        std::fprintf(stderr, "%s: the game ended at step %zu of %zu\n", argv[0], next,
                     steps.size());
        return 1;
    }
    return status == 0 && failures == 0 ? 0 : 1;
}
