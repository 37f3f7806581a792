// One named value of the property pane: a key, a plain value or an object, and the collection that owns
// it. Every change of the value is announced, by the entry and then by its collection.
#pragma once

#include "platform/com/Event.h"
#include "platform/com/Variant.h"

#include <string>

namespace VocaryStd {

class PropValues;

class PropValue : public com::Object {
public:
    com::Event<std::u16string> Changed;

    const std::u16string& get_Key() const { return key_; }
    // The key changes silently; the owning collection keys the entry by the key it had when added.
    void put_Key(const std::u16string& key) { key_ = key; }

    // The object, or a copy of the plain value.
    com::Variant get_Value() const { return value_; }
    // A plain value; announces "UPDATE".
    void put_Value(const com::Variant& value);
    // An object; announces "UPDATE".
    void putref_Value(const com::Ref<com::Object>& value);

    // Owner only: the collection the entry belongs to (null while it belongs to none).
    com::Ref<PropValues> get_Parent() const;
    void putref_Parent(PropValues* parent);
    // Owner only: raises Changed(Method), then the owner's Changed(entry, Method).
    void NotifyChanged(const std::u16string& Method);

private:
    std::u16string key_;
    com::Variant value_;
    com::WeakRef<PropValues> parent_;
};

} // namespace VocaryStd
