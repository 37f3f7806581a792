// The studio's start as a user meets it, each start a fresh process on an X display (bench/run gives this
// program an Xvfb of its own):
//   studio-start   from the studio's process start to its main window shown, on a first start (an empty
//                  project database, no folder profiles) with the tip of the day switched off, against a
//                  minimal Qt Widgets program that shows an empty main window of the same size.
// "Shown" is seen from outside, the same way for both programs (tools/WindowWatch.h): the process's first
// top-level window mapped on the display and painted. The studio runs from a folder of the benchmark's own
// that holds a copy of the staged program beside the staged dictionaries and help; the class registry is the
// benchmark run's own and empty, so no spy server is started and the figure is the studio's own start.
// The starts alternate, the studio's and the peer's, so that a change in the load of a busy machine bears on
// both alike; each benchmark then reports its own program's times.
#include "Ratios.h"

#include "tools/MakeDatabase.h"
#include "tools/WindowWatch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kTimeoutSeconds = 60;
constexpr int kIterations = 5;
constexpr int kRepetitions = 5;

// A studio folder of the benchmark's own, laid anew before each start as on the first start after
// `make studio`: the program, its dictionaries and help, an empty database and a configuration that switches
// the tip of the day off.
class StudioFolder {
public:
    StudioFolder()
    {
        const fs::path stage = STUDIO_STAGE;
        fs::copy_file(stage / "VocaryStd", program());
        fs::copy(stage / "Languages", folder_ / "Languages", fs::copy_options::recursive);
        fs::copy_file(stage / "VocaryStd.html", folder_ / "VocaryStd.html");
        tools::makeDatabase(pristineDatabase());
    }

    fs::path program() const { return folder_ / "VocaryStd"; }

    void layFirstStart() const
    {
        for (const char* written : {"Data", "VocaryStd.cfg", "Volumes.cfg", "Projects.cfg"})
            fs::remove_all(folder_ / written);
        fs::create_directories(folder_ / "Data");
        fs::copy_file(pristineDatabase(), folder_ / "Data" / "VocaryDat.db");
        std::ofstream(folder_ / "VocaryStd.cfg")
            << "<Configure><Startup><ShowTipFrm>FALSE</ShowTipFrm></Startup></Configure>\n";
    }

private:
    fs::path pristineDatabase() const { return folder_ / "Empty.db"; }

    const bench::TemporaryFolder temporary_{"studio-start"};
    const fs::path& folder_ = temporary_.path();
};

// The times of every start, in seconds, in the order they were made; failure says why they stopped short.
struct Starts {
    std::vector<double> studio, peer;
    std::string failure;
};

// Starts program once (after the studio's folder is laid, for the studio) and ends it; its time or the failure.
bool timeStart(windowwatch::WindowWatch& watch, const std::string& program, std::vector<double>& times,
               std::string& failure)
{
    const windowwatch::Start start = watch.start({program}, kTimeoutSeconds);
    windowwatch::stop(start.pid);
    if (!start.shown) {
        failure = program + ": " + start.failure;
        std::fprintf(stderr, "%s\n", failure.c_str());
        return false;
    }
    times.push_back(start.seconds);
    return true;
}

const Starts& starts()
{
    static const Starts made = [] {
        Starts result;
        windowwatch::WindowWatch watch;
        if (!watch.connected()) {
            result.failure = watch.error();
            return result;
        }
        const StudioFolder folder;
        for (int i = 0; i < kIterations * kRepetitions; ++i) {
            folder.layFirstStart();
            if (!timeStart(watch, folder.program().string(), result.studio, result.failure) ||
                !timeStart(watch, EMPTY_MAIN_WINDOW_PATH, result.peer, result.failure))
                break;
        }
        return result;
    }();
    return made;
}

// Reports the next kIterations times of the list, one repetition's worth.
void report(benchmark::State& state, const std::vector<double>& times, size_t& next)
{
    if (times.size() < next + kIterations) {
        state.SkipWithError(starts().failure.c_str());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(times[next++]);
}

void BM_StudioStart(benchmark::State& state)
{
    static size_t next = 0;
    report(state, starts().studio, next);
}

void BM_EmptyMainWindowStart(benchmark::State& state)
{
    static size_t next = 0;
    report(state, starts().peer, next);
}

BENCHMARK(BM_StudioStart)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kIterations)->Repetitions(kRepetitions);
BENCHMARK(BM_EmptyMainWindowStart)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kIterations)->Repetitions(kRepetitions);

const bool registered = [] {
    bench::addRatio("studio-start", "BM_StudioStart", "BM_EmptyMainWindowStart");
    return true;
}();

} // namespace
