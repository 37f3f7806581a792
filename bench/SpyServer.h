// A spy server of a benchmark's own, started on demand as an installed one is, but with its socket and class
// registry in a folder of the benchmark, so that no spy server of the user's is used or disturbed.
#pragma once

#include "platform/com/Registry.h"
#include "platform/rpc/Launcher.h"
#include "platform/rpc/Socket.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace bench {

// Points the process's sockets and class registry into folder and registers the spy server (SPY_PROGRAM_PATH)
// there; the program ends when the server cannot be registered.
inline void registerSpyServer(const std::filesystem::path& folder)
{
    const std::string registry = (folder / "classes.xml").string();
    rpc::setSocketFolder((folder / "run").string());
    rpc::setLaunchArguments({"--linger-ms", "100"});
    com::Registry::setPath(registry);
    const char* argv[] = {SPY_PROGRAM_PATH, "--regserver", "--registry", registry.c_str(), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (::posix_spawn(&pid, SPY_PROGRAM_PATH, nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || status != 0) {
        std::fprintf(stderr, "cannot register %s\n", SPY_PROGRAM_PATH);
        std::exit(1);
    }
}

} // namespace bench
