// The fold of dictionary keys and section names: the letters a to z become upper case and nothing else
// changes, so accented letters and every other byte of the system ANSI code page must match exactly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace VocaryX {

constexpr char foldChar(char c) noexcept { return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c; }

inline std::string folded(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = foldChar(c);
    return out;
}

inline bool equalFolded(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldChar(a[i]) != foldChar(b[i]))
            return false;
    return true;
}

} // namespace VocaryX
