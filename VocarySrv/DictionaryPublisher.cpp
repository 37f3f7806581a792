#include "VocarySrv/DictionaryPublisher.h"

#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/VocaryText.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volumes.h"
#include "common/DictionaryWriter/DictionaryWriter.h"
#include "platform/locale/AnsiText.h"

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

// The text of one language of a string. The texts of a table follow one language set, so the language
// usually stands at the same position in each of them: that position is tried first (a plain index) and the
// lookup by id, which compares keys, serves the rest.
class TextOfLanguage {
public:
    explicit TextOfLanguage(int32_t langID) : langID_(langID), byID_(langID) {}

    std::u16string operator()(const KelbVocary::VocaryText& text)
    {
        const com::Ref<KelbVocary::Languages> languages = text.get_Languages();
        if (position_ != 0) {
            const com::Ref<KelbVocary::Language> at = languages->ItemAt(position_);
            if (at && at->get_LangID() == langID_)
                return text.get_Text(com::Variant(position_));
        }
        const com::Ref<KelbVocary::Language> found = languages->Item(byID_);
        if (!found)
            return {};
        position_ = uint8_t(found->get_Index());
        return text.get_Text(com::Variant(position_));
    }

private:
    int32_t langID_;
    com::Variant byID_;
    uint8_t position_ = 0;
};

std::u16string decimal(int32_t n)
{
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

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

bool writeDictionary(Project& project, std::u16string_view fileName, int32_t langID)
{
    dictfile::FileReplacement file(locale::toAnsi(fileName));
    if (!file.isOpen())
        return false;
    dictfile::DictionaryWriter writer([&file](std::string_view bytes) { file.write(bytes); });
    writer.beginFile(project.get_Name(), project.get_GUID(), langID);
    for (const com::Ref<Volume>& volume : project.get_Volumes()->snapshot()) {
        writer.beginVolume(volume->get_Name(), volume->get_GUID());
        com::Ref<TranslationTable> table = volume->get_TranslationTable();
        TextOfLanguage textOf(langID);
        for (const com::Ref<TranslateString>& s : table->snapshot())
            writer.addEntry(s->get_NativeString(), textOf(*s->get_VocaryText()));
    }
    writer.finish();
    return file.commit();
}

} // namespace VocarySrv
