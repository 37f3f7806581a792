// One string's translations: a text per language, held as the data values of the text's own language set.
// A text bound to a VocaryOwner keeps its set in step with the owner's: same languages, same default.
#pragma once

#include "KelbVocary/Languages.h"
#include "KelbVocary/LiveObjects.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryOwner.h"
#include "interfaces/KelbVocary.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"
#include "platform/com/Object.h"
#include "platform/com/Variant.h"
#include "platform/xml/Element.h"

#include <cstdint>
#include <string>

namespace KelbVocary {

// The one object that holds a text as a part of itself (a volume's string). It hears of each change of the
// text's texts before the text's subscribers do, as a first subscriber would, by a direct call: a volume holds
// a text per string, and a subscription each would cost blocks of memory to make and to end.
class TextHolder {
public:
    virtual void textChanged() = 0;

protected:
    ~TextHolder() = default;
};

class VocaryText : public com::Object {
public:
    // Unbound, with an empty set.
    VocaryText();
    ~VocaryText() override;

    com::Ref<Languages> get_Languages() const { return languages_; }
    // The same, without a reference count, for walks over many texts; a text always has its set.
    const Languages& languages() const { return *languages_; }
    // The member that holds it, for walks that ask for the memory they will read before they read it.
    const com::Ref<Languages>& languagesLink() const { return languages_; }
    // Takes val's texts. With the same owner (or both unbound) the sets are assigned (languages follow val);
    // otherwise each of val's texts is written under its LangID, failing (91) at a language this text lacks.
    void Assign(const com::Ref<VocaryText>& val);
    std::u16string get_UniqueID() const { return UniqueIDText(uniqueNumber_); }
    com::Ref<VocaryOwner> get_VocaryOwner() const { return owner_; }
    // Binds the text to o: adds o's languages it lacks (empty texts), takes o's default, drops the languages
    // o lacks with their texts, then follows o. Raises 91 for a null o, changing nothing.
    void putref_VocaryOwner(const com::Ref<VocaryOwner>& o);

    // The text of the language that vI names (as Languages::Item does), empty when the set lacks it; with vI
    // missing, the default language's text, raising 91 when there is no default language.
    std::u16string get_Text(const com::Variant& vI = com::Variant::missing()) const;
    // Writes the text of that language (vI missing: the default language); raises 91 when the set lacks it.
    void put_Text(const com::Variant& vI, const std::u16string& text);
    // The text of a member of the text's own set (as get_Text reads it), without looking the member up: for
    // callers that walk the set.
    static std::u16string TextOfMember(const Language& member);
    uint8_t get_Count() const { return languages_->get_Count(); }
    void put_Default(const com::Variant& v) { languages_->put_Default(v); }
    int32_t get_Default() const { return languages_->get_Default(); }
    com::Ref<Language> get_DefaultLanguage() const { return languages_->get_DefaultLanguage(); }

    // One "VOCARY:Text" element per language whose text is not empty. DOM failures reach the caller.
    bool TransformNode(xml::Element n) const;
    // Starts again from the owner's languages (raises 91 without owner, leaving the set empty), then takes the
    // "VOCARY:Text" children in order; false at the first one it cannot take. Silent while it reads.
    bool TransformFromNode(xml::Element n);
    // True when that language's text is empty or the set lacks the language.
    bool IsEmpty(const com::Variant& vI) const;
    // A text bound to the same owner with a copy of this text's set; raises 91 for an unbound text.
    com::Ref<VocaryText> Clone() const;

    // Inside the libraries: the object that holds the text as a part of itself, or null. The holder sets it
    // and clears it before it ends.
    void SetHolder(TextHolder* holder) { holder_ = holder; }
    // Inside the library: replaces the text's set. The set must be new (a set of no other text).
    void SetLanguages(com::Ref<Languages> set);
    bool reading() const { return reading_; }
    // Called by the text's own set when it changes, before the set's subscribers hear of it: the text relays
    // the change as its own (silent while the text reads).
    void setDefaultChanged(const com::Ref<Language>& def, const com::Ref<Language>& pre);
    void setLanguageChanged(const com::Ref<Language>& lang, const std::u16string& method);
    void setDataChanged(const com::Ref<Language>& lang, const com::Variant& data);

    com::Event<com::Ref<Language>, com::Ref<Language>> DefaultChanged{this, tlb::VocaryTextEvent::DefaultChanged};
    com::Event<com::Ref<Language>, std::u16string> LanguageChanged{this, tlb::VocaryTextEvent::LanguageChanged};
    com::Event<com::Ref<Language>, std::u16string> Changed{this, tlb::VocaryTextEvent::Changed};

    const com::MemberTable* members() const override;

private:
    com::Ref<Language> languageOf(const com::Variant& vI) const;
    void followOwnerLanguage(const com::Ref<Language>& lang, const std::u16string& method);
    void followOwnerDefault(const com::Ref<Language>& def);

    // The number behind UniqueID: a volume holds a text per string, and a number needs no block of its own.
    int32_t uniqueNumber_;
    com::Ref<Languages> languages_;
    com::Ref<VocaryOwner> owner_;
    bool reading_ = false;
    TextHolder* holder_ = nullptr;
    com::ScopedConnection ownerLanguageChanged_;
    com::ScopedConnection ownerDefaultChanged_;
    LiveObject live_;
};

} // namespace KelbVocary
