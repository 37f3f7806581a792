// A walk over a window and its descendants that reads each one's text as it comes to it: what a
// translation of a whole form does, in one call per window.
#pragma once

#include "platform/win/Types.h"
#include "platform/win/WindowSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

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
    bool next(HWND& hWnd, std::string& buffer, std::string_view& text)
    {
        // Inline once the descendants are taken, as a walk over a form spends nearly all its calls there.
        if (!taken_)
            return nextOfRoot(hWnd, buffer, text);
        return nextDescendant(hWnd, buffer, text);
    }

    // The window system the walk reads, for a caller that writes what it read to the same one.
    WindowSystem& windowSystem() const noexcept { return system_; }

private:
    // The root's turn, then the first descendant's.
    bool nextOfRoot(HWND& hWnd, std::string& buffer, std::string_view& text);
    bool nextDescendant(HWND& hWnd, std::string& buffer, std::string_view& text)
    {
        const std::vector<HWND>& windows = list_.windows;
        while (at_ < windows.size()) {
            const HWND candidate = windows[at_++];
            if (system_.viewWindowText(candidate, buffer, text)) {
                hWnd = candidate;
                return true;
            }
        }
        return false;
    }

    WindowSystem& system_;
    HWND root_;
    bool started_ = false;
    bool taken_ = false;
    WindowList own_;
    WindowList& list_;
    size_t at_ = 0;
};

} // namespace win
