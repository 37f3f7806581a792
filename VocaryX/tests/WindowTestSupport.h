// What the tests of window and menu translation share: a fresh in-memory window system per test, made
// current for the whole test (the process state gives windows their procedures back in TearDown, while it
// is still current), and a hook that runs host code whenever a text is set, as a real toolkit's change
// notifications would.
#pragma once

#include "TestSupport.h"
#include "platform/win/MemoryWindowSystem.h"
#include "platform/win/ScopedWindowSystem.h"
#include "platform/win/WinApi.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace VocaryX::test {

class ObservedWindowSystem : public win::MemoryWindowSystem {
public:
    // Runs after a window's text was set.
    std::function<void(win::HWND, std::string_view)> onWindowText;

    bool setWindowText(win::HWND hWnd, std::string_view text) override
    {
        const bool set = MemoryWindowSystem::setWindowText(hWnd, text);
        if (set && onWindowText) {
            auto hook = onWindowText;  // the hook may replace itself
            hook(hWnd, text);
        }
        return set;
    }
};

class WindowComponentTest : public ComponentTest {
protected:
    // Puts a text straight into the process store, as a dictionary's read does.
    void text(const char* section, uint16_t langID, std::string_view key, std::string_view value)
    {
        state().textStore().GetOrCreateSection(section, langID).SetKey(key, value);
    }

    // The texts of a menu's items in order ("-" for a separator).
    std::vector<std::string> itemTexts(win::HMENU menu) const
    {
        std::vector<std::string> texts;
        for (int pos = 0; pos < win::GetMenuItemCount(menu); ++pos) {
            const bool separator = (win::GetMenuState(menu, pos, win::MF_BYPOSITION) & win::MF_SEPARATOR) != 0;
            texts.push_back(separator ? "-" : win::GetMenuString(menu, pos, win::MF_BYPOSITION));
        }
        return texts;
    }

    ObservedWindowSystem windows;
    win::ScopedWindowSystem scope{windows};
};

// Handles cross the interfaces as signed 32-bit numbers.
inline int32_t h(uint32_t handle) { return int32_t(handle); }

} // namespace VocaryX::test
