// The browser build's C library has getentropy but no getrandom, which the
// profile code uses to name its temporary files.
#include <cstddef>
#include <sys/random.h>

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
