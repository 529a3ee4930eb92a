// Start-up time of an X11 program to its first mapped top-level window, caught as the MapNotify event itself:
// the root window's substructure events are selected before the program is started, so the time is taken when
// the X server maps the window, with no polling between. The program is started with fork and exec; its
// window is the first top-level (not override-redirect) window mapped whose _NET_WM_PID is the child's pid.
// Prints "milliseconds peak_kib": the wall time from just before fork to the MapNotify, and the child's peak
// resident memory (VmHWM) at that moment; then stops the child.
//
// Usage: map-wait COMMAND [ARGUMENTS...]      (DISPLAY names the X server; exit status 1 if no window maps
//                                              within 60 s or the program ends first, 2 on a usage error)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The window's _NET_WM_PID, or -1 when it has none.
long WindowPid(Display* display, Window window, Atom netWmPid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_CARDINAL && format == 32 && count == 1) {
            pid = *reinterpret_cast<long*>(data);
        }
        XFree(data);
    }
    return pid;
}

long PeakKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// A window that was destroyed between its MapNotify and the property read is not an error.
int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: map-wait COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "map-wait: cannot open display '%s'\n", XDisplayName(nullptr));
        return 1;
    }
    XSetErrorHandler(IgnoreXErrors);
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("map-wait: fork");
        return 1;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "map-wait: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }

    int result = 1;
    const Clock::time_point deadline = start + std::chrono::seconds(60);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.override_redirect) {
                continue;
            }
            const Clock::time_point mapped = Clock::now();
            if (WindowPid(display, event.xmap.window, netWmPid) != child) {
                continue;
            }
            const double ms = std::chrono::duration<double, std::milli>(mapped - start).count();
            std::printf("%.1f %ld\n", ms, PeakKib(child));
            result = 0;
            break;
        }
        if (result == 0) {
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "map-wait: %s ended before it mapped a window\n", argv[1]);
            XCloseDisplay(display);
            return 1;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            std::fprintf(stderr, "map-wait: %s mapped no window within 60 s\n", argv[1]);
            break;
        }
        // Wake for the next X event, or every 50 ms to notice a child that ended.
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left < 50 ? left : 50));
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return result;
}
