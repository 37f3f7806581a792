/*
 * Holds one host process's record and its children. create enforces per-peer and registry limits,
 * makes the process and registers it, which notifies "INSERT". The setters store host-reported
 * values and raise "UPDATE" through Changed. Dictionaries and translators are made by createChild,
 * which copies the process's owner onto them, and are removed by removeChild, which notifies
 * "DELETE" and then detaches them. Going inactive, whether set directly or found by Spy when the
 * host has ended, closes the handle and lets the module release an idle registry.
 */
#include "VocarySpy/AppProcess.h"

#include "VocarySpy/AppProcesses.h"
#include "VocarySpy/Limits.h"
#include "VocarySpy/Module.h"

namespace VocarySpy {

namespace {

[[noreturn]] void outOfMemory() { com::raise(7, u"Out of memory"); }

// The host reports its own process id; a peer may report only the id its connection comes from.
com::Variant putProcessID(AppProcess& self, com::Args& args)
{
    // Ownership is checked before the arguments, so a non-owner is refused whatever it passes.
    requireOwner(self);
    if (args.size() != 1)
        com::raise(com::err::WrongArgCount, u"Wrong number of arguments or invalid property assignment");
    int32_t id = args[0].toI4();
    auto caller = rpc::currentCaller();
    // A peer may only report the pid its connection comes from; in-process callers have no caller
    // and may set any id.
    if (caller && id != int32_t(caller->pid))
        com::raise(com::err::InvalidArgument, u"The process id is not the caller's");
    self.put_ProcessID(id);
    return {};
}

} // namespace

com::Ref<AppProcess> AppProcess::create()
{
    Module& module = Module::instance();
    const std::optional<rpc::Peer> caller = rpc::currentCaller();
    // The per-peer limits count by the caller's pid and apply only to peer callers; in-process
    // creation skips them.
    if (caller && (module.activeProcessesOf(caller->pid) >= limits::kMaxProcessesPerPeerProcess ||
                   module.objectsOf(caller->pid) >= limits::kMaxObjectsPerPeerProcess))
        outOfMemory();
    com::Ref<AppProcesses> registry = module.ensureRegistry();
    // A full registry makes room by dropping the oldest inactive process; when every process is
    // active, creation fails with out of memory instead.
    if (size_t(registry->get_Count()) >= limits::kMaxProcesses && !registry->dropOldestInactive())
        outOfMemory();
    com::Ref<AppProcess> process = com::make<AppProcess>();
    // Only a peer's process gets an owner; one made in-process keeps whatever owner SpyObject
    // starts with.
    if (caller)
        process->setOwner(caller->connection, caller->pid);
    module.track(*process);
    // Add stores the process under its UniqueID and raises "INSERT" through Changed.
    registry->Add(com::Variant(process));
    return process;
}

void AppProcess::put_Application(std::u16string v)
{
    application_ = std::move(v);
    Changed(u"UPDATE");
}

void AppProcess::put_ProcessID(int32_t id)
{
    processID_ = id;
    // Each new id opens a fresh handle in place of the old one, and Spy later checks that handle
    // for the host's end.
    handle_ = ProcessHandle::open(id);
    Changed(u"UPDATE");
}

void AppProcess::put_UserLanguage(int32_t v)
{
    userLanguage_ = v;
    Changed(u"UPDATE");
}

void AppProcess::put_Active(bool v)
{
    // Holds this process alive: releasing an idle registry can drop the registry's reference,
    // which may be the last one.
    com::Ref<AppProcess> self(this);
    if (v) {
        setActive(true);
        return;
    }
    end();
    Module::instance().releaseRegistryIfIdle();
}

void AppProcess::end()
{
    com::Ref<AppProcess> self(this);
    setActive(false);
    handle_.close();
}

void AppProcess::Spy()
{
    // Only an active process whose host has ended changes, by the same path as put_Active(false),
    // including the registry release.
    if (get_Active() && handle_.ended())
        put_Active(false);
}

template <class T>
com::Ref<T> AppProcess::createChild(KeyedList<T>& list)
{
    // Dictionaries and translators count together against one per-process limit. The per-peer
    // object limit applies only when the process has an owner, keyed by the owner's pid.
    if (dictionaries_.size() + translators_.size() >= limits::kMaxChildrenPerProcess ||
        (owner() != 0 && Module::instance().objectsOf(ownerProcess()) >= limits::kMaxObjectsPerPeerProcess))
        outOfMemory();
    com::Ref<AppProcess> self(this);
    com::Ref<T> child = com::make<T>();
    // The child takes the process's owner, so only that connection may set its values or answer
    // its commands.
    child->setOwner(owner(), ownerProcess());
    child->SetProcessUniqueID(get_UniqueID());
    list.add(child);
    // The child is in the list before "INSERT" goes out, so a handler can already find it.
    child->Notify(u"INSERT");
    return child;
}

com::Ref<AppTranslator> AppProcess::CreateAppTranslator() { return createChild(translators_); }

com::Ref<AppDictionary> AppProcess::CreateAppDictionary() { return createChild(dictionaries_); }

template <class T>
bool AppProcess::removeChild(KeyedList<T>& list, const com::Variant& vI)
{
    try {
        com::Ref<AppProcess> self(this);
        // An object argument is used as given; a text is a UniqueID and a number a position from
        // 1. Conversion errors make the call return false.
        com::Ref<T> child = vI.deref().isObject() ? vI.toObjectOf<T>() : list.lookup(vI);
        // Erasing by the child's UniqueID returns false for an object that is not in this list,
        // such as a child of another process.
        if (!child || !list.erase(child->get_UniqueID()))
            return false;
        // "DELETE" goes out while the child is still attached; only afterwards is its
        // ProcessUniqueID cleared.
        child->Notify(u"DELETE");
        child->SetProcessUniqueID(u"");
        return true;
    } catch (const com::Error&) {
        return false;
    }
}

bool AppProcess::RemoveDictionary(com::Variant vI) { return removeChild(dictionaries_, vI); }

bool AppProcess::RemoveTranslator(com::Variant vI) { return removeChild(translators_, vI); }

void AppProcess::Delete()
{
    if (get_Active())
        return;
    // Removal goes through the registry, which notifies "DELETE"; an active process or a missing
    // registry leaves everything as it was.
    if (com::Ref<AppProcesses> registry = Module::instance().currentRegistry())
        registry->Remove(com::Variant(com::Ref<AppProcess>(this)));
}

void AppProcess::ClearInactiveObjects()
{
    com::Ref<AppProcess> self(this);
    // Walks copies, because each removal erases from the list being walked.
    for (const com::Ref<AppDictionary>& d : dictionaries_.snapshot())
        if (!d->get_Active())
            RemoveDictionary(com::Variant(d));
    for (const com::Ref<AppTranslator>& t : translators_.snapshot())
        if (!t->get_Active())
            RemoveTranslator(com::Variant(t));
}

const com::MemberTable* AppProcess::members() const
{
    static const com::MemberTable table = [] {
        com::MemberTableBuilder<AppProcess> b(&tlb::kAppProcess);
        addCommonMembers(b);
        b.get("AppDictionary", &AppProcess::get_AppDictionary)
            .get("AppTranslator", &AppProcess::get_AppTranslator)
            .method("RemoveDictionary", &AppProcess::RemoveDictionary)
            .method("RemoveTranslator", &AppProcess::RemoveTranslator)
            .get("DictionaryCount", &AppProcess::get_DictionaryCount)
            .get("TranslatorCount", &AppProcess::get_TranslatorCount)
            .get("Application", &AppProcess::get_Application)
            .put("Application", ownerOnly<AppProcess>(&AppProcess::put_Application))
            .put("Active", ownerOnly<AppProcess>(&AppProcess::put_Active))
            .get("ProcessID", &AppProcess::get_ProcessID)
            .put("ProcessID", &putProcessID)
            .get("UserLanguage", &AppProcess::get_UserLanguage)
            .put("UserLanguage", ownerOnly<AppProcess>(&AppProcess::put_UserLanguage))
            .method("Changed", notForPeers<AppProcess>(&AppProcess::Changed))
            .method("Spy", &AppProcess::Spy)
            .method("CreateAppTranslator", ownerOnly<AppProcess>(&AppProcess::CreateAppTranslator))
            .method("CreateAppDictionary", ownerOnly<AppProcess>(&AppProcess::CreateAppDictionary))
            .method("Delete", &AppProcess::Delete)
            .method("ClearInactiveObjects", &AppProcess::ClearInactiveObjects);
        return b.build();
    }();
    return &table;
}

} // namespace VocarySpy
