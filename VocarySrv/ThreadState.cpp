#include "VocarySrv/ThreadState.h"

#include "KelbVocary/KelbVocaryHelper.h"
#include "KelbVocary/ThreadState.h"
#include "VocarySrv/Packages.h"
#include "VocarySrv/Projects.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/Volumes.h"

#include <memory>
#include <utility>

namespace VocarySrv {

namespace {
// What every new object of the library asks first, in one place so that one look-up of the thread's storage
// answers it: whether the state is there already (the common case), and whether it is being made, when the
// objects it makes must not start making it again.
struct Progress {
    bool made = false;
    bool making = false;
};
thread_local Progress tProgress;

class MakingScope {
public:
    MakingScope() { tProgress.making = true; }
    ~MakingScope() { tProgress.making = false; }
    MakingScope(const MakingScope&) = delete;
    MakingScope& operator=(const MakingScope&) = delete;
};
} // namespace

ThreadState::ThreadState()
    : connection_(com::make<db::Connection>()), systemVolumes_(com::make<Volumes>()),
      systemProjects_(com::make<Projects>()), systemPackages_(com::make<Packages>()),
      projectsFolder_(com::make<SetFolder>()), volumesFolder_(com::make<SetFolder>())
{
}

ThreadState::~ThreadState() = default;

std::unique_ptr<ThreadState> ThreadState::make()
{
    // Thread-local objects end in the reverse order of their making: the text objects that this state holds
    // must find their own library's state still there when they go.
    KelbVocary::GetVocaryHelper();
    MakingScope making;
    return std::unique_ptr<ThreadState>(new ThreadState());
}

namespace {
std::unique_ptr<ThreadState>& threadSlot(std::unique_ptr<ThreadState> (*make)())
{
    thread_local std::unique_ptr<ThreadState> state = make();
    return state;
}
} // namespace

ThreadState& ThreadState::current()
{
    std::unique_ptr<ThreadState>& state = threadSlot(&ThreadState::make);
    tProgress.made = true;
    return *state;
}

void ThreadState::reset()
{
    std::unique_ptr<ThreadState>& state = threadSlot(&ThreadState::make);
    // The fresh state is in place before the old one goes: objects that end with it find a state to ask.
    std::unique_ptr<ThreadState> old = std::exchange(state, make());
    tProgress.made = true;
    old.reset();
}

bool ThreadState::prepare()
{
    const Progress& progress = tProgress;
    if (progress.made)
        return true;
    if (progress.making)
        return false;
    current();
    return true;
}

} // namespace VocarySrv
