#include "platform/win/WindowTextWalk.h"

#include "platform/win/WindowSystem.h"

#include <cstring>

namespace win {

namespace {

// The choice of a walk's caller, its text cut at the first NUL.
class CutAtNul final : public TextChoice {
public:
    explicit CutAtNul(TextChoice& choice) : choice_(choice) {}

    std::optional<std::string_view> choose(HWND hWnd, std::string_view shown) override
    {
        std::optional<std::string_view> text = choice_.choose(hWnd, shown);
        if (text && !text->empty())
            if (const void* nul = std::memchr(text->data(), 0, text->size()))
                text = text->substr(0, size_t(static_cast<const char*>(nul) - text->data()));
        return text;
    }

private:
    TextChoice& choice_;
};

} // namespace

WindowTextWalk::WindowTextWalk(HWND root) : system_(system()), root_(root), list_(own_) {}

WindowTextWalk::WindowTextWalk(HWND root, WindowList& list) : system_(system()), root_(root), list_(list) {}

template <class Visit>
bool WindowTextWalk::step(HWND& hWnd, Visit&& visit)
{
    if (!started_) {
        started_ = true;
        if (!visit(root_))
            return false;
        hWnd = root_;
        return true;
    }
    if (!taken_) {
        // Taken once the root has had its turn, as what ran then may have changed its descendants. A root
        // that is gone by now has none.
        taken_ = true;
        system_.gatherDescendants(root_, list_);
    }
    const std::vector<HWND>& windows = list_.windows;
    while (at_ < windows.size()) {
        const HWND candidate = windows[at_++];
        if (visit(candidate)) {
            hWnd = candidate;
            return true;
        }
    }
    return false;
}

bool WindowTextWalk::next(HWND& hWnd, std::string& buffer, std::string_view& text)
{
    return step(hWnd, [&](HWND candidate) { return system_.viewWindowText(candidate, buffer, text); });
}

bool WindowTextWalk::next(HWND& hWnd, std::string& buffer, TextChoice& choice)
{
    CutAtNul cut(choice);
    return step(hWnd, [&](HWND candidate) { return system_.exchangeWindowText(candidate, buffer, cut); });
}

} // namespace win
