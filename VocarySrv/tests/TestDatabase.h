// Test fixtures of the project service: an empty project database made from tools/schema.sql in a folder of
// its own, and a fresh thread on which each test runs so that the thread's state and its "str__" counter
// start clean.
#pragma once

#include "platform/com/Error.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <stdlib.h>

namespace srvtest {

class TestDatabase {
public:
    TestDatabase()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vocary-srv-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            folder_ = made;
        file_ = folder_ / "VocaryDat.db";
        std::ifstream in(VOCARY_SOURCE_DIR "/tools/schema.sql");
        std::stringstream schema;
        schema << in.rdbuf();
        sqlite3* handle = nullptr;
        if (sqlite3_open(file_.c_str(), &handle) == SQLITE_OK)
            ok_ = sqlite3_exec(handle, schema.str().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(handle);
    }
    ~TestDatabase()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool ok() const { return ok_; }
    const std::filesystem::path& file() const { return file_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::u16string connectionString() const
    {
        return u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + com::fromUtf8(file_.string()) + u";";
    }

    // Runs one statement behind the service's back, as another program would.
    void exec(const std::string& sql) const
    {
        sqlite3* handle = nullptr;
        sqlite3_open(file_.c_str(), &handle);
        char* message = nullptr;
        if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << "statement failed: " << (message ? message : "?");
        sqlite3_free(message);
        sqlite3_close(handle);
    }

    // The first column of the first row of a query, as text; "<none>" without a row, "<null>" for NULL.
    std::string scalar(const std::string& sql) const
    {
        sqlite3* handle = nullptr;
        sqlite3_open(file_.c_str(), &handle);
        sqlite3_stmt* statement = nullptr;
        std::string result = "<none>";
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "<null>";
        }
        sqlite3_finalize(statement);
        sqlite3_close(handle);
        return result;
    }

private:
    std::filesystem::path folder_;
    std::filesystem::path file_;
    bool ok_ = false;
};

// Runs body on a new thread and waits for it; an escaping exception fails the test.
inline void onFreshThread(const std::function<void()>& body)
{
    std::thread worker([&] {
        try {
            body();
        } catch (const com::Error& e) {
            ADD_FAILURE() << "error " << e.number() << ": " << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception: " << e.what();
        }
    });
    worker.join();
}

} // namespace srvtest
