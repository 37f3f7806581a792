/*
 * Keeps one text per language in a set of its own, and binds that set to a VocaryOwner whose
 * languages and default it follows. The set calls the text directly rather than through events.
 * The text turns those calls into DefaultChanged, LanguageChanged and Changed, all muted while
 * reading_ is up. Binding an owner aligns the set with the owner's and subscribes to its two
 * events. Texts are written and read as VOCARY:Text elements keyed by LangID.
 */
#include "KelbVocary/VocaryText.h"

#include "KelbVocary/DomElement.h"
#include "KelbVocary/Errors.h"
#include "KelbVocary/KelbXML.h"
#include "KelbVocary/ReadingFlag.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryNamespace.h"
#include "platform/xml/Document.h"

#include <algorithm>
#include <vector>

namespace KelbVocary {

namespace {

// A data value as a text; values that are no text (an object, Null) read as empty.
std::u16string textOf(const com::Variant& data)
{
    // Values passed by reference are read through deref. Other values, such as numbers, take their
    // string form, and a failed conversion yields empty.
    const com::Variant& v = data.deref();
    if (v.isString())
        return v.str();
    if (v.isEmpty() || v.isNull() || v.isObject() || v.isMissing())
        return {};
    try {
        return v.toString();
    } catch (const com::Error&) {
        return {};
    }
}

} // namespace

VocaryText::VocaryText() : uniqueNumber_(NewUniqueNumber()) { SetLanguages(com::make<Languages>()); }

VocaryText::~VocaryText()
{
    // The set may outlive the text (a caller holds it): it must not call a text that is gone.
    languages_->SetText(nullptr);
}

void VocaryText::SetLanguages(com::Ref<Languages> set)
{
    if (!set)
        raiseObjectNotSet();
    // The text hears its own set by a direct call rather than by subscribing to its three events: a volume
    // holds a text, and so a set, per string, and three subscriptions each would cost that many blocks of
    // memory to make and to end.
    if (languages_)
        languages_->SetText(nullptr);
    languages_ = std::move(set);
    languages_->SetText(this);
}

void VocaryText::setDefaultChanged(const com::Ref<Language>& def, const com::Ref<Language>& pre)
{
    if (reading_)
        return;
    com::Ref<VocaryText> hold(this);
    DefaultChanged.raise(def, pre);
}

void VocaryText::setLanguageChanged(const com::Ref<Language>& lang, const std::u16string& method)
{
    if (reading_)
        return;
    com::Ref<VocaryText> hold(this);
    LanguageChanged.raise(lang, method);
}

void VocaryText::setDataChanged(const com::Ref<Language>& lang, const com::Variant& data)
{
    if (reading_)
        return;
    com::Ref<VocaryText> hold(this);
    // The holder is told before Changed's subscribers, and those subscribers get the data as text
    // through textOf.
    if (holder_)
        holder_->textChanged();
    Changed.raise(lang, textOf(data));
}

void VocaryText::followOwnerLanguage(const com::Ref<Language>& lang, const std::u16string& method)
{
    if (!lang)
        return;
    com::Ref<VocaryText> hold(this);
    // INSERT adds a copy of the owner's new language, and DELETE removes the member with its key.
    // Any other method name changes nothing.
    if (method == u"INSERT")
        languages_->Add(lang);
    else if (method == u"DELETE")
        languages_->Remove(com::Variant(lang));
}

void VocaryText::followOwnerDefault(const com::Ref<Language>& def)
{
    if (!def)
        return;
    com::Ref<VocaryText> hold(this);
    // The default is matched by key, because the text holds its own copies of the owner's
    // languages; a key the text lacks changes nothing.
    languages_->put_Default(com::Variant(def->get_Key()));
}

void VocaryText::putref_VocaryOwner(const com::Ref<VocaryOwner>& o)
{
    // Holds the keys the text had before binding. Keys the owner also has are struck off, and
    // whatever is left is removed at the end.
    std::vector<std::u16string> noted;
    for (const com::Ref<Language>& l : languages_->snapshot())
        noted.push_back(l->get_Key());
    if (!o)
        raiseObjectNotSet();
    com::Ref<VocaryText> hold(this);
    for (const com::Ref<Language>& l : o->get_Languages()->snapshot()) {
        const std::u16string key = l->get_Key();
        if (languages_->ItemByKey(key)) {
            std::erase(noted, key);
            continue;
        }
        languages_->Add(l->Clone(false));
    }
    // The default moves to the owner's before the leftovers go, because the set refuses to remove
    // its default while PreserveDefault is true. Example: text L9, L7 with default L7, and owner
    // L9, L12 with default L12. L12 is added, becomes the default, and then L7 is removed.
    languages_->put_Default(com::Variant(o->get_Default()));
    for (const std::u16string& key : noted)
        languages_->Remove(com::Variant(key));

    // The old owner's subscriptions end before the new ones are made, so only the bound owner's
    // changes reach this text.
    ownerLanguageChanged_.disconnect();
    ownerDefaultChanged_.disconnect();
    owner_ = o;
    ownerLanguageChanged_ = owner_->LanguageChanged.connect(
        [this](com::Ref<Language> lang, std::u16string method) { followOwnerLanguage(lang, method); });
    ownerDefaultChanged_ = owner_->DefaultChanged.connect(
        [this](com::Ref<Language> def, com::Ref<Language>) { followOwnerDefault(def); });
}

com::Ref<Language> VocaryText::languageOf(const com::Variant& vI) const
{
    // A missing index means the default language; any other index follows Item's rules.
    if (vI.deref().isMissing())
        return languages_->get_DefaultLanguage();
    return languages_->Item(vI);
}

std::u16string VocaryText::get_Text(const com::Variant& vI) const
{
    com::Ref<Language> lang = languageOf(vI);
    if (!lang) {
        // Only a missing index with no default raises; an index that matches no member reads as
        // empty.
        if (vI.deref().isMissing())
            raiseObjectNotSet();
        return {};
    }
    return textOf(lang->GetData());
}

std::u16string VocaryText::TextOfMember(const Language& member)
{
    return textOf(member.GetData());
}

void VocaryText::put_Text(const com::Variant& vI, const std::u16string& text)
{
    com::Ref<Language> lang = languageOf(vI);
    if (!lang)
        raiseObjectNotSet();
    com::Ref<VocaryText> hold(this);
    // The member tells the set, whose DataChanged this text relays as Changed.
    lang->LetData(com::Variant(text));
}

bool VocaryText::IsEmpty(const com::Variant& vI) const
{
    com::Ref<Language> lang = languageOf(vI);
    // An unmatched index counts as empty, as does a data value that holds no text.
    return !lang || textOf(lang->GetData()).empty();
}

void VocaryText::Assign(const com::Ref<VocaryText>& val)
{
    if (!val)
        raiseObjectNotSet();
    com::Ref<VocaryText> hold(this);
    // With the same owner, or with both texts unbound, the whole set is assigned, default and data
    // included. Otherwise each text of val is copied by LangID, and put_Text raises at the first
    // LangID this text lacks.
    if (val->owner_ == owner_) {
        languages_->Assign(val->languages_);
        return;
    }
    for (const com::Ref<Language>& l : val->languages_->snapshot()) {
        const com::Variant id(l->get_LangID());
        put_Text(id, val->get_Text(id));
    }
}

com::Ref<VocaryText> VocaryText::Clone() const
{
    if (!owner_)
        raiseObjectNotSet();
    // The copy gets a clone of this set, data values included, before it is bound. Binding then
    // only adds the owner's missing languages and removes those the owner lacks.
    com::Ref<VocaryText> copy = com::make<VocaryText>();
    copy->SetLanguages(languages_->Clone());
    copy->putref_VocaryOwner(owner_);
    return copy;
}

bool VocaryText::TransformNode(xml::Element n) const
{
    xml::Document document = n.get_ownerDocument();
    for (const com::Ref<Language>& l : languages_->snapshot()) {
        const std::u16string text = textOf(l->GetData());
        // Members with no text write no element. Example: LangID 9 holding Hi becomes one
        // VOCARY:Text element with LangID 9 and the text Hi.
        if (text.empty())
            continue;
        xml::Element element = document.createElement(kTextElement);
        setAttribute(element, kLangIDAttribute, com::fromUtf8(std::to_string(l->get_LangID())));
        element.put_text(text);
        n.appendChild(element);
    }
    return true;
}

bool VocaryText::TransformFromNode(xml::Element n)
{
    // The flag stays up for the whole read, so LetData below raises no Changed, DataChanged or
    // default event through this text.
    ReadingFlag flag(reading_);
    com::Ref<Languages> fresh = com::make<Languages>();
    // Without an owner, the text is left holding the empty new set before the call raises.
    if (!owner_) {
        SetLanguages(fresh);
        raiseObjectNotSet();
    }
    for (const com::Ref<Language>& l : owner_->get_Languages()->snapshot())
        fresh->Add(l->Clone(false));
    fresh->put_Default(com::Variant(owner_->get_Default()));
    SetLanguages(fresh);
    try {
        for (xml::Element element : n.selectNodes(kTextElement)) {
            std::optional<std::u16string> idText = attributeText(element, kLangIDAttribute);
            std::optional<int32_t> id = idText ? parseLong(*idText) : std::nullopt;
            com::Ref<Language> lang = id ? languages_->ItemByID(*id) : nullptr;
            // A missing, unreadable or unknown LangID ends the read with false; texts read before
            // it stay in place.
            if (!lang)
                return false;
            lang->LetData(com::Variant(element.get_text()));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

const com::MemberTable* VocaryText::members() const
{
    static const com::MemberTable table =
        com::MemberTableBuilder<VocaryText>(&tlb::kVocaryText)
            .get("Languages", &VocaryText::get_Languages)
            .method("Assign", &VocaryText::Assign)
            .get("UniqueID", &VocaryText::get_UniqueID)
            .get("VocaryOwner", &VocaryText::get_VocaryOwner)
            .putref("VocaryOwner", &VocaryText::putref_VocaryOwner)
            .get("Text",
                 [](VocaryText& self, com::Args& a) {
                     return com::Variant(self.get_Text(a.empty() ? com::Variant::missing() : a[0].deref()));
                 })
            .put("Text",
                 [](VocaryText& self, com::Args& a) {
                     // The new text comes last; an index, when given, before it.
                     if (a.empty() || a.size() > 2)
                         com::raise(com::err::WrongArgCount, u"Wrong number of arguments or invalid property assignment");
                     // With two arguments the first is the index; with one, the new text goes to
                     // the default language.
                     const com::Variant index = a.size() == 2 ? a[0].deref() : com::Variant::missing();
                     self.put_Text(index, a.back().toString());
                     return com::Variant();
                 })
            .get("Count", &VocaryText::get_Count)
            .get("Default", &VocaryText::get_Default)
            .put("Default", &VocaryText::put_Default)
            .get("DefaultLanguage", &VocaryText::get_DefaultLanguage)
            .method("TransformNode",
                    [](VocaryText& self, com::Args& a) {
                        return domCall([&] { return self.TransformNode(elementArgument(a, 0)); });
                    })
            .method("TransformFromNode",
                    [](VocaryText& self, com::Args& a) {
                        return domCall([&] { return self.TransformFromNode(elementArgument(a, 0)); });
                    })
            .method("IsEmpty",
                    [](VocaryText& self, com::Args& a) {
                        return com::Variant(self.IsEmpty(a.empty() ? com::Variant::missing() : a[0].deref()));
                    })
            .method("Clone", &VocaryText::Clone)
            .build();
    return &table;
}

} // namespace KelbVocary
