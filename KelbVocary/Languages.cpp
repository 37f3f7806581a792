/*
 * Implements an ordered set of up to 255 languages. Each member is a private copy of the Language
 * given to Add, linked back weakly and numbered from 1. Members are found by their record's key,
 * compared case-folded, and the set tracks its default both by id and by member. Changes raise
 * LanguageChanged, DefaultChanged and DataChanged, to an attached text first and then to event
 * sinks, and raise nothing while reading_ is set. XML holds one element per member and is read
 * back through Add and put_Default.
 */
#include "KelbVocary/Languages.h"

#include "KelbVocary/DomElement.h"
#include "KelbVocary/Errors.h"
#include "KelbVocary/KelbXML.h"
#include "KelbVocary/ReadingFlag.h"
#include "KelbVocary/VocaryNamespace.h"
#include "KelbVocary/VocaryText.h"
#include "platform/xml/Document.h"

#include <algorithm>

namespace KelbVocary {

namespace {

// Missing or Empty counts as no position, so an omitted before or after argument is ignored.
bool absent(const com::Variant& v) { return v.deref().isMissing() || v.deref().isEmpty(); }

[[noreturn]] void invalidArgument() { com::raise(com::err::InvalidArgument, u"Invalid procedure call or argument"); }

// A position or key argument of Add: an object stands for its key, read by name.
com::Variant positionArgument(const com::Variant& v)
{
    // Non-objects pass through unchanged, and a null object raises 5.
    const com::Variant& value = v.deref();
    if (!value.isObject())
        return value;
    if (!value.obj())
        invalidArgument();
    // The Key property is read by name, so any object that exposes Key can serve as a position.
    return com::getProperty(*value.obj(), u"Key");
}

} // namespace

Languages::~Languages()
{
    // Clearing each member's link and index means a member kept alive elsewhere no longer points
    // at this set.
    for (const com::Ref<Language>& member : members_)
        unlink(member);
}

void Languages::unlink(const com::Ref<Language>& member)
{
    member->SetLanguages(nullptr);
    member->SetIndex(0);
}

std::optional<size_t> Languages::indexOfKey(std::u16string_view key) const
{
    // A linear scan over at most 255 members.
    for (size_t i = 0; i < members_.size(); ++i) {
        // A member whose entry was taken away by Assign has no key and matches nothing.
        const StubRef& stub = members_[i]->GetStub();
        if (stub && sameKey(stub->Key, key))
            return i;
    }
    return std::nullopt;
}

com::Ref<Language> Languages::ItemByKey(std::u16string_view key) const
{
    std::optional<size_t> i = indexOfKey(key);
    return i ? members_[*i] : nullptr;
}

com::Ref<Language> Languages::ItemByID(int32_t langID) const { return ItemByKey(keyOfLangID(langID)); }

com::Ref<Language> Languages::ItemAt(uint8_t position) const
{
    // A position outside 1 to Count gives null here, where insertionPoint raises 9 instead.
    if (position < 1 || position > members_.size())
        return nullptr;
    return members_[position - 1];
}

com::Ref<Language> Languages::Item(const com::Variant& vI) const
{
    const com::Variant& v = vI.deref();
    // A string is a key and a Byte is a one-based position. Any other value is read as a LangID,
    // so 9 looks up "L9".
    if (v.isString())
        return ItemByKey(v.str());
    if (v.type() == com::VarType::UI1)
        return ItemAt(v.toUI1());
    // A missing argument or an object gives null without any conversion.
    if (v.isMissing() || v.isObject())
        return nullptr;
    try {
        return ItemByKey(u"L" + v.toString());
    } catch (const com::Error&) {
        return nullptr;
    }
}

void Languages::Reindex()
{
    // Runs after every insert and removal, so each member's Index equals its one-based position.
    for (size_t i = 0; i < members_.size(); ++i)
        members_[i]->SetIndex(uint8_t(i + 1));
}

size_t Languages::insertionPoint(const com::Variant& before, const com::Variant& after) const
{
    const bool hasBefore = !absent(before);
    const bool hasAfter = !absent(after);
    // With neither argument given, the new member goes at the end.
    if (!hasBefore && !hasAfter)
        return members_.size();
    // Giving both before and after raises 5.
    if (hasBefore && hasAfter)
        invalidArgument();
    const com::Variant target = positionArgument(hasBefore ? before : after);
    size_t index = 0;
    // A string names a member by key and raises 5 when no member has it. Anything else is a
    // one-based position that must lie in 1 to Count, or 9 is raised.
    if (target.isString()) {
        std::optional<size_t> found = indexOfKey(target.str());
        if (!found)
            invalidArgument();
        index = *found;
    } else {
        const int32_t position = target.toI4();
        if (position < 1 || size_t(position) > members_.size())
            com::raise(com::err::SubscriptOutOfRange, u"Subscript out of range");
        index = size_t(position - 1);
    }
    // Before inserts at the target's index and after inserts one past it. With three members,
    // after 2 gives index 2, so the new member becomes third.
    return hasBefore ? index : index + 1;
}

bool Languages::Add(const com::Ref<Language>& l, const com::Variant& vBefore, const com::Variant& vAfter)
{
    com::Ref<Language> member;
    try {
        // A language with no entry or an empty key is refused with false, not an error. So is a
        // key already present or a set that already holds 255 members.
        if (!l || !l->hasStub() || l->get_Key().empty())
            return false;
        if (indexOfKey(l->get_Key()) || members_.size() >= 255)
            return false;
        // The position is worked out before anything changes, so a bad before or after leaves the
        // set untouched and returns false through the catch.
        const size_t at = insertionPoint(vBefore, vAfter);
        // The set stores a fresh copy with l's record and data but not its default flag; l keeps
        // its own set and index.
        member = com::make<Language>();
        member->Assign(l, false);
        const bool wasEmpty = members_.empty();
        members_.insert(members_.begin() + std::ptrdiff_t(at), member);
        // The first member becomes the default without raising DefaultChanged.
        if (wasEmpty) {
            defaultID_ = member->get_LangID();
            defaultLanguage_ = member;
            member->SetDefaultFlag(true);
        }
        // Linked after insertion, so the Reindex below numbers the new member as well.
        member->SetLanguages(this);
        Reindex();
    } catch (const std::exception&) {
        return false;
    }
    // Raised outside the try, so a failure in a handler is not turned into false.
    RaiseLanguageChanged(member, u"INSERT");
    return true;
}

bool Languages::Remove(const com::Variant& vI)
{
    com::Ref<Language> lang;
    try {
        const com::Variant& v = vI.deref();
        // An object argument must be a Language, or lang stays null. Any other value goes through
        // Item as a key, Byte position or id.
        lang = v.isObject() ? com::cast<Language>(v.obj()) : Item(v);
        if (!lang)
            return false;
        const int32_t id = lang->get_LangID();
        // With PreserveDefault on, the default member cannot be removed.
        if (preserveDefault_ && id == defaultID_)
            return false;
        // The member is found again by key because lang may belong to another set.
        std::optional<size_t> at = indexOfKey(lang->get_Key());
        if (!at)
            return false;
        com::Ref<Language> member = members_[*at];
        members_.erase(members_.begin() + std::ptrdiff_t(*at));
        unlink(member);
        // A set never names a default that it no longer holds.
        if (member == defaultLanguage_ || id == defaultID_) {
            defaultID_ = 0;
            defaultLanguage_.reset();
        }
        Reindex();
    } catch (const std::exception&) {
        return false;
    }
    RaiseLanguageChanged(lang, u"DELETE");
    return true;
}

void Languages::Clear()
{
    std::vector<com::Ref<Language>> gone;
    // The swap empties the set before the old members are unlinked; Clear raises no
    // LanguageChanged.
    gone.swap(members_);
    for (const com::Ref<Language>& member : gone)
        unlink(member);
    defaultID_ = 0;
    defaultLanguage_.reset();
}

void Languages::makeDefault(const com::Ref<Language>& member)
{
    // Reading the id needs the member's record and raises 91 without one.
    const int32_t id = member->get_LangID();
    // Stays silent when the default id is unchanged.
    if (id == defaultID_) {
        // Already the default: only the flag may have been cleared meanwhile.
        member->SetDefaultFlag(true);
        defaultLanguage_ = member;
        return;
    }
    // The previous default is found by id, so it is null when defaultID_ names no member, for
    // example after the default was removed.
    com::Ref<Language> previous = ItemByID(defaultID_);
    if (previous)
        previous->SetDefaultFlag(false);
    member->SetDefaultFlag(true);
    defaultID_ = id;
    defaultLanguage_ = member;
    // The handlers get the new default and the previous one, which may be null.
    RaiseDefaultChanged(member, previous);
}

void Languages::put_Default(const com::Variant& v)
{
    const com::Variant& value = v.deref();
    com::Ref<Language> lang;
    // A null object is ignored and a non-Language object raises 13. A Language from another set
    // stands for this set's member with the same key.
    if (value.isObject()) {
        if (!value.obj())
            return;
        com::Ref<Language> given = com::cast<Language>(value.obj());
        if (!given)
            com::raise(com::err::TypeMismatch, u"Type mismatch");
        // A language of another set stands for the member with its key.
        lang = ItemByKey(given->get_Key());
    } else {
        lang = Item(value);
    }
    // A value that names no member is ignored.
    if (!lang)
        return;
    lang->put_Default(true);
}

bool Languages::Assign(const com::Ref<Languages>& ls)
{
    if (!ls)
        raiseObjectNotSet();
    // The source's default id is read first so that it can be applied once the new members are in.
    const int32_t newDefault = ls->get_Default();
    // noted starts as every current member. Keys found in ls are struck off, which leaves the
    // members to remove at the end.
    std::vector<com::Ref<Language>> noted = snapshot();
    std::vector<com::Ref<Language>> fresh;
    for (const com::Ref<Language>& m : ls->snapshot()) {
        const std::u16string key = m->get_Key();
        com::Ref<Language> existing = ItemByKey(key);
        if (!existing) {
            fresh.push_back(m);
            continue;
        }
        // A member present in both sets keeps its place and takes the source's data, which raises
        // DataChanged.
        existing->LetData(m->GetData());
        std::erase_if(noted, [&key](const com::Ref<Language>& n) { return n->get_Key() == key; });
    }
    // Missing members are appended in the source's order.
    for (const com::Ref<Language>& m : fresh)
        Add(m);
    // Setting the default before the removals moves defaultID_ off an old default that ls lacks,
    // so PreserveDefault does not hold it back. A default id of 0 names no member and is ignored.
    put_Default(com::Variant(newDefault));
    // Remove takes the member object and finds it by key.
    for (const com::Ref<Language>& m : noted)
        Remove(com::Variant(m));
    // Returns true whatever Add or Remove report.
    return true;
}

com::Ref<Languages> Languages::Clone() const
{
    com::Ref<Languages> copy = com::make<Languages>();
    // Add copies each member's record and data through Language::Assign.
    for (const com::Ref<Language>& m : snapshot())
        copy->Add(m);
    // Add made the first member the default, and this moves the default to this set's default id.
    copy->put_Default(com::Variant(defaultID_));
    return copy;
}

com::Ref<com::Enumerator> Languages::NewEnum() const
{
    // The enumerator gets its own array, so adding or removing members later does not change what
    // it walks.
    com::Array items;
    for (const com::Ref<Language>& m : members_)
        items.push_back(com::Variant(m));
    return com::make<com::Enumerator>(std::move(items));
}

void Languages::RaiseDataChanged(const com::Ref<Language>& lang, const com::Variant& vData)
{
    // Nothing is raised while reading_ is set.
    if (reading_)
        return;
    // Holding a reference keeps the set alive if a handler drops its last reference.
    com::Ref<Languages> hold(this);
    // The attached text hears of the change before the event sinks do.
    if (text_)
        text_->setDataChanged(lang, vData.deref());
    DataChanged.raise(lang, vData.deref());
}

void Languages::RaiseDefaultChanged(const com::Ref<Language>& def, const com::Ref<Language>& pre)
{
    if (reading_)
        return;
    com::Ref<Languages> hold(this);
    if (text_)
        text_->setDefaultChanged(def, pre);
    DefaultChanged.raise(def, pre);
}

void Languages::RaiseLanguageChanged(const com::Ref<Language>& lang, const std::u16string& method)
{
    if (reading_)
        return;
    com::Ref<Languages> hold(this);
    if (text_)
        text_->setLanguageChanged(lang, method);
    LanguageChanged.raise(lang, method);
}

bool Languages::TransformNode(xml::Element n) const
{
    // Elements are made through n's owner document and appended in member order; any DOM failure
    // reaches the caller.
    xml::Document document = n.get_ownerDocument();
    for (const com::Ref<Language>& m : snapshot()) {
        xml::Element element = document.createElement(kLanguageElement);
        m->TransformNode(element);
        n.appendChild(element);
    }
    return true;
}

bool Languages::TransformFromNode(xml::Element n)
{
    // flag marks the set as reading for this call, so Add and put_Default below raise no events.
    ReadingFlag flag(reading_);
    try {
        const xml::NodeList nodes = n.selectNodes(kLanguageElement);
        // No Language children, or more than 255, empty the set and return false. Otherwise the
        // current members stay, and a key already present is refused by Add.
        if (nodes.empty() || nodes.size() > 255) {
            Clear();
            return false;
        }
        for (xml::Element element : nodes) {
            com::Ref<Language> read = com::make<Language>();
            // An unreadable element is skipped rather than ending the read.
            if (!read->TransformFromNode(element))
                continue;
            Add(read);
            // A later element marked default overrides an earlier one. Going by key reaches the
            // member that Add made, or the member already there when Add refused a duplicate.
            if (read->get_Default())
                put_Default(com::Variant(read->get_Key()));
        }
        return true;
    } catch (const std::exception&) {
        Clear();
        return false;
    }
}

bool Languages::Save(std::u16string_view path) const
{
    try {
        xml::Document document;
        // The root element comes from this fixed document text; text that does not load gives
        // false.
        if (!document.loadXML(kLanguagesDocumentText))
            return false;
        xml::Element root = document.get_documentElement();
        TransformNode(root);
        // The namespace declaration goes on the root after the members are written.
        AddNameSpaceAttribute(root, kVocaryPrefix, kVocaryURI);
        return document.save(path);
    } catch (const std::exception&) {
        return false;
    }
}

bool Languages::Load(std::u16string_view path)
{
    try {
        xml::Document document;
        // load's own result is not checked; the outcome rests on the read that follows.
        document.load(path);
        // A missing or unreadable file leaves no root: the read below then empties the set.
        return TransformFromNode(document.get_documentElement());
    } catch (const std::exception&) {
        return false;
    }
}

const com::MemberTable* Languages::members() const
{
    // Assign, Clone, Add, Item and Remove are bound directly. DataChanged is exposed as a method
    // that raises the event.
    static const com::MemberTable table =
        com::MemberTableBuilder<Languages>(&tlb::kLanguages)
            .get("PreserveDefault", &Languages::get_PreserveDefault)
            .put("PreserveDefault", &Languages::put_PreserveDefault)
            .method("Assign", &Languages::Assign)
            .method("Clone", &Languages::Clone)
            .get("Default", &Languages::get_Default)
            .put("Default", &Languages::put_Default)
            .get("DefaultLanguage", &Languages::get_DefaultLanguage)
            .method("Add", &Languages::Add)
            .get("Item", &Languages::Item)
            .get("Count", &Languages::get_Count)
            .method("Remove", &Languages::Remove)
            .get("NewEnum", &Languages::NewEnum)
            .method("DataChanged", &Languages::RaiseDataChanged)
            .method("TransformNode",
                    [](Languages& self, com::Args& a) {
                        return domCall([&] { return self.TransformNode(elementArgument(a, 0)); });
                    })
            .method("TransformFromNode",
                    [](Languages& self, com::Args& a) {
                        return com::Variant(self.TransformFromNode(elementArgument(a, 0)));
                    })
            .method("Load", [](Languages& self, com::Args& a) {
                // With no arguments the path is empty text.
                return com::Variant(self.Load(a.empty() ? std::u16string() : a[0].toString()));
            })
            .method("Save", [](Languages& self, com::Args& a) {
                return com::Variant(self.Save(a.empty() ? std::u16string() : a[0].toString()));
            })
            .build();
    return &table;
}

} // namespace KelbVocary
