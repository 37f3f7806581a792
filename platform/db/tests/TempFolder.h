// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include "platform/db/ConnectionString.h"

#include "platform/com/Error.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace dbtest {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vocary-db-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // An empty file, which the engine reads as a database without tables.
    std::filesystem::path emptyDatabase(const std::string& name = "test.db") const
    {
        auto file = path_ / name;
        std::ofstream(file).close();
        return file;
    }

private:
    std::filesystem::path path_;
};

inline std::u16string connectionStringFor(const std::filesystem::path& file, std::u16string_view rest = {})
{
    return u"Data Source=" + db::ConnectionString::quote(com::fromUtf8(file.string())) + u";" + std::u16string(rest);
}

// The description of the error a call raises, empty when it raises none.
template <class F>
std::u16string descriptionOf(F&& fn)
{
    try {
        fn();
    } catch (const com::Error& e) {
        return e.description();
    }
    return {};
}

} // namespace dbtest
