// Volume-tree figure, as the studio opens its volumes pane: the tree view loads 10,000 volumes, then a folder
// profile of 500 folders moves every volume into a folder:
//   volume-tree    VolumesView.Load and the profile's load, against filling a plain tree widget with the same
//                  10,500 nodes (the root, the folders and the volumes) directly.
#include "OffscreenApplication.h"
#include "Ratios.h"

#include "VocarySrv/SetFolder.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocaryUI/ControlPictures.h"
#include "VocaryUI/VolumesView.h"
#include "VocaryX/ProcessState.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kVolumes = 10000;
constexpr int kFolders = 500;

QApplication& application()
{
    // As in the studio, whose translators do not report to the spy server.
    static QApplication& app = []() -> QApplication& {
        VocaryX::ProcessState::instance().setRemoteControl(false);
        VocaryX::ProcessState::instance().setDebugMessage(false);
        return bench::offscreenApplication();
    }();
    return app;
}

// The volumes live in the thread's system volumes; the corpus keeps only their texts, so that nothing of
// the service outlives the thread's state when the program ends.
struct Corpus {
    std::filesystem::path folder;
    std::u16string profile;
    std::vector<std::u16string> guids;
    std::vector<std::u16string> labels;  // "name:GUID", as the view shows a volume

    ~Corpus()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// The system volumes hold the volumes (no database: the view reads the collection only), and the profile
// spreads them evenly over the folders.
Corpus& corpus()
{
    static std::unique_ptr<Corpus> made;
    if (made)
        return *made;
    made = std::make_unique<Corpus>();
    Corpus& c = *made;
    com::Ref<VocarySrv::Volumes> system = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumes();
    for (int i = 0; i < kVolumes; ++i) {
        auto vol = com::make<VocarySrv::Volume>();
        vol->put_Name(u"Volume " + com::fromUtf8(std::to_string(i)));
        vol->get_GUID();
        system->AddVolume(vol);
        c.guids.push_back(vol->get_GUID());
        c.labels.push_back(vol->get_Name() + u":" + vol->get_GUID());
    }
    std::string text = "<SetFolder Name=\"Volumes\">";
    const int perFolder = kVolumes / kFolders;
    for (int f = 0; f < kFolders; ++f) {
        text += "<Folder Name=\"Folder " + std::to_string(f) + "\">";
        for (int i = 0; i < perFolder; ++i)
            text += "<Item Key=\"" + com::toUtf8(c.guids[size_t(f * perFolder + i)]) + "\"/>";
        text += "</Folder>";
    }
    text += "</SetFolder>";
    c.folder = bench::makeTemporaryFolder("volume-tree");
    std::ofstream((c.folder / "Volumes.cfg").string(), std::ios::binary) << text;
    c.profile = com::fromUtf8((c.folder / "Volumes.cfg").string());
    return c;
}

void viewLoad(benchmark::State& st)
{
    application();
    Corpus& c = corpus();
    // What a process pays once, for its first control (the run-time component, styles, fonts), is not
    // the tree's cost.
    com::make<VocaryUI::VolumesView>();
    for (auto _ : st) {
        com::Ref<VocaryUI::VolumesView> view = com::make<VocaryUI::VolumesView>();
        com::Ref<VocarySrv::SetFolder> root = com::make<VocarySrv::SetFolder>();
        view->putref_VolumesFolder(root);
        view->Load();
        root->Load(c.profile);
        if (view->Tree->Count() != 1 + kFolders + kVolumes)
            st.SkipWithError("the tree does not hold every node");
        st.PauseTiming();
        view = nullptr;
        root = nullptr;
        st.ResumeTiming();
    }
}

// The reference: the same nodes put into a tree widget directly, texts and icons as the view shows them.
void plainTree(benchmark::State& st)
{
    application();
    Corpus& c = corpus();
    const QIcon folderIcon = VocaryUI::FolderPicture();
    const QIcon volumeIcon = VocaryUI::VolumePicture();
    for (auto _ : st) {
        auto* tree = new QTreeWidget;
        auto* top = new QTreeWidgetItem;
        top->setText(0, QStringLiteral("Volumes"));
        top->setIcon(0, folderIcon);
        tree->addTopLevelItem(top);
        const int perFolder = kVolumes / kFolders;
        for (int f = 0; f < kFolders; ++f) {
            auto* folder = new QTreeWidgetItem;
            folder->setText(0, QStringLiteral("Folder %1").arg(f));
            folder->setIcon(0, folderIcon);
            top->addChild(folder);
            for (int i = 0; i < perFolder; ++i) {
                auto* leaf = new QTreeWidgetItem;
                leaf->setText(0, QString::fromStdU16String(c.labels[size_t(f * perFolder + i)]));
                leaf->setIcon(0, volumeIcon);
                folder->addChild(leaf);
            }
        }
        benchmark::DoNotOptimize(tree);
        st.PauseTiming();
        delete tree;
        st.ResumeTiming();
    }
}

BENCHMARK(viewLoad)->Name("volume-tree/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(plainTree)->Name("volume-tree/plain")->Unit(benchmark::kMillisecond)->UseRealTime();

const bool kRatios = (bench::addRatio("volume-tree", "volume-tree/ours", "volume-tree/plain"), true);

} // namespace
