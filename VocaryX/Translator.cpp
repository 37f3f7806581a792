#include "VocaryX/Translator.h"

#include "VocaryX/AnsiText.h"
#include "VocaryX/Fold.h"
#include "VocaryX/ProcessState.h"
#include "interfaces/VocaryX.h"
#include "platform/locale/CaseMapping.h"
#include "platform/locale/LangID.h"

namespace VocaryX {

namespace {

bool followsUserLanguage(uint16_t user) { return user != kUserDefaultLanguage && user != kAllLanguages; }

// Upper-cased in its narrow form, as the store names its sections, so that what reads back is what is
// looked up.
std::string upperNarrow(const std::u16string& value) { return locale::toUpperAnsi(narrow(value)); }

} // namespace

Translator::Translator()
{
    ProcessState& state = ProcessState::instance();
    state.languageList();  // the list exists once any component object does
    state.spy().EnsureSpyConnection();
    number_ = state.translators().add(*this);
    if (state.remoteControl())
        spy_ = state.spy().createAppTranslator();
    debug_ = state.debugMessage();
    remoteControl_ = state.remoteControl();
    const uint16_t user = state.userLanguage();
    langID_ = followsUserLanguage(user) ? user : locale::threadLangID();
}

Translator::~Translator()
{
    SpyLink::post(spy_, debug_, SpyCode::TranslatorShutDown);
    SpyLink::mirror(spy_, u"Active", com::Variant(false));
    spy_.reset();
    ProcessState::instance().translators().remove(number_);
}

void Translator::put_VolumeGUID(const std::u16string& value)
{
    volumeGUID_ = widen(upperNarrow(value));
    SpyLink::mirror(spy_, u"VolumeGUID", com::Variant(value));
    SpyLink::post(spy_, debug_, SpyCode::VolumeGUID, [&] { return com::Variant(value); });
    BindVolume(value);
}

void Translator::put_Description(const std::u16string& value)
{
    description_ = value;
    SpyLink::mirror(spy_, u"Name", com::Variant(value));
    SpyLink::post(spy_, debug_, SpyCode::TranslatorName, [&] { return com::Variant(value); });
}

void Translator::put_LangID(int32_t value)
{
    ChooseLanguageTable(value);
    SpyLink::mirror(spy_, u"LangID", com::Variant(value));
    SpyLink::post(spy_, debug_, SpyCode::ChangeLangID, [&] { return com::Variant(value); });
}

void Translator::BindVolume(const std::u16string& value)
{
    const std::string upper = upperNarrow(value);
    volumeGUID_ = widen(upper);
    sectionName_ = folded(upper);
    volume_ = volumeGUID_.empty() ? nullptr : ProcessState::instance().textStore().FindVolume(sectionName_);
    ChooseLanguageTable(langID_);
}

void Translator::ChooseLanguageTable(int32_t langID)
{
    const uint16_t wanted = uint16_t(langID);
    table_ = nullptr;
    if (!volume_) {
        if (volumeGUID_.empty()) {
            if (wanted != 0)
                langID_ = wanted;
            return;
        }
        volume_ = ProcessState::instance().textStore().FindVolume(sectionName_);
        if (!volume_)
            return;
    }
    if (const SectionTable* table = volume_->table(wanted)) {
        table_ = table;
        langID_ = wanted;
        return;
    }
    const uint16_t primary = wanted & 0x3FF;
    if (primary == wanted)
        return;
    if (const SectionTable* table = volume_->table(primary)) {
        table_ = table;
        langID_ = primary;
    }
}

void Translator::RefreshTranslator(std::optional<uint16_t> loadedDefault)
{
    const uint16_t user = ProcessState::instance().userLanguage();
    if (followsUserLanguage(user))
        langID_ = user;
    else if (user == kUserDefaultLanguage && loadedDefault)
        langID_ = *loadedDefault;
    BindVolume(volumeGUID_);
}

void Translator::FireTranslate()
{
    com::Ref<Translator> self(this);
    Translate.raise();
}

bool Translator::lookup(const std::u16string& key, std::u16string& result)
{
    const NarrowText narrowKey(key);
    const std::optional<std::string_view> text = table_ ? table_->FindKey(narrowKey) : std::nullopt;
    SpyLink::post(spy_, debug_, SpyCode::TranslatorRead, [&] {
        return SpyLink::lookupRecord(key, volumeGUID_, langID_, text.has_value(), text ? widen(*text) : key);
    });
    if (text) {
        result = widen(*text);
        return true;
    }
    std::string fallback;
    if (ProcessState::instance().textStore().FindText(langID_, narrowKey, fallback))
        result = widen(fallback);
    else
        result = key;
    return false;
}

std::u16string Translator::get_Text(const std::u16string& key)
{
    std::u16string result;
    lookup(key, result);
    return result;
}

bool Translator::Find(const std::u16string& key, std::u16string& value) { return lookup(key, value); }

const com::MemberTable* Translator::members() const
{
    static const com::MemberTable table =
        com::MemberTableBuilder<Translator>(&tlb::kITranslator)
            .get("Text", &Translator::get_Text)
            .get("VolumeGUID", &Translator::get_VolumeGUID)
            .put("VolumeGUID", &Translator::put_VolumeGUID)
            .get("Description", &Translator::get_Description)
            .put("Description", &Translator::put_Description)
            .get("LangID", &Translator::get_LangID)
            .put("LangID", &Translator::put_LangID)
            .method("Find",
                    [](Translator& self, com::Args& args) {
                        if (args.size() > 2)
                            com::raise(com::err::WrongArgCount,
                                       u"Wrong number of arguments or invalid property assignment");
                        const std::u16string key = args.empty() ? std::u16string() : args[0].toString();
                        std::u16string value;
                        const bool found = self.Find(key, value);
                        if (args.size() > 1)
                            args[1].deref() = com::Variant(value);
                        return com::Variant(found);
                    })
            .build();
    return &table;
}

} // namespace VocaryX
