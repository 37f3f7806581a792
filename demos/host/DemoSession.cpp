#include "host/DemoSession.h"

#include "platform/com/Activation.h"

namespace VocaryDemo {

DemoSession::~DemoSession()
{
    // The libraries whose objects are all gone unload now: the run-time component gives back the windows
    // it subclassed and leaves the spy server. A form still alive keeps its objects; they go with the
    // process.
    com::freeUnusedLibraries();
}

} // namespace VocaryDemo
