/*
 * Holds a non-empty callable in one shared handle; each call copies the handle, so the callable
 * outlives the call.
 */
#include "platform/win/WndProc.h"

namespace win {

WndProc::WndProc(Function fn)
{
    if (fn)
        fn_ = std::make_shared<const Function>(std::move(fn));
}

LRESULT WndProc::operator()(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) const
{
    auto keep = fn_;
    if (!keep)
        return 0;
    return (*keep)(hWnd, msg, wParam, lParam);
}

} // namespace win
