// Releasing a large volume, on a project database holding one volume of 40,000 strings in three languages:
//   volume-release   dropping the last reference to a loaded volume, which ends its strings and their texts,
//                    against loading the volume (its row, then its string table) from the database.
#include "Ratios.h"
#include "SampleVolumes.h"

#include "VocarySrv/VocarySrvHelper.h"
#include "tools/MakeDatabase.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

constexpr int kStrings = 40000;

struct Corpus {
    std::filesystem::path folder;
    std::u16string guid;

    ~Corpus()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Corpus& corpus()
{
    static std::unique_ptr<Corpus> made;
    if (made)
        return *made;
    made = std::make_unique<Corpus>();
    made->folder = bench::makeTemporaryFolder("volume-release");
    tools::makeDatabase(made->folder / "VocaryDat.db");
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    helper->put_ConnectionString(u"Data Source=" + com::fromUtf8((made->folder / "VocaryDat.db").string()) + u";");
    com::Ref<VocarySrv::Volume> volume = bench::makeSampleVolume(0, kStrings);
    volume->InsertWhole();
    made->guid = volume->get_GUID();
    // The stored volume stays among the system volumes; the benchmarks load copies of their own.
    return *made;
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
