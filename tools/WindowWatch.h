// Starts a program on an X display and waits for its first window to be shown: mapped as a top-level window
// of that process and painted. Programs need nothing for it: the watcher sees the window appear on the
// display, then asks it twice in a row for the window manager's ping (_NET_WM_PING), which the program answers
// from its event loop. The first answer follows the events the mapping brought (the expose among them); by the
// second, the paint that the expose asked for has been done and sent to the display.
//
// Used by tools/check-programs (through watch-window) and by the start-time benchmark.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

struct xcb_connection_t;

namespace windowwatch {

// What became of a start.
struct Start {
    pid_t pid = -1;        // the process started; -1 when it could not be started
    bool shown = false;    // its first window was shown
    double seconds = 0;    // from just before the start to the window shown
    std::string title;     // the shown window's title
    std::string failure;   // why not, when not shown
};

// A connection to the display named by DISPLAY that watches its top-level windows. One program is started and
// watched at a time.
class WindowWatch {
public:
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // False when the display could not be opened (the reason in error()).
    bool connected() const { return connection_ != nullptr; }
    const std::string& error() const { return error_; }

    // Starts argv (argv[0] looked up in PATH) on this display (a Qt program on its X platform, whatever
    // QT_QPA_PLATFORM says) and waits up to timeoutSeconds for its first window. A process that ends
    // meanwhile is reaped; one that is still running is left to the caller (stop()).
    Start start(const std::vector<std::string>& argv, double timeoutSeconds);

private:
    bool belongsTo(unsigned window, pid_t pid);
    std::string titleOf(unsigned window);
    void ping(unsigned window);

    xcb_connection_t* connection_ = nullptr;
    unsigned root_ = 0;
    unsigned wmProtocols_ = 0, netWmPing_ = 0, netWmPid_ = 0, netWmName_ = 0, utf8String_ = 0;
    std::string error_;
};

// Whether pid is still running after seconds; when it ended, its wait status goes to *status.
bool staysUp(pid_t pid, double seconds, int* status);

// Ends pid (SIGTERM, then SIGKILL after a few seconds) and reaps it.
void stop(pid_t pid);

// "exit status 3", "killed by signal 11 (Segmentation fault)".
std::string describeStatus(int status);

} // namespace windowwatch
