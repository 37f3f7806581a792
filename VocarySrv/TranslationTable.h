// The strings of a volume: an ordered collection keyed by native string, in which two native strings that
// differ only in letter case cannot both stand. Every insertion, removal and change is announced, also while
// the table reads itself from XML. The table binds the texts of its strings to the volume's language set.
#pragma once

#include "KelbVocary/VocaryOwner.h"
#include "VocarySrv/ServiceObject.h"
#include "VocarySrv/TranslateString.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"
#include "platform/xml/Element.h"

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VocarySrv {

class TranslationTable : public ServiceObject {
public:
    TranslationTable();
    ~TranslationTable() override;

    // Adds o under its native string, binds its text to the table's language set and announces "INSERT".
    // False, and nothing announced, when a string of the same native string (in any letter case) is there.
    bool Add(const com::Ref<TranslateString>& o);
    // Removes the string that vI names (the object itself, a position from 1 or a native string) and
    // announces "DELETE" while the string still knows its table. False when there is none.
    bool Remove(const com::Variant& vI);
    // A number is a position from 1, a text a native string in any letter case; null when there is none.
    com::Ref<TranslateString> get_Item(const com::Variant& vI) const;
    com::Ref<com::Enumerator> get_NewEnum() const;
    // The number of strings, as a variant holding a 32-bit integer.
    com::Variant get_Count() const { return com::Variant(count()); }

    // Inside the library.
    int32_t count() const { return int32_t(strings_.size()); }
    std::vector<com::Ref<TranslateString>> snapshot() const { return strings_; }
    // The strings in order, without a copy, for walks that change nothing; the table must not change during
    // the walk.
    const std::vector<com::Ref<TranslateString>>& inOrder() const { return strings_; }
    com::Ref<KelbVocary::VocaryOwner> owner() const { return owner_; }
    // Binds the table, and the text of every string in it, to a volume's language set.
    void SetOwner(const com::Ref<KelbVocary::VocaryOwner>& owner);
    // Appends one "TranslateString" element per string, in table order; a DOM failure ends it silently.
    void TransformNode(const xml::Element& node) const;
    // Adds the strings of node's "TranslateString" children in document order; a native string that
    // repeats an earlier one (in any letter case) is dropped. A DOM failure ends it silently.
    void TransformFromNode(const xml::Element& node);
    void RaiseChanged(const com::Ref<TranslateString>& s, const std::u16string& method);
    // True when a string of the table has that native string, in any letter case.
    bool hasKey(std::u16string_view nativeString) const;
    // Moves s to the end of the table under its new native string (the caller checked the key is free).
    void rekey(const com::Ref<TranslateString>& s, const std::u16string& oldKey, const std::u16string& newKey);

    com::Event<com::Ref<TranslateString>, std::u16string> Changed{this, tlb::TranslationTableEvent::Changed};

    const com::MemberTable* members() const override;

private:
    com::Ref<TranslateString> find(std::u16string_view nativeString) const;
    void eraseFromOrder(const TranslateString* s);

    std::vector<com::Ref<TranslateString>> strings_;
    // Keyed by the folded native string. A flat map holds its entries in one block rather than one per
    // string: a volume of many strings is made and ended with that many fewer blocks.
    absl::flat_hash_map<std::u16string, com::Ref<TranslateString>> byKey_;
    com::Ref<KelbVocary::VocaryOwner> owner_;
};

// The form in which native strings are compared: upper case by the locale rules.
std::u16string nativeKey(std::u16string_view nativeString);

// The element of one string in a stored table or a backup.
inline constexpr std::u16string_view kStringElement = u"TranslateString";

} // namespace VocarySrv
