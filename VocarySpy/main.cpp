// VocarySpy: the spy server. Without windows or timers it serves the registry of host processes to every
// host and to the studio, and leaves a short while after its last client.
//
//   VocarySpy [--rpc-folder DIR] [--linger-ms N] [--event-timeout-ms N]
//   VocarySpy --regserver | --unregserver [--registry FILE]
#include "VocarySpy/Module.h"
#include "VocarySpy/Program.h"
#include "platform/com/Activation.h"
#include "platform/com/Registry.h"
#include "platform/rpc/Server.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    std::vector<std::string> rest;
    rpc::ServerOptions options = rpc::ServerOptions::fromArguments(argc, argv, &rest);
    bool doRegister = false, doUnregister = false;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--regserver" || rest[i] == "/RegServer") {
            doRegister = true;
        } else if (rest[i] == "--unregserver" || rest[i] == "/UnregServer") {
            doUnregister = true;
        } else if (rest[i] == "--registry" && i + 1 < rest.size()) {
            com::Registry::setPath(rest[++i]);
        } else {
            std::fprintf(stderr, "VocarySpy: unknown argument %s\n", rest[i].c_str());
            return 2;
        }
    }
    if (doRegister)
        return VocarySpy::registerProgram(com::modulePathOf(reinterpret_cast<const void*>(&main))) ? 0 : 1;
    if (doUnregister)
        return VocarySpy::unregisterProgram() ? 0 : 1;

    std::signal(SIGPIPE, SIG_IGN);
    rpc::Server server(options);
    VocarySpy::serveClasses(server);
    std::string why;
    if (!server.listen(why)) {
        std::fprintf(stderr, "VocarySpy: %s\n", why.c_str());
        return 1;
    }
    VocarySpy::Module::instance().start();
    server.run();
    return 0;
}
