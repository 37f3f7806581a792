#include "VocarySrv/SetNode.h"

#include "VocarySrv/SetFolder.h"

namespace VocarySrv {

com::Ref<SetFolder> SetNode::root() const
{
    com::Ref<SetFolder> top = parent_.lock();
    if (!top)
        return {};
    // Moves refuse to place a folder inside its own subtree, so the walk ends.
    while (com::Ref<SetFolder> up = top->parent_.lock())
        top = std::move(up);
    return top;
}

} // namespace VocarySrv
