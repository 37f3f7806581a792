// The text form of a backup's time: "yyyy-mm-dd hh:mm:ss", the same on every locale, so that a backup made
// under one regional format reads back under any other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace VocarySrv {

class BackupTime {
public:
    // The text of an automation date, to the nearest second. A date outside the years 100 to 9999, or one
    // that is no number, raises 5 (invalid procedure call or argument).
    static std::u16string format(double oleDate);

    // The automation date of "yyyy-mm-dd hh:mm:ss", or of "yyyy-mm-dd" alone for midnight; nothing for any
    // other text or for a day or time that does not exist.
    static std::optional<double> parse(std::u16string_view text);
};

} // namespace VocarySrv
