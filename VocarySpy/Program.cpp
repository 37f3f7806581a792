/*
 * Puts the registry on an rpc server. Each creatable class gets a factory that makes a fresh
 * object, and a closed connection ends the processes it registered. Every answer to a raised event
 * passes the access filter first. Registering names this program as the local server of those
 * classes.
 */
#include "VocarySpy/Program.h"

#include "VocarySpy/Access.h"
#include "VocarySpy/Module.h"
#include "VocarySpy/VocarySpyHelper.h"
#include "interfaces/VocarySpy.h"
#include "platform/com/Activation.h"
#include "platform/rpc/Server.h"

namespace VocarySpy {

namespace {

std::u16string clsidOf(std::string_view className)
{
    return com::fromUtf8(tlb::kLibrary.findClass(className)->clsid);
}

} // namespace

void serveClasses(rpc::Server& server)
{
    server.addClass(clsidOf("AppProcess"), [] { return com::Ref<com::Object>(AppProcess::create()); });
    server.addClass(clsidOf("AppProcesses"), [] { return com::Ref<com::Object>(com::make<AppProcesses>()); });
    server.addClass(clsidOf("VocarySpyHelper"), [] { return com::Ref<com::Object>(com::make<VocarySpyHelper>()); });
    // Without this, a host that crashes would leave its processes active, so the registry would
    // never be released.
    server.setDisconnectHandler([](const rpc::Peer& peer) { Module::instance().connectionClosed(peer.connection); });
    server.setAnswerFilter(&mayAnswer);
}

bool registerProgram(const std::string& programPath)
{
    return com::registerLibrary(tlb::kLibrary, com::ServerLocation{programPath, true});
}

bool unregisterProgram() { return com::unregisterLibrary(tlb::kLibrary); }

} // namespace VocarySpy
