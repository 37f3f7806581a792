/*
 * Stores an entry's value and announces each change: NotifyChanged raises the entry's own Changed
 * event first, then hands the entry to its owning collection, which is held only weakly and looked
 * up again on every notice.
 */
#include "VocaryStd/PropValue.h"

#include "VocaryStd/PropValues.h"

namespace VocaryStd {

com::Ref<PropValues> PropValue::get_Parent() const { return parent_.lock(); }

void PropValue::putref_Parent(PropValues* parent) { parent_ = com::WeakRef<PropValues>(parent); }

void PropValue::put_Value(const com::Variant& value)
{
    value_ = value.deref();
    NotifyChanged(u"UPDATE");
}

void PropValue::putref_Value(const com::Ref<com::Object>& value)
{
    value_ = com::Variant(value);
    NotifyChanged(u"UPDATE");
}

void PropValue::NotifyChanged(const std::u16string& Method)
{
    com::Ref<PropValue> self(this);  // a handler may drop the last other reference
    Changed.raise(Method);
    if (com::Ref<PropValues> parent = get_Parent())
        parent->ItemChanged(self, Method);
}

} // namespace VocaryStd
