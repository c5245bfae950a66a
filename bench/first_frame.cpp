// first_frame X Y RRGGBB PROGRAM...: starts PROGRAM on the X display of
// $DISPLAY and waits until the screen pixel (X, Y) shows the colour; prints
// "first-frame MS pid PID" with the milliseconds from exec to then, and
// leaves the program running. Exits 1 when the colour has not come in 10 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: first_frame X Y RRGGBB PROGRAM...\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const unsigned long colour = std::strtoul(argv[3], nullptr, 16);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_frame: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[4], nullptr, nullptr, argv + 4, environ) != 0) {
        std::perror("first_frame");
        return 2;
    }
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
        if (image) {
            XDestroyImage(image);
        }
        if (pixel == colour) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            std::printf("first-frame %.1f pid %d\n", ms, static_cast<int>(pid));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::printf("first-frame none pid %d\n", static_cast<int>(pid));
    return 1;
}
