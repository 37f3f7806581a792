// Serves a file descriptor from the Qt event loop: whenever the descriptor has data to read, the
// callback runs, between user events. A connection's client plugs its dispatch call in here, so that a
// program with a Qt main loop answers incoming calls while it waits for the user.
//
// The callback is not entered again while it runs (a nested event loop inside it, such as a call that
// waits for its answer, does not start a second dispatch), and it may destroy the pump. A descriptor
// whose peer has gone stays readable: the callback that sees the end pauses or destroys the pump, else
// it runs on every turn of the loop.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace qtp {

class DescriptorPump {
public:
    // Needs a QCoreApplication; fd stays the caller's (the pump never closes it).
    DescriptorPump(int fd, std::function<void()> onReadable);
    ~DescriptorPump();
    DescriptorPump(const DescriptorPump&) = delete;
    DescriptorPump& operator=(const DescriptorPump&) = delete;

    int descriptor() const noexcept { return fd_; }
    // A paused pump leaves the descriptor alone until it is enabled again.
    void setEnabled(bool enabled);
    bool isEnabled() const noexcept { return enabled_; }

private:
    void dispatch();

    int fd_;
    std::function<void()> onReadable_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool enabled_ = true;
    bool running_ = false;
    // Set when the pump is destroyed from inside its own callback.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qtp
