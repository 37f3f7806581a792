/*
 * Implements a language as a shared catalogue record plus an index, a default flag, a data value
 * and a weak link to its owning set. Catalogue properties read through the record and raise 91
 * while there is none. Data stores and default changes are passed to the set, which raises the
 * events. TransformNode and TransformFromNode write and read the LangID and Default attributes;
 * reading resolves the id against this thread's catalogue.
 */
#include "KelbVocary/Language.h"

#include "KelbVocary/DomElement.h"
#include "KelbVocary/Errors.h"
#include "KelbVocary/KelbXML.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryNamespace.h"
#include "interfaces/KelbVocary.h"

namespace KelbVocary {

Language::~Language() = default;

const LangStub& Language::stub() const
{
    if (!stub_)
        raiseObjectNotSet();
    return *stub_;
}

void Language::Assign(const com::Ref<Language>& l, bool withDefault)
{
    if (!l)
        raiseObjectNotSet();
    // The record pointer and the data variant are copied, so an object data value ends up shared
    // by both languages.
    stub_ = l->stub_;
    data_ = l->data_;
    // Going through put_Default lets a member of a set become that set's default; a copied false
    // only clears the flag.
    if (withDefault)
        put_Default(l->default_);
}

com::Ref<Language> Language::Clone(bool withData) const
{
    // The clone is new, so its set link and index stay empty.
    com::Ref<Language> copy = com::make<Language>();
    copy->stub_ = stub_;
    copy->default_ = default_;
    if (withData)
        copy->data_ = data_;
    return copy;
}

com::Ref<Languages> Language::get_Languages() const { return set_.lock(); }

void Language::SetLanguages(Languages* set) { set_ = com::WeakRef<Languages>(set); }

void Language::put_Default(bool value)
{
    // The set is held weakly. When it is gone, or the value is false, only the local flag changes
    // and no event is raised.
    com::Ref<Languages> set = set_.lock();
    if (!set || !value) {
        default_ = value;
        return;
    }
    // makeDefault sets this flag and clears the previous default's flag. It raises DefaultChanged
    // only when the default id changes.
    set->makeDefault(com::Ref<Language>(this));
}

void Language::LetData(const com::Variant& value)
{
    data_ = value.deref();
    // Each store notifies, even when the new value equals the old one.
    notifyData();
}

void Language::SetData(com::Ref<com::Object> object)
{
    data_ = com::Variant(std::move(object));
    notifyData();
}

void Language::notifyData()
{
    // With no live set the change raises nothing.
    if (com::Ref<Languages> set = set_.lock())
        set->RaiseDataChanged(com::Ref<Language>(this), data_);
}

bool Language::TransformNode(xml::Element n) const
{
    // The id is written in decimal, so 1078 becomes LangID="1078". Without a catalogue entry,
    // get_LangID raises 91 here.
    setAttribute(n, kLangIDAttribute, com::fromUtf8(std::to_string(get_LangID())));
    // A false flag writes nothing, so a Default attribute already on n stays as it is.
    if (default_)
        setAttribute(n, kDefaultAttribute, u"True");
    return true;
}

bool Language::TransformFromNode(xml::Element n)
{
    try {
        std::optional<std::u16string> idText = attributeText(n, kLangIDAttribute);
        if (!idText)
            return false;
        std::optional<int32_t> id = parseLong(*idText);
        if (!id)
            return false;
        // The id is looked up in this thread's catalogue, so an id the catalogue lacks fails the
        // read and the record is shared with the catalogue.
        StubRef record = threadCatalogue().find(keyOfLangID(*id));
        if (!record)
            return false;
        // The entry is replaced before Default is checked, so a bad Default returns false with the
        // new entry already in place.
        stub_ = std::move(record);
        // A missing Default attribute leaves the current flag unchanged.
        if (std::optional<std::u16string> defaultText = attributeText(n, kDefaultAttribute)) {
            std::optional<bool> flag = parseBoolean(*defaultText);
            if (!flag)
                return false;
            default_ = *flag;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

const com::MemberTable* Language::members() const
{
    static const com::MemberTable table =
        com::MemberTableBuilder<Language>(&tlb::kLanguage)
            .method("Assign",
                    [](Language& self, com::Args& a) {
                        // With no arguments, l is null and Assign raises 91.
                        com::Ref<Language> l = a.empty() ? nullptr : com::fromVariant<com::Ref<Language>>(a[0]);
                        // An omitted second argument means false.
                        bool withDefault = a.size() > 1 && !a[1].isMissing() && a[1].toBool();
                        self.Assign(l, withDefault);
                        return com::Variant();
                    })
            .get("Index", &Language::get_Index)
            .method("Clone",
                    [](Language& self, com::Args& a) {
                        bool withData = !a.empty() && !a[0].isMissing() && a[0].toBool();
                        return com::Variant(self.Clone(withData));
                    })
            .get("Languages", &Language::get_Languages)
            .get("Default", &Language::get_Default)
            .put("Default", &Language::put_Default)
            .get("ID", &Language::get_ID)
            .get("LangID", &Language::get_LangID)
            .get("CodePage", &Language::get_CodePage)
            .get("Name", &Language::get_Name)
            .get("NativeName", &Language::get_NativeName)
            .get("Alias", &Language::get_Alias)
            .get("RightToLeft", &Language::get_RightToLeft)
            .get("Key", &Language::get_Key)
            .method("TransformNode",
                    [](Language& self, com::Args& a) {
                        return domCall([&] { return self.TransformNode(elementArgument(a, 0)); });
                    })
            .method("TransformFromNode",
                    [](Language& self, com::Args& a) {
                        // Not wrapped in domCall, because TransformFromNode already turns its own
                        // failures into false.
                        return com::Variant(self.TransformFromNode(elementArgument(a, 0)));
                    })
            .build();
    return &table;
}

} // namespace KelbVocary
