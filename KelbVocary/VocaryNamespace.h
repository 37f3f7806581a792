// The XML namespace of the text objects and the names of their fragments.
#pragma once

#include <string_view>

namespace KelbVocary {

inline constexpr std::u16string_view kVocaryPrefix = u"VOCARY";
inline constexpr std::u16string_view kVocaryURI = u"urn:quorvane:kelbvocary";

// Elements are created and found under their qualified names, taken literally.
inline constexpr std::u16string_view kLanguageElement = u"VOCARY:Language";
inline constexpr std::u16string_view kTextElement = u"VOCARY:Text";
inline constexpr std::u16string_view kLangIDAttribute = u"LangID";
inline constexpr std::u16string_view kDefaultAttribute = u"Default";

// The root of the languages file.
inline constexpr std::u16string_view kLanguagesDocumentText = u"<Languages/>";

} // namespace KelbVocary
