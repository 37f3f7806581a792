/*
 * Gives each process one scratch folder, made with mkdtemp on first use and removed with
 * everything in it at exit. scratchFile builds paths in it, writeScratch replaces a file there
 * with the given bytes, and isolateRegistry points the class registry at a file there, once.
 */
#include "fuzz/Scratch.h"

#include "platform/com/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <stdlib.h>

namespace fuzz {

namespace {

struct Folder {
    std::string path;
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vocary-fuzz-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            path = made;
        else
            std::abort();
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string& folder()
{
    // A local static: built on the first call and destroyed at normal exit.
    static Folder made;
    return made.path;
}

} // namespace

std::string scratchFile(std::string_view name)
{
    return folder() + "/" + std::string(name);
}

std::string writeScratch(std::string_view name, std::string_view bytes)
{
    std::string path = scratchFile(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

void isolateRegistry()
{
    static const bool done = [] {
        com::Registry::setPath(scratchFile("classes.xml"));
        return true;
    }();
    (void)done;
}

} // namespace fuzz
