// What the tests of projects, packages and publishing share: a project database made for each test in a
// folder of its own, a fresh thread for each test body (so that the thread's system collections and its
// "str__" counter start clean), and small makers of volumes, projects and packages.
#pragma once

#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryText.h"
#include "VocarySrv/Package.h"
#include "VocarySrv/Packages.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/Projects.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "platform/com/Error.h"
#include "platform/locale/LangID.h"
#include "tools/MakeDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace projtest {

namespace stdfs = std::filesystem;

inline constexpr int32_t kGerman = 7;
inline constexpr int32_t kEnglish = 9;
inline constexpr int32_t kFrench = 12;
inline constexpr int32_t kCzech = 1029;  // a catalogue id of four hexadecimal digits ("0405")

inline std::string utf8(const std::u16string& s)
{
    return com::toUtf8(s);
}

inline std::u16string u16(const std::string& s)
{
    return com::fromUtf8(s);
}

inline std::string readBytes(const stdfs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for each test, holding the project database and whatever the test publishes.
class Workspace {
public:
    Workspace()
    {
        std::string pattern = (stdfs::temp_directory_path() / "vocary-proj-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            folder_ = pattern;
        database_ = folder_ / "VocaryDat.db";
        tools::makeDatabase(database_);
    }
    ~Workspace()
    {
        std::error_code ignored;
        stdfs::remove_all(folder_, ignored);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const stdfs::path& folder() const { return folder_; }
    std::u16string connectionString() const { return u"Data Source=" + u16(database_.string()) + u";"; }

    // Runs a statement behind the service's back, as another program would.
    void exec(const std::string& sql) const
    {
        sqlite3* handle = nullptr;
        sqlite3_open(database_.c_str(), &handle);
        char* message = nullptr;
        if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << "statement failed: " << (message ? message : "?") << " in " << sql;
        sqlite3_free(message);
        sqlite3_close(handle);
    }

    // The first column of every row of a query, as texts ("<null>" for NULL).
    std::vector<std::string> column(const std::string& sql) const
    {
        sqlite3* handle = nullptr;
        sqlite3_open(database_.c_str(), &handle);
        sqlite3_stmt* statement = nullptr;
        std::vector<std::string> values;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "query failed: " << sqlite3_errmsg(handle) << " in " << sql;
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            values.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        sqlite3_finalize(statement);
        sqlite3_close(handle);
        return values;
    }

    std::string scalar(const std::string& sql) const
    {
        std::vector<std::string> values = column(sql);
        return values.empty() ? "<none>" : values.front();
    }

    // The names of the files in a folder of the workspace, sorted.
    std::set<std::string> files(const std::string& sub = {}) const
    {
        std::set<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(folder_ / sub))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    stdfs::path folder_;
    stdfs::path database_;
};

// Each test body runs on a thread of its own with the service open on the workspace's database; English is
// the system's default language, so a new language set starts with English.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { locale::setSystemDefaultLangID(locale::kEnglishUnitedStates); }

    void run(const std::function<void()>& body)
    {
        std::thread worker([&] {
            try {
                openService();
                body();
            } catch (const com::Error& e) {
                ADD_FAILURE() << "error " << e.number() << ": " << e.what();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "exception: " << e.what();
            }
        });
        worker.join();
    }

    // Opens the thread's connection, loading the system volumes and projects.
    com::Ref<VocarySrv::VocarySrvHelper> openService()
    {
        auto helper = com::make<VocarySrv::VocarySrvHelper>();
        helper->put_ConnectionString(workspace.connectionString());
        return helper;
    }

    Workspace workspace;
};

inline com::Ref<VocarySrv::Volumes> systemVolumes()
{
    return com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumes();
}

inline com::Ref<VocarySrv::Projects> systemProjects()
{
    return com::make<VocarySrv::VocarySrvHelper>()->get_SystemProjects();
}

inline com::Ref<KelbVocary::Language> language(int32_t langID)
{
    return KelbVocary::SystemLanguages()->ItemByID(langID);
}

// Makes a language set hold exactly these languages in this order, the first as its default.
inline void setLanguages(const com::Ref<KelbVocary::VocaryOwner>& owner, const std::vector<int32_t>& langIDs)
{
    com::Ref<KelbVocary::Languages> set = owner->get_Languages();
    set->put_PreserveDefault(false);
    for (const auto& l : set->snapshot())
        set->Remove(com::Variant(l->get_LangID()));
    for (int32_t id : langIDs)
        set->Add(language(id));
    if (!langIDs.empty())
        set->put_Default(com::Variant(langIDs.front()));
    set->put_PreserveDefault(true);
}

// One string of a volume: its native string and its texts by language.
struct StringCase {
    std::u16string nativeString;
    std::vector<std::pair<int32_t, std::u16string>> texts;
};

// A stored volume (it joins the system volumes) with these languages and strings.
inline com::Ref<VocarySrv::Volume> makeVolume(const std::u16string& name, const std::vector<int32_t>& langIDs,
                                              const std::vector<StringCase>& strings = {})
{
    auto volume = com::make<VocarySrv::Volume>();
    volume->put_Name(name);
    setLanguages(volume->get_VocaryOwner(), langIDs);
    EXPECT_TRUE(volume->Insert());
    com::Ref<VocarySrv::TranslationTable> table = volume->get_TranslationTable();
    for (const StringCase& stringCase : strings) {
        auto s = com::make<VocarySrv::TranslateString>();
        s->put_NativeString(stringCase.nativeString);
        EXPECT_TRUE(table->Add(s));
        for (const auto& [langID, text] : stringCase.texts)
            s->get_VocaryText()->put_Text(com::Variant(langID), text);
    }
    volume->Save();
    return volume;
}

// A stored project (it joins the system projects) whose volumes are these, with its membership rows.
inline com::Ref<VocarySrv::Project> makeProject(const std::u16string& name,
                                                const std::vector<com::Ref<VocarySrv::Volume>>& volumes = {})
{
    auto project = com::make<VocarySrv::Project>();
    project->put_Name(name);
    EXPECT_TRUE(project->Insert());
    for (const auto& volume : volumes)
        project->get_Volumes()->Insert(volume);
    EXPECT_TRUE(project->Update());
    return project;
}

// A stored package of the project publishing these languages under the template.
inline com::Ref<VocarySrv::Package> makePackage(const com::Ref<VocarySrv::Project>& project, const std::u16string& name,
                                                const std::u16string& file, const std::vector<int32_t>& langIDs)
{
    auto package = com::make<VocarySrv::Package>();
    package->put_Name(name);
    package->put_File(file);
    setLanguages(package->get_VocaryOwner(), langIDs);
    package->putref_Packages(project->get_Packages());
    EXPECT_TRUE(package->Insert());
    return package;
}

// Records events as lines of text.
class EventLog {
public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// How many files and threads the process has open: a publish leaves none of its own behind.
inline size_t openFiles()
{
    return size_t(std::distance(stdfs::directory_iterator("/proc/self/fd"), stdfs::directory_iterator()));
}

inline size_t threads()
{
    return size_t(std::distance(stdfs::directory_iterator("/proc/self/task"), stdfs::directory_iterator()));
}

// How many threads the process has once those that were joined are gone from its list: the system lets a
// joiner go on as soon as the thread is done, and takes the thread off the list a moment later. A thread
// still running never goes, and the count then stays above `expected`.
inline size_t threadsSettlingAt(size_t expected)
{
    size_t count = threads();
    for (int wait = 0; wait < 200 && count > expected; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = threads();
    }
    return count;
}

// Publishes, checking that nothing the call opened or started is left when it returns.
inline bool publishLeavingNothingBehind(const std::function<bool()>& publish)
{
    const size_t filesBefore = openFiles();
    const size_t threadsBefore = threads();
    const bool published = publish();
    EXPECT_EQ(openFiles(), filesBefore);
    EXPECT_EQ(threadsSettlingAt(threadsBefore), threadsBefore);
    return published;
}

inline bool publishLeavingNothingBehind(const com::Ref<VocarySrv::Package>& pak)
{
    return publishLeavingNothingBehind([&pak] { return pak->Publish(); });
}

} // namespace projtest
