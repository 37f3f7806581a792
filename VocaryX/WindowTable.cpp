#include "VocaryX/WindowTable.h"

#include "VocaryX/LanguageMenus.h"
#include "platform/win/WinApi.h"

#include <utility>

namespace VocaryX {

namespace {

// Serials are never reused, also across a reset of the process state, so that a procedure left in a
// window's chain from an earlier table never takes a later record for its own.
uint64_t nextSerial()
{
    static uint64_t serial = 0;
    return ++serial;
}

} // namespace

WindowTable::~WindowTable() { RestoreSubclassedWindows(); }

MenuWindow* WindowTable::GetMenuWindow(win::HWND hWnd)
{
    auto it = windows_.find(hWnd);
    if (it != windows_.end())
        return &it->second;
    if (!win::IsWindow(hWnd))
        return nullptr;

    MenuWindow record;
    record.hWnd = hWnd;
    record.serial = nextSerial();
    // The procedure carries what it forwards to, so that it keeps passing messages on after its record
    // is gone.
    record.previous = win::GetWindowProc(hWnd);
    record.installed = win::WndProc(
        [serial = record.serial, previous = record.previous](win::HWND h, win::UINT msg, win::WPARAM wParam,
                                                              win::LPARAM lParam) {
            return LanguageMenuWndProc(serial, previous, h, msg, wParam, lParam);
        });
    win::SetWindowProc(hWnd, record.installed);
    return &windows_.emplace(hWnd, std::move(record)).first->second;
}

MenuWindow* WindowTable::find(win::HWND hWnd, uint64_t serial)
{
    auto it = windows_.find(hWnd);
    return it != windows_.end() && it->second.serial == serial ? &it->second : nullptr;
}

const MenuWindow* WindowTable::find(win::HWND hWnd) const
{
    auto it = windows_.find(hWnd);
    return it == windows_.end() ? nullptr : &it->second;
}

void WindowTable::drop(win::HWND hWnd, uint64_t serial)
{
    auto it = windows_.find(hWnd);
    if (it != windows_.end() && it->second.serial == serial)
        windows_.erase(it);
}

void WindowTable::RestoreSubclassedWindows()
{
    std::map<win::HWND, MenuWindow> records = std::exchange(windows_, {});
    for (const auto& [hWnd, record] : records)
        if (win::GetWindowProc(hWnd) == record.installed)
            win::SetWindowProc(hWnd, record.previous);
}

} // namespace VocaryX
