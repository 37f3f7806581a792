// The members of a keyed collection of the project service (volumes, projects, packages): each member under
// the GUID text it had when it came in, compared without letter case, in the order of insertion.
//
// Besides the plain bookkeeping it carries the operations of an owning collection, which the three
// collections share: adding a member with its back link and its "INSERT", removing the member a key names
// with its "DELETE" and unlink, clearing, and the delete-then-insert walk of Assign. The collection type C
// says how its back link is read and written through two static functions:
//     static com::Ref<C> linkOf(const T& member);
//     static void link(T& member, const com::Ref<C>& collection);   // null clears it
// and the members announce themselves through RaiseChanged(method).
#pragma once

#include "platform/com/Object.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace VocarySrv {

template <class T>
class KeyedMembers {
public:
    int32_t count() const { return int32_t(members_.size()); }

    // The members in order, as a copy that stays valid while handlers change the collection.
    std::vector<com::Ref<T>> snapshot() const
    {
        std::vector<com::Ref<T>> objects;
        objects.reserve(members_.size());
        for (const Member& m : members_)
            objects.push_back(m.object);
        return objects;
    }

    // The member held under key, in any letter case; null when there is none.
    com::Ref<T> find(std::u16string_view key) const
    {
        auto it = index_.find(fold(key));
        return it == index_.end() ? com::Ref<T>() : com::Ref<T>(it->second);
    }

    // Item: a number is a position from 1, a text a key in any letter case; anything else gives null.
    com::Ref<T> item(const com::Variant& vI) const
    {
        try {
            const com::Variant& v = vI.deref();
            if (v.isString())
                return find(v.str());
            if (!v.isNumeric())
                return {};
            int32_t position = v.toI4();
            if (position < 1 || position > count())
                return {};
            return members_[size_t(position - 1)].object;
        } catch (const std::exception&) {
            return {};
        }
    }

    com::Array items() const
    {
        com::Array all;
        for (const Member& m : members_)
            all.emplace_back(m.object);
        return all;
    }

    // Adds under the member's GUID; false for a null member or a key that is taken.
    bool add(const com::Ref<T>& member)
    {
        if (!member)
            return false;
        std::u16string key = member->get_GUID();
        auto [it, added] = index_.emplace(fold(key), member.get());
        if (!added)
            return false;
        members_.push_back({std::move(key), member});
        return true;
    }

    // Takes out the member held under key; null when there is none.
    com::Ref<T> take(std::u16string_view key)
    {
        auto it = index_.find(fold(key));
        if (it == index_.end())
            return {};
        T* object = it->second;
        index_.erase(it);
        for (auto m = members_.begin(); m != members_.end(); ++m) {
            if (m->object.get() == object) {
                com::Ref<T> taken = std::move(m->object);
                members_.erase(m);
                return taken;
            }
        }
        return {};
    }

    // The member that a Remove argument names: an object names the member under its GUID, whichever object
    // that is; anything else is looked up as by Item.
    com::Ref<T> named(const com::Variant& vI) const
    {
        const com::Variant& v = vI.deref();
        if (!v.isObject())
            return item(v);
        com::Ref<T> given = v.template toObjectOf<T>();
        return given ? find(given->get_GUID()) : com::Ref<T>();
    }

    // ---- the owning collection ----------------------------------------------------------------------------

    // Adds the member, links it to the collection and lets it announce "INSERT". False, with nothing
    // changed, when it cannot be added; a failing listener does not undo the adding.
    template <class C>
    bool addLinked(C& collection, const com::Ref<T>& member)
    {
        com::Ref<C> self(&collection);
        try {
            if (!add(member))
                return false;
            C::link(*member, self);
        } catch (const std::exception&) {
            return false;
        }
        try {
            member->RaiseChanged(u"INSERT");
        } catch (const std::exception&) {
            // The member is added; a failing listener does not undo that.
        }
        return true;
    }

    // Takes out the member that vI names (see named), lets it announce "DELETE" and then unlinks it, unless
    // it has meanwhile been linked elsewhere. False when nothing matches.
    template <class C>
    bool removeLinked(C& collection, const com::Variant& vI)
    {
        com::Ref<C> self(&collection);
        com::Ref<T> member;
        try {
            member = named(vI);
            if (!member || !takeMember(member))
                return false;
        } catch (const std::exception&) {
            return false;
        }
        try {
            member->RaiseChanged(u"DELETE");
        } catch (const std::exception&) {
            // The member is removed; a failing listener does not undo that.
        }
        if (C::linkOf(*member) == self)
            C::link(*member, {});
        return true;
    }

    template <class C>
    void clearLinked(C& collection)
    {
        for (const com::Ref<T>& member : snapshot())
            removeLinked(collection, com::Variant(member));
    }

    // Assign's walk: the members other lacks are deleted, then other's members this one lacks are inserted,
    // through the collection's own Delete and Insert.
    template <class C>
    void assign(C& collection, const C& other)
    {
        com::Ref<C> self(&collection);
        std::vector<com::Ref<T>> toDelete = snapshot();
        std::vector<com::Ref<T>> toInsert;
        for (const com::Ref<T>& member : other.snapshot()) {
            std::u16string key = fold(member->get_GUID());
            if (!find(key)) {
                toInsert.push_back(member);
                continue;
            }
            std::erase_if(toDelete, [&](const com::Ref<T>& m) { return fold(m->get_GUID()) == key; });
        }
        for (const com::Ref<T>& member : toDelete)
            collection.Delete(member);
        for (const com::Ref<T>& member : toInsert)
            collection.Insert(member);
    }

private:
    struct Member {
        std::u16string key;  // the GUID the member had when it came in
        com::Ref<T> object;
    };

    static std::u16string fold(std::u16string_view key)
    {
        std::u16string folded(key);
        for (char16_t& c : folded) {
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
        }
        return folded;
    }

    // Takes out exactly this member, under whatever key it came in.
    bool takeMember(const com::Ref<T>& member)
    {
        for (auto m = members_.begin(); m != members_.end(); ++m) {
            if (m->object == member) {
                index_.erase(fold(m->key));
                members_.erase(m);
                return true;
            }
        }
        return false;
    }

    std::vector<Member> members_;
    std::unordered_map<std::u16string, T*> index_;
};

} // namespace VocarySrv
