#include "platform/win/WindowTextWalk.h"

#include "platform/win/WindowSystem.h"

namespace win {

WindowTextWalk::WindowTextWalk(HWND root) : system_(system()), root_(root), list_(own_) {}

WindowTextWalk::WindowTextWalk(HWND root, WindowList& list) : system_(system()), root_(root), list_(list) {}

bool WindowTextWalk::nextOfRoot(HWND& hWnd, std::string& buffer, std::string_view& text)
{
    if (!started_) {
        started_ = true;
        if (!system_.viewWindowText(root_, buffer, text))
            return false;
        hWnd = root_;
        return true;
    }
    // Taken once the root has had its turn, as what ran then may have changed its descendants. A root
    // that is gone by now has none.
    taken_ = true;
    system_.gatherDescendants(root_, list_);
    return nextDescendant(hWnd, buffer, text);
}

} // namespace win
