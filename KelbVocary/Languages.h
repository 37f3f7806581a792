// An ordered set of catalogue languages with one default language. Every member is the set's own copy, keyed
// by "L" and its decimal LangID. The set announces its changes by events, which owners and texts relay, and
// writes and reads its XML form (the language fragment) and the languages file.
#pragma once

#include "KelbVocary/Language.h"
#include "KelbVocary/LiveObjects.h"
#include "interfaces/KelbVocary.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"
#include "platform/com/Object.h"
#include "platform/com/Variant.h"
#include "platform/xml/Element.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KelbVocary {

class VocaryText;

class Languages : public com::Object {
public:
    Languages() = default;
    ~Languages() override;

    // While true (the default) the default language cannot be removed.
    bool get_PreserveDefault() const { return preserveDefault_; }
    void put_PreserveDefault(bool value) { preserveDefault_ = value; }

    // Makes this set hold the languages, data values and default of ls. Members present in both keep their
    // objects and take ls's data values; new ones are added in ls's order; the rest are removed (the default
    // refuses while PreserveDefault is true). Raises the events of each step. Raises 91 for a null ls.
    bool Assign(const com::Ref<Languages>& ls);
    // A new set with copies of the members, data values included, and the same default.
    com::Ref<Languages> Clone() const;

    // Makes the member that v names the default: a language (matched by its key), a key text, an 8-bit
    // position or a LangID. A value that names no member changes nothing.
    void put_Default(const com::Variant& v);
    int32_t get_Default() const { return defaultID_; }
    com::Ref<Language> get_DefaultLanguage() const { return defaultLanguage_; }

    // Inserts a copy of l (entry and data value, default flag clear) before vBefore or after vAfter (a key, a
    // 1-based position or a language). False for a null l, a key already present or a bad position; the
    // first member of an empty set becomes the default without DefaultChanged.
    bool Add(const com::Ref<Language>& l, const com::Variant& vBefore = com::Variant::missing(),
             const com::Variant& vAfter = com::Variant::missing());
    // By the argument's type: a text is a key ("L9"), an 8-bit number a position from 1, any other value a
    // LangID. Null when nothing matches; never fails.
    com::Ref<Language> Item(const com::Variant& vI) const;
    uint8_t get_Count() const { return uint8_t(members_.size()); }
    // Removes the member that vI names (a language is matched by its key). False when nothing matches or when
    // it is the default while PreserveDefault is true. Removing the default leaves the set without one.
    bool Remove(const com::Variant& vI);
    com::Ref<com::Enumerator> NewEnum() const;

    // Called by the members when their data value changes: raises DataChanged unless the set is reading.
    void RaiseDataChanged(const com::Ref<Language>& lang, const com::Variant& vData);

    // Appends one "VOCARY:Language" element per member to n. DOM failures reach the caller.
    bool TransformNode(xml::Element n) const;
    // Adds the languages of n's "VOCARY:Language" children, silently. False, and the set emptied, when there
    // are none or more than 255, or when n cannot be read.
    bool TransformFromNode(xml::Element n);
    // The languages file: root "Languages" holding the language fragment and the namespace declaration.
    bool Load(std::u16string_view path);
    bool Save(std::u16string_view path) const;

    // Typed lookups for C++ callers; null when absent.
    com::Ref<Language> ItemByKey(std::u16string_view key) const;
    com::Ref<Language> ItemByID(int32_t langID) const;
    com::Ref<Language> ItemAt(uint8_t position) const;
    // The members in order: a copy that stays valid while handlers change the set.
    std::vector<com::Ref<Language>> snapshot() const { return members_; }
    // The members in order, without a copy, for walks that change nothing; the set must not change during
    // the walk.
    const std::vector<com::Ref<Language>>& inOrder() const { return members_; }
    bool reading() const { return reading_; }

    com::Event<com::Ref<Language>, com::Ref<Language>> DefaultChanged{this, tlb::LanguagesEvent::DefaultChanged};
    com::Event<com::Ref<Language>, std::u16string> LanguageChanged{this, tlb::LanguagesEvent::LanguageChanged};
    com::Event<com::Ref<Language>, com::Variant> DataChanged{this, tlb::LanguagesEvent::DataChanged};

    // Inside the library.
    // Empties the set, default included, silently.
    void Clear();
    void SetDefaultID(int32_t id) { defaultID_ = id; }
    void Reindex();
    void RaiseDefaultChanged(const com::Ref<Language>& def, const com::Ref<Language>& pre);
    void RaiseLanguageChanged(const com::Ref<Language>& lang, const std::u16string& method);
    // Language::put_Default(true) of a member.
    void makeDefault(const com::Ref<Language>& member);
    // The text whose own set this is (null for none): it hears every change first, as a first subscriber
    // would. The text sets and clears it.
    void SetText(VocaryText* text) { text_ = text; }

    const com::MemberTable* members() const override;

private:
    std::optional<size_t> indexOfKey(std::u16string_view key) const;
    size_t insertionPoint(const com::Variant& before, const com::Variant& after) const;
    void unlink(const com::Ref<Language>& member);

    std::vector<com::Ref<Language>> members_;
    int32_t defaultID_ = 0;
    com::Ref<Language> defaultLanguage_;
    bool preserveDefault_ = true;
    bool reading_ = false;
    VocaryText* text_ = nullptr;
    LiveObject live_;
};

} // namespace KelbVocary
