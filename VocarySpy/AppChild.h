// What a process's dictionaries and translators share: the link to their process (attached while
// ProcessUniqueID is set), the mirrored Name, the host-set Active flag, and Delete.
#pragma once

#include "VocarySpy/SpyObject.h"

namespace VocarySpy {

class AppProcess;

class AppChild : public SpyObject {
public:
    std::u16string get_ProcessUniqueID() const { return processUniqueID_; }
    std::u16string get_Name() const { return name_; }
    void put_Name(std::u16string v) { mirror(name_, std::move(v)); }
    void put_Active(bool v) { setActive(v); }

    // An inactive object leaves its process quietly (no notification, still attached); an active one stays.
    void Delete();

    // Attaches to (or, with "", detaches from) the process with that UniqueID.
    void SetProcessUniqueID(std::u16string id) { processUniqueID_ = std::move(id); }
    bool attached() const override { return !processUniqueID_.empty(); }

protected:
    // Takes this object out of the process's collection of its kind, by UniqueID; false when absent.
    virtual bool leaveQuietly(AppProcess& process) = 0;

    // Stores a value as the host reports it, then notifies "UPDATE".
    template <class V>
    void mirror(V& field, V value)
    {
        field = std::move(value);
        Notify(u"UPDATE");
    }

    template <class T>
    static void addChildMembers(com::MemberTableBuilder<T>& b)
    {
        addCommonMembers(b);
        b.get("ProcessUniqueID", as<T>(&AppChild::get_ProcessUniqueID))
            .get("Name", as<T>(&AppChild::get_Name))
            .put("Name", ownerOnly<T>(as<T>(&AppChild::put_Name)))
            .put("Active", ownerOnly<T>(as<T>(&AppChild::put_Active)))
            .method("Delete", as<T>(&AppChild::Delete));
    }

private:
    std::u16string processUniqueID_;
    std::u16string name_;
};

} // namespace VocarySpy
