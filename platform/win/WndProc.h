// A window procedure: a callable with an identity.
//
// Subclassing needs to remember the procedure it replaced, forward to it, and later tell whether its own
// procedure is still the installed one before it puts the old one back. A WndProc is therefore a shared
// handle on one callable: copies compare equal, two procedures made separately never do, whatever they
// wrap. Make a procedure once and keep it to compare against later.
#pragma once

#include "platform/win/Types.h"

#include <functional>
#include <memory>

namespace win {

class WndProc {
public:
    using Function = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

    // No procedure; calling it gives 0.
    WndProc() = default;

    // A new procedure with an identity of its own.
    explicit WndProc(Function fn);

    // Runs the procedure. The callable is kept alive for the length of the call, so a procedure may drop
    // the last other copy of itself (its window's record, say) while it runs.
    LRESULT operator()(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) const;

    explicit operator bool() const noexcept { return fn_ != nullptr; }
    friend bool operator==(const WndProc& a, const WndProc& b) noexcept { return a.fn_ == b.fn_; }

private:
    std::shared_ptr<const Function> fn_;
};

} // namespace win
