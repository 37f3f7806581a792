// A walk over a window and its descendants that reads each one's text as it comes to it: what a
// translation of a whole form does, in one call per window.
#pragma once

#include "platform/win/Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class WindowSystem;

// What a walk that may change the text of each window it meets decides, from the text the window shows:
// the text to set instead, or nothing to leave it. It decides inside the window system, so it calls no
// window service and runs no host code; the text it gives must stay as it is until the call returns.
class TextChoice {
public:
    virtual std::optional<std::string_view> choose(HWND hWnd, std::string_view shown) = 0;

protected:
    ~TextChoice() = default;
};


// The descendants of a window as a walk took them. A caller that walks the same window again and again
// keeps the list between walks: a window system that can tell that none of its windows was made or
// destroyed since then gives the same list without gathering it again.
struct WindowList {
    HWND root = 0;
    uint64_t stamp = 0;  // the window system's mark of the windows it had then; 0 for none
    std::vector<HWND> windows;
};

class WindowTextWalk {
public:
    // The walk meets root first, then its descendants in the order EnumChildWindows visits them, taken
    // when the walk leaves root: windows made after that are not met, and one destroyed before its turn
    // is passed over.
    explicit WindowTextWalk(HWND root);
    // The same, the descendants taken into list, which the caller keeps for the next walk and does not
    // touch (nor hand to another walk) while this one runs.
    WindowTextWalk(HWND root, WindowList& list);

    // The next window that is still a window and the text it shows now. The text views the window
    // system's own or buffer (the caller's), and lasts until the next call on the window services. False
    // when the walk is over.
    bool next(HWND& hWnd, std::string& buffer, std::string_view& text);
    // The same for a walk that may change each window's text as it comes to it: choice decides from the
    // text the window shows (see TextChoice), and the text it gives is set up to its first NUL, as
    // SetWindowText sets it. hWnd is the window met. False when the walk is over.
    bool next(HWND& hWnd, std::string& buffer, TextChoice& choice);

private:
    // Visits the next window that is still a window; false when the walk is over.
    template <class Visit>
    bool step(HWND& hWnd, Visit&& visit);

    WindowSystem& system_;
    HWND root_;
    bool started_ = false;
    bool taken_ = false;
    WindowList own_;
    WindowList& list_;
    size_t at_ = 0;
};

} // namespace win
