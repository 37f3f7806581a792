// Releasing a large volume, on a project database holding one volume of 40,000 strings in three languages:
//   volume-release   dropping the last reference to a loaded volume, which ends its strings and their texts,
//                    against loading the volume (its row, then its string table) from the database.
#include "Ratios.h"
#include "SampleVolumes.h"

#include "tools/MakeDatabase.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int kStrings = 40000;

// The database with the stored volume, which stays among the system volumes; the benchmarks load copies of
// their own.
struct Corpus {
    bench::TemporaryFolder folder{"volume-release"};
    std::u16string guid;

    Corpus()
    {
        tools::makeDatabase(folder.path() / "VocaryDat.db");
        bench::connectTo(folder.path() / "VocaryDat.db");
        com::Ref<VocarySrv::Volume> volume = bench::makeSampleVolume(0, kStrings);
        volume->InsertWhole();
        guid = volume->get_GUID();
    }
};

Corpus& corpus()
{
    static Corpus made;
    return made;
}

com::Ref<VocarySrv::Volume> loadVolume(const std::u16string& guid)
{
    auto volume = com::make<VocarySrv::Volume>();
    volume->put_GUID(guid);
    volume->Query();
    benchmark::DoNotOptimize(volume->get_TranslationTable()->get_Count());
    return volume;
}

void load(benchmark::State& st)
{
    Corpus& c = corpus();
    for (auto _ : st) {
        com::Ref<VocarySrv::Volume> volume = loadVolume(c.guid);
        st.PauseTiming();
        volume.reset();
        st.ResumeTiming();
    }
}

void release(benchmark::State& st)
{
    Corpus& c = corpus();
    for (auto _ : st) {
        st.PauseTiming();
        com::Ref<VocarySrv::Volume> volume = loadVolume(c.guid);
        st.ResumeTiming();
        volume.reset();
    }
}

BENCHMARK(release)->Name("volume-release/release")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(load)->Name("volume-release/load")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

const bool kRatios = (bench::addRatio("volume-release", "volume-release/release", "volume-release/load"), true);

} // namespace
