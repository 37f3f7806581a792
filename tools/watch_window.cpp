// watch-window: starts a program on the X display, waits for its first window to be shown, checks that it
// stays up for a while and ends it. The exit status is 0 when the window showed and the program was still
// running at the end; the program's own output passes through.
//
// Usage: watch-window [--stay SECONDS] [--timeout SECONDS] PROGRAM [ARGUMENTS...]
//        (defaults: 3 s up after the window shows, 60 s for the window to show)
#include "tools/WindowWatch.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    double stay = 3, timeout = 60;
    int first = 1;
    for (; first + 1 < argc; first += 2) {
        const std::string_view option = argv[first];
        if (option == "--stay")
            stay = std::atof(argv[first + 1]);
        else if (option == "--timeout")
            timeout = std::atof(argv[first + 1]);
        else
            break;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: watch-window [--stay SECONDS] [--timeout SECONDS] PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const std::vector<std::string> program(argv + first, argv + argc);
    const char* name = argv[first];

    windowwatch::WindowWatch watch;
    if (!watch.connected()) {
        std::fprintf(stderr, "watch-window: %s\n", watch.error().c_str());
        return 2;
    }
    const windowwatch::Start start = watch.start(program, timeout);
    if (!start.shown) {
        std::fprintf(stderr, "%s: %s\n", name, start.failure.c_str());
        windowwatch::stop(start.pid);
        return 1;
    }
    std::printf("%s: window \"%s\" shown after %.0f ms\n", name, start.title.c_str(), start.seconds * 1000);
    std::fflush(stdout);
    int status = 0;
    if (!windowwatch::staysUp(start.pid, stay, &status)) {
        std::fprintf(stderr, "%s: ended within %.0f s of showing its window (%s)\n", name, stay,
                     windowwatch::describeStatus(status).c_str());
        return 1;
    }
    std::printf("%s: still up after %.0f s\n", name, stay);
    windowwatch::stop(start.pid);
    return 0;
}
