/*
 * The destructor resets the component's process state, swallowing standard exceptions, before the
 * window-system members are destroyed.
 */
#include "VocaryStd/StudioSession.h"

#include "VocaryX/ProcessState.h"

#include <exception>

namespace VocaryStd {

StudioSession::~StudioSession()
{
    try {
        VocaryX::ProcessState::instance().reset();
    } catch (const std::exception&) {
    }
}

} // namespace VocaryStd
