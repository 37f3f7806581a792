/*
 * Implements the dictionary object. Its properties are mirrored to the spy server, and setting the
 * path template rescans the files. Load walks the language fallback chain, reads files into the
 * shared process text store and registers each section in this dictionary's own index. Reading a
 * language again reuses the last image and tables when neither the file text nor the tables
 * changed. get_Text and put_Text go through the index; put_Text creates a store section when it is
 * missing.
 */
#include "VocaryX/Dictionary.h"

#include "VocaryX/AnsiText.h"
#include "VocaryX/CommandAnswers.h"
#include "VocaryX/DictionaryFileReader.h"
#include "VocaryX/Fold.h"
#include "VocaryX/ProcessState.h"
#include "interfaces/VocaryX.h"
#include "platform/com/Error.h"
#include "platform/locale/CaseMapping.h"
#include "platform/locale/LangID.h"

#include <algorithm>

namespace VocaryX {

Dictionary::Dictionary()
{
    ProcessState& state = ProcessState::instance();
    state.languageList();  // the list exists once any component object does
    state.spy().EnsureSpyConnection();
    // The registry's instance number is kept so that the destructor can remove exactly this entry.
    instance_ = state.dictionaries().add(*this);
    if (state.remoteControl()) {
        spy_ = state.spy().createAppDictionary();
        // The sink holds only a weak reference, so a command arriving after the last release finds
        // no dictionary and is ignored.
        sink_ = SpySink(spy_, [self = com::WeakRef<Dictionary>(this)](CommandPacket& packet) {
            if (com::Ref<Dictionary> dictionary = self.lock())
                answerDictionaryCommand(*dictionary, packet);
        });
    }
    // Both switches are copied from the process state at creation; later changes go through the
    // setters only.
    debug_ = state.debugMessage();
    remoteControl_ = state.remoteControl();
}

Dictionary::~Dictionary()
{
    // The shutdown post and the Active mirror both need spy_, so they come before it is reset.
    SpyLink::post(spy_, debug_, SpyCode::DictionaryShutDown);
    SpyLink::mirror(spy_, u"Active", com::Variant(false));
    sink_.disconnect();
    spy_.reset();
    ProcessState::instance().dictionaries().remove(instance_);
}

void Dictionary::put_ProjectGUID(const std::u16string& value)
{
    projectGUID_ = locale::toUpperSimple(value);
    SpyLink::mirror(spy_, u"ProjectGUID", com::Variant(value));
    SpyLink::post(spy_, debug_, SpyCode::ProjectGUID, [&] { return com::Variant(value); });
}

void Dictionary::put_DictionaryFile(const std::u16string& value) { setDictionaryFile(value); }

// A copy is passed so that the value stays independent of the member it is assigned to; a null
// template stays null.
void Dictionary::RefreshDictionaryFile() { setDictionaryFile(std::optional<std::u16string>(dictionaryFile_)); }

void Dictionary::setDictionaryFile(const std::optional<std::u16string>& value)
{
    // mirror and post call the spy server, which may deliver commands; any actions among them wait
    // until the scan below is done.
    CommandGate::Hold hold(SpyLink::processGate());
    dictionaryFile_ = value;
    // A null template is reported as the empty text.
    const std::u16string text = value.value_or(u"");
    SpyLink::mirror(spy_, u"DictionaryFile", com::Variant(text));
    SpyLink::post(spy_, debug_, SpyCode::DictionaryFile, [&] { return com::Variant(text); });
    // Runs after the assignment, so pathTemplate reads the new value.
    ScanDictionaryFiles();
}

void Dictionary::put_Description(const std::u16string& value)
{
    description_ = value;
    SpyLink::mirror(spy_, u"Name", com::Variant(value));
    SpyLink::post(spy_, debug_, SpyCode::ProjectName, [&] { return com::Variant(value); });
}

// Paths are the file system's own text, UTF-8, whatever code page the dictionaries' texts are in: the
// service names the files it publishes the same way.
PathTemplate Dictionary::pathTemplate() const { return PathTemplate(com::toUtf8(get_DictionaryFile())); }

void Dictionary::ScanDictionaryFiles()
{
    // Replaces the previous file list; each language found is passed to the process language list.
    files_ = pathTemplate().scan();
    LanguageList& languages = ProcessState::instance().languageList();
    for (const DictionaryFileEntry& entry : files_)
        languages.GetLanguage(entry.langID);
}

std::string Dictionary::BuildLanguageFilePath(uint16_t langID) const
{
    return pathTemplate().BuildLanguageFilePath(langID);
}

[[gnu::hot, gnu::flatten]] bool Dictionary::LoadLanguageFile(uint16_t langID)
{
    // Only files found by the last scan can be loaded; no entry for the language gives false.
    auto entry = std::find_if(files_.begin(), files_.end(),
                              [langID](const DictionaryFileEntry& e) { return e.langID == langID; });
    if (entry == files_.end())
        return false;
    const std::string& path = entry->path;
    TextStore& store = ProcessState::instance().textStore();
    // The file is read every time; only when it holds the very text read last time, and nobody has
    // written to its tables since, would parsing it again set every key to the text it has already.
    LastRead& last = lastReads_[langID];
    // The last image is passed on so that reread can hand back that same pointer when the text is
    // unchanged.
    const std::shared_ptr<const DictionaryImage> image = readDictionaryImage(path, last.image);
    if (!image)
        return false;
    if (last.unchanged(*image)) {
        // Nothing is parsed here; the tables of the last read are added to the index again, in the
        // order they were opened.
        for (const auto& [table, version] : last.tables)
            index_.AddSection(*table);
    } else {
        // The tables and the image take the place of the last read together, once the whole image is read:
        // a read that fails part way (out of memory) leaves the last read as it was, and a table it wrote
        // to no longer shows the version noted then, so that the next read parses the file again.
        std::vector<std::pair<SectionTable*, uint64_t>> tables;
        tables.reserve(last.tables.size());
        // Each section the parse opens is found or created in the store for this language and
        // added to the index at once; its version is noted as 0 until the parse ends.
        parseDictionaryImage(image, [&](const std::string& name) -> SectionTable& {
            SectionTable& table = store.GetOrCreateSection(name, langID);
            index_.AddSection(table);
            tables.emplace_back(&table, 0);
            return table;
        });
        // Versions are read only after the whole parse, since the parse's own writes change them;
        // any later write, such as put_Text, then fails the match in unchanged.
        for (auto& [table, version] : tables)
            version = table->version();
        last.tables = std::move(tables);
        last.image = image;
    }
    // The path is the file system's text (see pathTemplate).
    SpyLink::post(spy_, debug_, SpyCode::Load, [&] { return com::Variant(com::fromUtf8(path)); });
    return true;
}

[[gnu::hot]] bool Dictionary::LastRead::unchanged(const DictionaryImage& read) const
{
    // Same text means either the pointer reread handed back or an equal copy. With an empty table
    // list, all_of is true, so a file with no sections read again counts as unchanged.
    if (!image || (image.get() != &read && image->text() != read.text()))
        return false;
    return std::all_of(tables.begin(), tables.end(),
                       [](const auto& table) { return table.first->version() == table.second; });
}

[[gnu::hot]] std::optional<uint16_t> Dictionary::loadUserLanguage()
{
    const uint16_t user = ProcessState::instance().userLanguage();
    if (user == kAllLanguages) {
        for (const DictionaryFileEntry& entry : files_)
            LoadLanguageFile(entry.langID);
        return std::nullopt;
    }
    // The chain tries the exact LANGID, then its primary language (the low 10 bits), then 0. For
    // user 0x0407 that is 0x0407, 0x0007, 0; the first file that loads ends the chain.
    std::vector<uint16_t> candidates;
    if (user == kUserDefaultLanguage) {
        const uint16_t d = locale::userDefaultLangID();
        const uint16_t s = locale::systemDefaultLangID();
        candidates = {d, uint16_t(d & 0x3FF), s, uint16_t(s & 0x3FF), 0};
    } else {
        candidates = {user, uint16_t(user & 0x3FF), 0};
    }
    for (uint16_t id : candidates)
        if (LoadLanguageFile(id))
            return user == kUserDefaultLanguage ? std::optional<uint16_t>(id) : std::nullopt;
    return std::nullopt;
}

[[gnu::hot]] void Dictionary::Load()
{
    // A handler of Update may drop the host's last reference.
    com::Ref<Dictionary> self(this);
    // Declared after self, so the Hold is released first; actions deferred meanwhile run after
    // Update while the dictionary is still referenced.
    CommandGate::Hold hold(SpyLink::processGate());
    const std::optional<uint16_t> loadedDefault = loadUserLanguage();
    // Translators are rebound with the default language actually read, or none.
    ProcessState::instance().translators().RefreshTranslators(loadedDefault);
    Update.raise();
}

std::u16string Dictionary::get_Text(const std::u16string& key, const std::u16string& guid, int32_t langID)
{
    // The guid is folded to match section names as stored; langID is cut to 16 bits.
    const SectionTable* table = index_.FindSection(folded(narrow(guid)), uint16_t(langID));
    // A missing table or key gives the empty text, and the lookup record reports it as not found.
    const std::optional<std::string_view> text = table ? table->FindKey(NarrowText(key)) : std::nullopt;
    std::u16string result = text ? widen(*text) : std::u16string();
    SpyLink::post(spy_, debug_, SpyCode::DictionaryRead,
                  [&] { return SpyLink::lookupRecord(key, guid, langID, text.has_value(), result); });
    return result;
}

void Dictionary::put_Text(const std::u16string& key, const std::u16string& guid, int32_t langID,
                          const std::u16string& text)
{
    const std::string name = folded(narrow(guid));
    const uint16_t language = uint16_t(langID);
    SectionTable* table = index_.FindSection(name, language);
    // A write to a section this dictionary has not indexed creates it in the process store and
    // indexes it, so a later get_Text finds it.
    if (!table) {
        table = &ProcessState::instance().textStore().GetOrCreateSection(name, language);
        index_.AddSection(*table);
    }
    // SetKey reports whether the key existed, and that is passed to the spy record.
    const bool existed = table->SetKey(narrow(key), narrow(text));
    SpyLink::post(spy_, debug_, SpyCode::DictionaryWrite,
                  [&] { return SpyLink::lookupRecord(key, guid, langID, existed, text); });
}

const com::MemberTable* Dictionary::members() const
{
    // Built once and shared by every instance; Text is the one property whose get and put take
    // key, guid and langID.
    static const com::MemberTable table = com::MemberTableBuilder<Dictionary>(&tlb::kIDictionary)
                                              .get("ProjectGUID", &Dictionary::get_ProjectGUID)
                                              .put("ProjectGUID", &Dictionary::put_ProjectGUID)
                                              .get("DictionaryFile", &Dictionary::get_DictionaryFile)
                                              .put("DictionaryFile", &Dictionary::put_DictionaryFile)
                                              .method("Load", &Dictionary::Load)
                                              .get("Description", &Dictionary::get_Description)
                                              .put("Description", &Dictionary::put_Description)
                                              .get("Text", &Dictionary::get_Text)
                                              .put("Text", &Dictionary::put_Text)
                                              .build();
    return &table;
}

} // namespace VocaryX
