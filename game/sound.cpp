// The two beep sequences. Each first paints what is pending, so that the
// picture stays on screen while the tones sound; the tones are synchronous.
#include "front_end.h"

#include "options.h"

void PlayLandingSound() {
    UpdateNow();
    if (options.sound == 0) {
        return;
    }
    for (ULONG i = 0; i < 2; ++i) {
        DosBeep(250 * i, 5);
        DosBeep(100 * i, 5);
    }
}

void PlayClearSound() {
    UpdateNow();
    if (options.sound == 0) {
        return;
    }
    for (ULONG i = 0; i < 3; ++i) {
        DosBeep(250 * i, 2);
        DosBeep(50 * i, 2);
        DosBeep(200 * i + 100, 3);
        DosBeep(100 * i + 100, 3);
    }
}
