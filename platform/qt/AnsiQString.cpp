#include "platform/qt/AnsiQString.h"

#include "platform/locale/AnsiText.h"
#include "platform/locale/CodePage.h"

namespace qtp {

// Where the code page is UTF-8, well-formed text goes straight between the two forms; anything else takes
// the code-page converter, which replaces what the other side cannot hold.

QString fromAnsi(std::string_view text)
{
    if (locale::systemAnsiCodePage() == locale::kUtf8CodePage) {
        QString out(qsizetype(text.size()), Qt::Uninitialized);  // never more units than bytes
        const size_t length = locale::decodeWellFormedUtf8(text, reinterpret_cast<char16_t*>(out.data()));
        if (length != std::string_view::npos) {
            out.truncate(qsizetype(length));
            return out;
        }
    }
    return QString::fromStdU16String(locale::fromAnsi(text));
}

void toAnsi(const QString& text, std::string& out)
{
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    if (locale::systemAnsiCodePage() == locale::kUtf8CodePage) {
        out.resize(units.size() * 3);  // three bytes per unit at most; a pair of units gives four
        const size_t length = locale::encodeWellFormedUtf8(units, out.data());
        if (length != std::string_view::npos) {
            out.resize(length);
            return;
        }
    }
    out = locale::toAnsi(units);
}

std::string toAnsi(const QString& text)
{
    std::string out;
    toAnsi(text, out);
    return out;
}

} // namespace qtp
