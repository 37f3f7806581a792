// Reaching a server program, and starting it when none runs. Starting happens under a lock file in the
// socket folder, so that clients racing to start the same server start it once.
#pragma once

#include "platform/rpc/Socket.h"

#include <string>
#include <vector>

namespace rpc {

// A connection to the server program at `serverPath` (absolute). Raises com::Error when it neither runs
// nor can be started in time, or when the socket belongs to someone else.
UniqueFd connectOrStart(const std::string& serverPath);

// Extra command-line arguments for the servers this process starts (tests shorten their lingering).
void setLaunchArguments(std::vector<std::string> arguments);

// The server program's socket name: the file name of its path.
std::string serverName(const std::string& serverPath);

} // namespace rpc
