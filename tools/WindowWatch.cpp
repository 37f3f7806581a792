/*
 * Starts a program on the X display and waits until one of its top-level windows answers pings,
 * then reports how long that took and the window's title. The constructor connects through XCB,
 * takes the root of the display's screen, asks for its structure and substructure events and looks
 * up the atoms it needs. start spawns the program with Qt forced onto xcb, takes the first mapped
 * normal window whose _NET_WM_PID is the child, and pings it until kPings answers arrive. staysUp,
 * stop and describeStatus let callers then watch, end and describe the child.
 */
#include "tools/WindowWatch.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace windowwatch {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// This process's environment with entry ("NAME=value") in place of the variable of the same name.
std::vector<std::string> environmentWith(const std::string& entry)
{
    // `name` keeps the '='. "QT_QPA_PLATFORM=" then matches only that variable, not one such as
    // QT_QPA_PLATFORMTHEME, and the new entry is added at the end.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::vector<std::string> result;
    for (char** variable = environ; *variable; ++variable) {
        if (std::string_view(*variable).substr(0, name.size()) != name)
            result.emplace_back(*variable);
    }
    result.push_back(entry);
    return result;
}

// XCB replies and events are allocated with malloc, so std::free releases them.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

unsigned internAtom(xcb_connection_t* c, const char* name)
{
    // With only_if_exists set to 0 the server creates the atom if needed. The call blocks for the
    // reply and gives XCB_ATOM_NONE on failure.
    ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr), &std::free);
    return reply ? reply->atom : unsigned(XCB_ATOM_NONE);
}

// A program that answers this many pings in a row is taken to be up and handling its events.
constexpr int kPings = 2;

} // namespace

WindowWatch::WindowWatch()
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even on failure, and it must still be disconnected.
    // connection_ stays null, and start reports error_.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        error_ = "cannot open the display (DISPLAY is \"" + std::string(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") + "\")";
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps the iterator to the screen that xcb_connect picked from DISPLAY.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    // Top-level windows are the root's children: their mapping is a substructure event of the root. A ping's
    // answer goes to the root with the structure mask.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    wmProtocols_ = internAtom(c, "WM_PROTOCOLS");
    netWmPing_ = internAtom(c, "_NET_WM_PING");
    netWmPid_ = internAtom(c, "_NET_WM_PID");
    netWmName_ = internAtom(c, "_NET_WM_NAME");
    utf8String_ = internAtom(c, "UTF8_STRING");
    xcb_flush(c);
    // Set last, so a non-null connection_ means setup finished.
    connection_ = c;
}

WindowWatch::~WindowWatch()
{
    if (connection_)
        xcb_disconnect(connection_);
}

bool WindowWatch::belongsTo(unsigned window, pid_t pid)
{
    ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, netWmPid_, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    // Requires a 32-bit property of at least four bytes before reading the first value. A window
    // without _NET_WM_PID therefore never counts as the child's.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return false;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) == static_cast<uint32_t>(pid);
}

std::string WindowWatch::titleOf(unsigned window)
{
    ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, netWmName_, utf8String_, 0, 256), nullptr),
        &std::free);
    if (!reply)
        return {};
    // The length argument of 256 is in 4-byte units, so at most 1024 bytes of title come back; a
    // missing property gives an empty string.
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       xcb_get_property_value_length(reply.get()));
}

void WindowWatch::ping(unsigned window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = wmProtocols_;
    event.data.data32[0] = netWmPing_;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // The answer carries the window back in data32[2], which start checks to match it to this
    // ping.
    event.data.data32[2] = window;
    // Sent with no mask: it goes to the client that made the window.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

Start WindowWatch::start(const std::vector<std::string>& argv, double timeoutSeconds)
{
    Start result;
    // Without a connection, the constructor's error is returned; an empty argv gives "nothing to
    // start".
    if (!connection_ || argv.empty()) {
        result.failure = connection_ ? "nothing to start" : error_;
        return result;
    }
    std::vector<char*> args, env;
    // posix_spawnp takes non-const pointers; argv and `environment` outlive the spawn, so the
    // pointers stay valid.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The window is looked for on this display, whatever platform the caller's environment gives Qt.
    const std::vector<std::string> environment = environmentWith("QT_QPA_PLATFORM=xcb");
    for (const std::string& entry : environment)
        env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);

    // Events of an earlier program are no concern of this one.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(connection_))
        std::free(stale);

    const Clock::time_point begun = Clock::now();
    if (int error = ::posix_spawnp(&result.pid, args[0], nullptr, nullptr, args.data(), env.data()); error != 0) {
        result.pid = -1;
        result.failure = "cannot start " + argv[0] + ": " + std::strerror(error);
        return result;
    }

    unsigned window = 0;
    int answers = 0;
    pollfd display{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (secondsSince(begun) < timeoutSeconds) {
        int status = 0;
        // The child's exit is reaped here, and pid is set to -1 so a later stop does nothing.
        if (::waitpid(result.pid, &status, WNOHANG) == result.pid) {
            result.failure = "ended before showing a window (" + describeStatus(status) + ")";
            result.pid = -1;
            return result;
        }
        ::poll(&display, 1, 20);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
            // Clearing the high bit, which marks events delivered by SendEvent, lets the ping
            // answers compare equal to XCB_CLIENT_MESSAGE.
            const uint8_t type = event->response_type & 0x7f;
            // Only the first matching window is taken; later maps are ignored.
            if (type == XCB_MAP_NOTIFY && window == 0) {
                auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                // Menus and tool tips bypass the window manager; a program's windows do not.
                if (map->event == root_ && !map->override_redirect && belongsTo(map->window, result.pid)) {
                    window = map->window;
                    ping(window);
                }
            } else if (type == XCB_CLIENT_MESSAGE && window != 0) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                // Other client messages, and answers for other windows, are skipped.
                if (message->type != wmProtocols_ || message->data.data32[0] != netWmPing_ ||
                    message->data.data32[2] != window)
                    continue;
                // With kPings at 2, the first answer sends a second ping and the second answer
                // returns success.
                if (++answers < kPings) {
                    ping(window);
                    continue;
                }
                result.seconds = secondsSince(begun);
                result.shown = true;
                result.title = titleOf(window);
                return result;
            }
        }
        if (xcb_connection_has_error(connection_)) {
            result.failure = "lost the display";
            return result;
        }
    }
    // The timeout is truncated for the message: 2.5 s reads "within 2 s".
    result.failure = window == 0 ? "showed no window" : "mapped a window but did not answer";
    result.failure += " within " + std::to_string(static_cast<int>(timeoutSeconds)) + " s";
    return result;
}

bool staysUp(pid_t pid, double seconds, int* status)
{
    const Clock::time_point begun = Clock::now();
    // Checks at least once even for zero seconds, sleeping 20 ms between checks. false means the
    // process ended and *status holds its wait status.
    do {
        if (::waitpid(pid, status, WNOHANG) == pid)
            return false;
        ::usleep(20000);
    } while (secondsSince(begun) < seconds);
    return true;
}

void stop(pid_t pid)
{
    // kill with 0 or -1 would signal the caller's process group or every process; start leaves -1
    // after a failure.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    // Gives SIGTERM up to five seconds, then kills the process and waits blocking so it is reaped.
    if (!staysUp(pid, 5, &status))
        return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

// Exit codes and signals are decoded with the standard wait macros; any other status is shown as
// its raw number.
std::string describeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "wait status " + std::to_string(status);
}

} // namespace windowwatch
