// The studio's start as a user meets it, each start a fresh process on an X display (bench/run gives this
// program an Xvfb of its own):
//   studio-start   from the studio's process start to its main window shown, on a first start (an empty
//                  project database, no folder profiles) with the tip of the day switched off, against a
//                  minimal Qt Widgets program that shows an empty main window of the same size.
// "Shown" is seen from outside, the same way for both programs (tools/WindowWatch.h): the process's first
// top-level window mapped on the display and painted. The studio runs from a folder of the benchmark's own
// that holds a copy of the staged program beside the staged dictionaries and help; the class registry is the
// benchmark run's own and empty, so no spy server is started and the figure is the studio's own start.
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

// Both programs on the X display, whatever platform the benchmark run was given.
std::vector<std::string> environment()
{
    return windowwatch::environmentWith({"QT_QPA_PLATFORM=xcb"});
}

// Starts argv once per iteration after prepare() (untimed) and times each start to its first window.
template <class Prepare>
void timeStarts(benchmark::State& state, const std::vector<std::string>& argv, Prepare prepare)
{
    // One connection for the whole run: the display keeps a client between starts.
    static windowwatch::WindowWatch watch;
    if (!watch.connected())
        state.SkipWithError(watch.error().c_str());
    for (auto _ : state) {
        prepare();
        const windowwatch::Start start = watch.start(argv, environment(), kTimeoutSeconds);
        windowwatch::stop(start.pid);
        if (!start.shown) {
            const std::string why = argv[0] + ": " + start.failure;
            std::fprintf(stderr, "%s\n", why.c_str());
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(start.seconds);
    }
}

// A studio folder of the benchmark's own, laid anew before each start as on the first start after
// `make studio`: the program, its dictionaries and help, an empty database and a configuration that switches
// the tip of the day off.
class StudioFolder {
public:
    StudioFolder() : folder_(bench::makeTemporaryFolder("studio-start"))
    {
        const fs::path stage = STUDIO_STAGE;
        fs::copy_file(stage / "VocaryStd", program());
        fs::copy(stage / "Languages", folder_ / "Languages", fs::copy_options::recursive);
        fs::copy_file(stage / "VocaryStd.html", folder_ / "VocaryStd.html");
        tools::makeDatabase(pristineDatabase());
    }
    ~StudioFolder() { fs::remove_all(folder_); }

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

    fs::path folder_;
};

void BM_StudioStart(benchmark::State& state)
{
    const StudioFolder folder;
    timeStarts(state, {folder.program().string()}, [&] { folder.layFirstStart(); });
}

void BM_EmptyMainWindowStart(benchmark::State& state)
{
    timeStarts(state, {EMPTY_MAIN_WINDOW_PATH}, [] {});
}

BENCHMARK(BM_StudioStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);
BENCHMARK(BM_EmptyMainWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

const bool registered = [] {
    bench::addRatio("studio-start", "BM_StudioStart", "BM_EmptyMainWindowStart");
    return true;
}();

} // namespace
