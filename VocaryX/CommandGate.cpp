#include "VocaryX/CommandGate.h"

namespace VocaryX {

void CommandGate::runOrDefer(std::function<void()> action)
{
    waiting_.push_back(std::move(action));
    if (holds_ == 0)
        runWaiting();
}

void CommandGate::release() noexcept
{
    if (--holds_ == 0)
        runWaiting();
}

void CommandGate::runWaiting() noexcept
{
    // An action holds the gate itself while it works; what arrives meanwhile joins the queue and runs
    // after it, in this same loop.
    if (running_)
        return;
    running_ = true;
    while (!waiting_.empty()) {
        std::function<void()> action = std::move(waiting_.front());
        waiting_.pop_front();
        try {
            action();
        } catch (...) {
        }
    }
    running_ = false;
}

} // namespace VocaryX
