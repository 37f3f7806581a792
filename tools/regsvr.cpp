// regsvr: registers or unregisters the classes of a library (or a program that exports the entry points)
// in the class registry.
//   regsvr [-u] [--registry FILE] LIBRARY...
#include "platform/com/Activation.h"
#include "platform/com/Registry.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    bool unregister = false;
    std::vector<std::string> libraries;
    // Options and libraries may come in any order. A "-u" anywhere makes every library unregister.
    // "--registry" sets the registry file before any library is loaded. A final "--registry" with
    // no file after it is taken as a library name.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-u")) {
            unregister = true;
        } else if (!std::strcmp(argv[i], "--registry") && i + 1 < argc) {
            com::Registry::setPath(argv[++i]);
        } else {
            libraries.push_back(argv[i]);
        }
    }
    if (libraries.empty()) {
        std::fprintf(stderr, "usage: regsvr [-u] [--registry FILE] LIBRARY...\n");
        return 2;
    }
    int failures = 0;
    for (const std::string& lib : libraries) {
        std::error_code ec;
        // The library is loaded by its absolute, normalized path, so dlopen does not search the
        // library paths for a bare name, and the messages name the file.
        std::string path = std::filesystem::absolute(lib, ec).lexically_normal().string();
        // RTLD_NOW resolves every symbol at load time, so a library with an unresolved symbol is
        // reported here rather than during registration.
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            std::fprintf(stderr, "regsvr: cannot load %s: %s\n", path.c_str(), dlerror());
            ++failures;
            continue;
        }
        const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
        auto fn = reinterpret_cast<com::DllRegisterServerFn>(dlsym(h, entry));
        if (!fn) {
            std::fprintf(stderr, "regsvr: %s has no %s\n", path.c_str(), entry);
            ++failures;
            continue;
        }
        com::HRESULT hr = fn();
        if (hr != com::S_OK) {
            // The registry's own reason is appended only when it gives a non-empty one.
            const std::string problem = com::Registry::problem();
            std::fprintf(stderr, "regsvr: %s of %s failed (0x%08X)%s%s\n", entry, path.c_str(), unsigned(hr),
                         problem.empty() ? "" : ": ", problem.c_str());
            ++failures;
            continue;
        }
        std::printf("%s: %s succeeded\n", path.c_str(), entry);
    }
    // Each failing library is reported and the rest are still processed; any failure gives exit
    // status 1.
    return failures ? 1 : 0;
}
