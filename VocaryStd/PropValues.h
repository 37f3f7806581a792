// The property pane's list of named values, in insertion order and keyed by each entry's key (letter case
// ignored, as a collection's keys are). Every insertion, removal and change of an entry is announced with
// Changed(entry, Method), Method being "INSERT", "DELETE" or "UPDATE".
#pragma once

#include "VocaryStd/PropValue.h"

#include <vector>

namespace VocaryStd {

class PropValues : public com::Object {
public:
    com::Event<com::Ref<PropValue>, std::u16string> Changed;

    // The value of entry key; a missing entry is made (announcing "INSERT") and no object is returned.
    com::Variant get_PropValueEx(const std::u16string& key);
    // Writes entry key, making it first when it is missing ("INSERT", then "UPDATE").
    void put_PropValueEx(const std::u16string& key, const com::Variant& value);

    // The value of an existing entry; no object for a missing key.
    com::Variant get_PropValue(const std::u16string& key) const;
    // Writes an existing entry; a missing key changes nothing.
    void put_PropValue(const std::u16string& key, const com::Variant& value);

    // Appends pv under its key; false (and nothing announced) when the key is present or pv is null.
    bool Add(const com::Ref<PropValue>& pv);
    // Removes the entry vI (the entry itself, its key, or its position from 1); false when none is found.
    bool Remove(const com::Variant& vI);
    int32_t get_Count() const { return int32_t(items_.size()); }
    // By key, or by position from 1; null when there is none.
    com::Ref<PropValue> get_Item(const com::Variant& vI) const;
    // The entries in collection order.
    const std::vector<com::Ref<PropValue>>& entries() const { return items_; }

    // Owner only: relays a change of an entry.
    void ItemChanged(const com::Ref<PropValue>& pv, const std::u16string& Method);

private:
    com::Ref<PropValue> find(const std::u16string& key) const;
    com::Ref<PropValue> make(const std::u16string& key);

    std::vector<com::Ref<PropValue>> items_;
};

} // namespace VocaryStd
