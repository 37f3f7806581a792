#include "platform/win/WindowSystem.h"

#include "platform/win/MemoryWindowSystem.h"

#include <utility>

namespace win {

namespace {

WindowSystem* current = nullptr;

WindowSystem& builtIn()
{
    static MemoryWindowSystem memory;
    return memory;
}

} // namespace

WindowSystem::~WindowSystem() = default;

WindowSystem& system()
{
    return current ? *current : builtIn();
}

WindowSystem* setSystem(WindowSystem* ws)
{
    return std::exchange(current, ws);
}

} // namespace win
