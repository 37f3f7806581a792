/*
 * Keeps entries in a vector searched one by one by case-insensitive key. Writers go through
 * putValue, which sends an object variant to putref_Value and anything else to put_Value. Every
 * insertion goes through Add, which sets the entry's parent before announcing, so the entry's
 * notice reaches this collection and its listeners.
 */
#include "VocaryStd/PropValues.h"

#include <QString>

#include <algorithm>

namespace VocaryStd {

namespace {

bool sameKey(const std::u16string& a, const std::u16string& b)
{
    // Both keys become QStrings so the comparison folds case, so "Name" and "NAME" match.
    return QString::fromStdU16String(a).compare(QString::fromStdU16String(b), Qt::CaseInsensitive) == 0;
}

void putValue(PropValue& entry, const com::Variant& value)
{
    // The dereferenced value decides which setter runs; either way the entry announces UPDATE.
    const com::Variant& plain = value.deref();
    if (plain.isObject())
        entry.putref_Value(plain.obj());
    else
        entry.put_Value(plain);
}

} // namespace

com::Ref<PropValue> PropValues::find(const std::u16string& key) const
{
    for (const com::Ref<PropValue>& entry : items_)
        if (sameKey(entry->get_Key(), key))
            return entry;
    return nullptr;
}

com::Ref<PropValue> PropValues::make(const std::u16string& key)
{
    auto entry = com::make<PropValue>();
    entry->put_Key(key);
    Add(entry);
    return entry;
}

com::Variant PropValues::get_PropValueEx(const std::u16string& key)
{
    if (com::Ref<PropValue> entry = find(key))
        return entry->get_Value();
    make(key);
    // The entry just made has no value yet, so the caller gets an empty object reference while the
    // collection has announced INSERT.
    return com::Variant(com::Ref<com::Object>());
}

void PropValues::put_PropValueEx(const std::u16string& key, const com::Variant& value)
{
    com::Ref<PropValue> entry = find(key);
    if (!entry)
        entry = make(key);
    putValue(*entry, value);
}

com::Variant PropValues::get_PropValue(const std::u16string& key) const
{
    if (com::Ref<PropValue> entry = find(key))
        return entry->get_Value();
    return com::Variant(com::Ref<com::Object>());
}

void PropValues::put_PropValue(const std::u16string& key, const com::Variant& value)
{
    if (com::Ref<PropValue> entry = find(key))
        putValue(*entry, value);
}

bool PropValues::Add(const com::Ref<PropValue>& pv)
{
    if (!pv || find(pv->get_Key()))
        return false;
    items_.push_back(pv);
    pv->putref_Parent(this);
    // The parent is set before the notice, so this INSERT is relayed through ItemChanged to this
    // collection's Changed.
    pv->NotifyChanged(u"INSERT");
    return true;
}

bool PropValues::Remove(const com::Variant& vI)
{
    com::Ref<PropValue> entry;
    const com::Variant& which = vI.deref();
    if (which.isObject())
        entry = com::cast<PropValue>(which.obj());
    else
        entry = get_Item(which);
    if (!entry)
        return false;
    auto at = std::find(items_.begin(), items_.end(), entry);
    if (at == items_.end())
        return false;
    items_.erase(at);
    // The notice goes out while the parent is still set, so DELETE reaches this collection's
    // listeners before the link is cleared.
    entry->NotifyChanged(u"DELETE");
    entry->putref_Parent(nullptr);
    return true;
}

com::Ref<PropValue> PropValues::get_Item(const com::Variant& vI) const
{
    const com::Variant& which = vI.deref();
    if (which.isString())
        return find(which.str());
    if (!which.isNumeric())
        return nullptr;
    // Positions count from 1: with three entries, 1 gives the first, 3 the last, and 0 or 4 give
    // null.
    const int32_t position = which.toI4();
    if (position < 1 || size_t(position) > items_.size())
        return nullptr;
    return items_[size_t(position) - 1];
}

void PropValues::ItemChanged(const com::Ref<PropValue>& pv, const std::u16string& Method)
{
    // Keeps the collection alive while handlers of Changed run.
    com::Ref<PropValues> self(this);
    Changed.raise(pv, Method);
}

} // namespace VocaryStd
