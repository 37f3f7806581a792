// Dictionary figures on a generated project of 20 sections x 1,000 entries in one language file, and on one
// ten times larger:
//   dictionary-load    Dictionary.Load against reading the same bytes and splitting them into lines (a
//                      section's entries are stored at its first lookup, which this leaves out);
//   dictionary-load-lookup
//                      the same Load followed by one lookup in every section, which stores every entry;
//   lookup-vs-gettext  Translator.Text over every key against glibc's dgettext() on a catalogue with the same
//                      keys and texts, made with msgfmt when the benchmark starts;
//   lookup-vs-gettext-cyrillic, lookup-vs-gettext-cjk
//                      the same on catalogues whose texts are Russian and Chinese (the keys stay English), as
//                      the users of those scripts pay for every text turned into UTF-16.
#include "Ratios.h"

#include "VocaryX/Dictionary.h"
#include "VocaryX/ProcessState.h"
#include "VocaryX/Translator.h"
#include "platform/com/Error.h"
#include "platform/locale/CodePage.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <libintl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

// Passed to each spawned process so that msgfmt runs with this process's environment.
extern char** environ;

namespace {

constexpr int kEntriesPerSection = 1000;
// Each benchmark runs five times, and the reporter keeps the median of the five.
constexpr int kRepetitions = 5;
// Used in the dictionary's file name and header, as the process's user language, and as the
// language of every lookup.
constexpr uint16_t kLanguage = 7;

// The script of a catalogue's texts.
enum class Script { Latin, Cyrillic, Cjk };

struct Entry {
    std::string section;
    std::string key;
    std::string text;
};

// One generated project: its dictionary file, its gettext catalogue and the keys of both.
struct Corpus {
    Script script = Script::Latin;
    std::string domain;
    std::string folder;
    std::string dictionaryPath;
    // The dictionary path with "[LangID]" in place of the language number, as
    // Dictionary.put_DictionaryFile takes it.
    std::u16string dictionaryTemplate;
    // Filled section by section, so entries of one section are contiguous; writeDictionary and
    // load depend on that order.
    std::vector<Entry> entries;
    std::vector<std::string> sections;
};

std::string sectionName(int s)
{
    char name[64];
    // Both numbers grow with s, so every section gets a distinct name: s = 3 gives
    // "{5A000003-4F1C-4A6B-9E3D-0000C0FFEE03}".
    std::snprintf(name, sizeof name, "{%08X-4F1C-4A6B-9E3D-%012X}", 0x5A000000 + s, 0xC0FFEE00 + s);
    return name;
}

// Texts as a form's strings look: a few words, some letters outside ASCII, or all of them.
Entry makeEntry(Script script, int s, int e)
{
    static const char* const kVerbs[] = {"Open", "Save", "Close", "Print", "Delete", "Rename", "Export", "Find"};
    static const char* const kNouns[] = {"document", "folder", "window", "record", "page", "picture"};
    static const char* const kVerben[] = {"\xC3\x96" "ffnen", "Speichern", "Schlie\xC3\x9F" "en", "Drucken",
                                          "L\xC3\xB6schen", "Umbenennen", "Exportieren", "Suchen"};
    static const char* const kNomen[] = {"Dokument", "Ordner", "Fenster", "Datensatz", "Seite", "Bild"};
    static const char* const kRussianVerbs[] = {"Открыть", "Сохранить", "Закрыть", "Напечатать",
                                                "Удалить", "Переименовать", "Экспортировать", "Найти"};
    static const char* const kRussianNouns[] = {"документ", "папку", "окно", "запись", "страницу", "рисунок"};
    static const char* const kChineseVerbs[] = {"打开", "保存", "关闭", "打印", "删除", "重命名", "导出", "查找"};
    static const char* const kChineseNouns[] = {"文档", "文件夹", "窗口", "记录", "页面", "图片"};
    char key[128], text[160];
    // The verb cycles by e mod 8 and the noun by e mod 6; e and s make the key unique. For s = 1,
    // e = 9: "Save the record 9 of group 1", with the Latin text "Datensatz 9 aus Gruppe 1
    // Speichern".
    std::snprintf(key, sizeof key, "%s the %s %d of group %d", kVerbs[e % 8], kNouns[e % 6], e, s);
    switch (script) {
    case Script::Latin:
        std::snprintf(text, sizeof text, "%s %d aus Gruppe %d %s", kNomen[e % 6], e, s, kVerben[e % 8]);
        break;
    case Script::Cyrillic:
        std::snprintf(text, sizeof text, "%s %s %d из группы %d", kRussianVerbs[e % 8], kRussianNouns[e % 6], e, s);
        break;
    case Script::Cjk:
        std::snprintf(text, sizeof text, "%s第 %d 组的%s %d", kChineseVerbs[e % 8], s, kChineseNouns[e % 6], e);
        break;
    }
    return {sectionName(s), key, text};
}

std::string makeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vocary-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

// Writes CRLF lines: a header naming the language, then for each new section a banner, the section
// name on its own line, and its key=text lines.
void writeDictionary(const Corpus& corpus)
{
    std::ofstream out(corpus.dictionaryPath, std::ios::binary);
    const std::string rule(60, '/');
    out << rule << "\r\n// Generated From Project: Bench\r\n// Language: " << kLanguage << "\r\n" << rule << "\r\n\r\n";
    std::string current;
    for (const Entry& entry : corpus.entries) {
        // A header is written only when the section changes, so entries of one section must be
        // adjacent.
        if (entry.section != current) {
            current = entry.section;
            out << "\r\n" << rule << "\r\n// Generated From Volume: Group\r\n" << rule << "\r\n\r\n"
                << current << "\r\n\r\n";
        }
        out << entry.key << "=" << entry.text << "\r\n";
    }
}

bool run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0]; the arguments point into args, which lives until the
    // function returns.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // True only when the child exits normally with status 0.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same keys and texts as a gettext catalogue of the domain, for the language "de".
