// Texts cross the interfaces as UTF-16 and live inside the component in the system ANSI code page. Plain
// ASCII, which most keys and many texts are, converts byte for byte where the code page agrees with ASCII
// (the Windows ANSI code pages and UTF-8 all do); everything else goes through the code-page converter.
#pragma once

#include <string>
#include <string_view>

namespace VocaryX {

std::string narrow(std::u16string_view text);
std::u16string widen(std::string_view text);

} // namespace VocaryX
