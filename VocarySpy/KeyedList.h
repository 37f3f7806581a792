// An ordered collection of spy objects keyed by their UniqueID, with the lookups the registry and a process
// share: a text is a key, a number a position from 1; anything else, or nothing found, is a null object.
#pragma once

#include "platform/com/Error.h"
#include "platform/com/Variant.h"

#include <string_view>
#include <vector>

namespace VocarySpy {

bool sameKey(std::u16string_view a, std::u16string_view b);

template <class T>
class KeyedList {
public:
    // Appends `item`; false when its key is already present.
    bool add(com::Ref<T> item)
    {
        if (!item || byKey(item->get_UniqueID()))
            return false;
        items_.push_back(std::move(item));
        return true;
    }

    com::Ref<T> byKey(std::u16string_view key) const
    {
        for (const com::Ref<T>& item : items_)
            if (sameKey(item->get_UniqueID(), key))
                return item;
        return {};
    }

    com::Ref<T> at(int32_t position) const
    {
        if (position < 1 || size_t(position) > items_.size())
            return {};
        return items_[size_t(position) - 1];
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
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (sameKey((*it)->get_UniqueID(), key)) {
                items_.erase(it);
                return true;
            }
        return false;
    }

    size_t size() const { return items_.size(); }
    // A copy, so a walk over it survives removals from the list.
    std::vector<com::Ref<T>> snapshot() const { return items_; }
    com::Array asArray() const
    {
        com::Array out;
        for (const com::Ref<T>& item : items_)
            out.emplace_back(item);
        return out;
    }
    void clear() { items_.clear(); }

private:
    std::vector<com::Ref<T>> items_;
};

} // namespace VocarySpy
