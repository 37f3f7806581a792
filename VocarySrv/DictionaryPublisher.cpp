#include "VocarySrv/DictionaryPublisher.h"

#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/VocaryText.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volumes.h"
#include "common/DictionaryWriter/DictionaryWriter.h"
#include "platform/locale/AnsiText.h"

#include <memory>
#include <string>

namespace VocarySrv {

namespace {

constexpr std::u16string_view kDecimalPlaceholder = u"[LangID]";
constexpr std::u16string_view kHexPlaceholder = u"[HexLangID]";

// Replaces every occurrence of placeholder in path; false when there was none.
bool replaceAll(std::u16string& path, std::u16string_view placeholder, std::u16string_view value)
{
    size_t at = path.find(placeholder);
    if (at == std::u16string::npos)
        return false;
    for (; at != std::u16string::npos; at = path.find(placeholder, at + value.size()))
        path.replace(at, placeholder.size(), value);
    return true;
}

std::u16string decimal(int32_t n)
{
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// One file being written: its replacement file, the writer that fills it, and where its language stood in
// the last string's language set. The texts of a table follow one language set, so the language usually
// stands at the same position in each of them: that position is tried first (a plain index), and the
// lookup by id, which compares keys, serves the rest.
class LanguageFile {
public:
    LanguageFile(const DictionaryTarget& target)
        : file_(locale::toAnsi(target.path)),
          writer_([this](std::string_view bytes) { file_.write(bytes); }), langID_(target.langID),
          byID_(target.langID)
    {
    }
    LanguageFile(const LanguageFile&) = delete;
    LanguageFile& operator=(const LanguageFile&) = delete;

    bool isOpen() const { return file_.isOpen(); }
    const std::string& error() const { return file_.error(); }
    int32_t langID() const { return langID_; }
    dictfile::DictionaryWriter& writer() { return writer_; }

    // One entry: the key and the text of the file's language among the text's languages.
    void addEntry(std::u16string_view key, const KelbVocary::VocaryText& text, const KelbVocary::Languages& languages)
    {
        com::Ref<KelbVocary::Language> language = position_ ? languages.ItemAt(position_) : nullptr;
        if (!language || language->get_LangID() != langID_) {
            language = languages.Item(byID_);
            position_ = language ? language->get_Index() : 0;
        }
        if (!language) {
            writer_.addEntry(key, {});
            return;
        }
        const com::Variant& data = language->GetData().deref();
        if (data.isString()) {
            writer_.addEntry(key, data.str());
            return;
        }
        writer_.addEntry(key, text.get_Text(com::Variant(position_)));
    }

    bool commit()
    {
        writer_.finish();
        return file_.commit();
    }

private:
    dictfile::FileReplacement file_;
    dictfile::DictionaryWriter writer_;
    int32_t langID_;
    com::Variant byID_;
    uint8_t position_ = 0;
};

} // namespace

std::optional<std::u16string> dictionaryPathOf(std::u16string_view fileTemplate, int32_t langID,
                                               std::u16string_view hexID)
{
    std::u16string path(fileTemplate);
    const bool decimalFound = replaceAll(path, kDecimalPlaceholder, decimal(langID));
    const bool hexFound = replaceAll(path, kHexPlaceholder, hexID);
    if (!decimalFound && !hexFound)
        return std::nullopt;
    return path;
}

size_t writeDictionaries(Project& project, const std::vector<DictionaryTarget>& targets, std::string* why)
{
    std::vector<std::unique_ptr<LanguageFile>> files;
    for (const DictionaryTarget& target : targets) {
        auto file = std::make_unique<LanguageFile>(target);
        if (!file->isOpen()) {
            if (why)
                *why = file->error();
            break;
        }
        files.push_back(std::move(file));
    }
    if (files.empty())
        return 0;

    const std::u16string projectName = project.get_Name();
    const std::u16string projectGUID = project.get_GUID();
    for (const auto& file : files)
        file->writer().beginFile(projectName, projectGUID, file->langID());
    for (const com::Ref<Volume>& volume : project.get_Volumes()->snapshot()) {
        const std::u16string name = volume->get_Name();
        const std::u16string guid = volume->get_GUID();
        for (const auto& file : files)
            file->writer().beginVolume(name, guid);
        com::Ref<TranslationTable> table = volume->get_TranslationTable();
        for (const com::Ref<TranslateString>& s : table->snapshot()) {
            const com::Ref<KelbVocary::VocaryText> text = s->get_VocaryText();
            const com::Ref<KelbVocary::Languages> languages = text->get_Languages();
            for (const auto& file : files)
                file->addEntry(s->nativeString(), *text, *languages);
        }
    }

    size_t written = 0;
    for (const auto& file : files) {
        if (!file->commit()) {
            if (why)
                *why = file->error();
            break;
        }
        ++written;
    }
    return written;
}

} // namespace VocarySrv
