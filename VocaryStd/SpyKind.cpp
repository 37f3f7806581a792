/*
 * The kind of a spy object is decided by the member names in its dispatch table. The checks run in
 * a fixed order: a DictionaryCount member makes it a Process whatever else it has, and Dictionary
 * and Translator also need a RemoteCommand member. The Variant overload first dereferences by-ref
 * values, so it also accepts items read from an enumerator.
 */
#include "VocaryStd/SpyKind.h"

#include "platform/com/Dispatch.h"

namespace VocaryStd {

SpyKind spyKindOf(const com::Ref<com::Object>& object)
{
    const com::MemberTable* table = object ? object->members() : nullptr;
    if (!table)
        return SpyKind::None;
    int32_t dispid = 0;
    if (table->dispidOf(u"DictionaryCount", dispid))
        return SpyKind::Process;
    if (table->dispidOf(u"ProjectGUID", dispid) && table->dispidOf(u"RemoteCommand", dispid))
        return SpyKind::Dictionary;
    if (table->dispidOf(u"VolumeGUID", dispid) && table->dispidOf(u"RemoteCommand", dispid))
        return SpyKind::Translator;
    return SpyKind::None;
}

SpyKind spyKindOf(const com::Variant& value)
{
    const com::Variant& plain = value.deref();
    return plain.isObject() ? spyKindOf(plain.obj()) : SpyKind::None;
}

// The enumerator is read as the DISPID_NEWENUM property, and Next is called with a by-ref item
// until it returns false; a null enumerator gives no calls.
void forEachItem(com::Object& collection, const std::function<void(const com::Variant&)>& fn)
{
    com::Args none;
    com::Ref<com::Object> enumerator =
        com::invoke(collection, typelib::DISPID_NEWENUM, typelib::Get, none).toObject();
    if (!enumerator)
        return;
    for (;;) {
        com::Variant item;
        com::Args next{com::Variant::byRef(&item)};
        if (!com::invoke(*enumerator, u"Next", typelib::Method, next).toBool())
            return;
        fn(item);
    }
}

} // namespace VocaryStd
