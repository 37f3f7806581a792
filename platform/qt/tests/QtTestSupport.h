// What the tests of the Qt backend share: a window system made current for the test, UTF-8 as the
// system ANSI code page, and a recorder of the messages a window's procedure hears.
#pragma once

#include "platform/locale/CodePage.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/win/ScopedWindowSystem.h"
#include "platform/win/WinApi.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qttest {

struct Message {
    win::HWND hWnd;
    win::UINT msg;
    win::WPARAM wParam;
    bool operator==(const Message&) const = default;
};

using Log = std::shared_ptr<std::vector<Message>>;

inline Log newLog()
{
    return std::make_shared<std::vector<Message>>();
}

// Subclasses a window: records every message in a log, then forwards it to the procedure it replaced.
// The procedure keeps what it needs alive itself, so it may outlive the recorder (a window destroyed
// after the test's locals still reports its WM_NCDESTROY safely).
class Recorder {
public:
    explicit Recorder(win::HWND hWnd, Log log = newLog()) : state_(std::make_shared<State>())
    {
        state_->log = std::move(log);
        auto state = state_;
        proc_ = win::WndProc([state](win::HWND h, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
            state->log->push_back({h, msg, wParam});
            return win::CallWindowProc(state->previous, h, msg, wParam, lParam);
        });
        state_->previous = win::SetWindowProc(hWnd, proc_);
    }
    const std::vector<Message>& messages() const { return *state_->log; }
    const win::WndProc& proc() const { return proc_; }
    const win::WndProc& previous() const { return state_->previous; }

private:
    struct State {
        Log log;
        win::WndProc previous;
    };
    std::shared_ptr<State> state_;
    win::WndProc proc_;
};

class QtTest : public ::testing::Test {
protected:
    QtTest() { locale::setSystemAnsiCodePage(locale::kUtf8CodePage); }
    ~QtTest() override { locale::setSystemAnsiCodePage(0); }

    // Delivers what is posted: menu picks reach window procedures this way.
    static void deliverPosted() { QCoreApplication::processEvents(); }

    qtp::QtWindowSystem ws;
    win::ScopedWindowSystem current{ws};
};

} // namespace qttest
