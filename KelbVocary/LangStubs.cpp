/*
 * Builds the per-thread language catalogue from a fixed table of 67 rows. For each row it derives
 * the hex ID, native name, code page and key. Records are kept in insertion order in a vector,
 * next to a map from case-folded key to vector position. find folds the key and looks it up;
 * LangItem, KeyItem and IndexItem add the collection's errors on top. Records are shared const
 * pointers, so a Language that takes one keeps it alive on its own.
 */
#include "KelbVocary/LangStubs.h"

#include "platform/com/Error.h"
#include "platform/locale/CodePage.h"
#include "platform/locale/LanguageNames.h"

#include <array>

namespace KelbVocary {

namespace {

// Fourteen entries carry a primary language id only and stand for every country variant of their language.
constexpr std::array<CatalogueRow, 67> kRows{{
    {1078, u"Afrikaans", u"af", false},
    {1052, u"Albanian", u"sq", false},
    {1, u"Arabic", u"ar", true},
    {1067, u"Armenian", u"hy", false},
    {1068, u"Azeri (Latin)", u"az", false},
    {2092, u"Azeri (Cyrillic)", u"az", false},
    {1069, u"Basque", u"eu", false},
    {1059, u"Belarusian", u"be", false},
    {1026, u"Bulgarian", u"bg", false},
    {1109, u"Burmese", u"my", false},
    {1027, u"Catalan", u"ca", false},
    {1028, u"Chinese (Traditional)", u"zh", false},
    {2052, u"Chinese (Simplified)", u"zh", false},
    {1050, u"Croatian", u"hr", false},
    {1029, u"Czech", u"cs", false},
    {1030, u"Danish", u"da", false},
    {19, u"Dutch", u"nl", false},
    {9, u"English", u"en", false},
    {1061, u"Estonian", u"et", false},
    {1080, u"Faeroese", u"fo", false},
    {1065, u"Farsi", u"fa", true},
    {1035, u"Finnish", u"fi", false},
    {12, u"French", u"fr", false},
    {1110, u"Galician", u"gl", false},
    {1079, u"Georgian", u"ka", false},
    {7, u"German", u"de", false},
    {1032, u"Greek", u"el", false},
    {1095, u"Gujarati", u"gu", false},
    {1037, u"Hebrew", u"he", true},
    {1081, u"Hindi", u"hi", false},
    {1038, u"Hungarian", u"hu", false},
    {1039, u"Icelandic", u"is", false},
    {1057, u"Indonesian", u"id", false},
    {16, u"Italian", u"it", false},
    {1041, u"Japanese", u"ja", false},
    {18, u"Korean", u"ko", false},
    {1088, u"Kyrgyz", u"ky", false},
    {1062, u"Latvian", u"lv", false},
    {39, u"Lithuanian", u"lt", false},
    {1071, u"FYRO Macedonian", u"mk", false},
    {62, u"Malay", u"ms", false},
    {1102, u"Marathi", u"mr", false},
    {1104, u"Mongolian", u"mn", false},
    {20, u"Norwegian", u"no", false},
    {1045, u"Polish", u"pl", false},
    {22, u"Portuguese", u"pt", false},
    {1094, u"Punjabi", u"pa", false},
    {1048, u"Romanian", u"ro", false},
    {1049, u"Russian", u"ru", false},
    {1103, u"Sanskrit", u"sa", false},
    {3098, u"Serbian (Cyrillic)", u"sr", false},
    {2074, u"Serbian (Latin)", u"sr", false},
    {1051, u"Slovak", u"sk", false},
    {1060, u"Slovenian", u"sl", false},
    {10, u"Spanish", u"es", false},
    {1089, u"Swahili", u"sw", false},
    {29, u"Swedish", u"sv", false},
    {1097, u"Tamil", u"ta", false},
    {1092, u"Tatar", u"tt", false},
    {1098, u"Telugu", u"te", false},
    {1054, u"Thai", u"th", false},
    {1055, u"Turkish", u"tr", false},
    {1058, u"Ukrainian", u"uk", false},
    {32, u"Urdu", u"ur", true},
    {1091, u"Uzbek (Latin)", u"uz", false},
    {2115, u"Uzbek (Cyrillic)", u"uz", false},
    {1066, u"Vietnamese", u"vi", false},
}};

// Decimal text of a number, used for keys and code pages.
std::u16string decimal(int64_t value) { return com::fromUtf8(std::to_string(value)); }

std::u16string hexID(int32_t langID)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // Ids 0 to 255 get two digits and all others get four: 9 gives "09" and 1078 gives "0436".
    // Only the low 16 bits ever appear.
    const int digits = (langID >= 0 && langID <= 255) ? 2 : 4;
    std::u16string out;
    // The shift starts at 4 for two digits or 12 for four, taking one nibble per step from the
    // most significant.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kDigits[(uint32_t(langID) >> shift) & 0xF];
    return out;
}

// The locale service hands its items out through 50-character buffers.
std::u16string nativeNameOf(int32_t langID)
{
    // Ids outside 1 to 65535 do not fit the 16-bit locale id, so they get an empty name instead of
    // a lookup.
    if (langID <= 0 || langID > 0xFFFF)
        return {};
    return locale::nativeName(uint16_t(langID), locale::kLocaleItemChars);
}

// Windows gives "0" for a language written in Unicode only and nothing for an id it does not know.
std::u16string codePageOf(int32_t langID)
{
    // The same range check as nativeNameOf; in addition, an id the locale service does not know
    // gives empty text.
    if (langID <= 0 || langID > 0xFFFF || !locale::isKnownLangID(uint16_t(langID)))
        return {};
    return decimal(locale::defaultAnsiCodePage(uint16_t(langID)));
}

// Raised by KeyItem, and so by LangItem, for a key that is not in the catalogue.
[[noreturn]] void missingEntry() { com::raise(com::err::InvalidArgument, u"Invalid procedure call or argument"); }

} // namespace

