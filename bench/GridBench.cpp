// Translation-grid figures, a volume of 10,000 strings in 8 languages:
//   grid-fill     TransTable.Load of the volume, against filling a plain tree widget with the same 10,000 rows
//                 of 9 texts;
//   grid-update   one character typed into VocaryTextEdit (entered at its text cursor, as the box does with a
//                 key it has taken), which refreshes the string's row in a grid of the volume, against setting
//                 that row's 9 texts directly;
//   grid-update-sorted  the same typing in a grid sorted by the column typed into (as after a click on its
//                 header), against the same floor.
#include "OffscreenApplication.h"
#include "Ratios.h"
#include "SampleVolumes.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "VocaryUI/TransTable.h"
#include "VocaryUI/VocaryTextEdit.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volume.h"
#include "VocaryX/ProcessState.h"
#include "tools/MakeDatabase.h"

#include <QApplication>
#include <QTextCursor>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStrings = 10000;
constexpr int32_t kLanguages[] = {7, 9, 10, 12, 16, 19, 22, 29};
// Characters typed per iteration: as many letters as backspaces, so that the text comes back each time.
constexpr int kTyped = 20;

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

std::u16string u16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

std::u16string textOf(int row, int language)
{
    return u16("Text " + std::to_string(row) + " in language " + std::to_string(language));
}

// The volume, once per program: its strings live in memory only. It is never released: the per-thread
// state of the text objects is gone before the program's statics are.
com::Ref<VocarySrv::Volume> volume()
{
    static VocarySrv::Volume* made = [] {
        application();
        // The database's folder goes as the program ends.
        static const bench::TemporaryFolder folder{"grid"};
        tools::makeDatabase(folder.path() / "VocaryDat.db");
        bench::connectTo(folder.path() / "VocaryDat.db");
        auto vol = com::make<VocarySrv::Volume>();
        com::Ref<KelbVocary::Languages> languages = vol->get_VocaryOwner()->get_Languages();
        languages->put_PreserveDefault(false);
        for (const auto& l : languages->snapshot())
            languages->Remove(com::Variant(l->get_Key()));
        for (int32_t id : kLanguages)
            languages->Add(KelbVocary::SystemLanguages()->ItemByID(id));
        languages->put_Default(com::Variant(kLanguages[0]));
        com::Ref<VocarySrv::TranslationTable> table = vol->get_TranslationTable();
        for (int row = 0; row < kStrings; ++row) {
            auto s = com::make<VocarySrv::TranslateString>();
            s->put_NativeString(u16("Native string " + std::to_string(row)));
            table->Add(s);
            for (int l = 0; l < int(std::size(kLanguages)); ++l)
                s->get_VocaryText()->put_Text(com::Variant(kLanguages[l]), textOf(row, l));
        }
        return vol.detach();
    }();
    return com::Ref<VocarySrv::Volume>(made);
}

// The same rows as texts, held as the strings hold them: the native string, then one text per language.
const std::vector<std::vector<std::u16string>>& plainRows()
{
    static const std::vector<std::vector<std::u16string>> rows = [] {
        std::vector<std::vector<std::u16string>> r;
        for (int row = 0; row < kStrings; ++row) {
            std::vector<std::u16string> texts{u16("Native string " + std::to_string(row))};
            for (int l = 0; l < int(std::size(kLanguages)); ++l)
                texts.push_back(textOf(row, l));
            r.push_back(std::move(texts));
        }
        return r;
    }();
    return rows;
}

QTreeWidgetItem* plainItem(const std::vector<std::u16string>& texts)
{
    auto* item = new QTreeWidgetItem;
    for (size_t c = 0; c < texts.size(); ++c)
        item->setText(int(c), QString::fromStdU16String(texts[c]));
    return item;
}

