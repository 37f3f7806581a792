// The local date and time as an automation date (days since 1899-12-30), which the spy objects stamp on
// their start and end. Tests put a clock of their own in its place.
#pragma once

#include <functional>

namespace VocarySpy {

double now();
// Replaces the clock; an empty function restores the system's.
void setClock(std::function<double()> clock);

} // namespace VocarySpy
