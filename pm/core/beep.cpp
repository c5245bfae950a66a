// Speaker tones through the host.
#include "core_private.h"

APIRET DosBeep(ULONG frequency, ULONG duration) {
    if (frequency < 37 || frequency > 32767) {
        PmHost.tone(0, duration); // nothing sounds, but the time passes
        return ERROR_INVALID_FREQUENCY;
    }
    PmHost.tone(frequency, duration);
    return NO_ERROR;
}