void writeCatalogue(const Corpus& corpus)
{
    const std::string po = corpus.folder + "/bench.po";
    {
        std::ofstream out(po, std::ios::binary);
        // The header entry with an empty msgid declares UTF-8, so msgfmt accepts the non-ASCII
        // texts.
        out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        for (const Entry& entry : corpus.entries)
            out << "msgid \"" << entry.key << "\"\nmsgstr \"" << entry.text << "\"\n\n";
    }
    // The layout bindtextdomain(domain, folder + "/locale") searches when LANGUAGE is "de".
    const std::string messages = corpus.folder + "/locale/de/LC_MESSAGES";
    std::filesystem::create_directories(messages);
    if (!run({"msgfmt", "-o", messages + "/" + corpus.domain + ".mo", po})) {
        std::cerr << "msgfmt failed (is gettext installed?)\n";
        std::exit(1);
    }
}

// The generated files go when the program ends.
struct Corpora {
    // Keyed by script and section count, so each corpus is generated once and shared by every
    // benchmark that uses it.
    std::map<std::pair<Script, int>, std::unique_ptr<Corpus>> made;
    // Runs at program exit, since the only instance is the static inside corpus().
    ~Corpora()
    {
        std::error_code ignored;
        for (const auto& [kind, corpus] : made)
            std::filesystem::remove_all(corpus->folder, ignored);
    }
};

const Corpus& corpus(int sections, Script script = Script::Latin)
{
    static Corpora corpora;
    // operator[] adds an empty slot on the first request; a filled slot means the corpus is
    // already generated.
    std::unique_ptr<Corpus>& slot = corpora.made[{script, sections}];
    if (slot)
        return *slot;
    slot = std::make_unique<Corpus>();
    Corpus& c = *slot;
    c.script = script;
    // A distinct domain per corpus keeps gettext's bindings of different catalogues apart.
    c.domain = "vocarybench-" + std::to_string(int(script)) + "-" + std::to_string(sections);
    c.folder = makeFolder();
    c.dictionaryPath = c.folder + "/Bench" + std::to_string(kLanguage) + ".txt";
    c.dictionaryTemplate = com::fromUtf8(c.folder + "/Bench[LangID].txt");
    for (int s = 0; s < sections; ++s) {
        c.sections.push_back(sectionName(s));
        for (int e = 0; e < kEntriesPerSection; ++e)
            c.entries.push_back(makeEntry(script, s, e));
    }
    // Generation happens at a benchmark's first call, before its timed loop, so file writing and
    // msgfmt are never timed.
    writeDictionary(c);
    writeCatalogue(c);
    return c;
}

VocaryX::ProcessState& freshState()
{
    VocaryX::ProcessState& state = VocaryX::ProcessState::instance();
    // Clears the process-wide store so tables loaded by an earlier run do not make this one a
    // reload.
    state.reset();
    state.setUserLanguage(kLanguage);
    return state;
}

