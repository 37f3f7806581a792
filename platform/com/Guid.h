// GUIDs: random version-4 values, shown as 38 characters in braces, upper case.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace com {

struct Guid {
    std::array<uint8_t, 16> bytes{};

    static Guid create();
    // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in either letter case; nothing for any other text.
    static std::optional<Guid> parse(std::u16string_view text);
    std::u16string toString() const;
    bool isNull() const;

    friend bool operator==(const Guid&, const Guid&) = default;
};

} // namespace com
