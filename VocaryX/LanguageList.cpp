/*
 * Keeps the process's languages in a map ordered by id. Each Language is created on its first
 * request, with an English name from a fixed table or from the locale services. The list serves
 * languages by position, counted from 1, or as copied automation objects.
 */
#include "VocaryX/LanguageList.h"

#include "platform/locale/LanguageNames.h"

#include <iterator>

namespace VocaryX {

namespace {

struct NamedLanguage {
    uint16_t langID;
    const char16_t* name;
};

// Names that hosts have always seen in the language menus, whatever the locale services call them.
constexpr NamedLanguage kEnglishNames[] = {
    {1, u"Arabic"},       {7, u"German"},       {9, u"English"},     {10, u"Spanish"},
    {12, u"French"},      {16, u"Italian"},     {18, u"Korean"},     {19, u"Dutch"},
    {20, u"Norwegian"},   {22, u"Portuguese"},  {29, u"Swedish"},    {32, u"Urdu"},
    {39, u"Lithuanian"},  {62, u"Malay"},       {1028, u"Chinese (Traditional)"},
    {2052, u"Chinese (Simplified)"},
};

} // namespace

// A linear search over the sixteen table entries; the first equal id wins, and an id not in the
// table gives null, so the caller asks the locale services.
const char16_t* LanguageList::tableName(uint16_t langID)
{
    for (const NamedLanguage& entry : kEnglishNames)
        if (entry.langID == langID)
            return entry.name;
    return nullptr;
}

com::Ref<Language> LanguageList::GetLanguage(uint16_t langID)
{
    // A language is created once; later calls return the same object, so puts made through it show
    // in the list.
    auto it = languages_.find(langID);
    if (it != languages_.end())
        return it->second;

    com::Ref<Language> language;
    if (langID == 0) {
        language = com::make<Language>(0, u"Default", u"Default");
    } else {
        const char16_t* known = tableName(langID);
        // Only the English name can come from the table; the native name always comes from the
        // locale services.
        std::u16string name = known ? std::u16string(known) : locale::englishName(langID, locale::kLocaleItemChars);
        language = com::make<Language>(langID, std::move(name), locale::nativeName(langID, locale::kLocaleItemChars));
    }
    languages_.emplace(langID, language);
    return language;
}

com::Ref<Language> LanguageList::item(int32_t index) const
{
    // An empty list, or an index past the count, gives an empty reference; an index equal to the
    // count gives the last language.
    if (languages_.empty() || index > count())
        return {};
    auto it = languages_.begin();
    // Index 3 advances the iterator by 2, to the third language; 1, 0 and negative indexes all
    // stay on the first.
    if (index > 1)
        std::advance(it, index - 1);
    return it->second;
}

com::Array LanguageList::enumerate() const
{
    com::Array items;
    // Each language is copied, so changing an enumerated item leaves the listed one as it was.
    items.reserve(languages_.size());
    for (const auto& [id, language] : languages_)
        items.emplace_back(language->copy());
    return items;
}

} // namespace VocaryX
