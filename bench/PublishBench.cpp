// Publishing figure on a generated project of 20 volumes x 1,000 strings in 5 languages (SampleVolumes.h):
//   publish    Package.Publish, which writes the five dictionary files of the project, against writing the
//              same bytes to the same five files directly.
#include "Ratios.h"
#include "SampleVolumes.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryText.h"
#include "VocarySrv/Package.h"
#include "VocarySrv/Packages.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "platform/com/Error.h"
#include "tools/MakeDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kVolumes = 20;
constexpr int kStringsPerVolume = 1000;
constexpr int32_t kLanguages[] = {9, 7, 12, 10, 16};  // English, German, French, Spanish, Italian

std::u16string u16(const std::string& s)
{
    return com::fromUtf8(s);
}

// The generated project, its package and the files it publishes; the folder goes when the program ends.
struct Corpus {
    std::filesystem::path folder;
    com::Ref<VocarySrv::Project> project;
    com::Ref<VocarySrv::Package> package;
    std::vector<std::pair<std::string, std::string>> files;  // path and bytes of each published file

    ~Corpus()
    {
        package.reset();
        project.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Corpus& corpus()
{
    static std::unique_ptr<Corpus> made;
    if (made)
        return *made;
    made = std::make_unique<Corpus>();
    Corpus& c = *made;
    c.folder = bench::makeTemporaryFolder("publish");
    tools::makeDatabase(c.folder / "VocaryDat.db");
    bench::connectTo(c.folder / "VocaryDat.db");

    c.project = com::make<VocarySrv::Project>();
    c.project->put_Name(u"Bench");
    for (int v = 0; v < kVolumes; ++v)
        c.project->get_Volumes()->Insert(bench::makeSampleVolume(v, kStringsPerVolume, kLanguages));

    c.package = com::make<VocarySrv::Package>();
    c.package->put_File(u16((c.folder / "Bench[LangID].lng").string()));
    com::Ref<KelbVocary::Languages> languages = c.package->get_VocaryOwner()->get_Languages();
    for (int32_t id : kLanguages)
        languages->Add(KelbVocary::SystemLanguages()->ItemByID(id));
    c.package->putref_Packages(c.project->get_Packages());
    if (!c.package->Publish()) {
        std::fprintf(stderr, "publishing the corpus failed\n");
        std::exit(1);
    }
    for (int32_t id : kLanguages) {
        const std::string path = (c.folder / ("Bench" + std::to_string(id) + ".lng")).string();
        c.files.emplace_back(path, readBytes(path));
    }
    return c;
}

void publish(benchmark::State& st)
{
    Corpus& c = corpus();
    for (auto _ : st) {
        if (!c.package->Publish())
            st.SkipWithError("Publish failed");
    }
}

// The floor: the same bytes written to the same files, each created or truncated, written and closed.
void writeBytes(benchmark::State& st)
{
    Corpus& c = corpus();
    for (auto _ : st) {
        for (const auto& [path, bytes] : c.files) {
            std::FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }
}

BENCHMARK(publish)->Name("publish/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(writeBytes)->Name("publish/write-bytes")->Unit(benchmark::kMillisecond)->UseRealTime();

const bool kRatios = (bench::addRatio("publish", "publish/ours", "publish/write-bytes"), true);

} // namespace
