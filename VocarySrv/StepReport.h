// Long work of the service (a backup, a restore, a publish) tells its caller of each step before it takes
// it: the step's place from 0, how many steps there are, and what the step works on (a volume's name or a
// file). The caller answers whether to go on: false stops the work before that step, at a point where
// what was done so far stands whole and what was not done is untouched (each operation says what that is).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace VocarySrv {

using StepReport = std::function<bool(size_t step, size_t steps, std::u16string_view name)>;

// Reports a step when there is someone to tell; true (go on) otherwise.
inline bool reportStep(const StepReport& report, size_t step, size_t steps, std::u16string_view name)
{
    return !report || report(step, steps, name);
}

} // namespace VocarySrv
