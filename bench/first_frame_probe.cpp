// Measures a program's start-up as a user sees it: from fork to the first
// poll (every millisecond) that finds a new top-level window on the X
// display drawn with more than one colour. Prints the milliseconds, then
// ends the program. Used by bench/idle-cpu to compare the editor with a
// minimal Qt window on the same display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

// A window may vanish between listing it and reading it; that is no error here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::set<Window> TopLevels(Display* display) {
    std::set<Window> result;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        result.insert(children, children + count);
        XFree(children);
    }
    return result;
}

bool DrawnInSeveralColours(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
        attributes.width < 2 || attributes.height < 2) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    // The probe shares the machine with the program it measures: the usual
    // 32-bit pixels are compared in place, not one XGetPixel call each.
    bool several = false;
    if (image->bits_per_pixel == 32) {
        std::uint32_t first = 0;
        std::memcpy(&first, image->data, 4);
        for (int y = 0; y < image->height && !several; ++y) {
            const char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
            for (int x = 0; x < image->width; ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, row + 4 * x, 4);
                if (pixel != first) {
                    several = true;
                    break;
                }
            }
        }
    } else {
        const unsigned long first = XGetPixel(image, 0, 0);
        for (int y = 0; y < image->height && !several; ++y) {
            for (int x = 0; x < image->width; ++x) {
                if (XGetPixel(image, x, y) != first) {
                    several = true;
                    break;
                }
            }
        }
    }
    XDestroyImage(image);
    return several;
}

double Milliseconds(const timespec& from, const timespec& to) {
    return (to.tv_sec - from.tv_sec) * 1e3 + (to.tv_nsec - from.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: cannot open the X display\n", argv[0]);
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const std::set<Window> before = TopLevels(display);

    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    if (child < 0) return 2;

    constexpr double kGiveUpMs = 30000;
    timespec next = start;
    double found = -1;
    for (;;) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (Milliseconds(start, now) > kGiveUpMs || waitpid(child, nullptr, WNOHANG) == child) break;
        for (Window window : TopLevels(display)) {
            if (before.count(window) == 0 && DrawnInSeveralColours(display, window)) {
                clock_gettime(CLOCK_MONOTONIC, &now);
                found = Milliseconds(start, now);
                break;
            }
        }
        if (found >= 0) break;
        // The next whole millisecond after the start, however long the poll took.
        next.tv_nsec += 1000000;
        if (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            ++next.tv_sec;
        }
        if (Milliseconds(next, now) > 0) next = now;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }

    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (found < 0) {
        std::fprintf(stderr, "%s: no window drawn by %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%.1f\n", found);
    return 0;
}
