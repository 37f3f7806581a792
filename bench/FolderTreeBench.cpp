// Folder-tree figure, as the studio starts: 20,000 items (one per volume or project) added to the root of a
// new tree, then a folder profile of 1,000 folders that places every item loaded into it:
//   folder-tree    adding the items and loading the profile, against parsing the same profile with the XML
//                  library alone.
#include "Ratios.h"

#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "common/KelbID/KelbID.h"
#include "platform/com/Variant.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 20000;
constexpr int kTopFolders = 100;
constexpr int kSubFoldersEach = 9;  // 100 folders at the top, each with 9 below: 1,000 folders
constexpr int kFolders = kTopFolders * (1 + kSubFoldersEach);

struct Corpus {
    std::filesystem::path folder;
    std::string profile;
    std::vector<std::u16string> ids;

    ~Corpus()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// A profile that spreads the items evenly over every folder, as a user's arrangement of them would.
std::string profileText(const std::vector<std::u16string>& ids)
{
    std::string text = "<SetFolder Name=\"Volumes\">";
    size_t next = 0;
    const size_t perFolder = ids.size() / kFolders;
    auto items = [&] {
        for (size_t i = 0; i < perFolder && next < ids.size(); ++i)
            text += "<Item Key=\"" + com::toUtf8(ids[next++]) + "\"/>";
    };
    for (int t = 0; t < kTopFolders; ++t) {
        text += "<Folder Name=\"Group " + std::to_string(t) + "\">";
        items();
        for (int s = 0; s < kSubFoldersEach; ++s) {
            text += "<Folder Name=\"Part " + std::to_string(s) + "\">";
            items();
            text += "</Folder>";
        }
        text += "</Folder>";
    }
    return text + "</SetFolder>";
}

Corpus& corpus()
{
    static std::unique_ptr<Corpus> made;
    if (made)
        return *made;
    made = std::make_unique<Corpus>();
    Corpus& c = *made;
    c.folder = bench::makeTemporaryFolder("tree");
    for (int i = 0; i < kItems; ++i)
        c.ids.push_back(KelbID::NewGUIDString());
    c.profile = (c.folder / "Volumes.cfg").string();
    std::ofstream(c.profile, std::ios::binary) << profileText(c.ids);
    // The library makes its state for the thread with its first object (the service root, in the studio,
    // long before the trees are filled): that start is not part of the figure.
    com::make<VocarySrv::SetFolder>();
    return c;
}

void fillAndLoad(benchmark::State& st)
{
    Corpus& c = corpus();
    const std::u16string profile = com::fromUtf8(c.profile);
    for (auto _ : st) {
        com::Ref<VocarySrv::SetFolder> root = com::make<VocarySrv::SetFolder>();
        for (const std::u16string& id : c.ids) {
            com::Ref<VocarySrv::SetItem> item = com::make<VocarySrv::SetItem>();
            item->put_UniqueID(id);
            root->Add(std::move(item));
        }
        root->Load(profile);
        if (root->get_Item(com::Variant(int32_t(1))) == nullptr)
            st.SkipWithError("the tree is empty");
        benchmark::DoNotOptimize(root.get());
    }
}

void fillOnly(benchmark::State& st)
{
    Corpus& c = corpus();
    for (auto _ : st) {
        com::Ref<VocarySrv::SetFolder> root = com::make<VocarySrv::SetFolder>();
        for (const std::u16string& id : c.ids) {
            com::Ref<VocarySrv::SetItem> item = com::make<VocarySrv::SetItem>();
            item->put_UniqueID(id);
            root->Add(std::move(item));
        }
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(fillOnly)->Name("folder-tree/fill")->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

// The reference: the profile parsed by the XML library, nothing more.
void parseProfile(benchmark::State& st)
{
    Corpus& c = corpus();
    for (auto _ : st) {
        pugi::xml_document document;
        if (!document.load_file(c.profile.c_str()))
            st.SkipWithError("the profile does not parse");
        benchmark::DoNotOptimize(document.first_child());
    }
}

// Both sides are timed warm: without the warm-up a fill that takes longer than the minimum time runs once,
// in a heap that has still to grow, against a parse timed over hundreds of runs.
BENCHMARK(fillAndLoad)->Name("folder-tree/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);
BENCHMARK(parseProfile)->Name("folder-tree/parse")->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);

const bool kRatios = (bench::addRatio("folder-tree", "folder-tree/ours", "folder-tree/parse"), true);

} // namespace
