// How long a caller leaves a server alone after it failed to answer: nothing while all is well, then
// `first`, twice as long after each further failure in a row, up to `longest`. A success ends the pause.
// So a server that has stopped costs its callers a few short waits, not one per call.
#pragma once

#include <chrono>
#include <functional>

namespace rpc {

class BackOff {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    BackOff(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    // True while the pause after the last failure has not passed: the caller leaves the server alone.
    bool pausing() const { return pause_.count() > 0 && clock_() < nextTry_; }
    // Starts the pause, or doubles it after another failure in a row.
    void failed();
    void succeeded() { pause_ = std::chrono::milliseconds(0); }
    // The pause after the last failure; zero while all is well.
    std::chrono::milliseconds pause() const { return pause_; }

    // Tests set a clock of their own (steady_clock::now unless set).
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    std::chrono::milliseconds first_;
    std::chrono::milliseconds longest_;
    Clock clock_;
    std::chrono::milliseconds pause_{0};
    std::chrono::steady_clock::time_point nextTry_{};
};

} // namespace rpc
