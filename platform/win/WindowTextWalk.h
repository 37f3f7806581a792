// A walk over a window and its descendants that reads each one's text as it comes to it: what a
// translation of a whole form does, in one call per window.
#pragma once

#include "platform/win/Types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class WindowSystem;

class WindowTextWalk {
public:
    // The walk meets root first, then its descendants in the order EnumChildWindows visits them, taken
    // when the walk leaves root: windows made after that are not met, and one destroyed before its turn
    // is passed over.
    explicit WindowTextWalk(HWND root);

    // The next window that is still a window and the text it shows now. The text views the window
    // system's own or buffer (the caller's), and lasts until the next call on the window services. False
    // when the walk is over.
    bool next(HWND& hWnd, std::string& buffer, std::string_view& text);

private:
    WindowSystem& system_;
    HWND root_;
    bool started_ = false;
    std::vector<HWND> descendants_;
    size_t at_ = 0;
};

} // namespace win
