/*
 * Lets an inactive dictionary or translator take itself out of its process. It finds the process
 * through the current registry by the stored UniqueID, then hands off to the subclass's
 * leaveQuietly.
 */
#include "VocarySpy/AppChild.h"

#include "VocarySpy/AppProcess.h"
#include "VocarySpy/AppProcesses.h"
#include "VocarySpy/Module.h"

namespace VocarySpy {

void AppChild::Delete()
{
    if (get_Active())
        return;
    try {
        // The reference keeps this object alive while it erases itself from the process list,
        // which may hold the last reference.
        com::Ref<AppChild> self(this);
        com::Ref<AppProcesses> registry = Module::instance().currentRegistry();
        // With no registry there is no process to leave, and nothing happens; failures below are
        // swallowed the same way.
        if (!registry)
            return;
        com::Ref<AppProcess> process = registry->find(processUniqueID_);
        if (process)
            leaveQuietly(*process);
    } catch (const std::exception&) {
        // Delete reports nothing.
    }
}

} // namespace VocarySpy
