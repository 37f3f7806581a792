// First loads, each in a fresh process: the program starts copies of itself, and each copy times one call.
//   first-load-vs-gettext  the first Dictionary.Load of one language (a catalogue of 2 sections x 1,000
//                          entries) against the first dgettext() of the same texts made into a .mo file with
//                          msgfmt; each figure is the median over several processes. A process times its
//                          call in the processor time of its thread (user and system, page faults and file
//                          reads included), which other work on a busy machine does not stretch.
//   first-load-lookup-vs-gettext
//                          the same first Load followed by the first lookup (which stores the entries of the
//                          text's section), against the same first dgettext().
#include "Ratios.h"

#include "VocaryX/Dictionary.h"
#include "VocaryX/ProcessState.h"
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
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <libintl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kSections = 2;
constexpr int kEntriesPerSection = 1000;
constexpr int kProcesses = 15;
constexpr uint16_t kLanguage = 7;
constexpr const char* kDomain = "vocaryfirstload";
// A copy started to time one call finds what to do in these.
constexpr const char* kChildVariable = "VOCARY_FIRST_LOAD_CHILD";
constexpr const char* kFolderVariable = "VOCARY_FIRST_LOAD_FOLDER";

std::string key(int s, int e)
{
    static const char* const kVerbs[] = {"Open", "Save", "Close", "Print", "Delete", "Rename", "Export", "Find"};
    static const char* const kNouns[] = {"document", "folder", "window", "record", "page", "picture"};
    return std::string(kVerbs[e % 8]) + " the " + kNouns[e % 6] + " " + std::to_string(e) + " of group " +
           std::to_string(s);
}

std::string text(int s, int e)
{
    static const char* const kNomen[] = {"Dokument", "Ordner", "Fenster", "Datensatz", "Seite", "Bild"};
    return std::string(kNomen[e % 6]) + " " + std::to_string(e) + " aus Gruppe " + std::to_string(s) + " \xC3\xB6" "ffnen";
}

std::string sectionName(int s)
{
    char name[64];
    std::snprintf(name, sizeof name, "{%08X-4F1C-4A6B-9E3D-%012X}", 0x5B000000 + s, 0xC0FFEE00 + s);
    return name;
}

