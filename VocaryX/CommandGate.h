// Keeps the studio's actions out of the host's own work. A command reaches the host whenever the host waits
// on the spy server, and that is mostly in the middle of something: a translation walk posting a lookup,
// a dictionary posting each file it reads. A query is answered at once; an action (a language switch, a
// reload, a refresh, Translate) run there would pull the store and the registrations out from under the
// walk. So while any hold is in place, actions wait in order and run when the last hold goes.
#pragma once

#include <deque>
#include <functional>

namespace VocaryX {

class CommandGate {
public:
    // Placed around every call to the spy server and every operation that walks the process's objects.
    class Hold {
    public:
        explicit Hold(CommandGate& gate) : gate_(gate) { ++gate_.holds_; }
        ~Hold() { gate_.release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CommandGate& gate_;
    };

    // True when nothing holds the gate: an action may run now.
    bool open() const { return holds_ == 0 && !running_; }
    // Runs the action now when the gate is open, else once it opens. An action that fails is dropped:
    // the studio asked for it, and nothing of the host waits for its outcome.
    void runOrDefer(std::function<void()> action);
    size_t waiting() const { return waiting_.size(); }
    // Forgets the actions that wait (the link is let go).
    void dropWaiting() { waiting_.clear(); }

private:
    void release() noexcept;
    void runWaiting() noexcept;

    int holds_ = 0;
    bool running_ = false;
    std::deque<std::function<void()>> waiting_;
};

} // namespace VocaryX
