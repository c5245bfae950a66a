// Mends two gaps of the browser build's C library: it has no getrandom,
// which the profile code uses to name its temporary files, and its umask
// starts at 0777, which would give every file that the program creates no
// permissions at all. Files are created as on a desktop system, with 022.
#include <cstddef>
#include <sys/random.h>
#include <sys/stat.h>

namespace {
mode_t creationMask = 022;
}

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < length) {
        const size_t part = length - done < 256 ? length - done : 256; // getentropy's limit
        if (getentropy(bytes + done, part) != 0) {
            return done != 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += part;
    }
    return static_cast<ssize_t>(done);
}

extern "C" mode_t umask(mode_t mask) {
    const mode_t old = creationMask;
    creationMask = mask & 0777;
    return old;
}
