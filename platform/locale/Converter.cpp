/*
 * Wraps one ICU converter per code page and hands it out from a cache kept per thread. A ICU
 * converter holds conversion state and callbacks, so each thread gets its own. On construction the
 * callbacks are set to write "?" in both directions. encodeStrict swaps the encoding callback to
 * STOP for one call and then puts it back. UTF-8 converters use ICU's UTF-8 string functions
 * instead of the generic ones.
 */
#include "platform/locale/Converter.h"

#include <memory>
#include <unordered_map>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include "platform/locale/CodePage.h"

namespace locale {
namespace {

// Code pages whose ICU name does not follow the "windows-<number>" alias.
struct NamedCodePage {
    // The Windows code page number of the entry.
    uint32_t codePage;
    // The name ICU opens this code page by.
    const char* name;
};
constexpr NamedCodePage kNamedCodePages[] = {
    {65001, "UTF-8"},
    {20127, "US-ASCII"},
    {28591, "ISO-8859-1"},
    {20932, "EUC-JP"},
};

// Returns nullptr when no name opens. The caller owns a converter it gets back.
UConverter* openConverter(uint32_t codePage)
{
    for (const NamedCodePage& named : kNamedCodePages) {
        if (named.codePage != codePage)
            continue;
        UErrorCode err = U_ZERO_ERROR;
        UConverter* cnv = ucnv_open(named.name, &err);
        // A code page in the table is opened only by its table name, and the "windows-" style
        // names are not tried for it.
        return U_SUCCESS(err) ? cnv : nullptr;
    }
    const std::string number = std::to_string(codePage);
    // The names are tried in order and the first that opens wins. For example, 1252 is tried as
    // "windows-1252" first.
    for (const char* prefix : {"windows-", "cp", "ibm-"}) {
        UErrorCode err = U_ZERO_ERROR;
        UConverter* cnv = ucnv_open((prefix + number).c_str(), &err);
        if (U_SUCCESS(err))
            return cnv;
    }
    return nullptr;
}

// What the target cannot hold becomes "?", as Windows writes it; ICU's own substitutes (U+FFFD, U+001A,
// the code page's substitution byte) would differ between code pages.
void toUnicodeQuestionMark(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                           UConverterCallbackReason reason, UErrorCode* err)
{
    // Only UNASSIGNED, ILLEGAL and IRREGULAR come before the reasons that merely report a reset,
    // close or clone, and those are left alone. err arrives holding the failure, and it is cleared
    // so that conversion goes on after the "?".
    if (reason > UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    const UChar questionMark = u'?';
    ucnv_cbToUWriteUChars(args, &questionMark, 1, 0, err);
}

void fromUnicodeQuestionMark(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                             UConverterCallbackReason reason, UErrorCode* err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
}

// These helpers rely on char16_t and UChar both being 16-bit units.
const UChar* icu(std::u16string_view text) { return reinterpret_cast<const UChar*>(text.data()); }
UChar* icu(std::u16string& text) { return reinterpret_cast<UChar*>(text.data()); }

} // namespace

// Code page 0 is resolved first, so the cache keys on the real code page. A later
// setSystemAnsiCodePage therefore picks up a different entry.
Converter& Converter::forCodePage(uint32_t codePage)
{
    if (codePage == 0)
        codePage = systemAnsiCodePage();
    // Entries live until the thread ends, so the returned reference stays valid for the thread's
    // lifetime.
    thread_local std::unordered_map<uint32_t, std::unique_ptr<Converter>> cache;
    std::unique_ptr<Converter>& slot = cache[codePage];
    if (!slot) {
        UConverter* cnv = openConverter(codePage);
        // An unknown code page converts as US-ASCII, but it is cached under the number asked for.
        if (!cnv)
            cnv = openConverter(20127);
        slot.reset(new Converter(cnv));
    }
    return *slot;
}

// The open only tests whether a converter exists. Its converter is closed at once and is not
// cached.
bool Converter::exists(uint32_t codePage)
{
    UConverter* cnv = openConverter(codePage);
    ucnv_close(cnv);
    return cnv != nullptr;
}

Converter::Converter(UConverter* cnv)
    : cnv_(cnv)
{
    UErrorCode err = U_ZERO_ERROR;
    // Both flags are fixed once per converter and choose the paths taken in encode, decode and
    // firstCharLength.
    utf8_ = ucnv_getType(cnv_) == UCNV_UTF8;
    singleByte_ = ucnv_getMaxCharSize(cnv_) == 1;
    ucnv_setToUCallBack(cnv_, toUnicodeQuestionMark, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(cnv_, fromUnicodeQuestionMark, nullptr, nullptr, nullptr, &err);
}

Converter::~Converter() { ucnv_close(cnv_); }

std::string Converter::encode(std::u16string_view text)
{
    if (text.empty())
        return {};
    std::string out;
    UErrorCode err = U_ZERO_ERROR;
    if (utf8_) {
        // Three bytes per UTF-16 unit always suffice; a surrogate pair gives four bytes for two units.
        out.resize(text.size() * 3);
        int32_t length = 0;
        u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, icu(text),
                           static_cast<int32_t>(text.size()), u'?', nullptr, &err);
        // On failure the result is empty, not partial.
        out.resize(U_SUCCESS(err) ? length : 0);
        return out;
    }
    // UCNV_GET_MAX_BYTES_FOR_STRING bounds the output for this code page, including any
    // state-shift bytes.
    out.resize(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(cnv_)));
    const int32_t length = ucnv_fromUChars(cnv_, out.data(), static_cast<int32_t>(out.size()), icu(text),
                                           static_cast<int32_t>(text.size()), &err);
    // U_STRING_NOT_TERMINATED_WARNING means the output filled the buffer exactly with no room for
    // a terminator, and it still counts as success.
    out.resize(U_SUCCESS(err) || err == U_STRING_NOT_TERMINATED_WARNING ? length : 0);
    return out;
}

std::u16string Converter::decode(std::string_view text)
{
    if (text.empty())
        return {};
    std::u16string out;
    UErrorCode err = U_ZERO_ERROR;
    if (utf8_) {
        // UTF-8 never gives more UTF-16 units than bytes, since a four-byte sequence gives two
        // units.
        out.resize(text.size());
        int32_t length = 0;
        u_strFromUTF8WithSub(icu(out), static_cast<int32_t>(out.size()), &length, text.data(),
                             static_cast<int32_t>(text.size()), u'?', nullptr, &err);
        out.resize(U_SUCCESS(err) || err == U_STRING_NOT_TERMINATED_WARNING ? length : 0);
        return out;
    }
    // Two units per byte cover every code page here (a four-byte GB 18030 character gives two units);
    // the retry is for safety only.
    out.resize(text.size() * 2);
    // On overflow ICU reports the needed length, and the second call uses exactly that size.
    int32_t length = ucnv_toUChars(cnv_, icu(out), static_cast<int32_t>(out.size()), text.data(),
                                   static_cast<int32_t>(text.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        err = U_ZERO_ERROR;
        out.resize(length);
        length = ucnv_toUChars(cnv_, icu(out), static_cast<int32_t>(out.size()), text.data(),
                               static_cast<int32_t>(text.size()), &err);
    }
    out.resize(U_SUCCESS(err) || err == U_STRING_NOT_TERMINATED_WARNING ? length : 0);
    return out;
}

// Unlike encode, a character the code page cannot hold makes the call fail and leaves out empty,
// instead of writing "?".
bool Converter::encodeStrict(std::u16string_view text, std::string& out)
{
    out.clear();
    if (text.empty())
        return true;
    UErrorCode err = U_ZERO_ERROR;
    if (utf8_) {
        out.resize(text.size() * 3);
        int32_t length = 0;
        u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, icu(text),
                    static_cast<int32_t>(text.size()), &err);
        out.resize(U_SUCCESS(err) ? length : 0);
        return U_SUCCESS(err);
    }
    // The STOP callback turns an unmappable character into an error code.
    ucnv_setFromUCallBack(cnv_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    out.resize(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(cnv_)));
    const int32_t length = ucnv_fromUChars(cnv_, out.data(), static_cast<int32_t>(out.size()), icu(text),
                                           static_cast<int32_t>(text.size()), &err);
    const bool ok = U_SUCCESS(err) || err == U_STRING_NOT_TERMINATED_WARNING;
    out.resize(ok ? length : 0);
    UErrorCode restoreErr = U_ZERO_ERROR;
    // Restoring the "?" callback keeps later encode calls on this cached converter substituting as
    // before. It must happen after the conversion and on every outcome.
    ucnv_setFromUCallBack(cnv_, fromUnicodeQuestionMark, nullptr, nullptr, nullptr, &restoreErr);
    return ok;
}

size_t Converter::firstCharLength(std::string_view text)
{
    if (text.empty())
        return 0;
    if (singleByte_)
        return 1;
    if (utf8_) {
        int32_t i = 0;
        UChar32 c;
        // U8_NEXT moves i past an ill-formed sequence too, always by at least one byte.
        U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
        (void)c;
        return static_cast<size_t>(i);
    }
    // Resetting first clears any partial state left by an earlier call on this shared converter.
    ucnv_resetToUnicode(cnv_);
    const char* source = text.data();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_getNextUChar(cnv_, &source, text.data() + text.size(), &err);
    const size_t length = static_cast<size_t>(source - text.data());
    // A result of 0 is raised to 1, so the loops in the callers always move forward.
    return length == 0 ? 1 : length;
}

} // namespace locale