std::span<const CatalogueRow> catalogueRows() { return kRows; }

std::u16string keyOfLangID(int32_t langID)
{
    // Appended rather than `u"L" + ...`, which g++ 12 at -O3 warns about wrongly (-Wrestrict).
    std::u16string key(1, u'L');
    // 9 gives "L9" and 1078 gives "L1078"; negative ids keep their minus sign.
    key += decimal(langID);
    return key;
}

std::u16string foldKey(std::u16string_view key)
{
    std::u16string out(key);
    // Only ASCII a to z are folded, so "l9" matches "L9" while any other character must match
    // exactly.
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
    return out;
}

bool sameKey(std::u16string_view a, std::u16string_view b)
{
    // Folding never changes length, so keys of different lengths cannot match. The loop then
    // compares the way foldKey does, without building strings.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

LangStubs::LangStubs()
{
    // Rows are added in table order, so IndexItem positions follow the table.
    for (const CatalogueRow& row : kRows)
        Add(row.langID, row.name, row.alias, row.rightToLeft);
}

void LangStubs::Add(int32_t langID, std::u16string_view langName, std::u16string_view alias, bool rightToLeft)
{
    // Checked before anything is built, so a blank alias leaves the catalogue unchanged.
    if (alias.empty())
        com::raise(10, u"Alias blank", u"KelbVocary.LangStubs.Add");
    auto record = std::make_shared<LangStub>();
    record->LangID = langID;
    record->ID = hexID(langID);
    record->LangName = langName;
    record->NativeName = nativeNameOf(langID);
    record->Alias = alias;
    record->CodePage = codePageOf(langID);
    record->RightToLeft = rightToLeft;
    record->Key = keyOfLangID(langID);
    // The map gets the folded key and the position the record is about to take. For a key already
    // present, emplace adds nothing and the raise follows before push_back, so both containers
    // stay in step.
    auto [it, added] = byKey_.emplace(foldKey(record->Key), records_.size());
    if (!added)
        com::raise(457, u"This key is already associated with an element of this collection");
    records_.push_back(std::move(record));
}

StubRef LangStubs::find(std::u16string_view key) const
{
    auto it = byKey_.find(foldKey(key));
    // Gives a copy of the shared pointer, so the caller shares ownership of the record.
    return it == byKey_.end() ? nullptr : records_[it->second];
}

StubRef LangStubs::LangItem(int32_t langID) const { return KeyItem(keyOfLangID(langID)); }

StubRef LangStubs::KeyItem(std::u16string_view key) const
{
    StubRef record = find(key);
    if (!record)
        missingEntry();
    return record;
}

StubRef LangStubs::IndexItem(uint8_t position) const
{
    // Positions are one-based. With 67 records, 1 gives the first and 67 the last, while 0 or 68
    // raise 9.
    if (position < 1 || position > records_.size())
        com::raise(com::err::SubscriptOutOfRange, u"Subscript out of range");
    return records_[position - 1];
}

} // namespace KelbVocary
