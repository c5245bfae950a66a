/*
 * Stands in for the program's front end and writes each service call the engine makes to one
 * shared log. Install must run before the engine is used, since it both empties that log and
 * points FrontEnd at the functions here. Four of the services then run a hook, through which a
 * test can look at the engine in the middle of an operation.
 */
#include "front_end_recorder.h"

#include "engine.h"
#include "front_end_services.h"

namespace recorder {

std::vector<std::string> calls;
uint32_t calendarSeconds;
std::function<void()> onSetFace;
std::function<void()> onPlayClearSound;
std::function<void()> onPlayLandingSound;
std::function<void()> onEnterHighScore;

namespace {

void Run(const std::function<void()>& hook) {
    // Calling an empty std::function throws, and hooks are empty unless a test sets them.
    if (hook) {
        hook();
    }
}

void InvalidateCells(int x1, int y1, int x2, int y2) {
    calls.push_back("InvalidateCells " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                    std::to_string(x2) + " " + std::to_string(y2));
}

void InvalidateAll() {
    calls.push_back("InvalidateAll");
}

void SetFace(int faceId) {
    calls.push_back("SetFace " + std::to_string(faceId));
    gameState.face = faceId;
    // The hook runs last, so it sees both the log entry and the new face.
    Run(onSetFace);
}

void PlayLandingSound() {
    calls.push_back("PlayLandingSound");
    Run(onPlayLandingSound);
}

void PlayClearSound() {
    calls.push_back("PlayClearSound");
    Run(onPlayClearSound);
}

void EnterHighScore() {
    calls.push_back("EnterHighScore");
    Run(onEnterHighScore);
}

uint32_t CalendarSeconds() {
    calls.push_back("CalendarSeconds");
    return calendarSeconds;
}

} // namespace

void Install() {
    calls.clear();
    calendarSeconds = 0;
    onSetFace = nullptr;
    onPlayClearSound = nullptr;
    onPlayLandingSound = nullptr;
    onEnterHighScore = nullptr;
    // Filled by position: four services share the signature void(), so the compiler would accept
    // them in the wrong order.
    FrontEnd = {InvalidateCells, InvalidateAll,  SetFace,        PlayLandingSound,
                PlayClearSound,  EnterHighScore, CalendarSeconds};
}

} // namespace recorder
