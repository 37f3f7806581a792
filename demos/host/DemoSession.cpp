#include "demos/host/DemoSession.h"

#include "VocaryX/ProcessState.h"

#include <exception>

namespace VocaryDemo {

DemoSession::~DemoSession()
{
    try {
        VocaryX::ProcessState::instance().reset();
    } catch (const std::exception&) {
        // A form still alive keeps its objects; they go with the process.
    }
}

} // namespace VocaryDemo
