/*
 * Keeps each table's strings in two structures that must agree: strings_ holds the order and
 * byKey_ maps the upper-cased native string to the same object. Add, Remove and rekey change both
 * before anything is announced, and TranslateString calls hasKey, rekey and RaiseChanged when its
 * own native string or text changes. Methods that raise events first take a reference to the
 * table, so a listener cannot end it mid-call.
 */
#include "VocarySrv/TranslationTable.h"

#include "KelbVocary/VocaryText.h"
#include "platform/locale/CaseMapping.h"
#include "platform/xml/Document.h"

#include <algorithm>
#include <exception>

namespace VocarySrv {

// Example: "Save", "save" and "SAVE" all give "SAVE", so only one of them can stand in a table at
// a time.
std::u16string nativeKey(std::u16string_view nativeString)
{
    return locale::toUpper(nativeString);
}

TranslationTable::TranslationTable() = default;

TranslationTable::~TranslationTable() = default;

com::Ref<TranslateString> TranslationTable::find(std::u16string_view nativeString) const
{
    auto it = byKey_.find(nativeKey(nativeString));
    return it == byKey_.end() ? com::Ref<TranslateString>() : it->second;
}

bool TranslationTable::hasKey(std::u16string_view nativeString) const
{
    return bool(find(nativeString));
}

// Compares by object identity, not by native string; it removes the first match and does nothing
// when s is not there.
void TranslationTable::eraseFromOrder(const TranslateString* s)
{
    auto it = std::find_if(strings_.begin(), strings_.end(),
                           [s](const com::Ref<TranslateString>& r) { return r.get() == s; });
    if (it != strings_.end())
        strings_.erase(it);
}

bool TranslationTable::Add(const com::Ref<TranslateString>& o)
{
    if (!o)
        return false;
    std::u16string key = nativeKey(o->get_NativeString());
    if (byKey_.count(key))
        return false;
    com::Ref<TranslationTable> self(this);
    // Both structures change before SetTable and the INSERT event, so a listener already finds the
    // string by position and by key.
    byKey_.emplace(std::move(key), o);
    strings_.push_back(o);
    try {
        o->SetTable(this);
        com::Ref<KelbVocary::VocaryText> text = o->get_VocaryText();
        // A text already bound to this language set is left alone; with no owner yet, the text
        // keeps its own.
        if (owner_ && text->get_VocaryOwner() != owner_)
            text->putref_VocaryOwner(owner_);
        o->RaiseChanged(u"INSERT");
    } catch (const std::exception&) {
        // The string is in the table; a failing listener does not undo that.
    }
    return true;
}

bool TranslationTable::Remove(const com::Variant& vI)
{
    com::Ref<TranslationTable> self(this);
    com::Ref<TranslateString> s;
    try {
        const com::Variant& v = vI.deref();
        s = v.isObject() ? v.toObjectOf<TranslateString>() : get_Item(v);
    } catch (const std::exception&) {
        return false;
    }
    // The entry under the native string of the string given goes, whichever object holds that key.
    auto it = s ? byKey_.find(nativeKey(s->get_NativeString())) : byKey_.end();
    if (it == byKey_.end())
        return false;
    // The table's object replaces the one given: a detached string whose native string is "save"
    // removes the table's "Save".
    s = it->second;
    byKey_.erase(it);
    eraseFromOrder(s.get());
    try {
        // DELETE is raised before SetTable(nullptr), so the string's event still reaches this
        // table's Changed.
        s->RaiseChanged(u"DELETE");
    } catch (const std::exception&) {
        // The string is out of the table; a failing listener does not undo that.
    }
    s->SetTable(nullptr);
    return true;
}

com::Ref<TranslateString> TranslationTable::get_Item(const com::Variant& vI) const
{
    const com::Variant& v = vI.deref();
    try {
        if (v.isString())
            return find(v.str());
        if (!v.isNumeric())
            return {};
        // Positions run from 1: with three strings, 3 gives strings_[2], while 0 or 4 give null; a
        // conversion that throws also gives null.
        int32_t position = v.toI4();
        if (position < 1 || position > count())
            return {};
        return strings_[size_t(position - 1)];
    } catch (const std::exception&) {
        return {};
    }
}

com::Ref<com::Enumerator> TranslationTable::get_NewEnum() const
{
    // The items are copied when the enumerator is made, so later additions or removals do not
    // change what it yields.
    com::Array items;
    for (const com::Ref<TranslateString>& s : strings_)
        items.emplace_back(s);
    return com::make<com::Enumerator>(std::move(items));
}

void TranslationTable::SetOwner(const com::Ref<KelbVocary::VocaryOwner>& owner)
{
    owner_ = owner;
    // A null owner only clears the table's binding; texts already bound keep their owner.
    if (!owner_)
        return;
    for (const com::Ref<TranslateString>& s : snapshot())
        s->get_VocaryText()->putref_VocaryOwner(owner_);
}

void TranslationTable::RaiseChanged(const com::Ref<TranslateString>& s, const std::u16string& method)
{
    com::Ref<TranslationTable> self(this);
    Changed.raise(s, method);
}

void TranslationTable::rekey(const com::Ref<TranslateString>& s, const std::u16string& oldKey,
                             const std::u16string& newKey)
{
    // The old key goes out, the string moves to the end, then the new key goes in. The new key is
    // free because put_NativeString returns early on a case-only change or a taken key.
    byKey_.erase(nativeKey(oldKey));
    eraseFromOrder(s.get());
    strings_.push_back(s);
    byKey_.emplace(nativeKey(newKey), s);
}

void TranslationTable::TransformNode(const xml::Element& node) const
{
    try {
        xml::Element host = node;
        xml::Document document = host.get_ownerDocument();
        for (const com::Ref<TranslateString>& s : snapshot()) {
            xml::Element element = document.createElement(kStringElement);
            s->TransformNode(element);
            host.appendChild(element);
        }
    } catch (const std::exception&) {
        // The strings written so far stay.
    }
}

void TranslationTable::TransformFromNode(const xml::Element& node)
{
    com::Ref<TranslationTable> self(this);
    try {
        // Room for every string at once: a large stored table is read without the index growing step by step.
        const xml::NodeList elements = node.selectNodes(kStringElement);
        strings_.reserve(strings_.size() + elements.size());
        byKey_.reserve(byKey_.size() + elements.size());
        for (const xml::Element& element : elements) {
            // Each string is read with the table's owner bound, so its texts are checked against
            // the volume's languages; Add then drops a repeated key.
            com::Ref<TranslateString> s = com::make<TranslateString>();
            s->TransformFromNode(element, owner_);
            Add(s);
        }
    } catch (const std::exception&) {
        // The strings read so far stay.
    }
}

const com::MemberTable* TranslationTable::members() const
{
    // Built once, on the first call, and shared by every table.
    static const com::MemberTable table = com::MemberTableBuilder<TranslationTable>(&tlb::kTranslationTable)
                                              .method("Add", &TranslationTable::Add)
                                              .method("Remove", &TranslationTable::Remove)
                                              .get("Item", &TranslationTable::get_Item)
                                              .get("NewEnum", &TranslationTable::get_NewEnum)
                                              .get("Count", &TranslationTable::get_Count)
                                              .build();
    return &table;
}

} // namespace VocarySrv
