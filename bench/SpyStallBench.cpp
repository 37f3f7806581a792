// The spy pane's figure, a spy server that stops answering (stopped with SIGSTOP) while the studio watches it:
//   spy-stopped-stall   the longest stall of the studio's event loop over 10 s with the spy server stopped,
//                       against the longest over 10 s with it running. A stall is the time between two ticks of
//                       a timer that asks for one every frame (16 ms): what the user sees as a window that
//                       stops repainting.
// The spy server is the real program, started in a private socket folder and class registry; the studio is its
// spy pane, polling as in the studio, with the studio's connections served from the event loop.
#include "OffscreenApplication.h"
#include "Ratios.h"
#include "SpyServer.h"

#include "VocaryStd/SpyFrm.h"
#include "VocaryStd/SpyView.h"
#include "platform/qt/ChannelPumps.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/rpc/Channel.h"
#include "platform/rpc/Proxy.h"
#include "platform/win/ScopedWindowSystem.h"

#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kWatched{10000};
constexpr std::chrono::milliseconds kFrame{16};

// The studio's spy pane bound to a spy server of its own.
struct WatchedServer {
    // Removed as the program ends; the rest lives on with the Qt application.
    static inline const bench::TemporaryFolder folder{"spy-stall"};
    qtp::QtWindowSystem windows;
    std::unique_ptr<win::ScopedWindowSystem> current;
    std::unique_ptr<qtp::ChannelPumps> pumps;
    std::unique_ptr<VocaryStd::SpyFrm> pane;
    pid_t server = 0;

    WatchedServer()
    {
        bench::offscreenApplication();
        current = std::make_unique<win::ScopedWindowSystem>(windows);
        bench::registerSpyServer(folder.path());
        pumps = std::make_unique<qtp::ChannelPumps>();
        if (!VocaryStd::SpyFrm::ReachSpyServer()) {
            std::fprintf(stderr, "no spy server answers\n");
            std::exit(1);
        }
        pane = std::make_unique<VocaryStd::SpyFrm>();
        auto* proxy = dynamic_cast<rpc::Proxy*>(pane->view()->get_AppProcesses().get());
        auto* channel = proxy ? dynamic_cast<rpc::Channel*>(&proxy->endpoint()) : nullptr;
        server = channel ? channel->serverPid() : 0;
        if (server <= 0) {
            std::fprintf(stderr, "the spy pane is not bound to a spy server\n");
            std::exit(1);
        }
    }
};

// Made on first use and never destroyed, as the Qt application it lives in.
WatchedServer& watched()
{
    static WatchedServer* w = new WatchedServer;
    return *w;
}

// Runs the event loop for kWatched and gives the longest time between two frame ticks.
Clock::duration longestStall()
{
    QTimer frame;
    frame.setTimerType(Qt::PreciseTimer);
    frame.setInterval(int(kFrame.count()));
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    const auto tick = [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    };
    QObject::connect(&frame, &QTimer::timeout, tick);
    QEventLoop loop;
    QTimer::singleShot(int(kWatched.count()), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    frame.start();
    loop.exec();
    tick();
    return longest;
}

void report(benchmark::State& state, Clock::duration stall)
{
    state.SetIterationTime(std::chrono::duration<double>(stall).count());
}

void runningServer(benchmark::State& state)
{
    watched();
    for (auto _ : state)
        report(state, longestStall());
}

void stoppedServer(benchmark::State& state)
{
    WatchedServer& w = watched();
    ::kill(w.server, SIGSTOP);
    for (auto _ : state)
        report(state, longestStall());
    ::kill(w.server, SIGCONT);
}

BENCHMARK(runningServer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(stoppedServer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool registered = [] {
    bench::addRatio("spy-stopped-stall", "stoppedServer", "runningServer");
    return true;
}();

} // namespace
