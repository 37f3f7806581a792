// The program around the registry: its classes served to clients, its registration as the local server of
// those classes, and how a client's end reaches the registry.
#pragma once

#include <string>

namespace rpc {
class Server;
}

namespace VocarySpy {

// Serves the creatable classes on `server` and ties connection ends and command answers to the registry.
void serveClasses(rpc::Server& server);

// Writes (or removes) the registry entries that name the program at `programPath` as the local server of
// the creatable classes.
bool registerProgram(const std::string& programPath);
bool unregisterProgram();

} // namespace VocarySpy
