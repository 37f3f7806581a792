/*
 * Implements the translator that host forms create. Construction registers it in the process's
 * translator registry and, with remote control on, links it to the spy through a weakly held
 * command sink. VolumeGUID binds a volume node of the text store, and LangID picks that node's
 * table, falling back to the primary language. Every lookup goes through find: the bound table,
 * optionally through a memo keyed by table version, then the store's other sections for langID_,
 * then the key itself. Window and menu walks keep the translator referenced and hold the process
 * gate while entries translate through entryLookup.
 */
#include "VocaryX/Translator.h"

#include "VocaryX/AnsiText.h"
#include "VocaryX/CommandAnswers.h"
#include "VocaryX/Fold.h"
#include "VocaryX/ProcessState.h"
#include "interfaces/VocaryX.h"
#include "platform/locale/CaseMapping.h"
#include "platform/locale/LangID.h"
#include "platform/win/WinApi.h"

#include <vector>

namespace VocaryX {

namespace {

// Only a concrete language is followed; the two special values leave the choice to the thread's
// language or to a loaded default.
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
    if (state.remoteControl()) {
        spy_ = state.spy().createAppTranslator();
        // The sink captures only a weak reference, so a command arriving once the translator is
        // gone finds nothing to lock and is dropped.
        sink_ = SpySink(spy_, [self = com::WeakRef<Translator>(this)](CommandPacket& packet) {
            if (com::Ref<Translator> translator = self.lock())
                answerTranslatorCommand(*translator, packet);
        });
    }
    debug_ = state.debugMessage();
    remoteControl_ = state.remoteControl();
    const uint16_t user = state.userLanguage();
    // A concrete user language wins; otherwise the calling thread's language is the starting one.
    langID_ = followsUserLanguage(user) ? user : locale::threadLangID();
}

Translator::~Translator()
{
    // Shutdown is reported before the sink disconnects and spy_ is reset, since post and mirror
    // both go through spy_.
    SpyLink::post(spy_, debug_, SpyCode::TranslatorShutDown);
    SpyLink::mirror(spy_, u"Active", com::Variant(false));
    sink_.disconnect();
    spy_.reset();
    // number_ is the key add returned in the constructor.
    ProcessState::instance().translators().remove(number_);
}

void Translator::put_VolumeGUID(const std::u16string& value)
{
    volumeGUID_ = widen(upperNarrow(value));
    volumeGUIDSet_ = true;
    SpyLink::mirror(spy_, u"VolumeGUID", com::Variant(value));
    SpyLink::post(spy_, debug_, SpyCode::VolumeGUID, [&] { return com::Variant(value); });
    // BindVolume upper-cases again, derives the section name and looks the volume and its table up
    // under the current langID_.
    BindVolume(value);
}

void Translator::put_Description(const std::u16string& value)
{
    description_ = value;
    descriptionSet_ = true;
    SpyLink::mirror(spy_, u"Name", com::Variant(value));
    SpyLink::post(spy_, debug_, SpyCode::TranslatorName, [&] { return com::Variant(value); });
}

std::optional<std::u16string> Translator::storedVolumeGUID() const
{
    // The flag keeps a GUID set to empty apart from one never set.
    return volumeGUIDSet_ ? std::optional<std::u16string>(volumeGUID_) : std::nullopt;
}

std::optional<std::u16string> Translator::storedDescription() const
{
    return descriptionSet_ ? std::optional<std::u16string>(description_) : std::nullopt;
}

void Translator::put_LangID(int32_t value)
{
    // The spy is told the requested value even when the volume lacks that language and langID_
    // stays as it was.
    ChooseLanguageTable(value);
    SpyLink::mirror(spy_, u"LangID", com::Variant(value));
    SpyLink::post(spy_, debug_, SpyCode::ChangeLangID, [&] { return com::Variant(value); });
}

void Translator::BindVolume(const std::u16string& value)
{
    const std::string upper = upperNarrow(value);
    volumeGUID_ = widen(upper);
    sectionName_ = folded(upper);
    // An empty GUID binds no volume; the store is searched by the folded, upper-cased name.
    volume_ = volumeGUID_.empty() ? nullptr : ProcessState::instance().textStore().FindVolume(sectionName_);
    // The volume may have changed, so the table is chosen again for the same language.
    ChooseLanguageTable(langID_);
}

void Translator::ChooseLanguageTable(int32_t langID)
{
    const uint16_t wanted = uint16_t(langID);
    // Cleared first, so every early return leaves the translator unbound.
    table_ = nullptr;
    if (!volume_) {
        // With no volume named, a nonzero language is simply recorded; find still uses it for the
        // store's fallback lookup.
        if (volumeGUID_.empty()) {
            if (wanted != 0)
                langID_ = wanted;
            return;
        }
        // A GUID is set but its volume was not found when bound: the store is searched again
        // before giving up.
        volume_ = ProcessState::instance().textStore().FindVolume(sectionName_);
        if (!volume_)
            return;
    }
    if (const SectionTable* table = volume_->table(wanted)) {
        table_ = table;
        langID_ = wanted;
        return;
    }
    // The low ten bits are the primary language, e.g. 0x0407 & 0x3FF = 0x0007; when wanted is
    // already primary there is nothing further to try and langID_ is left unchanged.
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
    // Another special value, or the user default without a loaded language, keeps langID_ as it
    // was.
    const uint16_t user = ProcessState::instance().userLanguage();
    if (followsUserLanguage(user))
        langID_ = user;
    else if (user == kUserDefaultLanguage && loadedDefault)
        langID_ = *loadedDefault;
    // Rebinding with the stored GUID looks the volume up afresh in the store as it stands after
    // the load.
    BindVolume(volumeGUID_);
}

void Translator::FireTranslate()
{
    // The reference keeps this object alive if an event handler releases the last outside
    // reference while Translate is raised.
    com::Ref<Translator> self(this);
    CommandGate::Hold hold(SpyLink::processGate());
    Translate.raise();
}

Translator::Hit Translator::find(std::string_view key, FoldedView folded, std::string_view& text,
                                 std::string& buffer, LookupMemo* memo) const
{
    if (table_) {
        if (memo) {
            // A text remembered for the same table version stands for the table lookup and skips
            // FindKey.
            if (std::optional<std::string_view> known = memo->find(table_->version())) {
                text = *known;
                return Hit::Bound;
            }
        }
        if (std::optional<std::string_view> found = table_->FindKey(folded)) {
            if (memo)
                memo->remember(table_->version(), *found);
            text = *found;
            return Hit::Bound;
        }
    }
    // Reached also when a table is bound but lacks the key; the store writes the text into buffer,
    // which text then views.
    if (ProcessState::instance().textStore().FindText(langID_, key, folded, buffer)) {
        text = buffer;
        return Hit::Fallback;
    }
    // text now views the caller's key, so it is valid only while that key lives.
    text = key;
    return Hit::None;
}

// Each lookup is reported after its result was copied out of the store: whatever answers the report may
// change the store. The record tells what the bound table gave, its text or the key.

bool Translator::lookup(const std::u16string& key, std::u16string& result)
{
    const NarrowText narrowKey(key);
    std::string buffer;
    std::string_view text;
    const Hit hit = find(narrowKey, FoldedKey(narrowKey), text, buffer);
    // On a miss the key is returned exactly as given rather than widened back from its narrow
    // form.
    result = hit == Hit::None ? key : widen(text);
    SpyLink::post(spy_, debug_, SpyCode::TranslatorRead, [&] {
        return SpyLink::lookupRecord(key, volumeGUID_, langID_, hit == Hit::Bound, hit == Hit::Bound ? result : key);
    });
    // A fallback hit fills result but still counts as not found.
    return hit == Hit::Bound;
}

bool Translator::lookupAnsi(std::string_view key, std::string& result)
{
    return lookupAnsi(key, FoldedKey(key), result);
}

bool Translator::lookupAnsi(std::string_view key, FoldedView folded, std::string& result, LookupMemo* memo)
{
    std::string_view text;
    const Hit hit = find(key, folded, text, result, memo);
    // On a fallback hit find wrote the text into result itself and text already views it; only
    // text from the table, the memo or the key is copied in.
    if (text.data() != result.data())
        result.assign(text);
    SpyLink::post(spy_, debug_, SpyCode::TranslatorRead, [&] {
        const std::u16string asked = widen(key);
        return SpyLink::lookupRecord(asked, volumeGUID_, langID_, hit == Hit::Bound,
                                     hit == Hit::Bound ? widen(result) : asked);
    });
    return hit == Hit::Bound;
}

std::u16string Translator::get_Text(const std::u16string& key)
{
    std::u16string result;
    lookup(key, result);
    return result;
}

bool Translator::Find(const std::u16string& key, std::u16string& value) { return lookup(key, value); }

// ---- windows and menus ----

auto Translator::entryLookup()
{
    struct EntryLookup {
        Translator& self;
        // What the bound table gave a text last time stands for the lookup while the table is unchanged,
        // unless every lookup must be reported.
        uint64_t memoVersion() const noexcept
        {
            // Returns 0 when nothing is bound or when debug reporting with a spy is on, the cases
            // in which the memo must not stand in for a lookup.
            return self.table_ && !(self.debug_ && self.spy_) ? self.table_->version() : 0;
        }
        std::string_view operator()(std::string_view captured, FoldedView folded, LookupMemo& memo,
                                    std::string& result) const
        {
            // The returned view points into the caller's result string.
            self.lookupAnsi(captured, folded, result, &memo);
            return result;
        }
    };
    return EntryLookup{*this};
}

const TranslationEntry* Translator::windowEntry(win::HWND hWnd) const
{
    auto it = windows_.find(hWnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

const TranslationEntry* Translator::menuEntry(win::HMENU hMenu) const
{
    auto it = menus_.find(hMenu);
    return it == menus_.end() ? nullptr : it->second.get();
}

bool Translator::RegisterWindow(int32_t hWnd, bool bTranslate)
{
    const win::HWND handle = win::HWND(hWnd);
    // A handle that is no longer a window drops any registration left under it.
    if (!win::IsWindow(handle)) {
        UnregisterWindow(hWnd);
        return false;
    }
    // A second registration of the same handle neither recaptures nor translates.
    if (windows_.contains(handle))
        return false;
    // Capture and translation may call into the host, so the translator is kept referenced and the
    // process gate held meanwhile.
    com::Ref<Translator> self(this);
    CommandGate::Hold hold(SpyLink::processGate());
    auto entry = std::make_shared<TranslationEntry>();
    windows_.emplace(handle, entry);
    entry->CaptureWindowTree(handle);
    if (bTranslate)
        entry->TranslateWindowTree(handle, entryLookup());
    return true;
}

bool Translator::UnregisterWindow(int32_t hWnd)
{
    windows_.erase(win::HWND(hWnd));
    return false;
}

bool Translator::TranslateWindow(int32_t hWnd)
{
    const win::HWND handle = win::HWND(hWnd);
    auto it = windows_.find(handle);
    if (it == windows_.end())
        return false;
    com::Ref<Translator> self(this);
    CommandGate::Hold hold(SpyLink::processGate());
    // The local copy keeps the entry alive even if the host unregisters the window during the
    // walk.
    std::shared_ptr<TranslationEntry> entry = it->second;
    entry->TranslateWindowTree(handle, entryLookup());
    return true;
}

bool Translator::RegisterMenu(int32_t hMenu, int32_t hWnd, bool bTranslate)
{
    const win::HMENU handle = win::HMENU(hMenu);
    if (!win::IsMenu(handle)) {
        UnregisterMenu(hMenu);
        return false;
    }
    if (menus_.contains(handle))
        return false;
    com::Ref<Translator> self(this);
    CommandGate::Hold hold(SpyLink::processGate());
    // hWnd is kept as the owner whose menu bar translateMenuEntry redraws.
    auto entry = std::make_shared<TranslationEntry>(win::HWND(hWnd));
    menus_.emplace(handle, entry);
    entry->CaptureMenuTexts(handle);
    if (bTranslate)
        entry->TranslateMenuItems(handle, entryLookup());
    return true;
}

bool Translator::UnregisterMenu(int32_t hMenu)
{
    menus_.erase(win::HMENU(hMenu));
    return false;
}

void Translator::translateMenuEntry(win::HMENU hMenu, const std::shared_ptr<TranslationEntry>& entry)
{
    entry->TranslateMenuItems(hMenu, entryLookup());
    // Owner 0 means the menu is on no window's menu bar, so nothing is redrawn.
    if (entry->owner() != 0)
        win::DrawMenuBar(entry->owner());
}

bool Translator::TranslateMenu(int32_t hMenu)
{
    const win::HMENU handle = win::HMENU(hMenu);
    auto it = menus_.find(handle);
    if (it == menus_.end())
        return false;
    com::Ref<Translator> self(this);
    CommandGate::Hold hold(SpyLink::processGate());
    std::shared_ptr<TranslationEntry> entry = it->second;
    translateMenuEntry(handle, entry);
    return true;
}

namespace {

// The registrations as they stand when a walk starts. What the host does while one is translated (a
// form opened or closed from a handler) changes the map, not the walk: a registration made meanwhile
// waits for the next walk, one dropped meanwhile is passed over.
std::vector<std::pair<win::HWND, std::shared_ptr<TranslationEntry>>> snapshot(
    const std::map<win::HWND, std::shared_ptr<TranslationEntry>>& entries)
{
    return {entries.begin(), entries.end()};
}

bool stillRegistered(const std::map<win::HWND, std::shared_ptr<TranslationEntry>>& entries, win::HWND handle,
                     const std::shared_ptr<TranslationEntry>& entry)
{
    auto it = entries.find(handle);
    // Comparing the entry as well as the handle skips a handle that was unregistered and
    // registered anew during the walk; the new entry waits for the next walk.
    return it != entries.end() && it->second == entry;
}

} // namespace

void Translator::TranslateAllMenu()
{
    com::Ref<Translator> self(this);
    CommandGate::Hold hold(SpyLink::processGate());
    for (const auto& [handle, entry] : snapshot(menus_))
        if (stillRegistered(menus_, handle, entry))
            translateMenuEntry(handle, entry);
}

void Translator::TranslateAllWindow()
{
    com::Ref<Translator> self(this);
    CommandGate::Hold hold(SpyLink::processGate());
    // One lookup object serves every window of the walk.
    const auto lookup = entryLookup();
    for (const auto& [handle, entry] : snapshot(windows_))
        if (stillRegistered(windows_, handle, entry))
            entry->TranslateWindowTree(handle, lookup);
}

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
            .method("RegisterMenu", &Translator::RegisterMenu)
            .method("UnregisterMenu", &Translator::UnregisterMenu)
            .method("TranslateMenu", &Translator::TranslateMenu)
            .method("RegisterWindow", &Translator::RegisterWindow)
            .method("UnregisterWindow", &Translator::UnregisterWindow)
            .method("TranslateWindow", &Translator::TranslateWindow)
            .method("TranslateAllMenu", &Translator::TranslateAllMenu)
            .method("TranslateAllWindow", &Translator::TranslateAllWindow)
            .method("Find",
                    [](Translator& self, com::Args& args) {
                        // More than two arguments raise the dispatch error; none looks up an empty
                        // key.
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
