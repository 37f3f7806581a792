// The language set of a volume or package: a Languages whose events the owner relays, and which the texts
// bound to the owner follow.
#pragma once

#include "KelbVocary/Languages.h"
#include "KelbVocary/LiveObjects.h"
#include "interfaces/KelbVocary.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"
#include "platform/com/Object.h"
#include "platform/xml/Element.h"

#include <cstdint>
#include <string>

namespace KelbVocary {

class VocaryOwner : public com::Object {
public:
    // Holds a copy of the thread's system default language, as its default; empty when the system's default
    // language is not in the catalogue.
    VocaryOwner();
    // Holds no language: a new package publishes only the languages its user chooses.
    struct StartEmpty {};
    explicit VocaryOwner(StartEmpty);
    ~VocaryOwner() override;

    // Makes the member with that LangID the default; an id not in the set changes nothing.
    void put_Default(int32_t langID);
    int32_t get_Default() const { return languages_->get_Default(); }
    com::Ref<Language> get_DefaultLanguage() const { return languages_->get_DefaultLanguage(); }
    std::u16string get_UniqueID() const { return uniqueID_; }
    // The owner's own set: callers add and remove languages on it directly.
    com::Ref<Languages> get_Languages() const { return languages_; }

    // The language fragment of the set. DOM failures reach the caller.
    bool TransformNode(xml::Element n) const;
    // Reads a language fragment and, when it reads, assigns it to the set, silently; bound texts do not
    // follow what the read changes. False, and the set unchanged, when n holds no readable fragment.
    bool TransformFromNode(xml::Element n);
    // The same in two steps, for a caller that gives many owners the languages of one fragment (a restore):
    // the set read from n's fragment, null when it does not read; then its assignment to this owner's set.
    static com::Ref<Languages> ReadFragment(xml::Element n);
    void TakeRead(const com::Ref<Languages>& read);

    // Raises DefaultChanged unless the owner is reading.
    void RaiseDefaultChanged(const com::Ref<Language>& def, const com::Ref<Language>& pre);
    void RaiseLanguageChanged(const com::Ref<Language>& lang, const std::u16string& method);
    bool reading() const { return reading_; }

    com::Event<com::Ref<Language>, std::u16string> LanguageChanged{this, tlb::VocaryOwnerEvent::LanguageChanged};
    com::Event<com::Ref<Language>, com::Ref<Language>> DefaultChanged{this, tlb::VocaryOwnerEvent::DefaultChanged};

    const com::MemberTable* members() const override;

private:
    void relayEvents();

    std::u16string uniqueID_;
    com::Ref<Languages> languages_;
    bool reading_ = false;
    com::ScopedConnection onDefaultChanged_;
    com::ScopedConnection onLanguageChanged_;
    LiveObject live_;
};

} // namespace KelbVocary