bool run(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment = {},
         std::string* output = nullptr)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        if (::pipe(pipeEnds) != 0)
            return false;
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        ::close(pipeEnds[1]);
        char buffer[256];
        ssize_t n;
        while (spawned == 0 && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, size_t(n));
        ::close(pipeEnds[0]);
    }
    if (spawned != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The dictionary file of the language and the same texts as a gettext catalogue for "de".
struct Corpus {
    std::string folder;

    Corpus()
    {
        folder = bench::makeTemporaryFolder("first-load").string();
        std::ofstream dictionary(folder + "/First" + std::to_string(kLanguage) + ".txt", std::ios::binary);
        std::ofstream po(folder + "/first.po", std::ios::binary);
        const std::string rule(60, '/');
        dictionary << rule << "\r\n// Generated From Project: Bench\r\n// Language: " << kLanguage << "\r\n" << rule
                   << "\r\n\r\n";
        po << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        for (int s = 0; s < kSections; ++s) {
            dictionary << "\r\n" << rule << "\r\n// Generated From Volume: Group\r\n" << rule << "\r\n\r\n"
                       << sectionName(s) << "\r\n\r\n";
            for (int e = 0; e < kEntriesPerSection; ++e) {
                dictionary << key(s, e) << "=" << text(s, e) << "\r\n";
                po << "msgid \"" << key(s, e) << "\"\nmsgstr \"" << text(s, e) << "\"\n\n";
            }
        }
        dictionary.close();
        po.close();
        const std::string messages = folder + "/locale/de/LC_MESSAGES";
        std::filesystem::create_directories(messages);
        if (!run({"msgfmt", "-o", messages + "/" + kDomain + ".mo", folder + "/first.po"})) {
            std::cerr << "msgfmt failed (is gettext installed?)\n";
            std::exit(1);
        }
    }
    ~Corpus()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const Corpus& corpus()
{
    static const Corpus made;
    return made;
}

// The processor time of the calling thread, in nanoseconds.
double threadTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// ---- in the copy ----

// The dictionary is made and pointed at its files first; the first Load is what is timed, and with lookUp
// the first lookup after it too.
double firstLoad(const std::string& folder, bool lookUp)
{
    VocaryX::ProcessState& state = VocaryX::ProcessState::instance();
    state.spy().setConnector({});
    state.setUserLanguage(kLanguage);
    com::Ref<VocaryX::Dictionary> dictionary = com::make<VocaryX::Dictionary>();
    dictionary->put_DictionaryFile(com::fromUtf8(folder + "/First[LangID].txt"));
    const std::u16string asked = com::fromUtf8(key(1, 7));
    const std::u16string section = com::fromUtf8(sectionName(1));
    const double start = threadTime();
    dictionary->Load();
    const double loaded = threadTime();
    const std::u16string found = dictionary->get_Text(asked, section, kLanguage);
    const double lookedUp = threadTime();
    if (found != com::fromUtf8(text(1, 7)))
        return -1;
    return (lookUp ? lookedUp : loaded) - start;
}

// The domain is bound first; the first dgettext, which finds and opens the catalogue, is what is timed.
double firstGettext(const std::string& folder)
{
    bindtextdomain(kDomain, (folder + "/locale").c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    const std::string asked = key(1, 7);
    const double start = threadTime();
    const char* found = dgettext(kDomain, asked.c_str());
    const double elapsed = threadTime() - start;
    return text(1, 7) == found ? elapsed : -1;
}

// Runs before main in a copy: times its one call, prints the nanoseconds and ends.
const bool kChild = [] {
    const char* child = std::getenv(kChildVariable);
    const char* folder = std::getenv(kFolderVariable);
    if (!child || !folder)
        return false;
    std::setlocale(LC_ALL, "C.UTF-8");
    locale::setSystemAnsiCodePage(locale::kUtf8CodePage);
    const double elapsed = std::strcmp(child, "gettext") == 0 ? firstGettext(folder)
                           : firstLoad(folder, std::strcmp(child, "ours-lookup") == 0);
    std::printf("%.0f\n", elapsed);
    std::fflush(stdout);
    std::_Exit(elapsed < 0 ? 1 : 0);
}();

// ---- in the program ----

// One process per iteration; its own figure is the iteration's time.
void firstCall(benchmark::State& st, const char* which)
{
    const Corpus& c = corpus();
    for (auto _ : st) {
        std::string output;
        if (!run({"/proc/self/exe"},
                 {std::string(kChildVariable) + "=" + which, std::string(kFolderVariable) + "=" + c.folder,
                  "LANGUAGE=de", "LC_ALL=C.UTF-8"},
                 &output)) {
            st.SkipWithError("the timed process failed");
            return;
        }
        st.SetIterationTime(std::strtod(output.c_str(), nullptr) / 1e9);
    }
}

int registerAll()
{
    if (kChild)
        return 0;
    benchmark::RegisterBenchmark("FirstLoad/ours", [](benchmark::State& st) { firstCall(st, "ours"); })
        ->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1)->Repetitions(kProcesses)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("FirstLoad/gettext", [](benchmark::State& st) { firstCall(st, "gettext"); })
        ->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1)->Repetitions(kProcesses)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("FirstLoad/ours-lookup", [](benchmark::State& st) { firstCall(st, "ours-lookup"); })
        ->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1)->Repetitions(kProcesses)
        ->ReportAggregatesOnly(true);
    bench::addRatio("first-load-vs-gettext", "FirstLoad/ours", "FirstLoad/gettext");
    bench::addRatio("first-load-lookup-vs-gettext", "FirstLoad/ours-lookup", "FirstLoad/gettext");
    return 0;
}

const int registered = registerAll();

} // namespace
