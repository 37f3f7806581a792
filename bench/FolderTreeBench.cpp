// Folder-tree figures, as the studio starts: items (one per volume or project) added to the root of a new
// tree, then a folder profile that places every item in one of its folders (twenty items a folder, a tenth of
// the folders at the top and the rest one level below):
//   folder-tree          20,000 items and 1,000 folders added and loaded, against parsing the same profile
//                        with the XML library alone;
//   folder-tree-growth   80,000 items and 4,000 folders against 20,000 items and 1,000 folders four times
//                        over: near 1 while adding and loading stay linear (a larger tree outgrows more of
//                        the processor's caches, which adds a little).
#include "Ratios.h"

#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "common/KelbID/KelbID.h"
#include "platform/com/Variant.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 20000;
constexpr int kGrowth = 4;
constexpr int kItemsPerFolder = 20;
constexpr int kSubFoldersEach = 9;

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
    auto items = [&] {
        for (int i = 0; i < kItemsPerFolder && next < ids.size(); ++i)
            text += "<Item Key=\"" + com::toUtf8(ids[next++]) + "\"/>";
    };
    const size_t topFolders = ids.size() / kItemsPerFolder / (1 + kSubFoldersEach);
    for (size_t t = 0; t < topFolders; ++t) {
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

Corpus& corpus(int items)
{
    static std::map<int, std::unique_ptr<Corpus>> made;
    std::unique_ptr<Corpus>& c = made[items];
    if (c)
        return *c;
    c = std::make_unique<Corpus>();
    c->folder = bench::makeTemporaryFolder("tree");
    for (int i = 0; i < items; ++i)
        c->ids.push_back(KelbID::NewGUIDString());
    c->profile = (c->folder / "Volumes.cfg").string();
    std::ofstream(c->profile, std::ios::binary) << profileText(c->ids);
    // The library makes its state for the thread with its first object (the service root, in the studio,
    // long before the trees are filled): that start is not part of the figure.
    com::make<VocarySrv::SetFolder>();
    return *c;
}

// Fills and loads a tree of `items` items `times` over in each iteration.
void fillAndLoad(benchmark::State& st, int items, int times)
{
    Corpus& c = corpus(items);
    const std::u16string profile = com::fromUtf8(c.profile);
    for (auto _ : st) {
        for (int n = 0; n < times; ++n) {
            com::Ref<VocarySrv::SetFolder> root = com::make<VocarySrv::SetFolder>();
            for (const std::u16string& id : c.ids) {
                com::Ref<VocarySrv::SetItem> item = com::make<VocarySrv::SetItem>();
                item->put_UniqueID(id);
                root->Add(item);
            }
            root->Load(profile);
            if (root->get_Item(com::Variant(int32_t(1))) == nullptr)
                st.SkipWithError("the tree is empty");
            benchmark::DoNotOptimize(root.get());
        }
    }
}

// The reference: the profile parsed by the XML library, nothing more.
void parseProfile(benchmark::State& st)
{
    Corpus& c = corpus(kItems);
    for (auto _ : st) {
        pugi::xml_document document;
        if (!document.load_file(c.profile.c_str()))
            st.SkipWithError("the profile does not parse");
        benchmark::DoNotOptimize(document.first_child());
    }
}

// Both sides are timed warm: without the warm-up a fill that takes longer than the minimum time runs once,
// in a heap that has still to grow, against a parse timed over hundreds of runs.
const bool kRegistered = [] {
    auto timed = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);
    };
    timed(benchmark::RegisterBenchmark("folder-tree/ours", fillAndLoad, kItems, 1));
    timed(benchmark::RegisterBenchmark("folder-tree/parse", parseProfile));
    timed(benchmark::RegisterBenchmark("folder-tree-growth/larger", fillAndLoad, kGrowth * kItems, 1));
    timed(benchmark::RegisterBenchmark("folder-tree-growth/smaller", fillAndLoad, kItems, kGrowth));
    bench::addRatio("folder-tree", "folder-tree/ours", "folder-tree/parse");
    bench::addRatio("folder-tree-growth", "folder-tree-growth/larger", "folder-tree-growth/smaller");
    return true;
}();

} // namespace
