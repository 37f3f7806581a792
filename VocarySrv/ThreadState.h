// What the library keeps for each thread that uses it. It is made the first time a thread needs it, before
// the thread's first object of the library is used, in this order:
//   1. the database connection, closed until the service root receives a connection string;
//   2. the system volumes: every volume of the database, once loaded;
//   3. the system projects: every project of the database, once loaded after the volumes;
//   4. the system packages; 5. the projects folder and 6. the volumes folder.
// The text-object library's own thread state is made first, so that it outlives this one.
// Nothing here is shared with another thread and nothing is locked.
#pragma once

#include "platform/com/Object.h"
#include "platform/db/Connection.h"

#include <memory>

namespace VocarySrv {

class Packages;
class Projects;
class SetFolder;
class Volumes;

class ThreadState {
public:
    ~ThreadState();
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;

    // The calling thread's state, made on first use.
    static ThreadState& current();
    // Makes the thread's state unless it exists or is being made; every object of the library calls it
    // first, so that the state is there before the thread's first object. True once the state is made: from
    // then on it stays made for the thread's life, and the call does nothing.
    static bool prepare();
    // Ends the calling thread's state and starts a fresh one: a closed connection, empty system collections
    // and folders, as at the thread's start. Objects made before keep what they hold, but no longer belong
    // to the system collections. A program that runs one studio after another in the same thread (a test
    // program) starts each on its own.
    static void reset();

    const com::Ref<db::Connection>& connection() const { return connection_; }
    const com::Ref<Volumes>& systemVolumes() const { return systemVolumes_; }
    const com::Ref<Projects>& systemProjects() const { return systemProjects_; }
    const com::Ref<Packages>& systemPackages() const { return systemPackages_; }
    const com::Ref<SetFolder>& projectsFolder() const { return projectsFolder_; }
    const com::Ref<SetFolder>& volumesFolder() const { return volumesFolder_; }

private:
    ThreadState();
    static std::unique_ptr<ThreadState> make();

    com::Ref<db::Connection> connection_;
    com::Ref<Volumes> systemVolumes_;
    com::Ref<Projects> systemProjects_;
    com::Ref<Packages> systemPackages_;
    com::Ref<SetFolder> projectsFolder_;
    com::Ref<SetFolder> volumesFolder_;
};

} // namespace VocarySrv
