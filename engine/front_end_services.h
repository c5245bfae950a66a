// The engine's only way out: painting, sound and the high-score dialogs. The program
// installs its own services at start-up; until then each one does nothing, except
// CalendarSeconds, which reads the system clock.
#pragma once

#include <cstdint>

struct FrontEndServices {
    void (*InvalidateCells)(int x1, int y1, int x2, int y2);
    void (*InvalidateAll)();
    void (*SetFace)(int faceId);
    void (*PlayLandingSound)();
    void (*PlayClearSound)();
    void (*EnterHighScore)();
    uint32_t (*CalendarSeconds)(); // seed source of NewGame
};

extern FrontEndServices FrontEnd;
