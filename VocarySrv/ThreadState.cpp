#include "VocarySrv/ThreadState.h"

#include "KelbVocary/KelbVocaryHelper.h"
#include "KelbVocary/ThreadState.h"
#include "VocarySrv/Packages.h"
#include "VocarySrv/Projects.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/Volumes.h"

#include <memory>

namespace VocarySrv {

namespace {
// Set while the state is being made: the objects it makes must not start making it again.
thread_local bool tMaking = false;

class MakingScope {
public:
    MakingScope() { tMaking = true; }
    ~MakingScope() { tMaking = false; }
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

ThreadState& ThreadState::current()
{
    thread_local std::unique_ptr<ThreadState> state = make();
    return *state;
}

void ThreadState::prepare()
{
    if (!tMaking)
        current();
}

} // namespace VocarySrv