// The floor: the bytes read in blocks, as the dictionary reader reads them, and cut into lines (a line
// that spans two blocks is put together), each line handed on as a view.
void readAndSplit(benchmark::State& st, int sections)
{
    const Corpus& c = corpus(sections);
    std::vector<char> buffer(64 * 1024);
    for (auto _ : st) {
        std::FILE* file = std::fopen(c.dictionaryPath.c_str(), "rb");
        std::string carried;
        size_t lines = 0;
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
            std::string_view rest(buffer.data(), n);
            // Each '\n' ends a line; whatever follows the last one in a block is kept in carried.
            for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
                std::string_view line = rest.substr(0, end);
                // A line split across blocks is joined: "Open the" left at a block's end plus "
                // document...=...\r" at the next block's start gives one line.
                if (!carried.empty()) {
                    carried.append(line);
                    line = carried;
                }
                // Strips the CR of the CRLF endings writeDictionary writes.
                if (!line.empty() && line.back() == '\r')
                    line.remove_suffix(1);
                benchmark::DoNotOptimize(line.data());
                ++lines;
                carried.clear();
            }
            // A final line with no '\n' would stay in carried uncounted; every generated line ends
            // with CRLF.
            carried.append(rest);
        }
        std::fclose(file);
        benchmark::DoNotOptimize(lines);
    }
}

// A first load: the process store is empty, so every table is made; with lookUp, a lookup in every section
// then makes every entry.
void load(benchmark::State& st, int sections, bool lookUp)
{
    const Corpus& c = corpus(sections);
    // One key per section, converted to UTF-16 outside the timed loop; a new pair starts whenever
    // the section differs from the last one seen.
    std::vector<std::pair<std::u16string, std::u16string>> firstKeys;  // section, key
    for (const Entry& entry : c.entries)
        if (firstKeys.empty() || firstKeys.back().first != com::fromUtf8(entry.section))
            firstKeys.emplace_back(com::fromUtf8(entry.section), com::fromUtf8(entry.key));
    for (auto _ : st) {
        // Resetting the store and making the dictionary are excluded, so only Load and the lookups
        // are timed.
        st.PauseTiming();
        freshState();
        com::Ref<VocaryX::Dictionary> dictionary = com::make<VocaryX::Dictionary>();
        dictionary->put_DictionaryFile(c.dictionaryTemplate);
        st.ResumeTiming();
        dictionary->Load();
        if (lookUp)
            for (const auto& [section, key] : firstKeys)
                benchmark::DoNotOptimize(dictionary->get_Text(key, section, kLanguage));
        st.PauseTiming();
        // Destroying the dictionary is also left out of the time.
        dictionary.reset();
        st.ResumeTiming();
    }
    // Leaves the store empty for whatever benchmark runs next.
    freshState();
}

// A reload, as a language switch does it: every entry exists and is overwritten.
void reload(benchmark::State& st, int sections)
{
    const Corpus& c = corpus(sections);
    freshState();
    {
        com::Ref<VocaryX::Dictionary> dictionary = com::make<VocaryX::Dictionary>();
        dictionary->put_DictionaryFile(c.dictionaryTemplate);
        // This untimed first Load fills the store, so every timed Load finds its entries present.
        dictionary->Load();
        for (auto _ : st)
            dictionary->Load();
    }
    freshState();
}

void translatorText(benchmark::State& st, int sections, Script script)
{
    const Corpus& c = corpus(sections, script);
    freshState();
    {
        com::Ref<VocaryX::Dictionary> dictionary = com::make<VocaryX::Dictionary>();
        dictionary->put_DictionaryFile(c.dictionaryTemplate);
        dictionary->Load();
        std::map<std::string, com::Ref<VocaryX::Translator>> translators;
        for (const std::string& section : c.sections) {
            com::Ref<VocaryX::Translator> translator = com::make<VocaryX::Translator>();
            // One translator per section, bound to it by the section name.
            translator->put_VolumeGUID(com::fromUtf8(section));
            translators[section] = translator;
        }
        std::vector<std::pair<VocaryX::Translator*, std::u16string>> lookups;
        // Keys are converted once here so the timed loop does no UTF-8 conversion.
        for (const Entry& entry : c.entries)
            lookups.emplace_back(translators[entry.section].get(), com::fromUtf8(entry.key));
        // A wrong first text means every figure would time failed lookups, so the benchmark is
        // skipped before its loop.
        if (lookups.front().first->get_Text(lookups.front().second) != com::fromUtf8(c.entries.front().text)) {
            st.SkipWithError("the translator does not find the generated texts");
            return;
        }
        for (auto _ : st)
            for (const auto& [translator, key] : lookups) {
                std::u16string text = translator->get_Text(key);
                benchmark::DoNotOptimize(text.data());
            }
        // Reports lookups per second: 20 sections × 1000 entries count 20000 items per iteration.
        st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(lookups.size()));
    }
    freshState();
}

