#include "platform/win/WindowTextWalk.h"

#include "platform/win/WindowSystem.h"

namespace win {

WindowTextWalk::WindowTextWalk(HWND root) : system_(system()), root_(root) {}

bool WindowTextWalk::next(HWND& hWnd, std::string& buffer, std::string_view& text)
{
    if (!started_) {
        started_ = true;
        if (!system_.viewWindowText(root_, buffer, text))
            return false;
        hWnd = root_;
        return true;
    }
    if (at_ == 0 && descendants_.empty()) {
        // Taken once the root has had its turn, as what ran then may have changed its descendants. A root
        // that is gone by now has none.
        descendants_ = system_.descendants(root_);
        if (descendants_.empty())
            return false;
    }
    while (at_ < descendants_.size()) {
        const HWND candidate = descendants_[at_++];
        if (system_.viewWindowText(candidate, buffer, text)) {
            hWnd = candidate;
            return true;
        }
    }
    return false;
}

} // namespace win
