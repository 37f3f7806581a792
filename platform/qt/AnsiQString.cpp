#include "platform/qt/AnsiQString.h"

#include "platform/locale/AnsiText.h"

namespace qtp {

QString fromAnsi(std::string_view text)
{
    return QString::fromStdU16String(locale::fromAnsi(text));
}

std::string toAnsi(const QString& text)
{
    return locale::toAnsi(text.toStdU16String());
}

} // namespace qtp