void gettextLookup(benchmark::State& st, int sections, Script script)
{
    const Corpus& c = corpus(sections, script);
    const char* domain = c.domain.c_str();
    bindtextdomain(domain, (c.folder + "/locale").c_str());
    // Makes dgettext return UTF-8 whatever the locale's codeset.
    bind_textdomain_codeset(domain, "UTF-8");
    // dgettext returns the key itself when it finds no translation, so a mismatch means the
    // catalogue was not found.
    if (std::strcmp(dgettext(domain, c.entries.front().key.c_str()), c.entries.front().text.c_str()) != 0) {
        st.SkipWithError("gettext does not find the catalogue");
        return;
    }
    for (auto _ : st)
        for (const Entry& entry : c.entries) {
            const char* text = dgettext(domain, entry.key.c_str());
            benchmark::DoNotOptimize(text);
        }
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(c.entries.size()));
}

struct Size {
    int sections;
    const char* suffix;
};

// Called during static initialisation through "registered", so every benchmark and ratio exists
// before main starts running them.
int registerAll()
{
    // gettext translates only outside the C locale; the catalogue's language comes from LANGUAGE.
    if (!std::setlocale(LC_ALL, "C.UTF-8"))
        std::cerr << "no C.UTF-8 locale: gettext will not translate\n";
    ::setenv("LANGUAGE", "de", 1);
    // Set once for the whole process, before any benchmark loads a dictionary.
    locale::setSystemAnsiCodePage(locale::kUtf8CodePage);

    // Two sizes: 20 sections, with no suffix, and 200 sections, with "-x10"; their tags are
    // "20x1000" and "200x1000".
    for (Size size : {Size{20, ""}, Size{200, "-x10"}}) {
        const std::string tag = std::to_string(size.sections) + "x" + std::to_string(kEntriesPerSection);
        const int n = size.sections;
        benchmark::RegisterBenchmark(("ReadAndSplit/" + tag).c_str(), [n](benchmark::State& st) { readAndSplit(st, n); })
            ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("Load/" + tag).c_str(), [n](benchmark::State& st) { load(st, n, false); })
            ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("LoadAndLookUp/" + tag).c_str(),
                                     [n](benchmark::State& st) { load(st, n, true); })
            ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("Reload/" + tag).c_str(), [n](benchmark::State& st) { reload(st, n); })
            ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("Gettext/" + tag).c_str(),
                                     [n](benchmark::State& st) { gettextLookup(st, n, Script::Latin); })
            ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("TranslatorText/" + tag).c_str(),
                                     [n](benchmark::State& st) { translatorText(st, n, Script::Latin); })
            ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
        // Each ratio names run names registered above, such as "Load/20x1000" over
        // "ReadAndSplit/20x1000", which main looks up in the recorded times.
        bench::addRatio(std::string("dictionary-load") + size.suffix, "Load/" + tag, "ReadAndSplit/" + tag);
        bench::addRatio(std::string("dictionary-load-lookup") + size.suffix, "LoadAndLookUp/" + tag,
                        "ReadAndSplit/" + tag);
        bench::addRatio(std::string("lookup-vs-gettext") + size.suffix, "TranslatorText/" + tag, "Gettext/" + tag);
    }

    struct ScriptName {
        Script script;
        const char* name;
    };
    for (ScriptName script : {ScriptName{Script::Cyrillic, "cyrillic"}, ScriptName{Script::Cjk, "cjk"}}) {
        // The scripts are measured only at 20 sections, for example "cyrillic/20x1000".
        const std::string tag = std::string(script.name) + "/20x" + std::to_string(kEntriesPerSection);
        const Script which = script.script;
        benchmark::RegisterBenchmark(("Gettext/" + tag).c_str(),
                                     [which](benchmark::State& st) { gettextLookup(st, 20, which); })
            ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("TranslatorText/" + tag).c_str(),
                                     [which](benchmark::State& st) { translatorText(st, 20, which); })
            ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
        bench::addRatio(std::string("lookup-vs-gettext-") + script.name, "TranslatorText/" + tag, "Gettext/" + tag);
    }
    return 0;
}

// The value itself is never read; its initialisation is what registers the benchmarks.
const int registered = registerAll();

} // namespace
