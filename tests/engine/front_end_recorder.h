// A FrontEnd for tests that logs every service call, in order, as text such as
// "InvalidateCells 4 13 4 15" or "SetFace 78". Like the program's own SetFace it
// stores the face in gameState.face. Hooks let a test act inside a call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace recorder {

extern std::vector<std::string> calls;
extern uint32_t calendarSeconds; // what CalendarSeconds returns
extern std::function<void()> onSetFace;
extern std::function<void()> onPlayClearSound;
extern std::function<void()> onPlayLandingSound;
extern std::function<void()> onEnterHighScore;

// Empties the log, clears the hooks, sets calendarSeconds to 0 and installs the
// recorder into FrontEnd.
void Install();

} // namespace recorder
