/*
 * Wraps one Languages set and re-raises its DefaultChanged and LanguageChanged as the owner's own
 * events, through two subscriptions made at construction. TakeRead raises a reading flag around an
 * Assign, which mutes these relays so reads never reach the owner's subscribers, though the set
 * still fires its own events. A fragment is read into a separate set first, so a failed read
 * leaves the owner's set as it was.
 */
#include "KelbVocary/VocaryOwner.h"

#include "KelbVocary/DomElement.h"
#include "KelbVocary/ReadingFlag.h"
#include "KelbVocary/ThreadState.h"

namespace KelbVocary {

VocaryOwner::VocaryOwner() : uniqueID_(NewUniqueID()), languages_(com::make<Languages>())
{
    // Added before the relays are subscribed, so that no relay runs while the owner is being made.
    if (com::Ref<Language> systemDefault = SystemDefaultLanguage())
        languages_->Add(systemDefault);
    relayEvents();
}

VocaryOwner::VocaryOwner(StartEmpty) : uniqueID_(NewUniqueID()), languages_(com::make<Languages>())
{
    relayEvents();
}

void VocaryOwner::relayEvents()
{
    onDefaultChanged_ = languages_->DefaultChanged.connect(
        [this](com::Ref<Language> def, com::Ref<Language> pre) { RaiseDefaultChanged(def, pre); });
    onLanguageChanged_ = languages_->LanguageChanged.connect(
        [this](com::Ref<Language> lang, std::u16string method) { RaiseLanguageChanged(lang, method); });
}

VocaryOwner::~VocaryOwner() = default;

void VocaryOwner::put_Default(int32_t langID) { languages_->put_Default(com::Variant(langID)); }

void VocaryOwner::RaiseDefaultChanged(const com::Ref<Language>& def, const com::Ref<Language>& pre)
{
    if (reading_)
        return;
    // hold keeps the owner alive while handlers run, even if one of them releases the last outside
    // reference to it.
    com::Ref<VocaryOwner> hold(this);
    DefaultChanged.raise(def, pre);
}

void VocaryOwner::RaiseLanguageChanged(const com::Ref<Language>& lang, const std::u16string& method)
{
    if (reading_)
        return;
    com::Ref<VocaryOwner> hold(this);
    LanguageChanged.raise(lang, method);
}

bool VocaryOwner::TransformNode(xml::Element n) const { return languages_->TransformNode(n); }

bool VocaryOwner::TransformFromNode(xml::Element n)
{
    com::Ref<Languages> read = ReadFragment(n);
    if (!read)
        return false;
    TakeRead(read);
    return true;
}

com::Ref<Languages> VocaryOwner::ReadFragment(xml::Element n)
{
    com::Ref<Languages> read = com::make<Languages>();
    // The fragment goes into a fresh set, so a read that fails touches no existing set.
    if (!read->TransformFromNode(n))
        return nullptr;
    return read;
}

void VocaryOwner::TakeRead(const com::Ref<Languages>& read)
{
    // While the flag is up, the relays drop every event that Assign raises; the flag goes back to
    // its earlier value on return or on an exception.
    ReadingFlag flag(reading_);
    languages_->Assign(read);
}

const com::MemberTable* VocaryOwner::members() const
{
    static const com::MemberTable table =
        com::MemberTableBuilder<VocaryOwner>(&tlb::kVocaryOwner)
            .get("Default", &VocaryOwner::get_Default)
            .put("Default", &VocaryOwner::put_Default)
            .get("DefaultLanguage", &VocaryOwner::get_DefaultLanguage)
            .get("UniqueID", &VocaryOwner::get_UniqueID)
            .get("Languages", &VocaryOwner::get_Languages)
            .method("TransformNode",
                    [](VocaryOwner& self, com::Args& a) {
                        return domCall([&] { return self.TransformNode(elementArgument(a, 0)); });
                    })
            .method("TransformFromNode",
                    [](VocaryOwner& self, com::Args& a) {
                        return domCall([&] { return self.TransformFromNode(elementArgument(a, 0)); });
                    })
            .method("DefaultChanged", &VocaryOwner::RaiseDefaultChanged)
            .build();
    return &table;
}

} // namespace KelbVocary