void gridFill(benchmark::State& state)
{
    com::Ref<VocarySrv::Volume> vol = volume();
    for (auto _ : state) {
        state.PauseTiming();
        com::Ref<VocaryUI::TransTable> grid = com::make<VocaryUI::TransTable>();
        state.ResumeTiming();
        grid->putref_Volume(vol);
        benchmark::DoNotOptimize(grid->List->Count());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}

void plainFill(benchmark::State& state)
{
    application();
    const auto& rows = plainRows();
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<QTreeWidget>();
        state.ResumeTiming();
        list->setColumnCount(int(std::size(kLanguages)) + 1);
        QList<QTreeWidgetItem*> items;
        items.reserve(kStrings);
        for (const auto& texts : rows)
            items.append(plainItem(texts));
        list->addTopLevelItems(items);
        benchmark::DoNotOptimize(list->topLevelItemCount());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}

// The typing of grid-update; with sortedColumn >= 0 the grid is sorted by that column first, as after a
// click on its header.
void typeIntoGrid(benchmark::State& state, int sortedColumn)
{
    com::Ref<VocarySrv::Volume> vol = volume();
    com::Ref<VocaryUI::TransTable> grid = com::make<VocaryUI::TransTable>();
    grid->putref_Volume(vol);
    if (sortedColumn >= 0)
        grid->List->SortBy(sortedColumn, Qt::AscendingOrder);
    com::Ref<VocaryUI::VocaryTextEdit> editor = com::make<VocaryUI::VocaryTextEdit>();
    editor->putref_VocaryString(vol->get_TranslationTable()->get_Item(com::Variant(int32_t(kStrings / 2))));
    editor->putref_SelectedLanguage(KelbVocary::SystemLanguages()->ItemByID(kLanguages[3]));
    // What a key press does in the text box once the box has taken it: one character in, or one out.
    QTextCursor cursor = editor->MLineText->textCursor();
    cursor.movePosition(QTextCursor::End);
    // The first change of the string selects its row, and the grid, never shown, then lays out all its rows
    // for the first time (a shown grid did so when it was shown). That is no part of typing, and it would
    // fall once into every repetition, weighing more the shorter they are: it comes before the timing.
    cursor.insertText(QStringLiteral("a"));
    cursor.deletePreviousChar();
    for (auto _ : state) {
        for (int i = 0; i < kTyped / 2; ++i)
            cursor.insertText(QStringLiteral("a"));
        for (int i = 0; i < kTyped / 2; ++i)
            cursor.deletePreviousChar();
    }
    state.SetItemsProcessed(state.iterations() * kTyped);
}

void gridUpdate(benchmark::State& state)
{
    typeIntoGrid(state, -1);
}

// Sorted by the column typed into: each key changes the text the row is sorted by.
void gridUpdateSorted(benchmark::State& state)
{
    typeIntoGrid(state, 4);
}

void plainUpdate(benchmark::State& state)
{
    application();
    auto list = std::make_unique<QTreeWidget>();
    list->setColumnCount(int(std::size(kLanguages)) + 1);
    QList<QTreeWidgetItem*> items;
    for (const auto& texts : plainRows())
        items.append(plainItem(texts));
    list->addTopLevelItems(items);
    QTreeWidgetItem* row = items[kStrings / 2];
    std::vector<std::u16string> texts = plainRows()[kStrings / 2];
    const std::u16string original = texts[4];
    for (auto _ : state) {
        for (int i = 0; i < kTyped; ++i) {
            const int typed = i < kTyped / 2 ? i + 1 : kTyped - i - 1;
            texts[4] = original + std::u16string(size_t(typed), u'a');
            for (size_t c = 0; c < texts.size(); ++c)
                row->setText(int(c), QString::fromStdU16String(texts[c]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kTyped);
}

} // namespace

// Each side is timed in many short repetitions, of which the ratio takes the median: other work on a shared
// machine then disturbs a minority of them, where with three long ones a single disturbed repetition could
// decide the figure. Run with --benchmark_enable_random_interleaving=true, the repetitions of the two sides
// also take turns, so that a change in the machine's load falls on both alike.
namespace {
void shortRepetitions(benchmark::internal::Benchmark* b)
{
    b->UseRealTime()->Repetitions(9)->MinTime(0.15);
}
} // namespace

BENCHMARK(gridFill)->Name("grid-fill/ours")->Unit(benchmark::kMillisecond)->Apply(shortRepetitions);
BENCHMARK(plainFill)->Name("grid-fill/tree")->Unit(benchmark::kMillisecond)->Apply(shortRepetitions);
BENCHMARK(gridUpdate)->Name("grid-update/ours")->Unit(benchmark::kMicrosecond)->Apply(shortRepetitions);
BENCHMARK(plainUpdate)->Name("grid-update/row")->Unit(benchmark::kMicrosecond)->Apply(shortRepetitions);
BENCHMARK(gridUpdateSorted)->Name("grid-update-sorted/ours")->Unit(benchmark::kMicrosecond)->Apply(shortRepetitions);

namespace {
const bool kRatios = (bench::addRatio("grid-fill", "grid-fill/ours", "grid-fill/tree"),
                      bench::addRatio("grid-update", "grid-update/ours", "grid-update/row"),
                      bench::addRatio("grid-update-sorted", "grid-update-sorted/ours", "grid-update/row"), true);
}
