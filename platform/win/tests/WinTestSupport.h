// What the tests of the window services share: a fresh in-memory window system made current for each
// test, and a window procedure that writes down the messages it hears.
#pragma once

#include "platform/win/MemoryWindowSystem.h"
#include "platform/win/ScopedWindowSystem.h"
#include "platform/win/WinApi.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace wintest {

struct Message {
    win::HWND hWnd;
    win::UINT msg;
    win::WPARAM wParam;
    win::LPARAM lParam;
    friend bool operator==(const Message&, const Message&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Message& m)
    {
        return os << "{" << std::hex << m.hWnd << ", " << m.msg << ", " << m.wParam << ", " << m.lParam
                  << "}";
    }
};

// A procedure that records every message in log and answers result.
inline win::WndProc recorder(std::vector<Message>& log, win::LRESULT result = 0)
{
    return win::WndProc([&log, result](win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) {
        log.push_back({h, m, w, l});
        return result;
    });
}

class WinTest : public ::testing::Test {
protected:
    win::MemoryWindowSystem ws;
    win::ScopedWindowSystem use{ws};
};

} // namespace wintest
