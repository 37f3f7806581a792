/*
 * Turns a dictionary path template into the path of one language, and turns the folder's matching
 * files back into language ids. Building replaces the placeholder with the id's decimal or
 * hexadecimal form. Scanning widens the placeholder to a wildcard and cuts the id text out of each
 * found name between the template's fixed parts. That text is read with a base taken from its
 * start and cut to its low 16 bits.
 */
#include "VocaryX/PathTemplate.h"

#include "platform/fs/Files.h"
#include "platform/fs/Path.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace VocaryX {

namespace {

constexpr std::string_view kDecimalPlaceholder = "[LangID]";
constexpr std::string_view kHexPlaceholder = "[HexLangID]";

std::string decimalForm(uint16_t id)
{
    char digits[8];
    // The largest id, 65535, takes five digits, so eight places suffice; to_chars writes no
    // terminator, so the string ends at the pointer it returns.
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, id).ptr);
}

std::string hexForm(uint16_t id)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Example: 0x1F gives "1F", while 0x100 already takes four places and 0x0407 gives "0407".
    const int width = id <= 0xFF ? 2 : 4;
    std::string out(width, '0');
    // Digits are filled from the last place back, one nibble per step, so unused leading places
    // stay '0'.
    for (int i = width - 1; i >= 0; --i, id >>= 4)
        out[i] = kDigits[id & 0xF];
    return out;
}

void replaceFirst(std::string& text, std::string_view placeholder, const std::string& by)
{
    // Only the first copy of a placeholder is replaced; any later copy stays in the path as text.
    const size_t at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), by);
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // 99 is above every base, so a character that is no digit always ends the reading.
    return 99;
}

// Space, or any control character from tab to carriage return.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::string PathTemplate::BuildLanguageFilePath(uint16_t langID) const
{
    if (text_.empty())
        return {};
    std::string path = text_;
    // The decimal placeholder is filled first and the hexadecimal one after it, so a template
    // holding both gets both forms.
    replaceFirst(path, kDecimalPlaceholder, langID == 0 ? std::string() : decimalForm(langID));
    replaceFirst(path, kHexPlaceholder, langID == 0 ? std::string() : hexForm(langID));
    return path;
}

std::vector<DictionaryFileEntry> PathTemplate::scan() const
{
    std::vector<DictionaryFileEntry> entries;
    const size_t separator = fs::lastSeparator(text_);
    if (separator == std::string::npos)
        return entries;
    // The folder keeps its trailing separator, so folder plus a found name gives the full path
    // again.
    const std::string_view folder = std::string_view(text_).substr(0, separator + 1);
    const std::string_view name = std::string_view(text_).substr(separator + 1);

    // Only the file-name part may carry the placeholder: the folder is searched, never matched.
    bool hex = false;
    size_t at = name.find(kDecimalPlaceholder);
    size_t placeholderSize = kDecimalPlaceholder.size();
    if (at == std::string_view::npos) {
        at = name.find(kHexPlaceholder);
        placeholderSize = kHexPlaceholder.size();
        hex = at != std::string_view::npos;
    }
    const bool hasPlaceholder = at != std::string_view::npos;

    std::string pattern(name);
    size_t prefixSize = 0, suffixSize = 0;
    if (hasPlaceholder) {
        // Example: "C:\D\Demo[LangID].lng" gives the pattern "Demo*.lng", a prefix of 5 + 4 = 9
        // and a suffix of 16 − 4 − 8 = 4.
        pattern = std::string(name.substr(0, at)) + "*" + std::string(name.substr(at + placeholderSize));
        prefixSize = folder.size() + at;
        suffixSize = name.size() - at - placeholderSize;
    }

    for (const std::string& found : fs::enumerate(folder, pattern)) {
        uint16_t id = 0;
        // A template without a placeholder names the default dictionary, whatever digits its path holds.
        if (hasPlaceholder) {
            const size_t total = folder.size() + found.size();
            std::string idText;
            // Windows wildcards also match names shorter than the fixed parts ("Demo*.*" matches "Demo"):
            // such a name carries no id text at all.
            if (total >= prefixSize + suffixSize)
                idText = (std::string(folder) + found).substr(prefixSize, total - prefixSize - suffixSize);
            // "0x" is put in front so that the parser reads the text as hexadecimal; an empty text
            // then reads as 0, the default dictionary.
            id = parseLangIDText(hex ? "0x" + idText : idText);
        }
        // Since the path is rebuilt from the id, a found "Demo 7.lng" gives id 7 and the path
        // "Demo7.lng".
        entries.push_back({id, BuildLanguageFilePath(id)});
    }
    return entries;
}

uint16_t PathTemplate::parseLangIDText(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    int base = 10;
    // A leading "0" means octal; "0x" means hexadecimal only when a hexadecimal digit follows,
    // else the "x" ends an octal 0.
    if (i < text.size() && text[i] == '0') {
        base = 8;
        const bool hexStart =
            i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && digitValue(text[i + 2]) < 16;
        if (hexStart) {
            base = 16;
            i += 2;
        }
    }

    // The reading of a 32-bit long: beyond its range it stays at the limit.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i]);
        if (digit >= base)
            break;
        magnitude = std::min(magnitude * base + digit, kLimit);
    }
    int64_t value = negative ? -magnitude : magnitude;
    value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    // Examples: "-1" gives 0xFFFF, all languages; "70000" gives 70000 − 65536 = 4464; a saturated
    // "99999999999" gives 0x7FFFFFFF and so 0xFFFF.
    return uint16_t(uint32_t(int32_t(value)) & 0xFFFF);
}

} // namespace VocaryX
