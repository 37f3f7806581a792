// An ordered collection of spy objects keyed by their UniqueID, with the lookups the registry and a process
// share: a text is a key (matched exactly), a number a position from 1; anything else, or nothing found, is
// a null object.
//
// Adding, finding by key and removing take constant time however many items there are: the items sit in
// slots in order of arrival, a removal leaves its slot empty, and the empty slots are squeezed out when a
// position is asked for or when they outnumber the items.
#pragma once

#include "platform/com/Error.h"
#include "platform/com/Variant.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace VocarySpy {

template <class T>
class KeyedList {
public:
    // Appends `item`; false when its key is already present.
    bool add(com::Ref<T> item)
    {
        if (!item)
            return false;
        auto [at, fresh] = index_.try_emplace(item->get_UniqueID(), slots_.size());
        if (!fresh)
            return false;
        slots_.push_back(std::move(item));
        return true;
    }

    com::Ref<T> byKey(std::u16string_view key) const
    {
        auto found = index_.find(std::u16string(key));
        return found == index_.end() ? com::Ref<T>() : slots_[found->second];
    }

    com::Ref<T> at(int32_t position) const
    {
        if (position < 1 || size_t(position) > index_.size())
            return {};
        squeeze();
        return slots_[size_t(position) - 1];
    }

    com::Ref<T> lookup(const com::Variant& v) const
    {
        try {
            if (v.deref().isString())
                return byKey(v.str());
            if (v.isNumeric())
                return at(v.toI4());
        } catch (const com::Error&) {
        }
        return {};
    }

    bool erase(std::u16string_view key)
    {
        auto found = index_.find(std::u16string(key));
        if (found == index_.end())
            return false;
        slots_[found->second] = nullptr;
        index_.erase(found);
        if (slots_.size() > 2 * index_.size() + 16)
            squeeze();
        return true;
    }

    size_t size() const { return index_.size(); }
    // A copy, so a walk over it survives removals from the list.
    std::vector<com::Ref<T>> snapshot() const
    {
        squeeze();
        return slots_;
    }
    // Whether some item satisfies pred, without a copy of the list; pred must not change the list.
    template <class Pred>
    bool any(Pred pred) const
    {
        for (const com::Ref<T>& item : slots_)
            if (item && pred(*item))
                return true;
        return false;
    }
    com::Array asArray() const
    {
        com::Array out;
        out.reserve(index_.size());
        for (const com::Ref<T>& item : slots_)
            if (item)
                out.emplace_back(item);
        return out;
    }
    void clear()
    {
        slots_.clear();
        index_.clear();
    }

private:
    // Drops the empty slots and renumbers the rest.
    void squeeze() const
    {
        if (slots_.size() == index_.size())
            return;
        size_t to = 0;
        for (size_t from = 0; from < slots_.size(); ++from) {
            if (!slots_[from])
                continue;
            index_[slots_[from]->get_UniqueID()] = to;
            if (to != from)
                slots_[to] = std::move(slots_[from]);
            ++to;
        }
        slots_.resize(to);
    }

    mutable std::vector<com::Ref<T>> slots_;
    mutable std::unordered_map<std::u16string, size_t> index_;
};

} // namespace VocarySpy
